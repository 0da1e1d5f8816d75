#pragma once
// Ownership, unlocking, purchase with coins and the current choice of one kind of customizable (the
// skins, the pets, the weapons or the special attacks). The kind is given by its definitions (the
// first is the default), its saved collection, what applying a choice does, and how a cost is paid.
//
// A definition is unlocked when it is unlocked from the start or by a reward; it is owned when it is
// free and unlocked, or when its saved entry says so (bought, the default, or reached by level).
#include "engine/core/Event.h"
#include "meta/Inventory.h"
#include "meta/SavedData.h"
#include "meta/SavedDataController.h"
#include "meta/customizables/CustomizableDef.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Wavecity {

template <CustomizableDef Def, typename Data>
class CustomizableController {
public:
    using DefList = std::vector<const Def*>;
    using Collection = CustomizablesDataBase<Data>;
    using DefListSource = std::function<const DefList&()>;
    using SavedDataSource = std::function<Collection&(SavedData&)>;
    using Apply = std::function<void(const Def&)>;
    using Pay = std::function<bool(const SavedDataTU&)>;
    using HasCost = std::function<bool(const SavedDataTU&)>;

    // When set, the current choice whatever is saved (test tools only).
    const Def* ForcedValue = nullptr;
    // The current choice was set.
    Engine::Event<> onChanged;
    // A definition became owned (bought, the default, or reached).
    Engine::Event<const Def&> onPurchased;
    // A definition was unlocked by a reward.
    Engine::Event<const Def&> onForceUnlock;

    CustomizableController(SavedDataController& saved, DefListSource defs, SavedDataSource collection,
                           Apply apply, Pay pay, HasCost hasCost)
        : savedDataController(saved), getDefList(std::move(defs)), getSavedData(std::move(collection)),
          applyDelegate(std::move(apply)), payDelegate(std::move(pay)), hasCostDelegate(std::move(hasCost)) {}
    virtual ~CustomizableController() = default;

    const DefList& GetDefList() const { return getDefList(); }

    // The definition's saved entry, made (and saved) when there is none yet.
    Data& GetData(const Def& def) {
        Collection& list = Saved();
        const std::string name = DefName(def);
        for (Data& entry : list.customizablesList)
            if (entry.id == name) return entry;
        Data entry;
        entry.id = name;
        list.customizablesList.push_back(std::move(entry));
        savedDataController.SaveData();
        return Saved().customizablesList.back();
    }

    const Def* GetSavedValue() const { return FindByName(Saved().currentId); }

    // Never null while the kind has a definition: with no (or an unknown) saved choice, the first
    // definition becomes owned and current.
    const Def* GetCurrent() {
        if (ForcedValue) return ForcedValue;
        if (const Def* saved = GetSavedValue()) return saved;
        SetDefault();
        return GetSavedValue();
    }
    Data* GetCurrentData() {
        const Def* current = GetCurrent();
        return current ? &GetData(*current) : nullptr;
    }

    virtual void SetDefault() {
        const DefList& defs = GetDefList();
        if (defs.empty()) return;
        GetData(*defs.front()).unlocked = true;
        SetCurrentValue(*defs.front());
    }

    void SetCurrentValue(const Def& def) {
        GetData(def);
        Saved().currentId = DefName(def);
        if (applyDelegate) applyDelegate(def);
        onChanged.Raise();
        savedDataController.SaveData();
    }
    void ApplyCurrent() {
        if (const Def* current = GetCurrent()) SetCurrentValue(*current);
    }

    bool IsUnlocked(const Def& def) { return def.unlocked || GetData(def).forceUnlock; }
    void ForceUnlock(const Def& def) {
        GetData(def).forceUnlock = true;
        savedDataController.SaveData();
        onForceUnlock.Raise(def);
    }

    bool IsOwned(const Def& def) {
        if (def.GetPurchaseCost() != 0 || !IsUnlocked(def)) return GetData(def).unlocked;
        return true;
    }
    bool IsOwned(const std::string& name) {
        const Def* def = FindByName(name);
        return def && IsOwned(*def);
    }
    virtual DefList GetOwnedList() {
        DefList out;
        for (const Def* def : GetDefList())
            if (IsOwned(*def)) out.push_back(def);
        return out;
    }

    static SavedDataTU CostOf(const Def& def) {
        return SavedDataTU(SavedDataTUType::CURRENCY, int64_t(def.GetPurchaseCost()));
    }
    bool CanPurchase(const Def& def) {
        return IsUnlocked(def) && hasCostDelegate && hasCostDelegate(CostOf(def));
    }
    // False, with nothing changed, when it is locked or the coins do not suffice.
    bool Purchase(const Def& def) {
        if (!CanPurchase(def) || !payDelegate) return false;
        // Owned before the coins leave, so that the payment's save holds both: a game stopped
        // between two saves would otherwise lose the coins.
        const bool before = std::exchange(GetData(def).unlocked, true);
        if (!payDelegate(CostOf(def))) {
            GetData(def).unlocked = before; // found again: the payment's listeners may add entries
            return false;
        }
        SetOwned(def);
        return true;
    }
    void SetOwned(const Def& def) {
        GetData(def).unlocked = true;
        onPurchased.Raise(def);
        savedDataController.SaveData();
    }

    const Def* FindByName(const std::string& name) const {
        for (const Def* def : GetDefList())
            if (def && DefName(*def) == name) return def;
        return nullptr;
    }

protected:
    Collection& Saved() const { return getSavedData(savedDataController.GetSavedData()); }

    SavedDataController& savedDataController;

private:
    DefListSource getDefList;
    SavedDataSource getSavedData;
    Apply applyDelegate;
    Pay payDelegate;
    HasCost hasCostDelegate;
};

} // namespace Wavecity
