// Scene events: listeners wired in data, bound by method name through the registry.
#include "engine/core/Log.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneEvent.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Stands for a UI component whose methods are named in scene data. Each method appends a line to
// calls, so the tests can check which one ran, with what arguments and in what order.
class Hud : public Component {
    WAVECITY_COMPONENT(Hud)
public:
    std::vector<std::string> calls;
    void OnGameStarted() { calls.push_back("started"); }
    void SetTitle(const std::string& t) { calls.push_back("title " + t); }
    void ShowScore(int score) { calls.push_back("score " + std::to_string(score)); }
    // Takes its parameters by const reference although the event is declared with plain int and
    // std::string, so the argument match has to see through references.
    void OnScored(const int& amount, const std::string& source) {
        calls.push_back("scored " + std::to_string(amount) + " by " + source);
    }
};
// Its OnGameStarted hides the one in Hud and does not override it, because neither is virtual.
// Which body runs therefore depends on which registration is chosen, and the recorded text shows
// it.
class FancyHud : public Hud {
    WAVECITY_COMPONENT(FancyHud)
public:
    void OnGameStarted() { calls.push_back("fancy started"); }
};
class Other : public Component {
    WAVECITY_COMPONENT(Other)
};

// The registry is declared before the scene, so it is destroyed after the scene that was given its
// address.
struct SceneEvents : testing::Test {
    MethodRegistry registry;
    Scene scene;
    SceneObject* hudObject = scene.CreateObject("Hud");
    Hud* hud;
    void SetUp() override {
        registry.Register<Hud>("OnGameStarted", &Hud::OnGameStarted);
        registry.Register<Hud>("SetTitle", &Hud::SetTitle);
        registry.Register<Hud>("ShowScore", &Hud::ShowScore);
        registry.Register<Hud>("OnScored", &Hud::OnScored);
        registry.Register<FancyHud>("OnGameStarted", &FancyHud::OnGameStarted);
        // Registered on the object type itself, so a listener can call a method of its target
        // object and not just of a component.
        registry.Register<SceneObject>("SetActive", &SceneObject::SetActive);
        scene.SetMethodRegistry(&registry);
        // Added ahead of Hud, so the search for a method has to go past a component that has none
        // registered.
        hudObject->AddComponent<Other>();
        hud = hudObject->AddComponent<Hud>();
    }
    // Leaves component and argument at their defaults: the method is then looked up on whatever
    // the target has, and a method with parameters receives the event's own arguments. Tests that
    // need something else change the returned copy.
    PersistentListener Listener(SceneObject* target, std::string method) {
        PersistentListener l;
        l.target = target->Handle();
        l.method = std::move(method);
        return l;
    }
};

TEST_F(SceneEvents, DataListenersRunFirstThenCodeSubscriptions) {
    SceneEvent<> onGameStarted;
    std::vector<std::string> order;
    Subscription s = onGameStarted.Subscribe([&] { order.push_back("code"); });
    onGameStarted.AddPersistentListener(Listener(hudObject, "OnGameStarted"));
    hud->calls.clear();
    onGameStarted.Raise();
    EXPECT_EQ(hud->calls, std::vector<std::string>{"started"});
    EXPECT_EQ(order, std::vector<std::string>{"code"});
    EXPECT_TRUE(onGameStarted.IsBound());
}

TEST_F(SceneEvents, ArgumentsFromDataOrFromTheEvent) {
    SceneEvent<int, std::string> onScore;
    PersistentListener withData = Listener(hudObject, "SetTitle");
    // Choosing a kind makes the listener pass its stored value in place of the event's arguments,
    // so SetTitle gets "Go!" and not 3 and "boss".
    withData.argument.kind = ListenerArgumentKind::String;
    withData.argument.stringValue = "Go!";
    onScore.AddPersistentListener(withData);
    onScore.AddPersistentListener(Listener(hudObject, "OnScored")); // takes the event's own
    PersistentListener deactivate = Listener(hudObject, "SetActive");
    deactivate.argument.kind = ListenerArgumentKind::Bool;
    deactivate.argument.boolValue = false;
    onScore.AddPersistentListener(deactivate);
    // The three listeners take their input from different places: the stored string, the event's
    // pair (3, "boss") and the stored false, which switches the object off.
    onScore.Raise(3, "boss");
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"title Go!", "scored 3 by boss"}));
    EXPECT_FALSE(hudObject->ActiveSelf());
}

// Each row makes one listener that cannot be bound, for a different reason. It must cost one log
// record that names the culprit, and must not keep the listener after it from running.
TEST_F(SceneEvents, UnbindableListenersAreLoggedAndSkipped) {
    struct Case {
        const char* name;
        std::function<PersistentListener(SceneEvents&)> make;
        std::vector<std::string> mustMention;
    };
    const Case cases[] = {
        {"unknown method",
         [](SceneEvents& f) { return f.Listener(f.hudObject, "OnGameStartd"); },
         {"OnGameStartd", "Hud"}},
        {"no such component type",
         [](SceneEvents& f) {
             PersistentListener l = f.Listener(f.hudObject, "OnGameStarted");
             // No component of this type exists on the target, so a method name that would
             // otherwise be found must not be taken from Hud.
             l.component = "Radar";
             return l;
         },
         {"Radar", "OnGameStarted"}},
        {"wrong data argument",
         [](SceneEvents& f) {
             PersistentListener l = f.Listener(f.hudObject, "ShowScore");
             // ShowScore takes an int, and the stored float is reported rather than converted.
             l.argument.kind = ListenerArgumentKind::Float;
             return l;
         },
         {"Hud.ShowScore", "float"}},
        {"event arguments that do not match",
         [](SceneEvents& f) { return f.Listener(f.hudObject, "OnScored"); },
         {"Hud.OnScored", "arguments"}},
        {"no target",
         [](SceneEvents&) {
             // The target handle stays at its default, so only the method name is left to identify
             // the listener in the log.
             PersistentListener l;
             l.method = "OnGameStarted";
             return l;
         },
         {"OnGameStarted"}},
    };
    for (const Case& c : cases) {
        // A fresh capture and a fresh event for each row keep records and earlier binding from
        // leaking into the next one.
        LogCapture log;
        hud->calls.clear();
        SceneEvent<> event;
        event.AddPersistentListener(c.make(*this));
        event.AddPersistentListener(Listener(hudObject, "OnGameStarted")); // still runs
        event.Raise();
        event.Raise(); // logged once: binding happens once
        EXPECT_EQ(hud->calls, (std::vector<std::string>{"started", "started"})) << c.name;
        // An assertion rather than an expectation, because the loop below reads the first record.
        ASSERT_EQ(log.Records().size(), 1u) << c.name;
        for (const std::string& word : c.mustMention)
            EXPECT_NE(log.Records()[0].message.find(word), std::string::npos) << c.name << ": " << word;
    }
}

TEST_F(SceneEvents, ExactTypeRegistrationWinsAndBaseRegistrationsServeDerivedTypes) {
    SceneObject* fancyObject = scene.CreateObject("Fancy");
    FancyHud* fancy = fancyObject->AddComponent<FancyHud>();
    SceneEvent<> e;
    e.AddPersistentListener(Listener(fancyObject, "OnGameStarted"));
    e.AddPersistentListener(Listener(fancyObject, "ShowScore")); // registered for Hud only
    // Copied by value, because the list it comes from is cleared on the next line.
    PersistentListener withArg = e.PersistentListeners().back();
    e.ClearPersistentListeners();
    withArg.argument.kind = ListenerArgumentKind::Int;
    withArg.argument.intValue = 7;
    e.AddPersistentListener(Listener(fancyObject, "OnGameStarted"));
    e.AddPersistentListener(withArg);
    e.Raise();
    // OnGameStarted exists for both types and the FancyHud entry wins. ShowScore is found through
    // the base Hud and receives the stored 7.
    EXPECT_EQ(fancy->calls, (std::vector<std::string>{"fancy started", "score 7"}));
}

TEST_F(SceneEvents, ComponentNamedInDataIsTheOneCalled) {
    SceneObject* two = scene.CreateObject("Two");
    Hud* first = two->AddComponent<Hud>();
    FancyHud* second = two->AddComponent<FancyHud>();
    SceneEvent<> e;
    PersistentListener l = Listener(two, "OnGameStarted");
    // Both components could serve this method name and the plain Hud was added first, so only the
    // type name leads to the second one.
    l.component = "FancyHud";
    e.AddPersistentListener(l);
    e.Raise();
    EXPECT_TRUE(first->calls.empty());
    EXPECT_EQ(second->calls, std::vector<std::string>{"fancy started"});
}

TEST_F(SceneEvents, DestroyedTargetIsSkipped) {
    SceneObject* survivorObject = scene.CreateObject("Survivor");
    Hud* survivor = survivorObject->AddComponent<Hud>();
    SceneEvent<> e;
    e.AddPersistentListener(Listener(hudObject, "OnGameStarted"));
    e.AddPersistentListener(Listener(survivorObject, "OnGameStarted"));
    // Binds both listeners while their targets are alive, so the second Raise starts from an event
    // that is already bound to the hud.
    e.Raise();
    scene.Destroy(hudObject);
    // Destroy alone leaves the memory in place; this call frees the object and its components.
    // From here on the hud pointer dangles, so only the survivor is inspected.
    scene.FlushDestroyed();
    e.Raise(); // must not touch the freed component (the sanitizer build checks that)
    EXPECT_EQ(survivor->calls, (std::vector<std::string>{"started", "started"}));
}

TEST_F(SceneEvents, CopyKeepsDataListenersButNotSubscriptions) {
    SceneEvent<> original;
    int codeCalls = 0;
    original.Subscribe(hud, [&codeCalls] { ++codeCalls; });
    original.AddPersistentListener(Listener(hudObject, "OnGameStarted"));
    original.Raise();
    SceneEvent<> copy(original);
    // The original was bound by its Raise, but the copy has to resolve its listeners again.
    EXPECT_FALSE(copy.IsBound());
    ASSERT_EQ(copy.PersistentListeners().size(), 1u);
    copy.Raise();
    // Only the original's Raise reached the code listener, while the data listener ran once for
    // each event.
    EXPECT_EQ(codeCalls, 1);
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"started", "started"}));
}

TEST_F(SceneEvents, ExplicitBindWithAnotherRegistry) {
    MethodRegistry empty;
    LogCapture log;
    SceneEvent<> e;
    e.AddPersistentListener(Listener(hudObject, "OnGameStarted"));
    // The scene's own registry does know this method. The error shows that an explicit bind takes
    // precedence and that Raise does not bind again afterwards.
    e.Bind(&empty);
    e.Raise();
    EXPECT_TRUE(hud->calls.empty());
    EXPECT_TRUE(log.Contains("unknown method 'OnGameStarted'", LogLevel::Error));
}

} // namespace
