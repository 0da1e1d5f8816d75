// The order of lifecycle calls in the situations the game meets: objects built active or inactive,
// components that disable or destroy themselves early, components added mid-frame, parents switched
// off, trees destroyed.
#include "Recorder.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Engine;
using namespace SceneTests;

namespace {

// Drives small scenes with Tick and checks the exact order of the hook calls that Recorder
// components write to a journal. Add configures a recorder before attaching it, because attaching
// to an active object calls Awake and OnEnable at once; the object then owns it and the caller
// keeps a plain pointer. A table of scenarios shares one parameterized test, with "--" entries
// marking moments between calls. Separate tests cover hook masks, exceptions, storage scenes,
// cloning and refused attachments.
Recorder* Add(SceneObject* o, Journal& j, const std::string& label,
              const std::function<void(Recorder&)>& setup = {}) {
    auto r = std::make_unique<Recorder>(&j, label);
    if (setup) setup(*r);
    Recorder* raw = r.get();
    o->AddComponent(std::move(r));
    return raw;
}

// The expected list is compared with the whole journal, so an extra call fails a case just as a
// missing one does.
struct LifecycleCase {
    const char* name;
    std::function<void(Scene&, Journal&)> run;
    std::vector<std::string> expected;
};

// Start appears only in a component's first frame, so this list does not fit later ones.
// kStepFrame lasts one physics step, hence the single FixedUpdate.
const std::vector<std::string> kFullFrame = {"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Built at startup from kFullFrame, which must therefore stay defined above it: variables in one
// file are initialized in order of definition.
const LifecycleCase kCases[] = {
    {"CreatedActive",
     [](Scene& s, Journal& j) {
         Add(s.CreateObject("A"), j, "a");
         s.Tick(kStepFrame);
     },
     Concat({"a:Awake", "a:OnEnable"}, kFullFrame)},

    {"CreatedInactiveThenActivated",
     [](Scene& s, Journal& j) {
         SceneObject* o = s.CreateObject("A", nullptr, false);
         Add(o, j, "a");
         s.Tick(kStepFrame);
         // The marker comes first in the expected list, which shows that the tick on the inactive
         // object called nothing.
         j.push_back("--");
         o->SetActive(true);
         s.Tick(kStepFrame);
     },
     Concat({"--", "a:Awake", "a:OnEnable"}, kFullFrame)},

    {"DisabledComponentWakesButIsNotEnabled",
     [](Scene& s, Journal& j) {
         Recorder* r = Add(s.CreateObject("A"), j, "a", [](Recorder& r) { r.SetEnabled(false); });
         s.Tick(kStepFrame);
         j.push_back("--");
         r->SetEnabled(true);
         s.Tick(kStepFrame);
     },
     Concat({"a:Awake", "--", "a:OnEnable"}, kFullFrame)},

    {"DisabledInAwake",
     [](Scene& s, Journal& j) {
         Recorder* r = Add(s.CreateObject("A"), j, "a", [](Recorder& r) {
             // The switch goes off between Awake and OnEnable. OnEnable has not run, so no
             // OnDisable is owed and the journal holds only Awake until the component is enabled
             // again.
             r.On(Recorder::Awake_, [](Recorder& self) { self.SetEnabled(false); });
         });
         s.Tick(kStepFrame);
         j.push_back("--");
         r->SetEnabled(true);
         s.Tick(kStepFrame);
     },
     Concat({"a:Awake", "--", "a:OnEnable"}, kFullFrame)},

    {"DeactivatesItsObjectInOnEnable",
     [](Scene& s, Journal& j) {
         // Built inactive so that both components are in place before either wakes; on an active
         // object a would wake inside its own Add.
         SceneObject* o = s.CreateObject("A", nullptr, false);
         Add(o, j, "a", [](Recorder& r) {
             r.On(Recorder::OnEnable_, [](Recorder& self) { self.Object().SetActive(false); });
         });
         Add(o, j, "b");
         o->SetActive(true);
         s.Tick(kStepFrame);
     },
     // b never wakes: its object was switched off again before its turn.
     {"a:Awake", "a:OnEnable", "a:OnDisable"}},

    {"DestroyedInStart",
     [](Scene& s, Journal& j) {
         // Destroying the object in Start drops the rest of the frame: FixedUpdate, Update and
         // LateUpdate are missing from the expected list.
         Add(s.CreateObject("A"), j, "a",
             [](Recorder& r) { r.On(Recorder::Start_, [](Recorder& self) { self.Object().Destroy(); }); });
         s.Tick(kStepFrame);
         s.Tick(kStepFrame);
     },
     {"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnDestroy"}},

    {"AddedDuringUpdateSkipsThatUpdate",
     [](Scene& s, Journal& j) {
         SceneObject* b = s.CreateObject("B");
         Add(s.CreateObject("A"), j, "a", [b, &j](Recorder& r) {
             r.On(Recorder::Update_, [b, &j](Recorder& self) {
                 // Awake and OnEnable of b run inside this call, right after a:Update. Its Start
                 // comes in time for this frame's LateUpdate, but its first FixedUpdate and Update
                 // wait for the next frame.
                 Add(b, j, "b");
                 // Keeps the second tick from adding another b. Note runs a copy of the action, so
                 // the lambda is not destroyed while it executes.
                 self.actions[Recorder::Update_] = nullptr;
             });
         });
         s.Tick(kStepFrame);
         j.push_back("--");
         s.Tick(kStepFrame);
     },
     {"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "b:Awake", "b:OnEnable", "b:Start",
      "a:LateUpdate", "b:LateUpdate", "--", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
      "a:LateUpdate", "b:LateUpdate"}},

    {"ParentDeactivatedAndReactivated",
     [](Scene& s, Journal& j) {
         SceneObject* p = s.CreateObject("P");
         Add(p, j, "p");
         Add(s.CreateObject("C", p), j, "c");
         // Disables the child along with the parent before either has started. Reactivation
         // repeats OnEnable but not Awake, and Start, held back until then, runs for the first
         // time.
         p->SetActive(false);
         s.Tick(kStepFrame);
         j.push_back("--");
         p->SetActive(true);
         s.Tick(kStepFrame);
     },
     {"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable", "p:OnDisable", "c:OnDisable", "--", "p:OnEnable",
      "c:OnEnable", "p:Start", "c:Start", "p:FixedUpdate", "c:FixedUpdate", "p:Update", "c:Update",
      "p:LateUpdate", "c:LateUpdate"}},

    {"ChildOfInactiveParentWakesWhenMovedOut",
     [](Scene& s, Journal& j) {
         SceneObject* p = s.CreateObject("P", nullptr, false);
         SceneObject* c = s.CreateObject("C", p);
         Add(c, j, "c");
         j.push_back("--");
         // C was active itself but held back by its inactive parent. It wakes inside this call, as
         // the case has no tick.
         c->GetTransform().SetParent(nullptr);
     },
     {"--", "c:Awake", "c:OnEnable"}},

    {"TreeBuiltInactiveWakesParentFirst",
     [](Scene& s, Journal& j) {
         SceneObject* root = s.CreateObject("Root", nullptr, false);
         SceneObject* c1 = s.CreateObject("C1", root);
         SceneObject* c2 = s.CreateObject("C2", root);
         // Components are added in an order unlike the expected one, so the result follows the
         // tree: the root, then c1 with its child g, then c2. G is created last and still wakes
         // before c2.
         Add(c2, j, "c2");
         Add(c1, j, "c1");
         Add(root, j, "root");
         Add(s.CreateObject("G", c1), j, "g");
         root->SetActive(true);
     },
     {"root:Awake", "root:OnEnable", "c1:Awake", "c1:OnEnable", "g:Awake", "g:OnEnable", "c2:Awake",
      "c2:OnEnable"}},

    {"DestroyedTreeDisablesAllThenDestroysAll",
     [](Scene& s, Journal& j) {
         SceneObject* p = s.CreateObject("P");
         // p asks for destruction during its own Update. That hook finishes, c loses its turn, and
         // within the same tick both get OnDisable before either gets OnDestroy.
         Add(p, j, "p",
             [](Recorder& r) { r.On(Recorder::Update_, [](Recorder& self) { self.Object().Destroy(); }); });
         Add(s.CreateObject("C", p), j, "c");
         s.Tick(kStepFrame);
     },
     // c's Update and both LateUpdates are skipped once the tree is marked.
     {"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable", "p:Start", "c:Start", "p:FixedUpdate",
      "c:FixedUpdate", "p:Update", "p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}},

    {"ComponentDestroyedAloneObjectStays",
     [](Scene& s, Journal& j) {
         SceneObject* o = s.CreateObject("A");
         Recorder* b = nullptr;
         // Captured by reference because b's recorder does not exist yet; the pointer is filled in
         // before the tick that reads it.
         Add(o, j, "a", [&b](Recorder& r) {
             r.On(Recorder::Update_, [&b](Recorder& self) {
                 // b loses its remaining turns in this frame at once, but its OnDisable and
                 // OnDestroy come only after a:LateUpdate.
                 b->DestroyComponent();
                 self.actions[Recorder::Update_] = nullptr;
             });
         });
         b = Add(o, j, "b");
         s.Tick(kStepFrame);
         j.push_back("--");
         s.Tick(kStepFrame);
     },
     {"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "a:Start", "b:Start", "a:FixedUpdate",
      "b:FixedUpdate", "a:Update", "a:LateUpdate", "b:OnDisable", "b:OnDestroy", "--", "a:FixedUpdate",
      "a:Update", "a:LateUpdate"}},

    {"NeverWokenComponentGetsNoDestroyCalls",
     [](Scene& s, Journal& j) {
         SceneObject* o = s.CreateObject("A", nullptr, false);
         Add(o, j, "a");
         // The component never woke, so OnDisable and OnDestroy have no earlier call to undo and
         // the journal stays empty.
         o->Destroy();
         s.Tick(kStepFrame);
     },
     {}},

    {"DisabledAndReenabledDuringThePassStillUpdates",
     [](Scene& s, Journal& j) {
         SceneObject* o = s.CreateObject("A");
         Recorder* b = nullptr;
         Add(o, j, "a", [&b](Recorder& r) {
             r.On(Recorder::Update_, [&b](Recorder&) {
                 // Both calls run their hooks immediately, inside a's Update. b is still to come
                 // in this pass and keeps its place, so it updates as usual.
                 b->SetEnabled(false);
                 b->SetEnabled(true);
             });
         });
         b = Add(o, j, "b");
         j.clear();
         s.Tick(kStepFrame);
     },
     {"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "b:OnEnable",
      "b:Update", "a:LateUpdate", "b:LateUpdate"}},

    {"ReenabledDuringThePassWaitsForTheNextAndOthersStillRun",
     [](Scene& s, Journal& j) {
         SceneObject* o = s.CreateObject("A");
         Recorder* a = Add(o, j, "a");
         Recorder* b = Add(o, j, "b");
         Add(o, j, "c");
         // With time stopped no physics step runs, which is why the expected lists hold no
         // FixedUpdate.
         s.GetTime().SetTimeScale(0);
         s.Tick(kStepFrame);
         b->SetEnabled(false);
         s.Tick(kStepFrame); // b's place in the per-frame lists is gone now
         // Set after two frames, so it fires in the third, when b has no place in the Update pass
         // to return to. b waits for the next Update, yet joins LateUpdate of the same frame. c
         // shows that components further on still get their turn.
         a->On(Recorder::Update_, [b](Recorder& self) {
             b->SetEnabled(true);
             self.actions[Recorder::Update_] = nullptr;
         });
         j.clear();
         s.Tick(kStepFrame);
         j.push_back("--");
         s.Tick(kStepFrame);
     },
     {"a:Update", "b:OnEnable", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate", "--", "a:Update",
      "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}},

    {"StartComesBeforeTheFirstFixedUpdateEvenWithoutSteps",
     [](Scene& s, Journal& j) {
         Add(s.CreateObject("A"), j, "a");
         s.GetTime().SetTimeScale(0);
         s.Tick(kStepFrame);
     },
     {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}},

    {"SceneTeardownDisablesAndDestroys",
     [](Scene&, Journal& j) {
         // A scene of its own, so that teardown happens inside the case. b never wakes and
         // therefore adds nothing to the journal.
         auto s = std::make_unique<Scene>();
         Add(s->CreateObject("A"), j, "a");
         Add(s->CreateObject("B", nullptr, false), j, "b");
         s.reset();
     },
     {"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}},
};

// Serves the table only: the plain TEST cases below share the suite name but derive from
// testing::Test.
class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsHooksInOrder) {
    Journal journal; // outlives the scene, whose teardown still writes to it
    Scene scene;
    GetParam().run(scene, journal);
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Lifecycle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LifecycleCase>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, so new cases must be named that way.
                             return std::string(info.param.name);
                         });

// Update runs only for the classes that define it.
class OnlyUpdates : public Component {
    WAVECITY_COMPONENT(OnlyUpdates)
protected:
    void Update() override {}
};
class Inert : public Component {
    WAVECITY_COMPONENT(Inert)
};
// Inherits one override and adds another, so its mask must hold both bits.
class DerivedFromUpdater : public OnlyUpdates {
    WAVECITY_COMPONENT(DerivedFromUpdater)
protected:
    void LateUpdate() override {}
};

TEST(HookMask, RecordsTheOverriddenStepHooks) {
    EXPECT_EQ(OnlyUpdates().HookMask(), Detail::kHookUpdate);
    EXPECT_EQ(Inert().HookMask(), 0u);
    EXPECT_EQ(DerivedFromUpdater().HookMask(), Detail::kHookUpdate | Detail::kHookLateUpdate);
    EXPECT_EQ(Recorder(nullptr, "").HookMask(), Detail::kAllHooks);
}

TEST(Lifecycle, HookExceptionIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    Journal j;
    Scene scene;
    SceneObject* o = scene.CreateObject("Thrower");
    // Note writes its entry before running the action, so a:Update appears although the action
    // throws. Neither b's Update nor a's own LateUpdate is lost.
    Add(o, j, "a",
        [](Recorder& r) { r.On(Recorder::Update_, [](Recorder&) { throw std::runtime_error("boom"); }); });
    Add(scene.CreateObject("B"), j, "b");
    j.clear();
    scene.Tick(kStepFrame);
    EXPECT_EQ(j, (Journal{"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                          "a:LateUpdate", "b:LateUpdate"}));
    EXPECT_TRUE(log.Contains("boom", LogLevel::Exception));
    ASSERT_EQ(log.Count(LogLevel::Exception), 1u);
    EXPECT_NE(log.Records()[0].context.find("Thrower"), std::string::npos);
}

TEST(Lifecycle, StorageSceneNeverWakesComponents) {
    LogCapture log;
    Journal j;
    Scene storage(SceneKind::Storage);
    SceneObject* o = storage.CreateObject("Template");
    Add(o, j, "a");
    storage.Tick(kStepFrame);
    o->Destroy();
    storage.FlushDestroyed();
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(storage.ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains("storage scene", LogLevel::Error));
}

TEST(Lifecycle, CloneCarriesFieldsButNoRunningState) {
    Journal j;
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    Recorder* original = Add(a, j, "a");
    bool originalActionRan = false;
    original->On(Recorder::Update_, [&](Recorder&) { originalActionRan = true; });
    scene.Tick(kStepFrame);
    // The source has been through Awake and Start by now, while its copy must still get both.
    // Disabling it also keeps it out of the journal in the second tick.
    original->SetEnabled(false);
    j.clear();
    originalActionRan = false;

    std::unique_ptr<Component> copy = original->Clone();
    auto* typed = static_cast<Recorder*>(copy.get());
    EXPECT_FALSE(copy->IsAttached());
    EXPECT_FALSE(copy->Enabled());      // the switch is authored data and travels with the copy
    EXPECT_EQ(typed->label, "a");       // a field
    EXPECT_EQ(typed->journal, nullptr); // not a field: the copy starts with the default
    // Wired before attaching, because AddComponent calls Awake even on a disabled component and a
    // null journal would drop that entry.
    typed->journal = &j;
    typed->label = "copy";
    scene.CreateObject("B")->AddComponent(std::move(copy));
    typed->SetEnabled(true);
    scene.Tick(kStepFrame);
    EXPECT_EQ(j, (Journal{"copy:Awake", "copy:OnEnable", "copy:Start", "copy:FixedUpdate", "copy:Update",
                          "copy:LateUpdate"}));
    EXPECT_FALSE(originalActionRan); // the source's actions stayed with the source
}

// A component that declares as a field something it does not hold: a copy could not find it.
float sharedTuning = 1;
class BorrowsAField : public Component {
    WAVECITY_COMPONENT(BorrowsAField)
public:
    float own = 2;
    void VisitFields(FieldVisitor& v) override {
        // A member lies inside the component, so it has a counterpart in the copy; the global on
        // the next line has none.
        v.Field("own", own);
        v.Field("shared", sharedTuning);
    }
};

TEST(Lifecycle, CloningAFieldThatIsNotAMemberIsRefused) {
    BorrowsAField original;
    original.own = 5;
    try {
        original.Clone();
        FAIL() << "the clone took a field outside the component";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("BorrowsAField: field \"shared\" is not a member"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(sharedTuning, 1);
}

TEST(Lifecycle, AddingAnAttachedComponentThrows) {
    Journal j;
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    Recorder* r = Add(a, j, "a");
    SceneObject* b = scene.CreateObject("B");
    // The temporary claims a pointer that A already owns. The refusal has to let go of it without
    // deleting, or the checks below would read a dead component and A would free it again.
    EXPECT_THROW(b->AddComponent(std::unique_ptr<Component>(r)), std::logic_error);
    EXPECT_EQ(&r->Object(), a); // still A's, still alive
    EXPECT_EQ(a->GetComponent<Recorder>(), r);
    EXPECT_EQ(b->ComponentCount(), 0u);
    EXPECT_THROW(b->AddComponent(std::unique_ptr<Component>()), std::logic_error);
}

} // namespace
