/*
 * Steps particle systems and trails by hand with chosen time steps and checks what they hold after
 * each one, without a renderer. Play() starts a system and emits its bursts at time 0 at once;
 * Update() then ages, emits and removes. Fixed lifetimes and seeds make the counts and positions
 * exact.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/render/Trail.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(ParticleSystem, BurstsEmitTheirCountAndParticlesDieAfterTheirLife) {
    ParticleSettings s;
    s.bursts = {{0, 20}, {0.5f, 5}};
    s.lifetimeMin = s.lifetimeMax = 0.8f;
    s.duration = 1;
    ParticleSystem ps(s);
    ps.Play();
    EXPECT_EQ(ps.Particles().size(), 20u);
    ps.Update(0.4f);
    EXPECT_EQ(ps.Particles().size(), 20u);
    ps.Update(0.2f); // crosses the burst at 0.5 s
    EXPECT_EQ(ps.Particles().size(), 25u);
    ps.Update(0.25f); // the first 20 reach 0.85 s
    EXPECT_EQ(ps.Particles().size(), 5u);
    EXPECT_TRUE(ps.IsPlaying());
    // The clock is now at 1.05 s, past the duration of 1, so playing ends. The five later
    // particles were born at 0.5 s and live until 1.3 s, which is why the system is still alive.
    ps.Update(0.2f);
    EXPECT_FALSE(ps.IsPlaying()); // one cycle, not looping
    EXPECT_TRUE(ps.IsAlive());
    ps.Update(1);
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, RateEmissionIsCappedAndStopCanClear) {
    ParticleSettings s;
    s.emissionRate = 100;
    s.looping = true;
    s.maxParticles = 30;
    s.lifetimeMin = s.lifetimeMax = 10;
    ParticleSystem ps(s);
    ps.Play();
    // A rate of 100 per second gives one particle for each 0.01 s step, so ten steps make ten. The
    // next hundred stop at the cap of 30, since a life of 10 s lets none die.
    for (int i = 0; i < 10; ++i)
        ps.Update(0.01f);
    EXPECT_EQ(ps.Particles().size(), 10u);
    size_t capacity = ps.Particles().capacity();
    for (int i = 0; i < 100; ++i)
        ps.Update(0.01f);
    EXPECT_EQ(ps.Particles().size(), 30u);
    EXPECT_EQ(ps.Particles().capacity(), capacity); // no growth while playing
    ps.Stop();
    ps.Update(0.1f);
    EXPECT_EQ(ps.Particles().size(), 30u);
    ps.Stop(true);
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, SizeAndColourFollowAgeAndTheSeedRepeats) {
    ParticleSettings s;
    s.bursts = {{0, 8}};
    s.sizeMin = s.sizeMax = 1;
    s.endSizeFactor = 0;
    s.lifetimeMin = s.lifetimeMax = 1;
    s.startColor = Color{1, 0, 0, 1};
    s.endColor = Color{0, 0, 1, 0};
    ParticleSystem a(s, 42), b(s, 42);
    a.Play();
    b.Play();
    a.Update(0.5f);
    b.Update(0.5f);
    const Particle& p = a.Particles()[0];
    // At half of a one-second life, size runs from 1 to 0 and red from 1 to 0, so both stand at
    // 0.5.
    EXPECT_NEAR(a.SizeOf(p), 0.5f, 1e-5);
    EXPECT_NEAR(a.ColorOf(p).r, 0.5f, 1e-5);
    EXPECT_NEAR(a.ColorOf(p).a, 0.5f, 1e-5);
    for (size_t i = 0; i < a.Particles().size(); ++i)
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
}

TEST(ParticleSystem, AFlatSystemRunsOutAlongItsGroundPlaneOnly) {
    ParticleSettings s;
    s.bursts = {{0, 40}};
    s.gravity = {0, 0, 0};
    s.speedMin = s.speedMax = 5;
    s.flat = true;
    ParticleSystem ps(s, 7);
    // Tipped on its side, the ring stands in the emitter's own plane.
    ps.rotation = Quaternion::Euler(0, 0, 90);
    ps.Play();
    ASSERT_EQ(ps.Particles().size(), 40u);
    for (const Particle& p : ps.Particles()) {
        const Vector3 up = ps.rotation * Vector3{0, 1, 0};
        EXPECT_NEAR(Vector3::Dot(p.velocity, up), 0, 1e-4f);
        EXPECT_NEAR(p.velocity.Magnitude(), 5, 1e-4f);
    }
}

TEST(Trail, LaysPointsByDistanceAndForgetsThemAfterTheirLifetime) {
    TrailSettings s;
    s.lifetime = 0.3f;
    s.minVertexDistance = 0.5f;
    s.maxPoints = 8;
    Trail t(s);
    t.Update({0, 0, 0}, 0.1f);
    t.Update({0.2f, 0, 0}, 0.1f); // too close: no new point, but the head follows
    EXPECT_EQ(t.PointCount(), 1);
    EXPECT_EQ(t.SegmentCount(), 1);
    t.Update({1, 0, 0}, 0.1f);
    EXPECT_EQ(t.PointCount(), 2);
    t.emitting = false;
    t.Update({2, 0, 0}, 0.25f); // the first point is 0.45 s old
    EXPECT_EQ(t.PointCount(), 1);
    EXPECT_EQ(t.SegmentCount(), 0);
    t.Update({2, 0, 0}, 0.2f);
    EXPECT_EQ(t.PointCount(), 0);
    // The ring never holds more than its capacity.
    t.emitting = true;
    // Twenty steps take 0.02 s, far below the lifetime of 0.3 s, so only the capacity drops
    // points. The eight newest remain, from x = 12 at index 0 to x = 19 at index 7.
    for (int i = 0; i < 20; ++i)
        t.Update({float(i), 0, 0}, 0.001f);
    EXPECT_EQ(t.PointCount(), 8);
    EXPECT_EQ(t.Point(7).position.x, 19);
    t.Clear();
    EXPECT_EQ(t.PointCount(), 0);
    EXPECT_FLOAT_EQ(t.WidthAt(0), s.startWidth);
    EXPECT_FLOAT_EQ(t.WidthAt(1), s.endWidth);
}

} // namespace
