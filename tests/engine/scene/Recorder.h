#pragma once
// A component that writes "label:Hook" to a shared journal for every lifecycle call, and runs an
// optional action inside any hook, so that a test can make a component misbehave at a chosen moment.
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace SceneTests {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component {
    WAVECITY_COMPONENT(Recorder)
public:
    enum Hook {
        Awake_,
        OnEnable_,
        Start_,
        FixedUpdate_,
        Update_,
        LateUpdate_,
        OnDisable_,
        OnDestroy_,
        HookCount
    };

    Recorder() = default;
    Recorder(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}

    // The journal is the test's wiring, not configuration: a copy writes nowhere until given one.
    Journal* journal = nullptr;
    std::string label;
    std::function<void(Recorder&)> actions[HookCount];

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("label", label); }

    Recorder& On(Hook h, std::function<void(Recorder&)> f) {
        actions[h] = std::move(f);
        return *this;
    }

protected:
    void Awake() override { Note(Awake_, "Awake"); }
    void OnEnable() override { Note(OnEnable_, "OnEnable"); }
    void Start() override { Note(Start_, "Start"); }
    void FixedUpdate() override { Note(FixedUpdate_, "FixedUpdate"); }
    void Update() override { Note(Update_, "Update"); }
    void LateUpdate() override { Note(LateUpdate_, "LateUpdate"); }
    void OnDisable() override { Note(OnDisable_, "OnDisable"); }
    void OnDestroy() override { Note(OnDestroy_, "OnDestroy"); }

private:
    void Note(Hook h, const char* name) {
        if (journal) journal->push_back(label + ":" + name);
        if (actions[h]) {
            auto action = actions[h]; // the action may replace itself
            action(*this);
        }
    }
};

// A frame that holds exactly one physics step.
constexpr float kStepFrame = Engine::Time::kDefaultFixedDeltaTime;

} // namespace SceneTests
