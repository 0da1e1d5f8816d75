// Every authored template, instantiated, equals its prototype field by field: each object's name,
// switch, layer, tag and local transform, and each component's type, switch and every declared field,
// with references inside the tree pointing at the matching copies. A field a component adds later is
// covered without touching this test.
#include "app/GameTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectDump.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> AuthoredTemplateIds() {
    std::vector<std::string> ids;
    fs::path root = TestSupport::DataDir() / "templates";
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            ids.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Walks the prototype and its copy side by side; `where` names the object in failure messages.
void ExpectSameTree(const Engine::SceneObject& source, const Engine::SceneObject& sourceRoot,
                    const Engine::SceneObject& copy, const Engine::SceneObject& copyRoot,
                    const std::string& where) {
    EXPECT_EQ(copy.Name(), source.Name()) << where;
    EXPECT_EQ(copy.Layer(), source.Layer()) << where;
    EXPECT_EQ(copy.Tag(), source.Tag()) << where;
    const Engine::Transform& st = source.GetTransform();
    const Engine::Transform& ct = copy.GetTransform();
    EXPECT_EQ(ct.LocalScale(), st.LocalScale()) << where;
    if (&source != &sourceRoot) { // the root is placed by the caller
        EXPECT_EQ(copy.ActiveSelf(), source.ActiveSelf()) << where;
        EXPECT_EQ(ct.LocalPosition(), st.LocalPosition()) << where;
        EXPECT_EQ(ct.LocalRotation(), st.LocalRotation()) << where;
    }
    ASSERT_EQ(copy.ComponentCount(), source.ComponentCount()) << where;
    for (size_t i = 0; i < source.ComponentCount(); ++i) {
        const Engine::Component& sc = *source.GetComponentAt(i);
        const Engine::Component& cc = *copy.GetComponentAt(i);
        std::string at = where + " component " + std::to_string(i) + " " + sc.TypeName();
        ASSERT_STREQ(cc.TypeName(), sc.TypeName()) << at;
        EXPECT_EQ(cc.Enabled(), sc.Enabled()) << at;
        // The dump writes every declared field, references as paths from the root, so equal dumps
        // mean equal values and references remapped onto the copy.
        EXPECT_EQ(Engine::DumpComponent(cc, copyRoot).dump(), Engine::DumpComponent(sc, sourceRoot).dump())
            << at;
    }
    const auto& sourceChildren = st.Children();
    const auto& copyChildren = ct.Children();
    ASSERT_EQ(copyChildren.size(), sourceChildren.size()) << where;
    for (size_t i = 0; i < sourceChildren.size(); ++i)
        ExpectSameTree(sourceChildren[i]->Object(), sourceRoot, copyChildren[i]->Object(), copyRoot,
                       where + "/" + sourceChildren[i]->Object().Name());
}

TEST(TemplateCopy, EveryAuthoredTemplateCopiesEveryField) {
    auto physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
    Engine::AssetDatabase db(TestSupport::DataDir());
    db.SetLayerNames(physics.get());
    Engine::MethodRegistry methods;
    App::RegisterGameTypes(db, methods);
    Engine::Scene scene;
    scene.SetLayerNames(physics.get());
    scene.SetMethodRegistry(&methods);

    std::vector<std::string> ids = AuthoredTemplateIds();
    ASSERT_FALSE(ids.empty()) << "no templates under " << TestSupport::DataDir();
    for (const std::string& id : ids) {
        const Engine::ObjectTemplate& source = db.GetTemplate(id);
        const Engine::SceneObject& prototype = *source.Root().Get();
        Engine::SceneObject* copy = Engine::Instantiate(source, scene, nullptr, false);
        ExpectSameTree(prototype, prototype, *copy, *copy, id);
        scene.Destroy(copy);
        scene.FlushDestroyed();
    }
}

} // namespace
