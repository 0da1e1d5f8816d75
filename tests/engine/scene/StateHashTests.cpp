// The state hash printed by headless runs: equal for equal scenes, different for any change that
// matters, independent of where objects sit in storage.
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Gives every test the same content from the same sequence of calls. The change table below finds
// objects by the paths "Level/Player", "Level/Enemy" and "Camera" and dereferences the result
// unchecked, so renaming or moving one here means updating that table.
void Build(Scene& s) {
    SceneObject* level = s.CreateObject("Level");
    SceneObject* player = s.CreateObject("Player", level);
    player->GetTransform().SetPosition({1.5f, 0, -2});
    player->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    SceneObject* enemy = s.CreateObject("Enemy", level);
    enemy->GetTransform().SetLocalScale({1, 2, 1});
    s.CreateObject("Camera");
}

TEST(StateHash, EqualScenesHashEqual) {
    Scene a, b;
    Build(a);
    // Storage slots used differently in b: an extra object created and destroyed first.
    b.Destroy(b.CreateObject("Scratch"));
    // Frees the scratch object before Build, so b starts from used storage while its live objects
    // match those of a.
    b.FlushDestroyed();
    Build(b);
    EXPECT_EQ(StateHash(a), StateHash(b));
}

TEST(StateHash, AnyRelevantChangeShowsUp) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"position by one ulp",
         [](Scene& s) {
             Transform& t = s.Find("Level/Player")->GetTransform();
             Vector3 p = t.LocalPosition();
             // Steps to the next representable float above 1.5, the smallest change upwards a
             // float can hold, so a hash of rounded or printed values would miss it.
             p.x = std::nextafter(p.x, 10.0f);
             t.SetLocalPosition(p);
         }},
        {"rotation",
         [](Scene& s) { s.Find("Level/Enemy")->GetTransform().SetRotation(Quaternion::Euler(0, 1, 0)); }},
        {"scale",
         [](Scene& s) {
             s.Find("Camera")->GetTransform().SetLocalScale({1, 1, 1.001f});
         }},
        {"name", [](Scene& s) { s.Find("Camera")->SetName("Camera2"); }},
        {"active switch", [](Scene& s) { s.Find("Level/Enemy")->SetActive(false); }},
        {"sibling order", [](Scene& s) { s.Find("Level/Enemy")->GetTransform().SetAsFirstSibling(); }},
        {"parenting",
         [](Scene& s) { s.Find("Camera")->GetTransform().SetParent(&s.Find("Level")->GetTransform()); }},
        {"moved parent",
         [](Scene& s) {
             s.Find("Level")->GetTransform().SetPosition({0, 0, 1});
         }},
    };
    Scene reference;
    Build(reference);
    for (const Case& c : cases) {
        // Built anew for each row, so exactly one change separates this scene from the reference.
        Scene s;
        Build(s);
        c.change(s);
        EXPECT_NE(StateHash(s), StateHash(reference)) << c.name;
    }
}

} // namespace
