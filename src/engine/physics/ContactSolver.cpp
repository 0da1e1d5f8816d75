/*
 * Advances the solid contacts by one step, working on flat arrays indexed by body slot + 1 rather
 * than on the body slots themselves. GatherBodies copies the moving bodies in, StartRows decides
 * which rows are solved and reapplies last step's impulses, and Solve corrects velocities, moves
 * the positions and marks the touching rows. The calls must come in that order, because each reads
 * the arrays the one before it left. With SSE2 a block's four rows go through at once; otherwise
 * the same formulas run lane by lane. Results stay in the solver's arrays and in the rows; the
 * slots are only read.
 */
#include "engine/physics/ContactSolver.h"

#include "engine/physics/PairCache.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#include <cmath>

namespace Engine {

using Rows = ContactRows;

// Both arguments are kept as references, so they must outlive the solver, and a changed setting
// takes effect the next time a step reads it.
ContactSolver::ContactSolver(const CollisionSlots& collisionSlots,
                             const CollisionWorldSettings& worldSettings)
    : slots(collisionSlots), settings(worldSettings) {}

void ContactSolver::GatherBodies(float dt) {
    // The list is rebuilt only after BodySetChanged, so a body that changes kind, appears or goes
    // without that call leaves a stale list behind. Scanning the slots upwards gives slot order.
    if (bodySetDirty) {
        movingBodies.clear();
        for (uint32_t slot = 0; slot < slots.bodies.size(); ++slot)
            if (slots.bodies[slot].alive && slots.bodies[slot].kind != BodyKind::Static)
                movingBodies.push_back(slot);
        bodySetDirty = false;
    }
    size_t n = slots.bodies.size() + 1;
    if (pos.size() < n) {
        pos.resize(n, V2{0, 0});
        vel.resize(n, V2{0, 0});
        moved.resize(n, V2{0, 0});
        invMass.resize(n, 0.0f);
        motionReach.resize(n, 0.0f);
        continuousBody.resize(n, 0);
    }
    bool sweeps = false;
    for (uint32_t slot : movingBodies) {
        const CollisionSlots::BodySlot& b = slots.bodies[slot];
        uint32_t i = slot + 1;
        pos[i] = {b.position.x, b.position.z};
        vel[i] = {b.velocity.x, b.velocity.z};
        invMass[i] = b.invMass;
        // The distance covered at the gathered velocity, before any impulse of this step. A
        // velocity of (3, 4) with dt 0.02 gives 0.1.
        float dx = b.velocity.x * dt, dz = b.velocity.z * dt;
        motionReach[i] = std::sqrt(dx * dx + dz * dz);
        continuousBody[i] = b.continuous;
        sweeps |= b.continuous;
    }
    anyContinuous = sweeps;
}

namespace {

#if defined(__SSE2__)
// Four bodies' (x, z) pairs as a vector of x and a vector of z.
inline void Gather(const void* base, const uint32_t* index, __m128& x, __m128& z) {
    // A V2 is two floats, eight bytes, so an __m64 pointer steps through the array one body at a
    // time.
    const __m64* v = static_cast<const __m64*>(base);
    __m128 g0 = _mm_loadl_pi(_mm_setzero_ps(), v + index[0]);
    __m128 g1 = _mm_loadl_pi(_mm_setzero_ps(), v + index[1]);
    __m128 g2 = _mm_loadl_pi(_mm_setzero_ps(), v + index[2]);
    __m128 g3 = _mm_loadl_pi(_mm_setzero_ps(), v + index[3]);
    // The unpacks give (x0, x1, z0, z1) and (x2, x3, z2, z3); joining the low halves then yields
    // the four x and joining the high halves the four z.
    __m128 t01 = _mm_unpacklo_ps(g0, g1), t23 = _mm_unpacklo_ps(g2, g3);
    x = _mm_movelh_ps(t01, t23);
    z = _mm_movehl_ps(t23, t01);
}
// The inverse of Gather, writing lanes in order 0 to 3. Where lanes name the same body the last
// write wins, so those lanes must all write back the same value. Dynamic bodies are not shared
// within a colour, and a body with zero inverse mass gets its own velocity back.
inline void Scatter(void* base, const uint32_t* index, __m128 x, __m128 z) {
    __m64* v = static_cast<__m64*>(base);
    __m128 lo = _mm_unpacklo_ps(x, z), hi = _mm_unpackhi_ps(x, z);
    _mm_storel_pi(v + index[0], lo);
    _mm_storeh_pi(v + index[1], lo);
    _mm_storel_pi(v + index[2], hi);
    _mm_storeh_pi(v + index[3], hi);
}
// Takes x where the mask lane is all ones and y where it is all zeros. Both sides have been
// computed by then, so this also discards the infinities and NaNs of a division by zero.
inline __m128 Pick(__m128 mask, __m128 x, __m128 y) {
    return _mm_or_ps(_mm_and_ps(mask, x), _mm_andnot_ps(mask, y));
}
// An aligned load, so p must lie on a 16-byte boundary, as the alignas(16) arrays of Block and
// BlockInfo do.
inline __m128i LoadLanes(const uint32_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
// How many of four lanes a lane mask holds.
int LaneCount(int mask) {
    // The constant is a table of sixteen 4-bit counts, indexed by the mask. Mask 11 (lanes 0, 1
    // and 3) shifts by 44 bits and reads 3.
    return static_cast<int>((0x4332322132212110ull >> (mask * 4)) & 0xF);
}
#endif

// A step begins: what was active and touching becomes what was.
constexpr uint32_t kStepBits =
    ContactRows::kActive | ContactRows::kTouching | ContactRows::kWasActive | ContactRows::kWasTouching;
// NextState and its SSE2 twin in StartRows turn "now" bits into "was" bits with one shift by two,
// which holds only while the flags keep this spacing.
static_assert(ContactRows::kWasActive == ContactRows::kActive << 2 &&
              ContactRows::kWasTouching == ContactRows::kTouching << 2);
// The round and lock bits pass through unchanged. A round row that was active and touching, 16 + 2
// + 1 = 19, becomes 16 + 8 + 4 = 28. It must run once per row and step, since a second call would
// lose the previous step's state.
uint32_t NextState(uint32_t state) {
    return (state & ~kStepBits) | ((state & (ContactRows::kActive | ContactRows::kTouching)) << 2);
}

} // namespace

// The terms are the same for every row of a step, so they are worked out once. dt must be above
// zero, and the frequency and damping ratio may not both be zero, as a1 is a divisor.
ContactSolver::RowTerms ContactSolver::TermsFor(const CollisionWorldSettings& s, float dt) {
    // Overlaps are pushed out by a soft spring (stiffness and damping as set), at most at
    // maxPushSpeed; a gap may be closed, no more. Each row changes its impulse by k·vn + c − ki·impulse.
    float omega = 2 * 3.14159265f * s.contactHertz;
    // massScale and impulseScale add up to 1. With 30 hertz, damping ratio 10 and dt 1/60, dt *
    // omega is about 3.14, a1 23.14 and a2 72.7. That gives a biasRate of about 8.15, a massScale
    // of 0.986 and an impulseScale of 0.014.
    float a1 = 2 * s.contactDampingRatio + dt * omega, a2 = dt * omega * a1, a3 = 1 / (1 + a2);
    return {1.0f / dt, omega / a1, a2 * a3, a3, s.maxPushSpeed, s.contactOffset};
}

// One row, once its normal and separation are known; `near` tells whether it is solved this step.
void ContactSolver::SetRow(ContactRows::Block& blk, int l, bool near, float nx, float nz, float separation,
                           float ma, float mb, const RowTerms& t) {
    if (!near) {
        // Not solved this step: no mass, no push, and a fresh start when it comes back.
        blk.nx[l] = 1, blk.nz[l] = 0;
        blk.ma[l] = blk.mb[l] = 0;
        blk.k[l] = blk.c[l] = blk.ki[l] = blk.impulse[l] = 0;
        blk.separation[l] = blk.effectiveMass[l] = 0;
        return;
    }
    // The impulse is left alone on this path, so the value from the last step survives for the
    // warm start. When neither body can be moved the sum is zero, and the zero effective mass
    // keeps the row from producing any impulse.
    float sum = ma + mb;
    float effectiveMass = sum > 0 ? 1.0f / sum : 0.0f;
    blk.nx[l] = nx, blk.nz[l] = nz;
    blk.ma[l] = ma, blk.mb[l] = mb;
    blk.separation[l] = separation;
    blk.effectiveMass[l] = effectiveMass;
    // The pass adds -effectiveMass * (vn + separation / dt), which is positive only if the bodies
    // would cross the gap within the step. With a gap of 0.02 and invDt 60 the limit is 1.2:
    // closing at 3 is slowed to 1.2, closing at 1 is left alone.
    if (separation > 0) { // speculative: close the gap within the step, no more
        blk.k[l] = -effectiveMass;
        blk.c[l] = blk.k[l] * (separation * t.invDt);
        blk.ki[l] = 0;
    } else {
        blk.k[l] = -effectiveMass * t.massScale;
        // The separation is zero or negative here, so the bias is a negative speed and c a push
        // apart. At a biasRate of 8 an overlap of 0.01 asks for 0.08; an overlap of 1 asks for 8
        // and is cut to maxPush.
        blk.c[l] = blk.k[l] * std::max(t.biasRate * separation, -t.maxPush);
        blk.ki[l] = t.impulseScale;
    }
}

// The narrow phase for one row, used for blocks that are not four round rows and for builds
// without SSE2. Its round branch, SetRow and NextState must stay in step with the vector path in
// StartRows, or a row would behave differently depending on its neighbours in the block.
void ContactSolver::NarrowLane(ContactRows::Block& blk, ContactRows::BlockInfo& info, int l,
                               const RowTerms& t, const PairCache& pairCache) {
    uint32_t state = NextState(info.state[l]);
    uint32_t a = blk.a[l], b = blk.b[l];
    V2 pa = pos[a], pb = pos[b];
    // The largest separation at which the two bodies could still come within the contact offset,
    // going by their gathered velocities. Rows beyond it are not solved.
    float reach = t.offset + motionReach[a] + motionReach[b];
    float nx = 1, nz = 0, separation;
    bool near;
    if (state & Rows::kRound) {
        float dx = pb.x - pa.x + info.offX[l], dz = pb.z - pa.z + info.offZ[l];
        float len = std::sqrt(dx * dx + dz * dz);
        // Centres that nearly coincide give no usable direction, so the normal stays at (1, 0) and
        // the overlap can still be pushed out.
        if (len > 1e-7f) nx = dx / len, nz = dz / len;
        separation = len - info.reach[l];
        near = separation <= reach;
    } else {
        // The row uses the plane's normal as pointing from body a to body b, so the pair's first
        // collider has to be the one on a.
        const uint32_t* col = pairCache.CollidersOf(info.pair[l]);
        ShapeGeometry::PlaneContact pc;
        near =
            ShapeGeometry::ContactOnPlane(slots.colliders[col[0]].world, slots.colliders[col[1]].world, pc);
        separation = pc.separation;
        near = near && separation <= reach;
        if (near) {
            nx = pc.nx, nz = pc.nz;
            // Stores the separation without the bodies' share, so that TouchBlock can find it
            // again after the move without another shape test. With separation -0.02, normal (1,
            // 0) and bodies 0.98 apart in x, reach becomes -1; at 1.01 apart the separation is
            // then 0.01.
            info.reach[l] = separation - (nx * (pb.x - pa.x) + nz * (pb.z - pa.z));
        }
    }
    SetRow(blk, l, near, nx, nz, separation, invMass[a], invMass[b], t);
    info.state[l] = near ? state | Rows::kActive : state;
}

// The start of the solver's work, block by block: which rows are solved this step and how (the narrow
// phase), then the warm start with last step's impulses, so that a packed crowd keeps the push it needs.
void ContactSolver::StartRows(float dt, const PairCache& pairCache) {
    const RowTerms t = TermsFor(settings, dt);
    V2* V = vel.data();
#if defined(__SSE2__)
    const V2* P = pos.data();
    const float* M = invMass.data();
    const float* R = motionReach.data();
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 tiny = _mm_set1_ps(1e-7f), offset = _mm_set1_ps(t.offset);
    const __m128 invDt = _mm_set1_ps(t.invDt), biasRate = _mm_set1_ps(t.biasRate);
    const __m128 massScale = _mm_set1_ps(t.massScale), impulseScale = _mm_set1_ps(t.impulseScale);
    const __m128 minBias = _mm_set1_ps(-t.maxPush);
    const __m128i roundBit = _mm_set1_epi32(Rows::kRound), none = _mm_set1_epi32(-1);
    const __m128i stepBits = _mm_set1_epi32(static_cast<int>(kStepBits));
    const __m128i nowBits = _mm_set1_epi32(Rows::kActive | Rows::kTouching);
    const __m128i activeBit = _mm_set1_epi32(Rows::kActive);
#endif
    // Narrow phase and warm start share one walk over the blocks. That works because the narrow
    // phase reads positions and gathered reaches, which the warm start does not touch, so
    // velocities already changed by earlier blocks cannot affect which rows are solved.
    rows.ForEachBlock([&](Rows::Block& blk, Rows::BlockInfo& info) {
        {
#if defined(__SSE2__)
            // Round rows four at a time; the others (boxes, empty lanes) one by one.
            __m128i state = LoadLanes(info.state);
            // Empty lanes are masked out whatever their state bits say, so a partly filled block
            // always takes the lane-by-lane path.
            __m128i round = _mm_andnot_si128(_mm_cmpeq_epi32(LoadLanes(info.pair), none),
                                             _mm_cmpeq_epi32(_mm_and_si128(state, roundBit), roundBit));
            if (_mm_movemask_ps(_mm_castsi128_ps(round)) == 15) {
                __m128 pax, paz, pbx, pbz;
                Gather(P, blk.a, pax, paz);
                Gather(P, blk.b, pbx, pbz);
                __m128 dx = _mm_add_ps(_mm_sub_ps(pbx, pax), _mm_load_ps(info.offX));
                __m128 dz = _mm_add_ps(_mm_sub_ps(pbz, paz), _mm_load_ps(info.offZ));
                __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
                __m128 apart = _mm_cmpgt_ps(len, tiny);
                // Lanes with almost coincident centres fall back to the normal (1, 0), as in
                // NarrowLane; the mask throws away their division by zero.
                __m128 nx = Pick(apart, _mm_div_ps(dx, len), one);
                __m128 nz = _mm_and_ps(apart, _mm_div_ps(dz, len));
                __m128 separation = _mm_sub_ps(len, _mm_load_ps(info.reach));
                const uint32_t* a = blk.a;
                const uint32_t* b = blk.b;
                __m128 ra = _mm_setr_ps(R[a[0]], R[a[1]], R[a[2]], R[a[3]]);
                __m128 rb = _mm_setr_ps(R[b[0]], R[b[1]], R[b[2]], R[b[3]]);
                __m128 near = _mm_cmple_ps(separation, _mm_add_ps(_mm_add_ps(offset, ra), rb));
                __m128 ma = _mm_setr_ps(M[a[0]], M[a[1]], M[a[2]], M[a[3]]);
                __m128 mb = _mm_setr_ps(M[b[0]], M[b[1]], M[b[2]], M[b[3]]);
                __m128 sum = _mm_add_ps(ma, mb);
                // One over a zero mass sum is infinite, and the mask turns it into zero so that it
                // cannot spread into k and c.
                __m128 effectiveMass = _mm_and_ps(_mm_cmpgt_ps(sum, zero), _mm_div_ps(one, sum));
                __m128 speculative = _mm_cmpgt_ps(separation, zero);
                __m128 kSpec = _mm_sub_ps(zero, effectiveMass);
                __m128 cSpec = _mm_mul_ps(kSpec, _mm_mul_ps(separation, invDt));
                __m128 kSoft = _mm_mul_ps(kSpec, massScale);
                __m128 cSoft = _mm_mul_ps(kSoft, _mm_max_ps(_mm_mul_ps(biasRate, separation), minBias));
                // Rows not solved this step: no mass, no push, and a fresh start when they come back.
                _mm_store_ps(blk.nx, Pick(near, nx, one));
                _mm_store_ps(blk.nz, _mm_and_ps(near, nz));
                _mm_store_ps(blk.ma, _mm_and_ps(near, ma));
                _mm_store_ps(blk.mb, _mm_and_ps(near, mb));
                // Both variants are computed for all four lanes and the sign of the separation
                // picks one, matching the two branches of SetRow. The outer mask then clears the
                // rows that are not near.
                _mm_store_ps(blk.k, _mm_and_ps(near, Pick(speculative, kSpec, kSoft)));
                _mm_store_ps(blk.c, _mm_and_ps(near, Pick(speculative, cSpec, cSoft)));
                _mm_store_ps(blk.ki, _mm_and_ps(near, _mm_andnot_ps(speculative, impulseScale)));
                _mm_store_ps(blk.impulse, _mm_and_ps(near, _mm_load_ps(blk.impulse)));
                _mm_store_ps(blk.separation, _mm_and_ps(near, separation));
                _mm_store_ps(blk.effectiveMass, _mm_and_ps(near, effectiveMass));
                // NextState for four lanes, after which the active bit is set where the row is
                // near. The touching bit stays clear until TouchBlock sets it.
                __m128i next = _mm_or_si128(_mm_andnot_si128(stepBits, state),
                                            _mm_slli_epi32(_mm_and_si128(state, nowBits), 2));
                next = _mm_or_si128(next, _mm_and_si128(_mm_castps_si128(near), activeBit));
                _mm_store_si128(reinterpret_cast<__m128i*>(info.state), next);
            } else {
                for (int l = 0; l < 4; ++l)
                    if (info.pair[l] != Rows::kNone) NarrowLane(blk, info, l, t, pairCache);
            }
            // The warm start runs over all four lanes without a test, since a row that is not near
            // has zero impulse and mass and changes nothing. The impulse pushes a against the
            // normal and b along it: normal (1, 0), impulse 2 and inverse masses 0.5 and 0.25 take
            // 1 from a's x velocity and add 0.5 to b's.
            __m128 vax, vaz, vbx, vbz;
            Gather(V, blk.a, vax, vaz);
            Gather(V, blk.b, vbx, vbz);
            __m128 impulse = _mm_load_ps(blk.impulse);
            __m128 ix = _mm_mul_ps(_mm_load_ps(blk.nx), impulse),
                   iz = _mm_mul_ps(_mm_load_ps(blk.nz), impulse);
            __m128 ma = _mm_load_ps(blk.ma), mb = _mm_load_ps(blk.mb);
            Scatter(V, blk.a, _mm_sub_ps(vax, _mm_mul_ps(ix, ma)), _mm_sub_ps(vaz, _mm_mul_ps(iz, ma)));
            Scatter(V, blk.b, _mm_add_ps(vbx, _mm_mul_ps(ix, mb)), _mm_add_ps(vbz, _mm_mul_ps(iz, mb)));
#else
            for (int l = 0; l < 4; ++l) {
                if (info.pair[l] != Rows::kNone) NarrowLane(blk, info, l, t, pairCache);
                float ix = blk.nx[l] * blk.impulse[l], iz = blk.nz[l] * blk.impulse[l];
                V2& va = V[blk.a[l]];
                V2& vb = V[blk.b[l]];
                va.x -= ix * blk.ma[l], va.z -= iz * blk.ma[l];
                vb.x += ix * blk.mb[l], vb.z += iz * blk.mb[l];
            }
#endif
        }
    });
}

// Whether each solved row of the block touches once the bodies have moved; round rows turn their normal
// with them.
void ContactSolver::TouchBlock(ContactRows::Block& blk, ContactRows::BlockInfo& info, int& solved,
                               int& touching) const {
    const V2* P = pos.data();
    float offset = settings.contactOffset;
#if defined(__SSE2__)
    const __m128i activeRound = _mm_set1_epi32(Rows::kActive | Rows::kRound);
    __m128i state = LoadLanes(info.state);
    __m128i both = _mm_cmpeq_epi32(_mm_and_si128(state, activeRound), activeRound);
    // Neither path looks at the pair, so an empty lane is kept out only by not having the active
    // bit.
    if (_mm_movemask_ps(_mm_castsi128_ps(both)) == 15) {
        __m128 pax, paz, pbx, pbz;
        Gather(P, blk.a, pax, paz);
        Gather(P, blk.b, pbx, pbz);
        __m128 dx = _mm_add_ps(_mm_sub_ps(pbx, pax), _mm_load_ps(info.offX));
        __m128 dz = _mm_add_ps(_mm_sub_ps(pbz, paz), _mm_load_ps(info.offZ));
        __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
        __m128 apart = _mm_cmpgt_ps(len, _mm_set1_ps(1e-7f));
        // A lane whose centres nearly coincide keeps the normal it was solved with.
        _mm_store_ps(blk.nx, Pick(apart, _mm_div_ps(dx, len), _mm_load_ps(blk.nx)));
        _mm_store_ps(blk.nz, Pick(apart, _mm_div_ps(dz, len), _mm_load_ps(blk.nz)));
        __m128 touches = _mm_cmple_ps(_mm_sub_ps(len, _mm_load_ps(info.reach)), _mm_set1_ps(offset));
        __m128i bit = _mm_and_si128(_mm_castps_si128(touches), _mm_set1_epi32(Rows::kTouching));
        // Adding the bit is enough, because the start of the step cleared it; a row that has
        // parted simply does not get it.
        _mm_store_si128(reinterpret_cast<__m128i*>(info.state), _mm_or_si128(state, bit));
        solved += 4;
        touching += LaneCount(_mm_movemask_ps(touches));
        return;
    }
#endif
    for (int l = 0; l < 4; ++l) {
        uint32_t s = info.state[l];
        if (!(s & Rows::kActive)) continue;
        ++solved;
        V2 pa = P[blk.a[l]], pb = P[blk.b[l]];
        float sep;
        if (s & Rows::kRound) {
            float dx = pb.x - pa.x + info.offX[l], dz = pb.z - pa.z + info.offZ[l];
            float len = std::sqrt(dx * dx + dz * dz);
            if (len > 1e-7f) blk.nx[l] = dx / len, blk.nz[l] = dz / len;
            sep = len - info.reach[l];
        } else {
            // The normal of a row that is not round stays fixed through the step, so the bodies'
            // change of position along it gives the new separation.
            sep = info.reach[l] + blk.nx[l] * (pb.x - pa.x) + blk.nz[l] * (pb.z - pa.z);
        }
        if (sep <= offset) {
            info.state[l] = s | Rows::kTouching;
            ++touching;
        }
    }
}

ContactSolver::Touches ContactSolver::Solve(float dt) {
    float invDt = 1.0f / dt;
    V2* V = vel.data();
    V2* P = pos.data();
    V2* D = moved.data();
#if !defined(__SSE2__)
    auto apply = [V](const Rows::Block& r, int l, float lambda) {
        float ix = r.nx[l] * lambda, iz = r.nz[l] * lambda;
        V2& va = V[r.a[l]];
        V2& vb = V[r.b[l]];
        va.x -= ix * r.ma[l], va.z -= iz * r.ma[l];
        vb.x += ix * r.mb[l], vb.z += iz * r.mb[l];
    };
#else
    const __m128 zero = _mm_setzero_ps();
    // Takes the velocities the caller has already gathered and writes back the sum, so nothing may
    // write to these bodies between that Gather and this call.
    auto applyBlock = [V](const Rows::Block& r, __m128 lambda, __m128 vax, __m128 vaz, __m128 vbx,
                          __m128 vbz) {
        __m128 ix = _mm_mul_ps(_mm_load_ps(r.nx), lambda), iz = _mm_mul_ps(_mm_load_ps(r.nz), lambda);
        __m128 ma = _mm_load_ps(r.ma), mb = _mm_load_ps(r.mb);
        vax = _mm_sub_ps(vax, _mm_mul_ps(ix, ma)), vaz = _mm_sub_ps(vaz, _mm_mul_ps(iz, ma));
        vbx = _mm_add_ps(vbx, _mm_mul_ps(ix, mb)), vbz = _mm_add_ps(vbz, _mm_mul_ps(iz, mb));
        Scatter(V, r.a, vax, vaz);
        Scatter(V, r.b, vbx, vbz);
    };
#endif
    // The four rows of a block share no dynamic body and are solved side by side; colours follow each
    // other, so that every row sees what the rows before it did.
    for (int it = 0; it < settings.velocityIterations; ++it) {
        rows.ForEachBlock([&](Rows::Block& r, Rows::BlockInfo&) {
            {
#if defined(__SSE2__)
                __m128 vax, vaz, vbx, vbz;
                Gather(V, r.a, vax, vaz);
                Gather(V, r.b, vbx, vbz);
                __m128 vn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vbx, vax), _mm_load_ps(r.nx)),
                                       _mm_mul_ps(_mm_sub_ps(vbz, vaz), _mm_load_ps(r.nz)));
                __m128 impulse = _mm_load_ps(r.impulse);
                __m128 change = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(r.k), vn), _mm_load_ps(r.c)),
                                           _mm_mul_ps(_mm_load_ps(r.ki), impulse));
                // The clamp is on the accumulated impulse, not on the change, so a later pass can
                // take back what an earlier one gave too much, while the row never pulls. An
                // impulse of 2 with a change of -3 ends at 0, and -2 is applied.
                __m128 total = _mm_max_ps(zero, _mm_add_ps(impulse, change));
                _mm_store_ps(r.impulse, total);
                applyBlock(r, _mm_sub_ps(total, impulse), vax, vaz, vbx, vbz);
#else
                for (int l = 0; l < 4; ++l) {
                    const V2 va = V[r.a[l]], vb = V[r.b[l]];
                    float vn = (vb.x - va.x) * r.nx[l] + (vb.z - va.z) * r.nz[l];
                    float total =
                        std::max(r.impulse[l] + (r.k[l] * vn + r.c[l] - r.ki[l] * r.impulse[l]), 0.0f);
                    float lambda = total - r.impulse[l];
                    r.impulse[l] = total;
                    apply(r, l, lambda);
                }
#endif
            }
        });
    }
    // Positions move once, with velocities that still contain the push speed, which is how
    // overlaps shrink. The displacement is kept because the relax passes need each row's
    // separation after the move.
    for (uint32_t slot : movingBodies) {
        uint32_t i = slot + 1;
        V2 start = P[i];
        P[i].x += V[i].x * dt;
        P[i].z += V[i].z * dt;
        D[i] = {P[i].x - start.x, P[i].z - start.z};
    }
    D[0] = {0, 0};
    // Relax: take back the push speed so that bodies leave the step with the velocity they may have. The
    // bodies have moved already, so the last pass also tells which rows touch at the end of the step.
    int solved = 0, touching = 0;
    int passes = settings.relaxIterations;
    // With no relax iterations the loop still runs once, skipping the impulses, so that the
    // touching rows are found. Otherwise only the final pass has `last` set, and each solved row
    // is counted once.
    for (int it = 0; it < std::max(passes, 1); ++it) {
        bool last = it + 1 >= passes;
        rows.ForEachBlock([&](Rows::Block& r, Rows::BlockInfo& info) {
            {
                if (passes > 0) {
#if defined(__SSE2__)
                    __m128 dax, daz, dbx, dbz, vax, vaz, vbx, vbz;
                    Gather(D, r.a, dax, daz);
                    Gather(D, r.b, dbx, dbz);
                    Gather(V, r.a, vax, vaz);
                    Gather(V, r.b, vbx, vbz);
                    // The starting separation plus the movement along the starting normal, an
                    // estimate that serves round and other rows alike without measuring the shapes
                    // again.
                    __m128 sep = _mm_add_ps(_mm_add_ps(_mm_load_ps(r.separation),
                                                       _mm_mul_ps(_mm_load_ps(r.nx), _mm_sub_ps(dbx, dax))),
                                            _mm_mul_ps(_mm_load_ps(r.nz), _mm_sub_ps(dbz, daz)));
                    __m128 vn = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vbx, vax), _mm_load_ps(r.nx)),
                                           _mm_mul_ps(_mm_sub_ps(vbz, vaz), _mm_load_ps(r.nz)));
                    // Only a remaining gap gives a bias; an overlap asks for no push here, and the
                    // full effective mass is used without the soft scales. A pair still
                    // overlapping by 0.01 and parting at 0.08 under a large enough impulse is
                    // brought back to 0.
                    __m128 bias = _mm_and_ps(_mm_cmpgt_ps(sep, zero), _mm_mul_ps(sep, _mm_set1_ps(invDt)));
                    __m128 impulse = _mm_load_ps(r.impulse);
                    __m128 total = _mm_max_ps(
                        zero,
                        _mm_sub_ps(impulse, _mm_mul_ps(_mm_add_ps(vn, bias), _mm_load_ps(r.effectiveMass))));
                    _mm_store_ps(r.impulse, total);
                    applyBlock(r, _mm_sub_ps(total, impulse), vax, vaz, vbx, vbz);
#else
                    for (int l = 0; l < 4; ++l) {
                        const V2 da = D[r.a[l]], db = D[r.b[l]];
                        float sep = r.separation[l] + r.nx[l] * (db.x - da.x) + r.nz[l] * (db.z - da.z);
                        const V2 va = V[r.a[l]], vb = V[r.b[l]];
                        float vn = (vb.x - va.x) * r.nx[l] + (vb.z - va.z) * r.nz[l];
                        float bias = sep > 0 ? sep * invDt : 0.0f;
                        float total = std::max(r.impulse[l] - (vn + bias) * r.effectiveMass[l], 0.0f);
                        float lambda = total - r.impulse[l];
                        r.impulse[l] = total;
                        apply(r, l, lambda);
                    }
#endif
                }
                // Relaxing changes velocities but not positions, so a block can be tested right
                // after its own last pass, before later blocks have had theirs. It must follow
                // that pass, because it turns the normals of round rows.
                if (last) TouchBlock(r, info, solved, touching);
            }
        });
    }
    return {solved, touching};
}

} // namespace Engine
