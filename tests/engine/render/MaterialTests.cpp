/*
 * Checks how the material library hands out ids and how a material stores its named parameters.
 * Add registers a shared material under its name, Copy makes an independent one from an existing
 * id, and Release ends copies but leaves shared materials alone. A released id must stay stale
 * even after its slot is taken again.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(MaterialLibrary, SharedMaterialsAreFoundByNameAndReplacedInPlace) {
    MaterialLibrary lib;
    Material m;
    m.name = "enemy.runner";
    m.color = Color{1, 0, 0, 1};
    MaterialId id = lib.Add(m);
    EXPECT_EQ(lib.Find("enemy.runner"), id);
    m.color = Color{0, 1, 0, 1};
    // Adding under a known name replaces the content and keeps the id, so whoever holds the id
    // sees the new colour without another lookup.
    EXPECT_EQ(lib.Add(m), id);
    EXPECT_EQ(lib.Get(id).color, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(lib.Find("missing").IsValid());
}

TEST(MaterialLibrary, CopiesAreIndependentAndReleasedCopiesGoStale) {
    MaterialLibrary lib;
    Material m;
    m.name = "enemy.runner";
    m.SetFloat("dissolve", 0);
    MaterialId shared = lib.Add(m);
    MaterialId copy = lib.Copy(shared);
    lib.Get(copy).SetFloat("dissolve", 0.5f);
    lib.Get(copy).color = Color::Black();
    EXPECT_FLOAT_EQ(lib.Get(shared).GetFloat("dissolve"), 0);
    EXPECT_EQ(lib.Get(shared).color, Color::White());
    EXPECT_TRUE(lib.IsCopy(copy));
    EXPECT_FALSE(lib.IsCopy(shared));
    EXPECT_EQ(lib.Find("enemy.runner"), shared); // copies are not found by name

    size_t live = lib.LiveCount();
    lib.Release(copy);
    lib.Release(copy); // twice is harmless
    // The count drops by one, not two: the second Release must change nothing.
    EXPECT_EQ(lib.LiveCount(), live - 1);
    EXPECT_FALSE(lib.IsValid(copy));
    EXPECT_THROW(lib.Get(copy), std::out_of_range);
    // The slot is reused, but the old id still reads as stale.
    MaterialId next = lib.Copy(shared);
    // Both ids have the same index, so the index alone cannot decide validity; otherwise the old
    // id would name the new copy.
    EXPECT_EQ(next.index, copy.index);
    EXPECT_FALSE(lib.IsValid(copy));
    EXPECT_TRUE(lib.IsValid(next));
    // Shared materials cannot be released.
    lib.Release(shared);
    EXPECT_TRUE(lib.IsValid(shared));
}

TEST(Material, NamedParametersKeepTheirOrderAndFallBack) {
    Material m;
    m.SetFloat("b", 2);
    m.SetFloat("a", 1);
    // Setting "b" again overwrites its entry in place, so there are still two entries and "b"
    // stays first.
    m.SetFloat("b", 3);
    m.SetColor("rim", Color{0, 0, 1, 1});
    ASSERT_EQ(m.floats.size(), 2u);
    EXPECT_EQ(m.floats[0].first, "b");
    EXPECT_FLOAT_EQ(m.GetFloat("b"), 3);
    EXPECT_FLOAT_EQ(m.GetFloat("none", 7), 7);
    EXPECT_EQ(m.GetColor("rim"), (Color{0, 0, 1, 1}));
    EXPECT_TRUE(m.HasColor("rim"));
    // Floats and colours are looked up separately, so a colour's name does not count as a float.
    EXPECT_FALSE(m.HasFloat("rim"));
}

} // namespace
