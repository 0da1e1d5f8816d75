/*
 * Stores the solver's rows in colours, each a contiguous stretch of four-lane blocks, so that no
 * two rows of one colour share a locked body. Adding a row takes the first colour whose bit is
 * clear for both locked bodies, sets those bits and appends at the colour's end; removing one
 * clears the bits and fills the gap with the colour's last row. Rows therefore stay dense, but a
 * Ref is a position: after a removal the Ref of the pair returned must be updated. Growing moves
 * blocks yet keeps Refs good, since they count from the colour's start.
 */
#include "engine/physics/ContactRows.h"

#include <algorithm>
#include <cstddef>

namespace Engine {

// Each body owns lockWords consecutive words, one bit per colour: colour 70 is bit 6 of word 1. A
// bit beyond the storage counts as clear, so clearing it needs no growth.
void ContactRows::SetLock(uint32_t colour, uint32_t body, bool on) {
    uint32_t word = colour >> 6;
    if (word >= lockWords) {
        if (!on) return;
        // More colours than the words per body hold: every body's bits are laid out again, wider.
        uint32_t words = word + 1 + word / 2;
        // Counted with the old stride, so this must come before lockWords changes.
        size_t bodies = bodyLocks.size() / lockWords;
        std::vector<uint64_t> wider(bodies * words, 0);
        for (size_t k = 0; k < bodies; ++k)
            std::copy(bodyLocks.begin() + static_cast<std::ptrdiff_t>(k * lockWords),
                      bodyLocks.begin() + static_cast<std::ptrdiff_t>((k + 1) * lockWords),
                      wider.begin() + static_cast<std::ptrdiff_t>(k * words));
        bodyLocks.swap(wider);
        lockWords = words;
    }
    size_t at = static_cast<size_t>(body) * lockWords + word;
    if (at >= bodyLocks.size()) {
        if (!on) return;
        size_t bodies = static_cast<size_t>(body) + 1;
        bodyLocks.resize((bodies + bodies / 2) * lockWords, 0);
    }
    uint64_t bit = uint64_t{1} << (colour & 63);
    bodyLocks[at] = on ? (bodyLocks[at] | bit) : (bodyLocks[at] & ~bit);
}

// A body that is not locked restricts nothing and may recur within a colour. If a holds colours 0
// and 1 and b holds 2, the used bits are 111 and the answer is 3.
uint32_t ContactRows::FirstFreeColour(uint32_t a, bool lockA, uint32_t b, bool lockB) const {
    auto locksOf = [&](uint32_t body, bool locked) -> const uint64_t* {
        size_t at = static_cast<size_t>(body) * lockWords;
        return locked && at < bodyLocks.size() ? &bodyLocks[at] : nullptr;
    };
    const uint64_t* la = locksOf(a, lockA);
    const uint64_t* lb = locksOf(b, lockB);
    for (uint32_t w = 0; w < lockWords; ++w) {
        uint64_t used = (la ? la[w] : 0) | (lb ? lb[w] : 0);
        // The test also guards the builtin, whose result is undefined for zero.
        if (~used) return w * 64 + static_cast<uint32_t>(__builtin_ctzll(~used));
    }
    return lockWords * 64;
}

void ContactRows::ClearLane(Block& blk, BlockInfo& info, int l) {
    blk.a[l] = blk.b[l] = 0;
    blk.nx[l] = 1, blk.nz[l] = 0;
    blk.ma[l] = blk.mb[l] = 0;
    blk.k[l] = blk.c[l] = blk.ki[l] = blk.impulse[l] = 0;
    blk.separation[l] = blk.effectiveMass[l] = 0;
    info.offX[l] = info.offZ[l] = info.reach[l] = 0;
    info.pair[l] = kNone;
    info.state[l] = 0;
}

// Copies the same fields that ClearLane resets; a field added to one belongs in the other.
void ContactRows::CopyLane(const Block& f, const BlockInfo& fi, int i, Block& t, BlockInfo& ti, int j) {
    t.a[j] = f.a[i], t.b[j] = f.b[i];
    t.nx[j] = f.nx[i], t.nz[j] = f.nz[i];
    t.ma[j] = f.ma[i], t.mb[j] = f.mb[i];
    t.k[j] = f.k[i], t.c[j] = f.c[i], t.ki[j] = f.ki[i];
    t.impulse[j] = f.impulse[i];
    t.separation[j] = f.separation[i];
    t.effectiveMass[j] = f.effectiveMass[i];
    ti.offX[j] = fi.offX[i], ti.offZ[j] = fi.offZ[i], ti.reach[j] = fi.reach[i];
    ti.pair[j] = fi.pair[i];
    ti.state[j] = fi.state[i];
}

// Gives every colour a stretch with room to grow by half again (at least a few blocks), in colour order.
void ContactRows::Relayout(uint32_t growing) {
    uint32_t total = 0;
    for (uint32_t k = 0; k < colours.size(); ++k) {
        // Must match the capacity computed below, or the stretches would overrun the total. A
        // growing colour with 10 blocks counts as 11 and gets 16.
        uint32_t used = colours[k].Blocks() + (k == growing ? 1u : 0u);
        total += used + std::max(used / 2, 4u);
    }
    if (spareBlocks.size() < total) {
        spareBlocks.resize(std::max<size_t>(total, spareBlocks.size() * 2));
        spareInfos.resize(spareBlocks.size());
    }
    uint32_t at = 0;
    for (uint32_t k = 0; k < colours.size(); ++k) {
        Colour& c = colours[k];
        uint32_t used = c.Blocks();
        std::copy(blocks.begin() + c.first, blocks.begin() + c.first + used, spareBlocks.begin() + at);
        std::copy(infos.begin() + c.first, infos.begin() + c.first + used, spareInfos.begin() + at);
        c.first = at;
        c.capacity = used + (k == growing ? 1u : 0u);
        c.capacity += std::max(c.capacity / 2, 4u);
        at += c.capacity;
    }
    std::swap(blocks, spareBlocks);
    std::swap(infos, spareInfos);
    // After the swap the spare is the old, possibly smaller storage; only its size matters, as the
    // next layout overwrites what it uses.
    if (spareBlocks.size() < blocks.size()) {
        spareBlocks.resize(blocks.size());
        spareInfos.resize(blocks.size());
    }
}

ContactRows::Ref ContactRows::Add(uint32_t pair, uint32_t a, uint32_t b, bool lockA, bool lockB,
                                  uint32_t state) {
    // No colour past the last holds a lock, so the first free one is at most one past the last.
    uint32_t colour = std::min(FirstFreeColour(a, lockA, b, lockB), static_cast<uint32_t>(colours.size()));
    if (colour == colours.size()) colours.emplace_back();
    // Only a row that opens a new block can run out of room. This comes before any block reference
    // is taken, because Relayout swaps the storage.
    if ((colours[colour].count & 3) == 0 && colours[colour].Blocks() == colours[colour].capacity)
        Relayout(colour);
    Colour& c = colours[colour];
    uint32_t row = c.count++;
    uint32_t at = c.first + (row >> 2);
    int l = static_cast<int>(row & 3);
    if (l == 0)
        for (int k = 0; k < 4; ++k)
            ClearLane(blocks[at], infos[at], k);
    Block& blk = blocks[at];
    BlockInfo& info = infos[at];
    ClearLane(blk, info, l);
    blk.a[l] = a, blk.b[l] = b;
    info.pair[l] = pair;
    // The lock flags follow the arguments, whatever the caller's state says, because Remove relies
    // on them to release the right bits.
    info.state[l] =
        (state & ~static_cast<uint32_t>(kLockA | kLockB)) | (lockA ? kLockA : 0u) | (lockB ? kLockB : 0u);
    if (lockA) SetLock(colour, a, true);
    if (lockB) SetLock(colour, b, true);
    ++count;
    return {colour, row};
}

uint32_t ContactRows::Remove(Ref ref) {
    Colour& c = colours[ref.colour];
    Block& blk = BlockOf(ref);
    BlockInfo& info = InfoOf(ref);
    int l = LaneOf(ref);
    // Released before the last row is copied over this lane, while its bodies are still known. The
    // moved row stays in its colour, so its own locks remain right.
    if (info.state[l] & kLockA) SetLock(ref.colour, blk.a[l], false);
    if (info.state[l] & kLockB) SetLock(ref.colour, blk.b[l], false);
    Ref last{ref.colour, c.count - 1};
    uint32_t moved = kNone;
    Block& lastBlk = BlockOf(last);
    BlockInfo& lastInfo = InfoOf(last);
    int ll = LaneOf(last);
    if (last.row != ref.row) {
        CopyLane(lastBlk, lastInfo, ll, blk, info, l);
        moved = info.pair[l];
    }
    ClearLane(lastBlk, lastInfo, ll);
    --c.count;
    --count;
    return moved;
}

// Colours keep their stretches for reuse; old lanes are reset when Add opens their block again.
void ContactRows::Clear() {
    for (Colour& c : colours)
        c.count = 0;
    std::fill(bodyLocks.begin(), bodyLocks.end(), 0);
    count = 0;
}

} // namespace Engine
