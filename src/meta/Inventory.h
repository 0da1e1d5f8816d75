#pragma once
// The meta game's counts: typed identifiers (a category number and a string id, equal by value),
// typed 64-bit amounts used as rewards and costs, lists of them, and the inventory that maps each
// identifier to its count in the order the entries were first made (the order the save file keeps).
// Counts saturate at the 64-bit range instead of wrapping: a reward can never turn a fortune into a
// debt.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Wavecity {

// a + b, held at the 64-bit range.
int64_t SaturatingAdd(int64_t a, int64_t b);
// a - b, held at the 64-bit range.
int64_t SaturatingSub(int64_t a, int64_t b);

template <typename EnumType>
struct TUTypeStrId {
    EnumType type{};
    std::string id; // "" where a category has one thing only

    TUTypeStrId() = default;
    TUTypeStrId(EnumType type, std::string id) : type(type), id(std::move(id)) {}

    friend bool operator==(const TUTypeStrId& a, const TUTypeStrId& b) {
        return a.type == b.type && a.id == b.id;
    }
    friend bool operator<(const TUTypeStrId& a, const TUTypeStrId& b) {
        return std::tie(a.type, a.id) < std::tie(b.type, b.id);
    }
};

template <typename TUType>
struct TransactionUnit {
    TUType type;
    int64_t count = 0; // as a reward it is added, as a cost it is required and taken

    TransactionUnit() = default;
    TransactionUnit(TUType type, int64_t count) : type(std::move(type)), count(count) {}
};

template <typename Unit>
struct TransactionUnitList {
    std::vector<Unit> content;
};

template <typename TUType>
class Inventory {
public:
    using Entry = std::pair<TUType, int64_t>;

    // 0 when there is no entry; no entry is made.
    int64_t GetCount(const TUType& type) const {
        auto it = index.find(type);
        return it == index.end() ? 0 : entries[it->second].second;
    }
    void SetCount(const TUType& type, int64_t count) { Slot(type) = count; }
    // Adds to the entry, made (with `count`, even 0 or negative) when absent.
    void AddReward(const TUType& type, int64_t count) {
        int64_t& slot = Slot(type);
        slot = SaturatingAdd(slot, count);
    }
    void AddReward(const TransactionUnit<TUType>& unit) { AddReward(unit.type, unit.count); }
    template <typename Unit>
    void AddRewards(const TransactionUnitList<Unit>& list) {
        for (const Unit& unit : list.content)
            AddReward(unit);
    }
    // A cost of 0 is always affordable; otherwise there must be an entry holding at least the cost
    // (so a negative cost is affordable only where an entry exists).
    bool HasCost(const TransactionUnit<TUType>& unit) const {
        if (unit.count == 0) return true;
        auto it = index.find(unit.type);
        return it != index.end() && entries[it->second].second >= unit.count;
    }
    // All or nothing: the cost is taken whole (a negative one raises the balance) or not at all.
    bool PayCost(const TransactionUnit<TUType>& unit) {
        if (unit.count == 0) return true;
        if (!HasCost(unit)) return false;
        int64_t& slot = entries[index.at(unit.type)].second;
        slot = SaturatingSub(slot, unit.count);
        return true;
    }

    // Entries in the order they were first made.
    const std::vector<Entry>& Entries() const { return entries; }
    bool Contains(const TUType& type) const { return index.count(type) != 0; }
    // Adds an entry read from a file; false when one with an equal key exists already.
    bool TryAdd(const TUType& type, int64_t count) {
        if (Contains(type)) return false;
        Slot(type) = count;
        return true;
    }
    void Clear() {
        entries.clear();
        index.clear();
    }

private:
    int64_t& Slot(const TUType& type) {
        auto [it, made] = index.try_emplace(type, entries.size());
        if (made) entries.emplace_back(type, 0);
        return entries[it->second].second;
    }

    std::vector<Entry> entries;
    std::map<TUType, size_t> index;
};

// The game's categories; the numbers are stored in the save file.
enum class SavedDataTUCategory : int32_t {
    CURRENCY = 0,
    SKIN = 1,
    NO_AD = 2,
    CHEST_ROOM_KEY = 3,
    CITY_CURRENCY = 4,
    BEST_SCORE_DEFAULT = 10,
    PLAYER_LEVEL = 11,
};

struct SavedDataTUType : TUTypeStrId<SavedDataTUCategory> {
    using TUTypeStrId::TUTypeStrId;

    // The shared identifiers (all with the empty id).
    static const SavedDataTUType CURRENCY;
    static const SavedDataTUType CHEST_ROOM_KEY;
    static const SavedDataTUType CITY_CURRENCY;
    static const SavedDataTUType BEST_SCORE_DEFAULT;
    static const SavedDataTUType NO_AD;
    static const SavedDataTUType LEVEL_IDX;
};

inline const SavedDataTUType SavedDataTUType::CURRENCY{SavedDataTUCategory::CURRENCY, ""};
inline const SavedDataTUType SavedDataTUType::CHEST_ROOM_KEY{SavedDataTUCategory::CHEST_ROOM_KEY, ""};
inline const SavedDataTUType SavedDataTUType::CITY_CURRENCY{SavedDataTUCategory::CITY_CURRENCY, ""};
inline const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT{SavedDataTUCategory::BEST_SCORE_DEFAULT, ""};
inline const SavedDataTUType SavedDataTUType::NO_AD{SavedDataTUCategory::NO_AD, ""};
inline const SavedDataTUType SavedDataTUType::LEVEL_IDX{SavedDataTUCategory::PLAYER_LEVEL, ""};

struct SavedDataTU : TransactionUnit<SavedDataTUType> {
    SavedDataTU(const SavedDataTUType& type, int64_t count) : TransactionUnit(type, count) {}
    SavedDataTU(SavedDataTUCategory category, std::string id, int64_t count)
        : TransactionUnit(SavedDataTUType(category, std::move(id)), count) {}
};

struct SavedDataTUList : TransactionUnitList<SavedDataTU> {};

class SavedDataInventory : public Inventory<SavedDataTUType> {};

} // namespace Wavecity
