#pragma once
// The tutorial's pieces, placed in the tutorial level's content: trigger zones that fire actions wired
// in the scene, the handler that walks the player through walking, firing, clearing a group of enemies
// and the special attack, and the listener that shows one instruction panel at a time.
#include "engine/input/InputState.h"
#include "engine/physics/IContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneEvent.h"

#include <string>
#include <vector>

namespace Wavecity {

class CoreController;

class TutorialListener : public Engine::Component {
    WAVECITY_COMPONENT(TutorialListener)
public:
    Engine::ObjectHandle walkInstructions, fireInstructions, moveToSpecialAttack, specialInstructions,
        endInstructions;

    void Setup();
    // Hides every panel, then shows `panel`; without a walk panel the listener removes itself.
    void EnableInstruction(Engine::SceneObject* panel);
    void MoveToSpecialAttack() { EnableInstruction(moveToSpecialAttack.Get()); }
    void DidStartFire() { EnableInstruction(fireInstructions.Get()); }
    void WaitForSpecial() { EnableInstruction(specialInstructions.Get()); }
    void GoToEnd() { EnableInstruction(endInstructions.Get()); }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
};

// The text of one instruction panel: a localization key for each device, `textKey` followed by
// "_keyboard", "_mouse", "_touch" or "_gamepad". While its panel shows, the run's interface writes it
// on the instruction line in the words of the device the player is using.
class TutorialInstruction : public Engine::Component {
    WAVECITY_COMPONENT(TutorialInstruction)
public:
    std::string textKey;

    std::string KeyFor(Engine::InputDevice device) const;
    // The instruction whose panel shows now, or null.
    static const TutorialInstruction* Shown() { return shown; }

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("textKey", textKey); }
    TutorialInstruction() = default;
    ~TutorialInstruction() override;

protected:
    void OnEnable() override { shown = this; }
    void OnDisable() override;

private:
    static inline const TutorialInstruction* shown = nullptr;
};

class TutorialHandler : public Engine::Component {
    WAVECITY_COMPONENT(TutorialHandler)
public:
    // Container of the tutorial's enemies: once empty, the tutorial moves on.
    Engine::ObjectHandle aiSpawnerToKillToAdvanceToSpecial;
    bool movingToSpecialAttack = false;
    bool waitingSpecialAttack = false;
    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<TutorialListener> listener;
    bool hasNotifiedStartFire = false;
    // Sets itself up with the run controller found above it when it starts (tutorial content placed
    // in a level section).
    bool setupOnStart = false;

    void Setup(CoreController* core);
    void StartAimInstructions();
    void StartWaitForSpecialAttack();
    void ValidateSpecialAttack(float ratio);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    void SetAimFinding(bool on);
    void SubscribeSpecialAttack();
    void UnsubscribeSpecialAttack();
    void ResumeEnemies();
    bool specialSubscribed = false;
};

// The tutorial's group of enemies: copies of `prefab` placed as direct children of this object when it
// wakes, so that the handler sees the group empty once every one of them is gone. They wait, still,
// until the fire step releases them as enemies of the run (far from the character they would be
// dropped as left behind).
class TutorialEnemies : public Engine::Component {
    WAVECITY_COMPONENT(TutorialEnemies)
public:
    Engine::TemplateRef prefab;
    std::vector<Engine::Vector3> positions;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("prefab", prefab);
        v.Field("positions", positions);
    }

    // Once: the copies become enemies of `run`, targeting its character and counted to kill.
    void Release(CoreController& run);
    bool Released() const { return released; }

protected:
    void Awake() override;

private:
    bool released = false;
};

// A trigger zone that fires `action` when the player's character enters it.
class TutorialTrigger : public Engine::Component, public Engine::IContactListener {
    WAVECITY_COMPONENT(TutorialTrigger)
public:
    Engine::SceneEvent<> action;

    void OnTriggerEnter(Engine::Collider& other) override;

    // Called by the trigger contact with the entering object.
    void OnEnter(Engine::SceneObject& other);
    // The object belongs to the player's character.
    static bool IsPlayerObject(const Engine::SceneObject& other);
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("action", action); }
};

} // namespace Wavecity
