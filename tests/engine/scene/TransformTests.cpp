// Local and world values, re-parenting and the cached matrices.
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The check is on the angle between the two and not on their components, because a quaternion and
// its negation stand for the same rotation.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_LT(Quaternion::Angle(a, b), 0.01f);
}

// Both objects start as roots, so the world setters in SetUp fix the local values too. The parent
// has a yaw and a scale as well as an offset, so a conversion that drops one of them gives a wrong
// number.
struct TransformFixture : testing::Test {
    Scene scene;
    SceneObject* parent = scene.CreateObject("Parent");
    SceneObject* child = scene.CreateObject("Child");
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();

    void SetUp() override {
        p.SetPosition({10, 0, 5});
        p.SetRotation(Quaternion::Euler(0, 90, 0));
        p.SetLocalScale({2, 2, 2});
        c.SetPosition({1, 2, 3});
        c.SetRotation(Quaternion::Euler(0, 30, 0));
    }
};

TEST_F(TransformFixture, ReparentKeepingWorldValues) {
    c.SetParent(&p, true);
    ExpectNear(c.Position(), {1, 2, 3});
    ExpectSameRotation(c.Rotation(), Quaternion::Euler(0, 30, 0));
    ExpectNear(c.LossyScale(), {1, 1, 1});
    ExpectNear(c.LocalScale(), {0.5f, 0.5f, 0.5f});
    // Local position is the world offset seen from the parent: (-9, 2, -2) turned by -90 about up
    // and halved.
    ExpectNear(c.LocalPosition(), p.InverseTransformPoint({1, 2, 3}));
    // Worked by hand: the turn takes (-9, 2, -2) to (2, 2, -9) and the scale of 2 halves it. The
    // line above compares two methods with each other, and would pass if both made the same
    // mistake.
    ExpectNear(c.LocalPosition(), {1, 1, -4.5f});
}

TEST_F(TransformFixture, ReparentKeepingLocalValues) {
    c.SetParent(&p, false);
    // The stored (1, 2, 3) is kept and the world position moves: scaled to (2, 4, 6), turned to
    // (6, 4, -2), then added to (10, 0, 5), which gives (16, 4, 3).
    ExpectNear(c.LocalPosition(), {1, 2, 3});
    // World = parent position + parent rotation * (scale * local): yaw 90 sends +x to -z, +z to +x.
    ExpectNear(c.Position(), {10 + 6, 4, 5 - 2});
    ExpectSameRotation(c.Rotation(), Quaternion::Euler(0, 120, 0));
    ExpectNear(c.LossyScale(), {2, 2, 2});
}

TEST_F(TransformFixture, MovingTheParentMovesCachedChildren) {
    c.SetParent(&p, false);
    SceneObject* grandchild = scene.CreateObject("G", child);
    Transform& g = grandchild->GetTransform();
    g.SetLocalPosition({0, 0, 1});
    // Reading the world position, and then the matrix, before the parent moves gives stale values
    // a chance to show up afterwards.
    Vector3 before = g.Position();
    (void)c.LocalToWorldMatrix(); // cache everything
    // The parent is yawed by 90, so a shift along its own z would show up as world +x; the
    // expected +z means Translate does not use the object's own axes.
    p.Translate({0, 0, 100});
    ExpectNear(g.Position(), before + Vector3{0, 0, 100});
    // Without the yaw, the child's offset is (2, 4, 6), and the grandchild's (0, 0, 2) turned by
    // 30 is about (1, 0, 1.73). From the parent at (10, 0, 105) that ends near (13, 4, 112.73).
    p.SetRotation(Quaternion::Identity());
    // Parent scale 2 applies to the child's offset and, through the child's 30 degree yaw, to the
    // grandchild's.
    ExpectNear(g.Position(),
               p.Position() + Vector3{2, 4, 6} + Quaternion::Euler(0, 30, 0) * Vector3{0, 0, 2});
}

TEST_F(TransformFixture, WorldRotationAndScaleFollowTheParentWhicheverValueIsReadFirst) {
    // The matrix and the rotation are cached apart: reading one must not leave the other stale.
    enum class Read { Matrix, Position, Rotation, Scale, Nothing };
    const Read orders[] = {Read::Matrix, Read::Position, Read::Rotation, Read::Scale, Read::Nothing};
    for (Read first : orders) {
        SCOPED_TRACE(int(first));
        Scene local;
        Transform& a = local.CreateObject("A")->GetTransform();
        Transform& b = local.CreateObject("B", &a.Object())->GetTransform();
        Transform& leaf = local.CreateObject("C", &b.Object())->GetTransform();
        b.SetLocalRotation(Quaternion::Euler(0, 30, 0));
        // Uneven only along y, the axis of all the yaws, so the rotations bring in no shear and
        // the world scale stays a plain product of the scales.
        b.SetLocalScale({1, 3, 1});
        leaf.SetLocalPosition({0, 0, 1});
        // Refreshes just the chosen value of the leaf. It is called before each change to fill
        // that cache, and after it to refresh that one alone before expectWorld reads the rest.
        auto read = [&] {
            switch (first) {
            case Read::Matrix:
                (void)leaf.LocalToWorldMatrix();
                break;
            case Read::Position:
                (void)leaf.Position();
                break;
            case Read::Rotation:
                (void)leaf.Rotation();
                break;
            case Read::Scale:
                (void)leaf.LossyScale();
                break;
            case Read::Nothing:
                break;
            }
        };
        // The leaf sits at local (0, 0, 1), so its world offset from A is the scale's z along the
        // yawed forward axis.
        auto expectWorld = [&](float yaw, Vector3 scale) {
            ExpectSameRotation(leaf.Rotation(), Quaternion::Euler(0, yaw, 0));
            ExpectNear(leaf.LossyScale(), scale);
            ExpectNear(leaf.Position(), a.Position() + Quaternion::Euler(0, yaw, 0) * Vector3{0, 0, scale.z});
            ExpectNear(leaf.Forward(), Quaternion::Euler(0, yaw, 0) * Vector3::Forward());
        };
        read();
        expectWorld(30, {1, 3, 1});
        read();
        a.SetRotation(Quaternion::Euler(0, 60, 0));
        read();
        expectWorld(90, {1, 3, 1});
        read();
        a.SetLocalScale({2, 2, 2});
        read();
        expectWorld(90, {2, 6, 2});
        read();
        leaf.SetParent(&a, false); // now straight under A, its local values kept
        read();
        expectWorld(60, {2, 2, 2});
    }
}

TEST(Transform, AChildsMatrixIsItsParentsTimesItsOwnToTheLastBit) {
    // Seeded runs repeat only if every path to a world matrix gives the same bits, down to the sign
    // of a zero; a parent at the origin takes a shortcut.
    struct Case {
        const char* label;
        Vector3 parentPosition;
        Quaternion parentRotation;
        Vector3 childPosition;
        Quaternion childRotation;
    };
    // Adding +0 to -0 gives +0, so a full matrix product can lose a minus sign that a plain copy
    // of the child's matrix keeps. The last two rows each move or turn the parent, so that the
    // product has real work to do.
    const Case cases[] = {
        {"parent at the origin, negative zeros",
         {},
         Quaternion::Identity(),
         {-0.0f, 1, -0.0f},
         Quaternion::Euler(0, 180, 0)},
        {"parent at the origin, plain values",
         {},
         Quaternion::Identity(),
         {3, 0, -2},
         Quaternion::Euler(10, 20, 30)},
        {"moved parent", {1, 0, -0.0f}, Quaternion::Identity(), {-0.0f, 2, 0}, Quaternion::Euler(0, 180, 0)},
        {"turned parent", {}, Quaternion::Euler(0, 90, 0), {-0.0f, 0, 1}, Quaternion::Identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scene scene;
        Transform& parent = scene.CreateObject("P")->GetTransform();
        Transform& child = scene.CreateObject("C", &parent.Object())->GetTransform();
        parent.SetLocalPositionAndRotation(c.parentPosition, c.parentRotation);
        child.SetLocalPositionAndRotation(c.childPosition, c.childRotation);
        const Matrix4x4 expected = Matrix4x4::TRS(c.parentPosition, c.parentRotation, Vector3::One()) *
                                   Matrix4x4::TRS(c.childPosition, c.childRotation, Vector3::One());
        // Compares bytes, because == treats -0 and +0 as equal.
        EXPECT_EQ(std::memcmp(&child.LocalToWorldMatrix(), &expected, sizeof expected), 0);
    }
}

TEST_F(TransformFixture, PointsAndDirectionsRoundTrip) {
    c.SetParent(&p, false);
    Vector3 local{0.3f, -1, 4};
    ExpectNear(c.InverseTransformPoint(c.TransformPoint(local)), local);
    ExpectNear(c.InverseTransformDirection(c.TransformDirection(local)), local);
    ExpectNear(c.InverseTransformVector(c.TransformVector(local)), local);
    // A direction ignores scale, a vector does not.
    EXPECT_NEAR(c.TransformDirection({0, 0, 1}).Magnitude(), 1, 1e-5f);
    EXPECT_NEAR(c.TransformVector({0, 0, 1}).Magnitude(), 2, 1e-5f);
}

TEST_F(TransformFixture, AxesFollowTheWorldRotation) {
    // Yaw 90: forward is +x, right is -z.
    ExpectNear(p.Forward(), {1, 0, 0});
    ExpectNear(p.Right(), {0, 0, -1});
    ExpectNear(p.Up(), {0, 1, 0});
    c.SetParent(&p, false);
    c.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(c.Forward(), {0, 0, -1});
    // The argument is a world direction: facing +z means a world yaw of 0, and the local one has
    // to undo the parent's 90.
    c.SetForward({0, 0, 1});
    ExpectNear(c.Forward(), {0, 0, 1});
    ExpectSameRotation(c.LocalRotation(), Quaternion::Euler(0, -90, 0));
}

TEST_F(TransformFixture, WorldSettersUnderAParent) {
    c.SetParent(&p, false);
    // The world origin lies at (-10, 0, -5) from the parent, so the local position has to become
    // (2.5, 0, -5); storing the argument as it is would put the child on the parent.
    c.SetPosition({0, 0, 0});
    ExpectNear(c.Position(), {0, 0, 0});
    c.SetRotation(Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(c.Rotation(), Quaternion::Euler(0, 45, 0));
    // Takes a point in the world, not a direction, hence the child's own position is added.
    c.LookAt(c.Position() + Vector3{0, 0, -5});
    ExpectNear(c.Forward(), {0, 0, -1});
}

TEST_F(TransformFixture, HasChangedReachesChildren) {
    c.SetParent(&p, false);
    // Cleared after the set-up and the parenting, so that a true flag below can come only from the
    // move that follows.
    p.SetHasChanged(false);
    c.SetHasChanged(false);
    (void)c.Position();
    p.SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(p.HasChanged());
    EXPECT_TRUE(c.HasChanged());
}

TEST(Transform, HierarchyOrderFindAndSiblings) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* a = scene.CreateObject("A", root);
    SceneObject* b = scene.CreateObject("B", root);
    SceneObject* a2 = scene.CreateObject("A", root); // same name, later
    SceneObject* deep = scene.CreateObject("Deep", a2);
    Transform& r = root->GetTransform();

    EXPECT_EQ(root->Find("B"), b);
    EXPECT_EQ(root->Find("A"), a) << "first match in child order";
    EXPECT_EQ(root->Find("A/Deep"), deep) << "the path goes on past the first 'A', which has no 'Deep'";
    EXPECT_EQ(root->Find("Deep"), nullptr) << "a plain name looks at direct children only";
    EXPECT_EQ(root->Find("A/Missing"), nullptr);
    EXPECT_EQ(scene.Find("Root/A/Deep"), deep);
    EXPECT_EQ(scene.Find("Root"), root);

    b->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(r.GetChild(0), &b->GetTransform());
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 1);
    b->GetTransform().SetAsLastSibling();
    EXPECT_EQ(r.GetChild(2), &b->GetTransform());
    // An index past the end is clamped to the last place, 2 for three children.
    b->GetTransform().SetSiblingIndex(100);
    EXPECT_EQ(r.GetChild(2), &b->GetTransform());

    EXPECT_TRUE(deep->GetTransform().IsChildOf(r));
    // A transform counts as its own child here, so a caller that wants strict descendants has to
    // rule out equality itself.
    EXPECT_TRUE(r.IsChildOf(r));
    EXPECT_FALSE(r.IsChildOf(deep->GetTransform()));
    EXPECT_EQ(&deep->GetTransform().Root(), &r);
    EXPECT_EQ(deep->Path(), "Root/A/Deep");
}

TEST(Transform, ParentingIntoItselfOrAnotherSceneThrows) {
    Scene scene, other;
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* child = scene.CreateObject("Child", root);
    SceneObject* stranger = other.CreateObject("Stranger");
    Transform& r = root->GetTransform();
    // Either of these first two calls would close the hierarchy into a loop with no root.
    EXPECT_THROW(r.SetParent(&r), std::logic_error);
    EXPECT_THROW(r.SetParent(&child->GetTransform()), std::logic_error);
    EXPECT_THROW(r.SetParent(&stranger->GetTransform()), std::logic_error);
    // A refused call leaves the hierarchy as it was.
    EXPECT_EQ(child->Parent(), root);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(scene.RootCount(), 1u);
}

TEST(Transform, ReparentingMovesBetweenChildListsAndRoots) {
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B");
    SceneObject* c = scene.CreateObject("C", a);
    c->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().ChildCount(), 0u);
    ASSERT_EQ(b->GetTransform().ChildCount(), 1u);
    // A null parent makes the object a root, put after the existing two.
    c->GetTransform().SetParent(nullptr);
    EXPECT_EQ(b->GetTransform().ChildCount(), 0u);
    ASSERT_EQ(scene.RootCount(), 3u);
    EXPECT_EQ(scene.GetRoot(2), c);
}

} // namespace
