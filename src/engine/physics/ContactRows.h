#pragma once
// The collision world's solid contacts as the solver reads them, kept from step to step. Each contact is
// a row in one colour, and no two rows of a colour share a dynamic body: a colour's rows are solved four
// at a time, side by side, and the colours one after the other. A row keeps its impulse (the warm start)
// and its touching state (the contact events) between steps. Adding a row takes the first colour where
// both its dynamic bodies are free; removing one moves its colour's last row into its place. Every
// order follows the order of calls. The colours share one array of blocks, each in a stretch of it with
// room to grow; a colour that outgrows its stretch has them all laid out again in place, so that the
// buffers grow only with the number of rows and a steady crowd allocates nothing.
#include <cstdint>
#include <vector>

namespace Engine {

class ContactRows {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    enum RowState : uint32_t {
        kActive = 1,      // close enough this step to be solved
        kTouching = 2,    // touching at the end of the step
        kWasActive = 4,   // the same, one step earlier
        kWasTouching = 8, //
        kRound = 16,      // both shapes round: the separation follows from the centres
        kLockA = 32,      // body a is dynamic and held in the colour
        kLockB = 64,      //
    };

    // Four rows side by side, as the solver passes read them: three cache lines. Bodies a and b are
    // solver indices (0: the immovable stand-in); ma and mb their inverse masses, and a velocity pass
    // changes the impulse by k·vn + c − ki·impulse. A row not active this step has no mass and no push,
    // so it changes nothing.
    struct alignas(64) Block {
        alignas(16) uint32_t a[4];
        alignas(16) uint32_t b[4];
        alignas(16) float nx[4];
        alignas(16) float nz[4];
        alignas(16) float ma[4];
        alignas(16) float mb[4];
        alignas(16) float k[4];
        alignas(16) float c[4];
        alignas(16) float ki[4];
        alignas(16) float impulse[4];
        alignas(16) float separation[4]; // at the start of the step
        alignas(16) float effectiveMass[4];
    };
    // The same four rows as the steps's start and end read them. Round rows: the shapes' centres are a
    // body position plus an offset, and touch at `reach` apart: separation = |pb − pa + off| − reach.
    // Other rows: separation = reach + n · (pb − pa).
    struct BlockInfo {
        alignas(16) float offX[4];
        alignas(16) float offZ[4];
        alignas(16) float reach[4];
        alignas(16) uint32_t pair[4]; // the world's pair behind the row (kNone: an empty lane)
        alignas(16) uint32_t state[4];
    };
    struct Colour {
        uint32_t first = 0;    // its first block
        uint32_t capacity = 0; // blocks in its stretch
        uint32_t count = 0;    // rows
        uint32_t Blocks() const { return (count + 3) >> 2; }
    };
    struct Ref {
        uint32_t colour = kNone;
        uint32_t row = 0;
    };
    // One row taken out, to be put back elsewhere.
    struct Lane {
        Block block;
        BlockInfo info;
    };

    // A new row for `pair` between bodies a and b, empty but for its bodies and state (an inactive
    // row); `lockA` / `lockB` for the dynamic ones.
    Ref Add(uint32_t pair, uint32_t a, uint32_t b, bool lockA, bool lockB, uint32_t state);
    // Removes the row; returns the pair whose row moved into its place (kNone when none did).
    uint32_t Remove(Ref ref);
    // Copies everything of one row into another.
    static void CopyLane(const Block& from, const BlockInfo& fromInfo, int fromLane, Block& to,
                         BlockInfo& toInfo, int toLane);

    Block& BlockOf(Ref ref) { return blocks[colours[ref.colour].first + (ref.row >> 2)]; }
    const Block& BlockOf(Ref ref) const { return blocks[colours[ref.colour].first + (ref.row >> 2)]; }
    BlockInfo& InfoOf(Ref ref) { return infos[colours[ref.colour].first + (ref.row >> 2)]; }
    const BlockInfo& InfoOf(Ref ref) const { return infos[colours[ref.colour].first + (ref.row >> 2)]; }
    static int LaneOf(Ref ref) { return static_cast<int>(ref.row & 3); }

    // Calls f(Block&, BlockInfo&) for every block holding rows, colour after colour.
    template <typename F>
    void ForEachBlock(F&& f) {
        for (const Colour& c : colours)
            for (uint32_t k = c.first, end = c.first + c.Blocks(); k < end; ++k)
                f(blocks[k], infos[k]);
    }
    uint32_t Count() const { return count; }
    void Clear();

    // An empty lane: no bodies, no mass, no push.
    static void ClearLane(Block& block, BlockInfo& info, int lane);

private:
    // The first colour in which neither of the bodies (those locked) has a row.
    uint32_t FirstFreeColour(uint32_t a, bool lockA, uint32_t b, bool lockB) const;
    void SetLock(uint32_t colour, uint32_t body, bool on);
    void Relayout(uint32_t growing);

    std::vector<Colour> colours;
    std::vector<Block> blocks, spareBlocks;
    std::vector<BlockInfo> infos, spareInfos;
    uint32_t count = 0;
    // By solver index, the colours in which a row moves that body: lockWords words of bits per body, so
    // that a new row finds its colour a word of colours at a time.
    std::vector<uint64_t> bodyLocks;
    uint32_t lockWords = 1;
};

} // namespace Engine
