// The pool's contract as its users rely on it: oldest-first reuse, a reset on every reuse, plain
// templates created and destroyed through the same calls, bulk release of a run's objects, and the
// two ways a copy could leak to a second user (destroyed directly, or pulled back by a late release).
#include "PoolFixture.h"

#include "toolkit/pooling/DelayedDestroy.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PrefabSpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PoolingTest {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;
using Toolkit::PooledObject;
using Toolkit::PoolsManager;

class PoolsManagerTest : public PoolFixture {
protected:
    void SetUp() override { StartManager(); }
    // FindPool gives null for a template that has no pool, and the answer is dereferenced here, so
    // call this only after a shot has been taken.
    const PoolsManager::Pool& ShotPool() { return *manager->FindPool(Template("shot")); }
};

// ---- Reuse order

struct ReuseCase {
    const char* name;
    int taken;                      // copies taken first
    std::vector<int> releaseOrder;  // indices of the taken copies, in release order
    std::vector<int> expectedReuse; // what the next takes return (index of a first copy, -1 a new one)
};

class ReuseOrderTest : public PoolsManagerTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(ReuseOrderTest, ReleasedCopiesComeBackOldestReleaseFirst) {
    const ReuseCase& c = GetParam();
    std::vector<SceneObject*> first;
    // All copies are taken before the first release, so they are distinct objects and none is a
    // reuse.
    for (int i = 0; i < c.taken; ++i)
        first.push_back(Take("shot"));
    for (int i : c.releaseOrder)
        PoolsManager::ReleaseObject(first[size_t(i)]);
    for (size_t k = 0; k < c.expectedReuse.size(); ++k) {
        SceneObject* again = Take("shot");
        if (c.expectedReuse[k] < 0) {
            // A -1 means a new copy, so it is compared with every one of the first copies,
            // including those still in use.
            for (SceneObject* f : first)
                EXPECT_NE(again, f) << "take " << k;
        } else {
            EXPECT_EQ(again, first[size_t(c.expectedReuse[k])]) << "take " << k;
        }
    }
}

// In "SecondThenFirst" copies 0, 1 and 2 are taken, then 1 and 0 are released. The next takes
// return 1 and then 0; the third finds nothing at rest, since copy 2 is still out, and gets a new
// one. The function at the end uses the case name as the test name.
INSTANTIATE_TEST_SUITE_P(Cases, ReuseOrderTest,
                         ::testing::Values(ReuseCase{"SecondThenFirst", 3, {1, 0}, {1, 0, -1}},
                                           ReuseCase{"InOrder", 3, {0, 1, 2}, {0, 1, 2, -1}},
                                           ReuseCase{"LastOnly", 2, {1}, {1, -1}},
                                           ReuseCase{"NothingReleased", 2, {}, {-1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsManagerTest, CopiesAreNamedByCreationCountAndOwnedByTheirPool) {
    SceneObject* a = Take("shot");
    SceneObject* b = Take("shot");
    // The number is the pool's count of copies before this one was made, so it starts at 0 and
    // stays with the copy for life. Other tests rely on it to recognize a copy.
    EXPECT_EQ(a->Name(), "Shot_0");
    EXPECT_EQ(b->Name(), "Shot_1");
    EXPECT_EQ(a->GetComponent<PooledObject>()->PoolId(), ShotPool().id);
    EXPECT_EQ(ShotPool().totalObjectsCount, 2);
    EXPECT_EQ(ShotPool().UsedCount(), 2u);
    // The template itself never joins a pool.
    EXPECT_EQ(Template("shot").Root()->GetComponent<PooledObject>()->PoolId(), PooledObject::NoPool);
}

// ---- Reset on reuse

struct ResetCase {
    const char* name;
    bool startActive;
};

class ResetOnReuseTest : public PoolsManagerTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetOnReuseTest, AReusedCopyIsPlacedSwitchedAndResetLikeANewOne) {
    // The inactive case matters because a copy handed out switched off must still be reset, not
    // only placed.
    const bool active = GetParam().startActive;
    SceneObject* copy = Take("shot", true, {5, 0, 5});
    copy->GetComponent<UseProbe>()->hits = 7;
    copy->GetTransform().SetLocalScale({2, 2, 2}); // kept: only position and rotation are set again
    PoolsManager::ReleaseObject(copy);

    // Parent, position and rotation all differ from the first use, so a value left over from it
    // would show.
    SceneObject* other = scene.CreateObject("Other");
    const Quaternion turn = Quaternion::Euler({0, 90, 0});
    SceneObject* again = PoolsManager::InstantiatePrefab(Template("shot"), other, {1, 2, 3}, turn, active);
    // The checks below say something about reuse only if this is the very same copy, hence the
    // assert.
    ASSERT_EQ(again, copy);
    EXPECT_EQ(again->GetTransform().Parent(), &other->GetTransform());
    EXPECT_EQ(again->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(again->GetTransform().LocalRotation(), turn);
    EXPECT_EQ(again->ActiveSelf(), active);
    EXPECT_TRUE(again->GetComponent<PooledObject>()->Used());
    UseProbe* probe = again->GetComponent<UseProbe>();
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(probe->resets, 2); // at its first hand-out and now
    EXPECT_EQ(probe->releases, 1);
    // A switched-off part of the copy is reset too.
    EXPECT_EQ(again->Find("Trail")->GetComponent<UseProbe>()->resets, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetOnReuseTest,
                         ::testing::Values(ResetCase{"Active", true}, ResetCase{"Inactive", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsManagerTest, AReleasedCopyRestsSwitchedOffUnderTheContainer) {
    SceneObject* copy = Take("shot");
    PoolsManager::ReleaseObject(copy);
    EXPECT_FALSE(copy->ActiveSelf());
    // A copy at rest leaves its user's tree, so destroying that tree does not take the pooled copy
    // with it.
    EXPECT_EQ(copy->GetTransform().Parent(), &manager->poolsContainer->GetTransform());
    EXPECT_FALSE(copy->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(ShotPool().FreeCount(), 1u);
    EXPECT_EQ(ShotPool().UsedCount(), 0u);
}

// ---- Templates without the marker, and no manager

TEST_F(PoolsManagerTest, APlainTemplateIsCreatedAndDestroyedThroughTheSameCalls) {
    SceneObject* crate = Take("crate", true, {1, 0, 0});
    ASSERT_NE(crate, nullptr);
    // A plain copy keeps the template's name; the number is added to pooled copies.
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(manager->FindPool(Template("crate")), nullptr);
    // The handle tells whether the object still exists without touching the raw pointer, which is
    // invalid once the object is gone.
    Engine::ObjectHandle handle = crate->Handle();
    PoolsManager::ReleaseObject(crate);
    // Destruction is put off to the end of the frame, so the pointer may still be read here, but
    // not after Frame.
    EXPECT_TRUE(crate->IsDestroying());
    Frame();
    EXPECT_FALSE(handle);
}

TEST_F(PoolsManagerTest, ThePooledMarkerOfACopyWithoutPoolLetsReleaseDestroyIt) {
    SceneObject* copy = Take("shot");
    // The marker component stays but no longer belongs to a pool. Release then has nowhere to put
    // the copy and destroys it, as it does with a plain object.
    copy->GetComponent<PooledObject>()->RemoveFromPool();
    Engine::ObjectHandle handle = copy->Handle();
    PoolsManager::ReleaseObject(copy);
    Frame();
    EXPECT_FALSE(handle);
}

class NoManagerTest : public PoolFixture {};

TEST_F(NoManagerTest, APooledTemplateFallsBackToAPlainCopyWithAWarning) {
    LogCapture log;
    SceneObject* copy = Take("shot");
    ASSERT_NE(copy, nullptr);
    // The log text is matched literally, so a change of wording in the manager has to be made here
    // too.
    EXPECT_TRUE(
        log.Contains("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene",
                     LogLevel::Warning));
    EXPECT_EQ(copy->GetComponent<PooledObject>()->PoolId(), PooledObject::NoPool);
    Engine::ObjectHandle handle = copy->Handle();
    // The copy carries the marker but has no pool, so a release without a manager destroys it and
    // leaves nothing behind.
    PoolsManager::ReleaseObject(copy);
    Frame();
    EXPECT_FALSE(handle);
}

TEST_F(NoManagerTest, WithNeitherManagerNorParentThereIsNoSceneToCreateIn) {
    // The new object's scene comes from the parent or, failing that, from the manager. With
    // neither there is nothing to create it in, and the call throws instead of returning null.
    EXPECT_THROW(PoolsManager::InstantiatePrefab(Template("crate"), nullptr), std::logic_error);
}

// ---- Double release

TEST_F(PoolsManagerTest, ReleasingTwiceWarnsOnceAndRestsTheCopyOnce) {
    SceneObject* copy = Take("shot");
    LogCapture log;
    PoolsManager::ReleaseObject(copy);
    PoolsManager::ReleaseObject(copy);
    size_t warnings = 0;
    for (const auto& r : log.Records())
        if (r.message == "Releasing a non used object") ++warnings;
    EXPECT_EQ(warnings, 1u);
    // Resting twice would be worse than the warning: the copy would be handed to two users at
    // once. The two takes at the end check this from outside, the first getting the copy and the
    // second a different one.
    EXPECT_EQ(ShotPool().FreeCount(), 1u);
    // The second call stops before the listeners, so OnRelease runs once per use.
    EXPECT_EQ(copy->GetComponent<UseProbe>()->releases, 1);
    EXPECT_EQ(Take("shot"), copy);
    EXPECT_NE(Take("shot"), copy);
}

// ---- Bulk release

TEST_F(PoolsManagerTest, ReleaseAllPooledChildrenGivesBackEveryHandedOutCopyInTheTree) {
    SceneObject* a = Take("shot");
    SceneObject* b = Take("shot", false); // switched off copies count too
    // An inactive parent: the search for copies has to enter switched-off branches as well.
    SceneObject* group = scene.CreateObject("Group", dynamic, false);
    SceneObject* nested = PoolsManager::InstantiatePrefab(Template("shot"), group);
    SceneObject* box = Take("box"); // holds a pooled gem of its own spawner
    // The spawner has filled its instance by the time Take returns, so the gem can be read without
    // a tick.
    SceneObject* gem = box->Find("Slot")->GetComponent<Toolkit::PrefabSpawner>()->instance.Get();
    ASSERT_NE(gem, nullptr);
    SceneObject* crate = Take("crate");
    // Its parent lies outside `dynamic`, so it shows that the release is limited to the given
    // tree.
    SceneObject* elsewhere =
        PoolsManager::InstantiatePrefab(Template("shot"), scene.CreateObject("Elsewhere"));

    LogCapture log;
    PoolsManager::ReleaseAllPooledChildren(dynamic);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a copy inside a released copy is released once";
    for (SceneObject* o : {a, b, nested, box, gem})
        EXPECT_FALSE(o->GetComponent<PooledObject>()->Used()) << o->Name();
    EXPECT_TRUE(elsewhere->GetComponent<PooledObject>()->Used());
    EXPECT_FALSE(crate->IsDestroying()) << "plain objects are the caller's to destroy";
    // The three are a, b and nested. The copy elsewhere is still in use, and the box and the gem
    // rest in pools of their own.
    EXPECT_EQ(ShotPool().FreeCount(), 3u);
}

// ---- A copy destroyed directly

struct DestroyedCase {
    const char* name;
    bool resting;      // destroyed while resting in the pool (else while handed out)
    bool flushBefore;  // the frame ends before the next take
    bool releaseAfter; // a handed-out copy is released after the destroy, in the same frame
};

// Each case follows the same steps, destroy, perhaps release, perhaps end the frame, then take
// again, and the flags decide which of them happen.
class DestroyedCopyTest : public PoolsManagerTest, public ::testing::WithParamInterface<DestroyedCase> {};

TEST_P(DestroyedCopyTest, IsNeverHandedOutAgain) {
    const DestroyedCase& c = GetParam();
    SceneObject* copy = Take("shot");
    Engine::ObjectHandle handle = copy->Handle();
    if (c.resting) PoolsManager::ReleaseObject(copy);
    copy->Destroy();
    // The copy is marked for destruction but still exists. A release in this state must not put it
    // back to rest, or the next take would receive an object about to vanish.
    if (c.releaseAfter) PoolsManager::ReleaseObject(copy);
    if (c.flushBefore) Frame();
    SceneObject* next = Take("shot");
    // After a flush the handle gives null, so this also checks that the take returned something.
    EXPECT_NE(next, handle.Get());
    // The name is checked too, because a new object may be given the memory of the destroyed one;
    // an equal address would prove nothing, while the number is never used again in the pool.
    EXPECT_NE(next->Name(), "Shot_0");
    EXPECT_TRUE(next->GetComponent<PooledObject>()->Used());
    Frame();
    EXPECT_FALSE(handle);
    // And it stays out of the pool for good.
    PoolsManager::ReleaseObject(next);
    EXPECT_EQ(Take("shot"), next);
    // The single surviving copy is out again, so a count above 0 would mean that an entry for the
    // destroyed copy was left behind.
    EXPECT_EQ(ShotPool().FreeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyedCopyTest,
                         ::testing::Values(DestroyedCase{"RestingSameFrame", true, false, false},
                                           DestroyedCase{"RestingAfterFrame", true, true, false},
                                           DestroyedCase{"HandedOutThenReleased", false, false, true},
                                           DestroyedCase{"HandedOutThenReleasedAfterFrame", false, true,
                                                         true},
                                           DestroyedCase{"HandedOut", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsManagerTest, DestroyingAHandedOutCopyIsReported) {
    SceneObject* copy = Take("shot");
    // The capture spans both the Destroy call and the end of the frame, so the test does not fix
    // at which of the two the warning appears.
    LogCapture log;
    copy->Destroy();
    Frame();
    EXPECT_TRUE(
        log.Contains("Pooled object Shot_0destroyed whereas not ready. You should not destroy a pooled , "
                     "but use the PoolsManager",
                     LogLevel::Warning));
    // The destroyed copy must also leave the count of used ones, or the pool would go on treating
    // it as handed out.
    EXPECT_EQ(ShotPool().UsedCount(), 0u);
}

// ---- A delayed release

TEST_F(PoolsManagerTest, ADelayedReleaseGivesTheCopyBackAfterTheDelay) {
    SceneObject* copy = Take("shot");
    // 0.5 s is 30 frames at 60 per second. The checks come after 20 and 40 frames, far enough from
    // 30 that rounding in the summed time does not matter.
    PoolsManager::DelayReleaseObject(copy, 0.5f);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_TRUE(copy->GetComponent<PooledObject>()->Used());
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(copy->GetComponent<PooledObject>()->Used());
}

TEST_F(PoolsManagerTest, ADelayedReleaseDoesNotPullBackACopyTakenByItsNextUser) {
    SceneObject* copy = Take("shot");
    PoolsManager::DelayReleaseObject(copy, 0.5f);
    Frame();
    // The first delay is still pending when the copy changes hands. It belongs to the use that
    // ended here, so it must lapse and not act on the next use of the same object.
    PoolsManager::ReleaseObject(copy);  // the first user gives it back early...
    SceneObject* second = Take("shot"); // ...and the next user gets the same copy
    ASSERT_EQ(second, copy);
    LogCapture log;
    // 60 frames are a full second, twice the delay, so the old release has had its chance to run.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_TRUE(second->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(second->GetTransform().Parent(), &dynamic->GetTransform());
    // A lapsed release is normal and stays silent; the "non used object" warning is for a caller
    // who releases twice.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(PoolsManagerTest, ADelayedReleaseOfAPlainObjectDestroysIt) {
    SceneObject* crate = Take("crate");
    Engine::ObjectHandle handle = crate->Handle();
    // 0.25 s is 15 frames: after one frame the crate must still exist, and after 31 it must be
    // gone.
    PoolsManager::DelayReleaseObject(crate, 0.25f);
    Frame();
    EXPECT_TRUE(handle);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(handle);
}

TEST_F(PoolsManagerTest, DelayedDestroyReleasesItsObjectOnEveryUse) {
    // Written after the database was created, which works because a template is looked up when it
    // is asked for, here by the Take below.
    folder.Write("templates/spark.json", R"({"name": "Spark",
        "components": [{"type": "PooledObject"}, {"type": "DelayedDestroy", "delay": 0.2}]})");
    SceneObject* spark = Take("spark");
    for (int i = 0; i < 15; ++i)
        Frame();
    EXPECT_FALSE(spark->GetComponent<PooledObject>()->Used());
    // Taken again, it counts its delay afresh.
    ASSERT_EQ(Take("spark"), spark);
    // The delay of 0.2 s is 12 frames. After 6 frames the copy must still be in use and after 15
    // it must be back. Had the time of the first use been kept, the copy would have gone back too
    // early.
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_TRUE(spark->GetComponent<PooledObject>()->Used());
    for (int i = 0; i < 9; ++i)
        Frame();
    EXPECT_FALSE(spark->GetComponent<PooledObject>()->Used());
}

// ---- Preloading, authoring and clearing

class PreloadTest : public PoolFixture {};

TEST_F(PreloadTest, PreloadedCopiesRestInThePoolAndAreHandedOutFirst) {
    // Called from the test and not from SetUp, because the preload list must be known before the
    // manager wakes and makes the copies.
    StartManager({Toolkit::PreloadRecord{db.TemplateOf("shot"), 3}});
    const PoolsManager::Pool* pool = manager->FindPool(Template("shot"));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->FreeCount(), 3u);
    EXPECT_EQ(pool->totalObjectsCount, 3);
    SceneObject* first = Take("shot");
    // Preloaded copies are numbered as they are made and handed out oldest first, so the first
    // take gets number 0 and makes nothing new.
    EXPECT_EQ(first->Name(), "Shot_0");
    EXPECT_EQ(first->GetTransform().Parent(), &dynamic->GetTransform());

    Take("shot");
    Take("shot");
    Take("shot");
    manager->SaveCurrentToPreloading();
    ASSERT_EQ(manager->preloadPrefabs.size(), 1u);
    EXPECT_EQ(manager->preloadPrefabs[0].prefab.Get(), &Template("shot"));
    // Four copies are out now, one more than was preloaded, so the saved count rises from 3 to 4.
    // The record for the template is updated and not added a second time.
    EXPECT_EQ(manager->preloadPrefabs[0].preloadCount, 4);
}

TEST_F(PreloadTest, DestroyingTheManagerDestroysEveryCopyWithoutComplaint) {
    StartManager({Toolkit::PreloadRecord{db.TemplateOf("shot"), 2}});
    // Two states are covered: this copy stays in use under `dynamic`, outside the manager's tree,
    // so the manager has to destroy it itself. The other goes back to the container and rests
    // there.
    Engine::ObjectHandle used = Take("shot")->Handle();
    Engine::ObjectHandle resting = Take("shot")->Handle();
    PoolsManager::ReleaseObject(resting.Get());
    LogCapture log;
    manager->Object().Destroy();
    Frame();
    EXPECT_FALSE(used);
    EXPECT_FALSE(resting);
    // Destroying a copy in use normally logs a warning; when the manager itself goes away, that is
    // expected and stays silent.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(PoolsManager::Instance(), nullptr);
}

TEST_F(PreloadTest, ASecondManagerIsReportedAndTheFirstStays) {
    StartManager();
    LogCapture log;
    Engine::SceneObject* other = scene.CreateObject("Other");
    // The new object is active, so the second manager wakes inside this call and finds the place
    // taken. It warns and does not replace the first, which keeps the pools and the copies already
    // handed out.
    other->AddComponent<PoolsManager>();
    EXPECT_TRUE(log.Contains("There is more than one instance of type PoolsManager", LogLevel::Warning));
    EXPECT_EQ(PoolsManager::Instance(), manager);
}

} // namespace
} // namespace PoolingTest
