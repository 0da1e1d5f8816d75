// Weak handles and deferred, idempotent destruction.
#include "Recorder.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace SceneTests;

namespace {

// Follows objects and components from a destroy request to their removal, watching through
// handles. Destroy marks the target and what belongs to it at once, but the memory stays valid
// until a Tick ends or FlushDestroyed is called. After that raw pointers dangle, so the tests look
// through handles, which then read null. Plain has no hooks of its own and serves where just a
// component's existence matters.
class Plain : public Component {
    WAVECITY_COMPONENT(Plain)
public:
    int value = 0;
};

TEST(Handles, ReadEmptyOnlyOnceTheFrameHasEnded) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Enemy");
    Plain* p = o->AddComponent<Plain>();
    ObjectHandle oh = o->Handle();
    ComponentHandle<Plain> ph(p);
    ASSERT_EQ(oh.Get(), o);
    ASSERT_EQ(ph.Get(), p);

    scene.Destroy(o);
    EXPECT_EQ(oh.Get(), o) << "destruction waits for the end of the frame";
    // The marks are set by the request itself and reach the object's components, so code later in
    // the frame can already tell.
    EXPECT_TRUE(o->IsDestroying());
    EXPECT_TRUE(p->IsDestroying());
    EXPECT_FALSE(p->IsActiveAndEnabled());

    // The end of this frame carries out the pending destruction.
    scene.Tick(kStepFrame);
    EXPECT_EQ(oh.Get(), nullptr);
    EXPECT_FALSE(oh);
    EXPECT_EQ(ph.Get(), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Handles, ReusedSlotDoesNotReviveOldHandles) {
    Scene scene;
    SceneObject* first = scene.CreateObject("First");
    Plain* firstComponent = first->AddComponent<Plain>();
    ObjectHandle oldObject = first->Handle();
    ComponentHandle<Plain> oldComponent(firstComponent);
    scene.Destroy(first);
    // Carries out pending destruction without running a frame, freeing the slot for the next
    // object.
    scene.FlushDestroyed();

    SceneObject* second = scene.CreateObject("Second");
    Plain* secondComponent = second->AddComponent<Plain>();
    ASSERT_EQ(second->Id().index, oldObject.Id().index) << "the test needs the slot to be reused";
    ASSERT_EQ(secondComponent->Id().index, oldComponent.Id().index);
    // Old and new ids share an index, so an index alone cannot decide whether a handle is live;
    // the rest of the id has to differ.
    EXPECT_EQ(oldObject.Get(), nullptr);
    EXPECT_EQ(oldComponent.Get(), nullptr);
    EXPECT_EQ(second->Handle().Get(), second);
    EXPECT_EQ(ComponentHandle<Plain>(secondComponent).Get(), secondComponent);
}

TEST(Handles, NullAndForeignHandlesReadEmpty) {
    Scene a, b;
    SceneObject* inA = a.CreateObject("X");
    EXPECT_EQ(ObjectHandle().Get(), nullptr);
    // The cast gives the null a pointer type, so this goes through the constructor that takes an
    // object.
    EXPECT_EQ(ObjectHandle(static_cast<const SceneObject*>(nullptr)).Get(), nullptr);
    EXPECT_EQ(ComponentHandle<Plain>(static_cast<const Plain*>(nullptr)).Get(), nullptr);
    // The same id means nothing in another scene that has no such slot.
    EXPECT_EQ(ObjectHandle(&b, inA->Id()).Get(), nullptr);
    // Scene a holds one object, so index 999 lies past its slots and has to be range-checked
    // rather than read.
    EXPECT_EQ(ObjectHandle(&a, HandleId{999, 1}).Get(), nullptr);
}

TEST(Destroy, TwiceIsHarmlessAndCallsHooksOnce) {
    Journal j;
    Scene scene;
    SceneObject* o = scene.CreateObject("A");
    o->AddComponent<Recorder>(&j, "a");
    // The pointer stays usable for the repeated requests below because nothing is freed before the
    // Tick.
    scene.Destroy(o);
    scene.Destroy(o);
    o->Destroy();
    scene.Destroy(o->GetComponent<Recorder>()); // a component of a destroyed object: already going
    // Destroy takes objects as well as components, so the null is cast to say which is meant.
    scene.Destroy(static_cast<SceneObject*>(nullptr));
    scene.Tick(kStepFrame);
    // A second frame would show hooks that were wrongly queued twice.
    scene.Tick(kStepFrame);
    // No Start or Update appears: the object was marked before its first frame.
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST(Destroy, ChildrenGoWithTheirParent) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* keep = scene.CreateObject("Keep");
    SceneObject* child = scene.CreateObject("Child", root);
    SceneObject* grandchild = scene.CreateObject("Grandchild", child);
    Plain* deep = grandchild->AddComponent<Plain>();
    // Taken before the destroy, since child, grandchild and deep must not be touched after the
    // Tick.
    ObjectHandle hc = child->Handle(), hg = grandchild->Handle();
    ComponentHandle<Plain> hp(deep);

    scene.Destroy(root);
    EXPECT_TRUE(grandchild->IsDestroying());
    scene.Tick(kStepFrame);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hp);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    ASSERT_EQ(scene.RootCount(), 1u);
    // The root list closes its gap, so Keep moves from index 1 to 0.
    EXPECT_EQ(scene.GetRoot(0), keep);
}

TEST(Destroy, ChildMovedOutAfterTheRequestStillGoes) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* child = scene.CreateObject("Child", root);
    ObjectHandle h = child->Handle();
    scene.Destroy(root);
    // The child was marked together with its parent at the request, so leaving the tree does not
    // rescue it.
    child->GetTransform().SetParent(nullptr);
    scene.FlushDestroyed();
    EXPECT_FALSE(h);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Destroy, ObjectsCreatedUnderADyingParentDuringItsDestructionGoToo) {
    Journal j;
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    ObjectHandle late;
    auto r = std::make_unique<Recorder>(&j, "root");
    // Runs in the middle of the flush and adds a child to an object already being destroyed. That
    // same flush has to pick it up, or one object would be left in the scene.
    r->On(Recorder::OnDestroy_,
          [&late](Recorder& self) { late = self.GetScene().CreateObject("Late", &self.Object())->Handle(); });
    root->AddComponent(std::move(r));
    scene.Destroy(root);
    scene.FlushDestroyed();
    EXPECT_FALSE(late);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST(Destroy, LooseComponentLeavesItsObjectAndSiblings) {
    Scene scene;
    SceneObject* o = scene.CreateObject("A");
    Plain* first = o->AddComponent<Plain>();
    // Two components of one type: GetComponent gives the first added, so its answer changes to the
    // second one when the first is gone.
    Plain* second = o->AddComponent<Plain>();
    second->value = 2;
    first->DestroyComponent();
    EXPECT_EQ(o->GetComponent<Plain>(), first) << "still there until the frame ends";
    scene.FlushDestroyed();
    EXPECT_EQ(o->ComponentCount(), 1u);
    EXPECT_EQ(o->GetComponent<Plain>(), second);
}

TEST(Destroy, DestroyedSubscriberIsNeverCalledAgain) {
    Scene scene;
    Event<int> onHit;
    int calls = 0;
    SceneObject* o = scene.CreateObject("Listener");
    Plain* p = o->AddComponent<Plain>();
    // Naming p as the owner ties the subscription to its lifetime; no unsubscribe call is needed.
    onHit.Subscribe(p, [&calls](int) { ++calls; });
    onHit.Raise(1);
    scene.Destroy(o);
    onHit.Raise(2); // still there this frame
    scene.FlushDestroyed();
    onHit.Raise(3);
    // Raises 1 and 2 reach the listener, 3 comes after the flush: two calls.
    EXPECT_EQ(calls, 2);
    // The dead subscription has also left the list, so it does not pile up.
    EXPECT_EQ(onHit.ListenerCount(), 0u);
}

} // namespace
