// Finding components on an object, its parents and its children, with and without inactive objects.
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Checks component lookups by comparing the ids of the markers they return. The Tree fixture
// builds the same small hierarchy for each test, with one inactive branch, so each query can be
// asked with and without inactive objects. Ids() turns a result list into numbers, which lets a
// single comparison check content and order.
class Marker : public Component {
    WAVECITY_COMPONENT(Marker)
public:
    explicit Marker(int id = 0) : id(id) {}
    int id;
};
// Derives from Marker, so a lookup for Marker must find it too, while a lookup for SpecialMarker
// must skip plain ones.
class SpecialMarker : public Marker {
    WAVECITY_COMPONENT(SpecialMarker)
public:
    explicit SpecialMarker(int id = 0) : Marker(id) {}
};
class Other : public Component {
    WAVECITY_COMPONENT(Other)
};

// Root(1) ─ Mid(inactive, 2) ─ Leaf(3)
//        └─ Side(4, special 5)
struct Tree : testing::Test {
    // Members are initialized in this order: the scene has to exist before the objects, and each
    // parent before its children. Mid before Side also fixes the order of Root's children.
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* mid = scene.CreateObject("Mid", root);
    SceneObject* leaf = scene.CreateObject("Leaf", mid);
    SceneObject* side = scene.CreateObject("Side", root);
    void SetUp() override {
        root->AddComponent<Marker>(1);
        mid->AddComponent<Marker>(2);
        leaf->AddComponent<Marker>(3);
        side->AddComponent<Other>();
        side->AddComponent<Marker>(4);
        side->AddComponent<SpecialMarker>(5);
        // Leaf keeps its own switch on but becomes inactive through Mid, so a default search
        // leaves out ids 2 and 3.
        mid->SetActive(false);
    }
    static std::vector<int> Ids(const std::vector<Marker*>& v) {
        std::vector<int> ids;
        for (Marker* m : v)
            ids.push_back(m->id);
        return ids;
    }
};

struct ParentCase {
    const char* name;
    bool includeInactive;
    int expected; // id found from Leaf, 0 for none
};

TEST_F(Tree, GetComponentInParent) {
    const ParentCase cases[] = {
        {"skips the inactive self and parent", false, 1},
        {"includes them when asked", true, 3},
    };
    for (const ParentCase& c : cases) {
        // The search starts at Leaf itself and climbs. By default it passes over 3 and 2 to reach
        // 1; with inactive objects included it stops at once with 3.
        Marker* m = leaf->GetComponentInParent<Marker>(c.includeInactive);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->id, c.expected) << c.name;
    }
    EXPECT_EQ(leaf->GetComponentInParent<Other>(true), nullptr) << "siblings are not parents";
    std::vector<Marker*> all;
    leaf->GetComponentsInParent(all, true);
    // Nearest first, ending at the root.
    EXPECT_EQ(Ids(all), (std::vector<int>{3, 2, 1}));
}

TEST_F(Tree, GetComponentInChildren) {
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1) << "self first";
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), nullptr) << "an inactive object finds nothing below";
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(true)->id, 2);
    // Wrapping the literal in a string compares the text, not two pointers.
    EXPECT_EQ(root->GetComponentInChildren<Other>()->TypeName(), std::string("Other"));
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>()->id, 5);

    // The null entry must be gone after the call, or Ids() would dereference it.
    std::vector<Marker*> found{nullptr}; // cleared first
    root->GetComponentsInChildren(found);
    EXPECT_EQ(Ids(found), (std::vector<int>{1, 4, 5}));
    root->GetComponentsInChildren(found, true);
    EXPECT_EQ(Ids(found), (std::vector<int>{1, 2, 3, 4, 5})) << "depth first, children in order";
}

TEST_F(Tree, GetComponentsOnOneObjectAndInTheScene) {
    std::vector<Marker*> onSide;
    side->GetComponents(onSide);
    EXPECT_EQ(Ids(onSide), (std::vector<int>{4, 5})) << "derived types count";
    EXPECT_EQ(side->GetComponent<Marker>()->id, 4);
    // The variable's type selects what TryGetComponent looks for.
    Other* other = nullptr;
    EXPECT_TRUE(side->TryGetComponent(other));
    EXPECT_FALSE(leaf->TryGetComponent(other));

    EXPECT_EQ(scene.FindComponent<Marker>()->id, 1);
    std::vector<Marker*> everywhere;
    scene.FindComponents(everywhere);
    EXPECT_EQ(Ids(everywhere), (std::vector<int>{1, 4, 5}));
    // The same vector is passed again, and the earlier 1, 4, 5 must not remain in front of the new
    // result.
    scene.FindComponents(everywhere, true);
    EXPECT_EQ(Ids(everywhere), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(Tree, ActiveInHierarchyFollowsParents) {
    // ActiveSelf is the object's own switch; ActiveInHierarchy also needs every parent to be on.
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_TRUE(mid->ActiveSelf());
    // With Root off, Leaf is inactive though its own switch is on. Detaching it leaves just that
    // switch to count.
    leaf->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
}

} // namespace
