/*
 * Supplies two component types, a fixed set of layer names and the registration calls that let
 * templates name them. Probe records its wake-up calls in a log shared by the whole test program
 * and counts its pings, while Mover holds a wide range of field kinds. The registration functions
 * must run before a template that uses these types is loaded.
 */
#pragma once
// Components for template tests: references of every kind, and a record of their lifecycle calls.
#include "TestDefs.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/ILayerNames.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneEvent.h"

#include <string>
#include <vector>

namespace AssetsTest {

// Lifecycle calls of every Probe, as "label:Awake", in call order. Cleared by each test's fixture.
inline std::vector<std::string>& LifecycleLog() {
    // A local static of an inline function is a single object for the whole program, so all source
    // files see the same log.
    static std::vector<std::string> log;
    return log;
}

class Probe : public Component {
    WAVECITY_COMPONENT(Probe)
public:
    std::string label;
    ObjectHandle target;
    ComponentHandle<Probe> peer;
    std::vector<ObjectHandle> targets;
    // Not visited below, so data cannot set it and dumps do not show it.
    int pings = 0;

    void VisitFields(FieldVisitor& v) override {
        v.Field("label", label);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("targets", targets);
    }
    void Ping() { ++pings; }

protected:
    // The label is read when the call arrives, so it has to be set by then for the entry to tell
    // which Probe woke.
    void Awake() override { LifecycleLog().push_back(label + ":Awake"); }
    void OnEnable() override { LifecycleLog().push_back(label + ":OnEnable"); }
};

// A component that is not a Probe, to check typed component references.
class Mover : public Component {
    WAVECITY_COMPONENT(Mover)
public:
    float speed = 1;
    Vector3 direction = Vector3::Forward();
    Color tint = Color::White();
    PickupKind drop = PickupKind::PK_COIN;
    AssetRef<SampleDef> def;
    TemplateRef spawn;
    // The handle's type supplies the component to look for, so data may give just an object path
    // such as "Body/Gun".
    ComponentHandle<Probe> probe;
    ComponentHandle<Mover> self;
    SceneEvent<> onDie;
    std::vector<WaveRecord> waves;

    void VisitFields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("direction", direction);
        v.Field("tint", tint);
        v.Field("drop", drop);
        v.Field("def", def);
        v.Field("spawn", spawn);
        v.Field("probe", probe);
        v.Field("self", self);
        v.Field("onDie", onDie);
        v.Field("waves", waves);
    }
};

// A layer's index is its position in kNames. The 3 in both methods must follow the size of that
// array.
class TestLayers final : public ILayerNames {
public:
    int LayerIndex(std::string_view name) const override {
        for (int i = 0; i < 3; ++i)
            if (name == kNames[i]) return i;
        // Tells the caller that the name is unknown; a template with such a layer is refused.
        return -1;
    }
    std::string_view LayerName(int index) const override {
        return index >= 0 && index < 3 ? kNames[index] : std::string_view();
    }

private:
    static constexpr std::string_view kNames[3] = {"Default", "Player", "Enemy"};
};

inline void RegisterTestComponents(ComponentRegistry& registry) {
    registry.Register<Probe>();
    registry.Register<Mover>();
}

inline void RegisterTestMethods(MethodRegistry& registry) {
    // Data finds the method by this string, so it must match what the templates write.
    registry.Register<Probe>("Ping", &Probe::Ping);
}

} // namespace AssetsTest
