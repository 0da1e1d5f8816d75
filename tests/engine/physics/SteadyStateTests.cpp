// A crowd stepping with the same population must not allocate: every buffer of the collision world only
// grows, and once it has grown to the crowd's needs a step writes into place. The allocations of this
// test program are counted while a step runs.
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// The replaced operators below pair new with free on purpose; the compiler, inlining them into the
// test factory, takes the pair for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// The gate stays false during set-up and warm-up, so only what is allocated inside the measured
// steps reaches the count.
bool counting = false;
long allocations = 0;

// All four replaced forms of operator new come through here. A zero size is raised to one byte
// because malloc(0) may return null, which the check below would take for exhausted memory.
void* Allocate(std::size_t size, std::size_t alignment) {
    if (counting) ++allocations;
    if (size == 0) size = 1;
    // aligned_alloc is given a size that is a multiple of the alignment: 100 bytes at alignment 64
    // become (100 + 63) / 64 * 64 = 128. Memory from either branch can be released with std::free,
    // which the delete operators rely on.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

// Replacing the global operators covers the whole test program, standard containers included.
// Direct calls to malloc go past the counter.
void* operator new(std::size_t size) {
    return Allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
    return Allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
// The sized and aligned forms of delete are replaced too, since each block comes from malloc or
// aligned_alloc and must go back through free whichever form the compiler picks.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

using namespace Engine;

namespace {

TEST(SteadyStateTest, ACrowdClosingInOnThePlayerAllocatesNothingOnceWarm) {
    LayerMatrix layers;
    int player = layers.AddLayer("Player"), enemy = layers.AddLayer("Enemy"), wall = layers.AddLayer("Wall");
    layers.SetCollides(player, enemy, true);
    layers.SetCollides(enemy, enemy, true);
    layers.SetCollides(enemy, wall, true);
    layers.SetCollides(player, wall, true);
    CollisionWorld world(layers);
    // The player, listened to, with a pickup zone around it; walls around the arena.
    BodyDesc pb;
    pb.kind = BodyKind::Kinematic;
    BodyId hero = world.CreateBody(pb);
    ColliderDesc pc;
    pc.shape = ColliderShape::Capsule(0.5f, 2, {0, 1, 0});
    pc.body = hero;
    pc.layer = player;
    world.CreateCollider(pc);
    // The description is reused, so this trigger sphere keeps the hero's body and the player
    // layer.
    pc.shape = ColliderShape::Sphere(3, {0, 1, 0});
    pc.isTrigger = true;
    world.CreateCollider(pc);
    for (int side = 0; side < 4; ++side) {
        ColliderDesc w;
        // Sides 0 and 1 run along x at z = -20 and 20; sides 2 and 3 run along z at x = -20 and
        // 20.
        bool alongX = side < 2;
        w.shape = ColliderShape::Box(alongX ? Vector3{40, 2, 1} : Vector3{1, 2, 40});
        float at = side % 2 ? 20.0f : -20.0f;
        w.pose.position = alongX ? Vector3{0, 1, at} : Vector3{at, 1, 0};
        w.layer = wall;
        world.CreateCollider(w);
    }
    std::vector<BodyId> crowd;
    for (int i = 0; i < 400; ++i) {
        // Each enemy is turned 0.61803 of a full circle from the one before, which spreads them
        // evenly, and the radius cycles from 8 to 17, inside the walls. Enemy 13, for example,
        // starts at radius 11.
        float a = static_cast<float>(i) * 0.61803f * 6.2831853f, r = 8 + static_cast<float>(i % 10);
        BodyDesc b;
        b.position = {r * std::cos(a), 0, r * std::sin(a)};
        ColliderDesc d;
        d.shape = ColliderShape::Capsule(0.45f, 1.6f, {0, 0.8f, 0});
        d.body = world.CreateBody(b);
        d.layer = enemy;
        d.reportContacts = false;
        world.CreateCollider(d);
        crowd.push_back(d.body);
    }
    int events = 0;
    // The step number sets the time, so the hero's path runs on unbroken from warm-up into
    // measurement. At speed 1, turning 0.5 radians per second, it walks a circle of radius 2 in
    // about 754 steps; the 900 warm-up steps cover a full round.
    auto step = [&](int n) {
        // The player walks a slow circle; enemies seek it and turn to face where they go.
        float t = static_cast<float>(n) / 60.0f;
        world.SetBodyVelocity(hero, {std::cos(t * 0.5f), 0, std::sin(t * 0.5f)});
        Vector3 target = world.GetBodyPosition(hero);
        for (BodyId e : crowd) {
            Vector3 d = (target - world.GetBodyPosition(e)).Flat();
            float len = d.Magnitude();
            // An offset of (6, 0, 8) has length 10 and becomes (1.8, 0, 2.4), a speed of 3. An
            // enemy almost on the target gets zero velocity, which avoids dividing by a length
            // near zero.
            Vector3 v = len > 1e-3f ? d * (3 / len) : Vector3{};
            world.SetBodyVelocity(e, v);
            // With x as the first argument, yaw 0 faces +z and 90 faces +x; the factor turns
            // radians into degrees.
            world.SetBodyYaw(e, std::atan2(v.x, v.z) * 57.29578f);
        }
        world.Step(1.0f / 60);
        // Draining is part of the step, so handing out events falls under the allocation count
        // too.
        world.DrainEvents([&](const ContactEvent&) { ++events; });
    };
    int n = 0;
    for (; n < 900; ++n)
        step(n);
    counting = true;
    allocations = 0;
    int before = events;
    for (int end = n + 300; n < end; ++n)
        step(n);
    // Counting ends before the checks, because the test library may allocate while it reports.
    counting = false;
    EXPECT_EQ(allocations, 0);
    // These two checks keep the test from passing on an idle world: over 300 steps there must be
    // more than one event per step on average.
    EXPECT_GT(events - before, 300) << "the player's contacts should be raising events meanwhile";
    EXPECT_GT(world.LastStepStats().touching, 400) << "the crowd should be packed";
}

} // namespace
