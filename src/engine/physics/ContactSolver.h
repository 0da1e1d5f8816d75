#pragma once
// The collision world's solver: the moving bodies' positions and velocities on the ground plane by
// solver index (body slot + 1; index 0 is the immovable stand-in for static colliders), and the solid
// contacts as rows (ContactRows) kept with their impulses from step to step. A step starts the rows (the
// narrow phase and the warm start), runs the velocity passes, moves the bodies and relaxes the push
// speed back out; the last pass tells which rows touch.
#include "engine/physics/CollisionSlots.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/ContactRows.h"

#include <cstdint>
#include <vector>

namespace Engine {

class PairCache;

class ContactSolver {
public:
    struct V2 {
        float x, z;
    };
    struct Touches {
        int solved = 0;   // rows solved this step
        int touching = 0; // of which touch at its end
    };

    ContactSolver(const CollisionSlots& slots, const CollisionWorldSettings& settings);

    ContactRows& Rows() { return rows; }
    const ContactRows& Rows() const { return rows; }

    // A body became or stopped being kinematic or dynamic, or was created or destroyed.
    void BodySetChanged() { bodySetDirty = true; }
    // Reads the moving bodies' positions, velocities and masses for the step.
    void GatherBodies(float dt);
    const std::vector<uint32_t>& MovingBodies() const { return movingBodies; }
    // By solver index, as gathered (and after Solve, as moved).
    V2 Position(uint32_t i) const { return pos[i]; }
    V2 Velocity(uint32_t i) const { return vel[i]; }
    // How far the body may move in the step.
    float Reach(uint32_t i) const { return motionReach[i]; }
    bool Continuous(uint32_t i) const { return continuousBody[i] != 0; }
    bool AnyContinuous() const { return anyContinuous; }

    // The narrow phase of every row, then the warm start with last step's impulses.
    void StartRows(float dt, const PairCache& pairs);
    // Velocity passes, the move, and the relax passes.
    Touches Solve(float dt);

private:
    // What a row's velocity pass needs for this step besides the row itself.
    struct RowTerms {
        float invDt, biasRate, massScale, impulseScale, maxPush, offset;
    };
    static RowTerms TermsFor(const CollisionWorldSettings& s, float dt);
    static void SetRow(ContactRows::Block& blk, int lane, bool near, float nx, float nz, float separation,
                       float ma, float mb, const RowTerms& t);
    void NarrowLane(ContactRows::Block& blk, ContactRows::BlockInfo& info, int lane, const RowTerms& terms,
                    const PairCache& pairs);
    void TouchBlock(ContactRows::Block& blk, ContactRows::BlockInfo& info, int& solved, int& touching) const;

    const CollisionSlots& slots;
    const CollisionWorldSettings& settings;
    ContactRows rows;
    bool bodySetDirty = true;           // movingBodies needs rebuilding
    std::vector<uint32_t> movingBodies; // slots of the kinematic and dynamic bodies, in slot order
    std::vector<V2> pos, vel, moved;
    std::vector<float> invMass, motionReach;
    std::vector<uint8_t> continuousBody;
    bool anyContinuous = false;
};

} // namespace Engine
