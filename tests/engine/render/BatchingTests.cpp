/*
 * Checks how submitted objects, effects and overlays become batches and draws, using a renderer
 * that records a frame without producing an image. A test puts its submissions between BeginFrame
 * and EndFrame, then reads Queue() and Stats(), which describe the frame just ended. Objects are
 * grouped by material and mesh into batches; small opaque batches of one material may then share a
 * merged draw, so batch and draw counts are checked apart. Particle systems and trails take
 * another path, which joins them in one draw.
 */
#include "engine/render/DrawList2D.h"
#include "engine/render/MergedMesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Trail.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Engine;

class BatchingTest : public ::testing::Test {
protected:
    // The ordering test expects the box with matA as the first batch. That holds while matA has a
    // lower index than matB and the box has the lowest mesh value of the three.
    void SetUp() override {
        Material a;
        a.name = "test.a";
        Material b;
        b.name = "test.b";
        b.color = Color{1, 0, 0, 1};
        matA = renderer.Materials().Add(a);
        matB = renderer.Materials().Add(b);
        meshes = {renderer.Meshes().Find("box"), renderer.Meshes().Find("sphere"),
                  renderer.Meshes().Find("capsule")};
    }

    // Mesh follows i % 3 and material i % 2, so the six pairs come round every 6 submissions. Up
    // to a count of 100 the x position equals i, which lets a test tell from a matrix which
    // submission an instance came from: i = 6 is the box with matA at x = 6.
    void SubmitGrid(int count) {
        for (int i = 0; i < count; ++i) {
            Matrix4x4 m = Matrix4x4::Translate({float(i % 100), 0, float(i / 100)});
            renderer.Submit(meshes[size_t(i % 3)], i % 2 ? matB : matA, m);
        }
    }

    NullRenderer renderer;
    MaterialId matA, matB;
    std::array<MeshId, 3> meshes;
};

// 10000 is 6 * 1666 + 4, so four pairs get 1667 instances and two get 1666, both within 1 of the
// average. The draw count stays at six because batches this large are not merged; small ones would
// give one draw for each material.
TEST_F(BatchingTest, TenThousandSubmitsOfThreeMeshesAndTwoMaterialsMakeSixBatches) {
    renderer.BeginFrame(Camera{}, {});
    SubmitGrid(10000);
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().batches, 6);
    EXPECT_EQ(renderer.Stats().instances, 10000);
    EXPECT_EQ(renderer.Stats().drawCalls, 6);
    size_t total = 0;
    for (const RenderBatch* b : renderer.Queue().Batches()) {
        total += b->instances.size();
        // i % 3 and i % 2 cycle together every 6 submissions.
        EXPECT_NEAR(double(b->instances.size()), 10000.0 / 6, 1);
    }
    // The batch sizes are summed as well as compared with the average, since a few lost instances
    // would still pass the tolerance above.
    EXPECT_EQ(total, 10000u);
}

TEST_F(BatchingTest, BatchesAreOrderedAndKeepTheirInstancesInSubmissionOrder) {
    renderer.BeginFrame(Camera{}, {});
    SubmitGrid(12);
    renderer.EndFrame();
    const auto& batches = renderer.Queue().Batches();
    ASSERT_EQ(batches.size(), 6u);
    for (size_t i = 1; i < batches.size(); ++i) {
        // Material comes before mesh in the key, which puts the batches of one material next to
        // each other; a merged draw covers a run of neighbouring batches and depends on that. The
        // strict comparison also rules out two batches with the same pair.
        auto key = [](const RenderBatch* b) { return std::pair(b->material.index, b->mesh.value); };
        EXPECT_LT(key(batches[i - 1]), key(batches[i]));
    }
    // Submission 0 (box, A) and 6 (box, A) land in the same batch, in that order.
    const RenderBatch* boxA = batches[0];
    ASSERT_EQ(boxA->instances.size(), 2u);
    EXPECT_FLOAT_EQ(boxA->instances[0].world[12], 0);
    // world[12] is the x of the translation, so 0 and 6 name the submissions that made these two
    // instances.
    EXPECT_FLOAT_EQ(boxA->instances[1].world[12], 6);
}

TEST_F(BatchingTest, SteadyFramesReuseTheirBatchesAndDropTheUnused) {
    for (int frame = 0; frame < 3; ++frame) {
        renderer.BeginFrame(Camera{}, {});
        SubmitGrid(600);
        renderer.EndFrame();
    }
    // Taken once three equal frames have settled the queue. The one-object frame that follows must
    // show a single batch while this number stays put, so dropping a batch from the list does not
    // shrink the storage behind it.
    size_t capacity = renderer.Queue().BatchCapacity();
    // A frame drawing only one kind shows only that batch.
    renderer.BeginFrame(Camera{}, {});
    renderer.Submit(meshes[0], matA, Matrix4x4::Identity());
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().batches, 1);
    EXPECT_EQ(renderer.Queue().BatchCapacity(), capacity);
}

// Two spheres of one material give one opaque batch, their two discs one shadow batch, and the
// glass box a transparent batch: three in all from three submissions.
TEST_F(BatchingTest, ShadowCastersAddOneShadowBatchDrawnBetweenOpaqueAndTransparent) {
    Material glass;
    glass.name = "test.glass";
    glass.transparent = true;
    glass.color = Color{1, 1, 1, 0.5f};
    MaterialId glassId = renderer.Materials().Add(glass);
    renderer.BeginFrame(Camera{}, {});
    // The glass goes in first, so its place at the end of the list can come only from the queue
    // order and not from the order of submission.
    renderer.Submit(meshes[0], glassId, Matrix4x4::Identity());
    InstanceParams casts;
    casts.castShadow = true;
    renderer.Submit(meshes[1], matA, Matrix4x4::TRS({2, 1, 3}, {}, {2, 2, 2}), casts);
    renderer.Submit(meshes[1], matA, Matrix4x4::Translate({5, 0, 0}), casts);
    renderer.EndFrame();
    const auto& batches = renderer.Queue().Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0]->queue, BatchQueue::Opaque);
    EXPECT_EQ(batches[1]->queue, BatchQueue::Shadow);
    EXPECT_EQ(batches[2]->queue, BatchQueue::Transparent);
    EXPECT_EQ(renderer.Stats().shadowCasters, 2);
    ASSERT_EQ(batches[1]->instances.size(), 2u);
    // The disc lies on the ground under the caster, wider than its 2-unit body.
    const InstanceData& disc = batches[1]->instances[0];
    // The disc keeps the caster's x and z, 2 and 3, while its height drops from 1 to about 0.
    // world[0] is its width along x, which must exceed the caster's scale of 2.
    EXPECT_FLOAT_EQ(disc.world[12], 2);
    EXPECT_NEAR(disc.world[13], 0, 0.05);
    EXPECT_FLOAT_EQ(disc.world[14], 3);
    EXPECT_GT(disc.world[0], 2);
}

TEST_F(BatchingTest, TintAndFlashTravelWithTheInstance) {
    InstanceParams p;
    p.tint = Color{0.5f, 0.25f, 1, 0.75f};
    p.flashColor = Color{1, 1, 1, 1};
    p.flashAmount = 3; // clamped
    renderer.BeginFrame(Camera{}, {});
    renderer.Submit(meshes[0], matA, Matrix4x4::Identity(), p);
    renderer.EndFrame();
    const InstanceData& d = renderer.Queue().Batches()[0]->instances[0];
    EXPECT_FLOAT_EQ(d.tint[1], 0.25f);
    EXPECT_FLOAT_EQ(d.tint[3], 0.75f);
    // The fourth flash value carries the amount and not the alpha of the flash colour; 3 is cut
    // down to 1.
    EXPECT_FLOAT_EQ(d.flash[3], 1);
}

// A tinted copy draws with its source's batch and passes its colour through the instance, while a
// plain copy gets a batch of its own because its other properties may change.
TEST_F(BatchingTest, TintedCopiesJoinTheirSourcesBatchWithTheirOwnColour) {
    MaterialLibrary& lib = renderer.Materials();
    const MaterialId red = lib.TintedCopy(matA, Color{1, 0, 0, 1});
    // The new colour replaces the old one instead of multiplying with it: red times green would be
    // black, but the instance is expected to be (0, 1, 0). tintOf points straight at matA, not at
    // red, so a chain of tints still ends in one batch.
    const MaterialId green = lib.TintedCopy(red, Color{0, 1, 0, 1}); // a tint of a tint
    const MaterialId ownCopy = lib.Copy(red);                        // free to change: drawn apart
    lib.Get(ownCopy).emission = Color{0, 0, 1, 1};
    EXPECT_EQ(lib.Get(green).tintOf, matA);
    EXPECT_TRUE(lib.IsCopy(red));

    renderer.BeginFrame(Camera{}, {});
    for (MaterialId m : {matA, red, green, ownCopy, red})
        renderer.Submit(meshes[0], m, Matrix4x4::Identity());
    renderer.EndFrame();
    ASSERT_EQ(renderer.Stats().batches, 2);
    const RenderBatch& shared = *renderer.Queue().Batches()[0];
    EXPECT_EQ(shared.material, matA);
    ASSERT_EQ(shared.instances.size(), 4u);
    // Five objects are submitted and four land here, in order: matA, red, green and the second
    // red. ownCopy came fourth and is skipped, so the last row belongs to the fifth submission.
    const float expected[4][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(shared.instances[i].color[c], expected[i][c]);
    }
    EXPECT_EQ(renderer.Queue().Batches()[1]->material, ownCopy);
}

// Merging needs at least two small opaque batches of the same material. A batch over the vertex
// limit, a transparent batch, a shadow batch or a batch without a partner is drawn by itself.
TEST_F(BatchingTest, SmallBatchesOfOneMaterialShareADrawThatHoldsEveryBatchOnce) {
    Material glass;
    glass.name = "test.glass";
    glass.transparent = true;
    const MaterialId glassId = renderer.Materials().Add(glass);
    // More boxes than one merged draw takes.
    const int crowd =
        int(RenderQueue::kMergedVertexLimit / renderer.Meshes().Get(meshes[0]).indices.size()) + 1;
    // The mesh is an index into the fixture's meshes. Setting shadow makes the objects cast, which
    // adds a shadow batch and its draw to the expected counts.
    struct Submission {
        size_t mesh;
        char material; // a, b or g(lass)
        int count;
        bool shadow = false;
    };
    struct Case {
        const char* label;
        std::vector<Submission> submissions;
        int batches;
        int draws;
        int mergedDraws;
    };
    // In the last case the box and sphere batches merge into one draw and their shared shadow
    // batch takes another, hence 3 batches, 2 draws and 1 merged.
    const std::vector<Case> cases = {
        {"three shapes of one material", {{0, 'a', 3}, {1, 'a', 2}, {2, 'a', 1}}, 3, 1, 1},
        {"a small batch alone in its material", {{0, 'a', 3}, {1, 'b', 2}}, 2, 2, 0},
        {"two materials, two shapes each", {{0, 'a', 1}, {1, 'a', 1}, {0, 'b', 1}, {2, 'b', 1}}, 4, 2, 2},
        {"a crowd keeps its own draw", {{0, 'a', crowd}, {1, 'a', 2}, {2, 'a', 2}}, 3, 2, 1},
        {"a crowd beside one small batch", {{0, 'a', crowd}, {1, 'a', 2}}, 2, 2, 0},
        {"see-through batches stay apart", {{0, 'g', 1}, {1, 'g', 1}}, 2, 2, 0},
        {"shadows keep their own draw", {{0, 'a', 1, true}, {1, 'a', 1, true}}, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        renderer.BeginFrame(Camera{}, {});
        int submitted = 0;
        for (const Submission& sub : c.submissions) {
            InstanceParams params;
            params.castShadow = sub.shadow;
            MaterialId m = sub.material == 'a' ? matA : sub.material == 'b' ? matB : glassId;
            for (int i = 0; i < sub.count; ++i, ++submitted)
                renderer.Submit(meshes[sub.mesh], m, Matrix4x4::Translate({float(submitted), 0, 0}), params);
        }
        renderer.EndFrame();
        const RenderQueue& q = renderer.Queue();
        EXPECT_EQ(renderer.Stats().batches, c.batches);
        EXPECT_EQ(renderer.Stats().worldDrawCalls, c.draws);
        int merged = 0;
        // The index of the first batch not yet covered. A crowd followed by two small batches
        // gives draws of 1 and 2 batches, so it goes 0, 1, 3 and must end at the batch count. A
        // gap or an overlap breaks the comparison with d.first.
        uint32_t next = 0;
        for (const RenderDraw& d : q.Draws()) {
            EXPECT_EQ(d.first, next) << "the draws cover the batches in order, each once";
            next = d.first + d.count;
            merged += d.merged ? 1 : 0;
            EXPECT_EQ(d.merged, d.count > 1);
            for (uint32_t i = d.first; i < next; ++i) {
                // The flag on the batch must agree with the flag on its draw, and one draw must
                // not mix materials.
                EXPECT_EQ(q.Batches()[i]->merged, d.merged);
                EXPECT_EQ(q.Batches()[i]->material, q.Batches()[d.first]->material);
            }
        }
        EXPECT_EQ(next, q.Batches().size());
        EXPECT_EQ(merged, c.mergedDraws);
    }
}

TEST_F(BatchingTest, AMergedDrawPlacesEveryInstanceWithItsOwnColours) {
    // Being a tint of matA, this material counts as matA for batching. That lets the box and the
    // sphere merge although their colours differ.
    const MaterialId red = renderer.Materials().TintedCopy(matA, Color{1, 0, 0, 1});
    InstanceParams hit;
    hit.tint = Color{0.5f, 0.5f, 0.5f, 1};
    hit.flashColor = Color{1, 1, 0, 1};
    hit.flashAmount = 0.25f;
    renderer.BeginFrame(Camera{}, {});
    renderer.Submit(meshes[0], matA, Matrix4x4::Translate({1, 2, 3}));
    renderer.Submit(meshes[1], red, Matrix4x4::TRS({4, 0, -2}, Quaternion::Euler({0, 90, 0}), {2, 1, 1}),
                    hit);
    renderer.EndFrame();
    const RenderQueue& q = renderer.Queue();
    ASSERT_EQ(q.Draws().size(), 1u);
    ASSERT_TRUE(q.Draws()[0].merged);
    std::vector<MergedVertex> out;
    // AppendMerged writes one finished vertex for each index, with no index list. The box fills
    // the start of the output and the sphere begins at box.indices.size(), which is what
    // firstVertex holds below.
    AppendMerged(q.Draws()[0], q.Batches(), renderer.Meshes(), out);

    const MeshData& box = renderer.Meshes().Get(meshes[0]);
    const MeshData& sphere = renderer.Meshes().Get(meshes[1]);
    ASSERT_EQ(out.size(), box.indices.size() + sphere.indices.size()) << "no object dropped";
    struct Expect {
        const MeshData& mesh;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        Color color, tint;
        float flash;
        size_t firstVertex;
    };
    const Expect objects[] = {
        {box, {1, 2, 3}, Quaternion::Identity(), Vector3::One(), Color::White(), Color::White(), 0, 0},
        {sphere,
         {4, 0, -2},
         Quaternion::Euler({0, 90, 0}),
         {2, 1, 1},
         Color{1, 0, 0, 1},
         hit.tint,
         0.25f,
         box.indices.size()}};
    for (const Expect& e : objects) {
        // The expected matrix is built again from position, rotation and scale, so the merged
        // output is not compared with values taken from the queue itself.
        const Matrix4x4 world = Matrix4x4::TRS(e.position, e.rotation, e.scale);
        for (size_t i = 0; i < e.mesh.indices.size(); ++i) {
            SCOPED_TRACE(i);
            const MergedVertex& v = out[e.firstVertex + i];
            const MeshVertex& source = e.mesh.vertices[e.mesh.indices[i]];
            const Vector3 p = world.MultiplyPoint3x4(source.position);
            // ASSERT ends the test at the first wrong vertex; one bad transform would otherwise
            // report a failure for nearly every vertex of the mesh.
            ASSERT_NEAR(v.position[0], p.x, 1e-5);
            ASSERT_NEAR(v.position[1], p.y, 1e-5);
            ASSERT_NEAR(v.position[2], p.z, 1e-5);
            // Normals turn with the object and lean against its stretch, as on an instanced draw.
            const Vector3 n = source.normal;
            // Under uneven scale a normal is divided by the scale before it is rotated. With scale
            // (2, 1, 1), a normal of (0.6, 0.8, 0) becomes (0.3, 0.8, 0) and leans away from the
            // stretched axis, which keeps it square to the surface.
            const Vector3 lit =
                (e.rotation * Vector3{n.x / e.scale.x, n.y / e.scale.y, n.z / e.scale.z}).Normalized();
            // Normalised before comparing because only the direction counts here; the length of a
            // merged normal is left open.
            const Vector3 got = Vector3{v.normal[0], v.normal[1], v.normal[2]}.Normalized();
            ASSERT_NEAR(got.x, lit.x, 1e-5);
            ASSERT_NEAR(got.y, lit.y, 1e-5);
            ASSERT_NEAR(got.z, lit.z, 1e-5);
            ASSERT_FLOAT_EQ(v.color[0], e.color.r);
            ASSERT_FLOAT_EQ(v.color[1], e.color.g);
            ASSERT_FLOAT_EQ(v.tint[0], e.tint.r);
            ASSERT_FLOAT_EQ(v.flash[3], e.flash);
            ASSERT_FLOAT_EQ(v.uv[0], source.uv.x);
        }
    }
}

// Each mistake has its own exception type: wrong call order gives logic_error, a released material
// out_of_range and an empty mesh id invalid_argument.
TEST_F(BatchingTest, MisuseFailsLoudly) {
    EXPECT_THROW(renderer.Submit(meshes[0], matA, Matrix4x4::Identity()),
                 std::logic_error); // outside a frame
    MaterialId copy = renderer.Materials().Copy(matA);
    renderer.Materials().Release(copy);
    renderer.BeginFrame(Camera{}, {});
    // The refused second BeginFrame must leave the first frame open. The submissions after it then
    // fail for their own arguments, and the EndFrame below succeeds once.
    EXPECT_THROW(renderer.BeginFrame(Camera{}, {}), std::logic_error);
    EXPECT_THROW(renderer.Submit(meshes[0], copy, Matrix4x4::Identity()), std::out_of_range); // released copy
    EXPECT_THROW(renderer.Submit(MeshId{}, matA, Matrix4x4::Identity()), std::invalid_argument);
    renderer.EndFrame();
    EXPECT_THROW(renderer.EndFrame(), std::logic_error);
}

TEST_F(BatchingTest, EffectsAndOverlaysAreCountedAsTheyWouldBeDrawn) {
    ParticleSettings s;
    s.bursts = {{0, 12}};
    s.maxParticles = 12;
    ParticleSystem sparks(s);
    sparks.Play();
    // It is submitted without Play(), so it holds no particles and must add nothing to the counts.
    ParticleSystem idle(s);
    Trail trail;
    // Four positions one unit apart make three segments.
    for (int i = 0; i < 4; ++i)
        trail.Update({float(i), 0, 0}, 0.01f);
    DrawList2D list;
    list.AddRect({0, 0}, {10, 10}, Color::White());
    list.AddRect({0, 0}, {5, 5}, Color::White());
    renderer.BeginFrame(Camera{}, {});
    renderer.SubmitParticles(sparks);
    renderer.SubmitParticles(idle);
    renderer.SubmitTrail(trail);
    renderer.SubmitOverlay(list);
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().particles, 12);
    EXPECT_EQ(renderer.Stats().trailSegments, 3);
    EXPECT_EQ(renderer.Stats().overlayQuads, 2);
    // The sparks and the trail in one draw (the idle system adds nothing), the list in another.
    EXPECT_EQ(renderer.Stats().drawCalls, 2);
    PixelBuffer px;
    EXPECT_FALSE(renderer.CaptureFrame(px));
}

// Systems and trails with and without additive blending all share a single draw, however many
// there are. A frame without effects makes no draw at all.
TEST_F(BatchingTest, AllParticlesAndTrailsShareOneDraw) {
    struct Case {
        int coverSystems, glowSystems, coverTrails, glowTrails;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {40, 0, 0, 0}, {0, 0, 0, 300}, {25, 0, 300, 0}, {1, 1, 0, 0}, {30, 12, 200, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coverSystems << " " << c.glowSystems << " " << c.coverTrails
                                        << " " << c.glowTrails);
        // The queue keeps pointers to what was submitted, as the comparison at the end shows, so
        // these owners must stay alive until the checks are done.
        std::vector<std::unique_ptr<ParticleSystem>> systems;
        std::vector<std::unique_ptr<Trail>> trails;
        auto addSystems = [&](int n, bool additive) {
            ParticleSettings s;
            s.bursts = {{0, 3}};
            s.maxParticles = 3;
            s.additive = additive;
            for (int i = 0; i < n; ++i) {
                systems.push_back(std::make_unique<ParticleSystem>(s));
                systems.back()->Play();
            }
        };
        auto addTrails = [&](int n, bool additive) {
            TrailSettings s;
            s.additive = additive;
            for (int i = 0; i < n; ++i) {
                trails.push_back(std::make_unique<Trail>(s));
                for (int k = 0; k < 3; ++k)
                    trails.back()->Update({float(i), 0, float(k)}, 0.01f);
            }
        };
        addSystems(c.coverSystems, false);
        addSystems(c.glowSystems, true);
        addTrails(c.coverTrails, false);
        addTrails(c.glowTrails, true);
        renderer.BeginFrame(Camera{}, {});
        for (const auto& s : systems)
            renderer.SubmitParticles(*s);
        for (const auto& t : trails)
            renderer.SubmitTrail(*t);
        renderer.EndFrame();
        const int draws = systems.empty() && trails.empty() ? 0 : 1;
        EXPECT_EQ(renderer.Stats().drawCalls, draws);
        EXPECT_EQ(renderer.Stats().effectBatches, draws);
        // Each system bursts 3 particles and each trail lays 3 points, which is 2 segments. The
        // last case gives 3 * 42 = 126 particles and 2 * 700 = 1400 segments, still in one draw.
        EXPECT_EQ(renderer.Stats().particles, 3 * (c.coverSystems + c.glowSystems));
        EXPECT_EQ(renderer.Stats().trailSegments, 2 * (c.coverTrails + c.glowTrails));
        // Drawn in the order they came, whatever their blending.
        ASSERT_EQ(renderer.Queue().ParticleSystems().size(), systems.size());
        for (size_t i = 0; i < systems.size(); ++i)
            EXPECT_EQ(renderer.Queue().ParticleSystems()[i], systems[i].get());
        ASSERT_EQ(renderer.Queue().Trails().size(), trails.size());
    }
}

} // namespace
