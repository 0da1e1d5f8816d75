#pragma once
// The collision world's pairs, kept from step to step: two colliders whose registrations overlap and
// that may interact. The colliders the broad phase lists look for their pairs anew; the others keep
// theirs. A solid pair is a row of the solver, a trigger pair is followed here. Each collider's pairs
// form a list through the pairs themselves. The pairs also raise the contact events, in collider pair
// order.
#include "engine/physics/CollisionSlots.h"
#include "engine/physics/ContactRows.h"
#include "engine/physics/LayerMatrix.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class BroadPhase;
class ContactSolver;
class WorkerPool;

class PairCache {
public:
    static constexpr uint32_t kNone = CollisionSlots::kNone;

    PairCache(const CollisionSlots& slots, BroadPhase& broadPhase, ContactSolver& solver);
    // Threads that may share out the searches of a crowd (null or one thread: one search after another).
    void SetWorkers(WorkerPool* pool) { workers = pool; }

    // A collider slot was added to the world.
    void AddSlot();
    // Who may meet whom, from the layer matrix.
    void SetLayers(const LayerMatrix& layers);
    // The collider's reporting changed: its pairs follow at the next Step.
    void ReportChanged(uint32_t slot);
    // Ends the collider's pairs at once, with exit events for those touching that report.
    void EndContacts(uint32_t slot, std::vector<ContactEvent>& events);

    // Step, in this order: the listed colliders look for their pairs (returns how many looked), the
    // reporting changes are gathered, the trigger pairs start (StartTriggers) and, once the bodies moved,
    // are checked for touching (TouchTriggers, returns how many were examined), then RaiseEvents.
    int Search();
    void CollectReportChanges();
    void StartTriggers();
    int TouchTriggers();
    void RaiseEvents(std::vector<ContactEvent>& events);

    int Count() const;
    // The two colliders of a pair: the first one moves.
    const uint32_t* CollidersOf(uint32_t pair) const { return pairs[pair].col; }

private:
    enum PairFlags : uint8_t {
        kPairTrigger = 1,
        kPairReport = 2, // raises events
        // Trigger pairs only (a solid pair's state is its row's):
        kPairActive = 4, // bounds overlap this step
        kPairTouching = 8,
        kPairWasActive = 16,
        kPairWasTouching = 32,
    };
    // Two colliders whose registered bounds overlap and that may interact. col[0] moves; col[1] is the
    // other moving collider of higher slot, or a static one. Kept until their bounds part or either
    // changes so that they no longer interact; every pair has a moving collider.
    struct Pair {
        uint32_t col[2];
        uint32_t next[2], prev[2]; // in the pair lists of col[0] and col[1] (links: pair * 2 + side)
        ContactRows::Ref row;      // solid pairs
        uint32_t trigger;          // trigger pairs: index in triggerPairs
        uint32_t reported;         // solid pairs: index in reportedPairs, or kNone
        uint8_t flags;
        bool live;
        uint32_t nextFree;
    };
    // One side of a pair as looking for pairs reads it (from its mover, or a static collider's slot).
    struct Side {
        uint32_t solver; // solver index
        uint32_t body;   // body slot, or kNone
        uint8_t layer;
        bool moves, trigger, dynamic, round;
        float x, z, y0, y1, radius;
        float fatX, fatZ, fatRadius; // the circle it is registered with (a static one: its own)
    };
    // An event of this step waiting to be put in collider pair order.
    struct PendingEvent {
        uint64_t key;
        uint32_t a, b;
        float nx, nz;
        ContactEventType type;
    };

    // A candidate partner met by a search, screened (Screen) before anything is changed for it.
    enum Verdict : uint8_t { kApart, kApartInHeight, kMayMeet };
    struct Candidate {
        uint32_t partner;
        uint32_t a, b; // the pair's colliders in pair order
        Verdict verdict;
        bool trigger = false;
    };
    struct Span {
        uint32_t begin, end;
    };
    // Below this many searches a step, threads cost more than they save.
    static constexpr size_t kParallelSearches = 1024;
    static constexpr size_t kSearchesPerPart = 64;

    Side SideOf(uint32_t slot) const;
    bool PairTouching(const Pair& p) const;
    uint32_t CreatePair(uint32_t a, uint32_t b, bool trigger, bool report, const Side& sa, const Side& sb);
    void RemovePair(uint32_t id, bool raiseExit);
    void LinkPair(uint32_t id, int side);
    void UnlinkPair(uint32_t id, int side);
    void FlipPair(uint32_t id);
    void SetReported(uint32_t id, bool report);
    void RefreshRow(uint32_t id, const Side& sa, const Side& sb);
    int SearchListed();
    void SearchMover(uint32_t slot);
    void SearchStatic(uint32_t slot);
    void MarkPartners(uint32_t slot, bool skipSettled);
    void DropUnmetPartners(uint32_t slot);
    void ConsiderPair(uint32_t self, uint32_t partner);
    Candidate Screen(uint32_t self, uint32_t partner) const;
    void Settle(const Candidate& k);
    void Gather(uint32_t slot, std::vector<Candidate>& out) const;
    bool GatherInParts();
    bool SweptTouch(uint32_t colA, uint32_t colB) const;

    const CollisionSlots& slots;
    BroadPhase& broadPhase;
    ContactSolver& solver;
    ContactRows& rows;
    std::array<uint32_t, LayerMatrix::kMaxLayers> touchMasks{}; // of each layer, as the matrix says

    std::vector<Pair> pairs; // by id
    uint32_t freePair = kNone;
    std::vector<uint32_t> firstPair; // by collider slot: link (pair * 2 + side) of its first pair
    std::vector<uint32_t> triggerPairs;
    std::vector<uint32_t> reportedPairs; // solid pairs that raise events
    std::vector<uint32_t> reportChanged; // colliders whose reporting changed since the last Step
    std::vector<uint8_t> reportQueued;   // by collider slot
    std::vector<uint32_t> pendingReport; // pairs whose reporting changes once this step's exits are out

    std::vector<uint32_t> searching;    // the colliders looking for their pairs this step
    std::vector<uint32_t> posed;        // the colliders posed anew that keep their pairs this step
    std::vector<uint32_t> searchMark;   // by collider slot: the last search round that looked it over
    std::vector<uint32_t> partnerStamp; // by collider slot, while one collider's pairs are looked over
    std::vector<uint32_t> partnerPair;
    uint32_t searchRound = 0, partnerRound = 0;

    std::vector<PendingEvent> goneEvents, currentEvents;

    WorkerPool* workers = nullptr;
    std::vector<std::vector<Candidate>> gatheredParts; // by part of the searching list
    std::vector<Span> gathered;                        // by place in the searching list
};

} // namespace Engine
