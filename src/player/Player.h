#pragma once
// The run-side character: the hub on the character's root. It owns the in-run item list, turns the
// joystick into a body velocity, routes items to the weapon holders, reacts to buffs, keeps the health
// pool in step with the HP stats, and switches weapons and collisions on and off as the run moves
// through play, section transitions, death, revive and victory.
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "gamecore/IInputsListener.h"
#include "health/CharacterTarget.h"
#include "stats/FloatValue.h"
#include "stats/IBuffListener.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
}

namespace Wavecity {

class BodyCharacterController;
class BuffDef;
class BuffsHandler;
class Damageable;
class DeathHandler;
class ItemDef;
class ItemHandler;
class ItemsController;
class PickupCatcher;
class PlayerDef;
class PlayerLevelHandler;
class SpecialAttackHandler;
class StatsProvider;
class TransitionHandler;
class WeaponMultiHandler;
class WeaponsContainerSimple;
class WinHandler;
struct PendingBuffData;

// A skin's replacement of one weapon template, with its own icon and name.
struct WeaponOverride {
    Engine::TemplateRef toReplace;
    Engine::TemplateRef replacement;
    std::string newSprite;
    // Localization key.
    std::string newName;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("toReplace", toReplace);
        v.Field("replacement", replacement);
        v.Field("newSprite", newSprite);
        v.Field("newName", newName);
    }
};

class Player : public CharacterTarget, public IInputsListener, public IBuffListener {
    WAVECITY_COMPONENT(Player)
public:
    // ---- template data
    // Items added at setup outside the shop preview.
    std::vector<Engine::AssetRef<ItemDef>> additionalItems;
    std::vector<WeaponOverride> weaponsOverrides;
    // The character's own item: its base stats.
    Engine::AssetRef<ItemDef> selfItemDef;
    // Publishes the character item's stats to the character's stat readers.
    Engine::ComponentHandle<StatsProvider> statsProvider;
    FloatValue speedMulStat{1, {}};
    // Cumulative heal: each rise heals by the rise.
    FloatValue healStat{0, {}};
    // Maximum HP. Both HP stats must carry an override (checked when the template loads).
    FloatValue hpStat{5, {}};
    Engine::ComponentHandle<BodyCharacterController> bodyCharacterController;
    Engine::ComponentHandle<WeaponMultiHandler> weaponMultiHandler;
    Engine::ComponentHandle<WeaponsContainerSimple> weaponsContainer;
    Engine::ComponentHandle<SpecialAttackHandler> specialAttackController;
    Engine::ComponentHandle<WinHandler> winHandler;
    Engine::ComponentHandle<TransitionHandler> transitionHandler;
    Engine::ComponentHandle<DeathHandler> deathHandler;
    Engine::ComponentHandle<BuffsHandler> buffsHandler;
    Engine::ComponentHandle<PickupCatcher> pickupCatcher;
    Engine::ComponentHandle<PlayerLevelHandler> levelHandler;
    Engine::ComponentHandle<Damageable> damageable;
    // Effects on the character, one per buff kind (played and stopped in place).
    Engine::ObjectHandle buffSpeedFx, buffDamagesFx, buffInvincibleFx, buffLootFx;
    // Played as an instance at the character on each level-up.
    Engine::TemplateRef levelUpFx;
    // Alpha of the see-through look of the invisibility buff.
    float invisibleAlpha = 0.5f;
    // The body renderer whose material is swapped (see-through, locked preview).
    Engine::ComponentHandle<Engine::MeshRenderer> mainRenderer;
    // Shared material shown on a locked skin in the shop preview.
    std::string previewLockedMat;

    // ---- run state
    // Created at creation; holds the owned items.
    std::shared_ptr<ItemsController> itemsController;
    // Non-empty only in the shop preview ("Shop").
    std::string PreviewType;
    bool isWin = false;
    bool isPlaying = false;
    // The owned handler of the character item.
    ItemHandler* selfItem = nullptr;
    // Raised with the new maximum HP.
    Engine::Event<int32_t> onHpUpdated;
    // Movement gate: 0 holds the character still during transition animations, 1 frees it.
    float speedRatioBlockerAnimation = 1;
    // Last heal-stat value already applied.
    float healToIgnore = 0;
    // Last commanded world velocity.
    Engine::Vector3 LastMoveSpeed;
    // Speed buff multiplier.
    float SpeedRatio = 1;
    // False while the invisibility buff runs: enemies ignore an invisible target.
    bool VisibleForEnemies = true;
    bool IsVisibleForEnemies() const override { return VisibleForEnemies; }
    Damageable* Health() const override;
    BuffsHandler* Buffs() const override;
    // The arm weapons may shoot (off at death, victory and during transitions).
    bool CanShoot = false;

    // ---- the run drives these
    // Right after creation: buffs, base items, the character item (twice under PLAYER_HP_2), then,
    // outside the preview, the additional items. `pendingBuff` may be null.
    void Setup(std::shared_ptr<PendingBuffData> pendingBuff);
    void Go();
    void OnWin();
    // Revive: the blast, full health, the death handler revived; unless already won, body and
    // weapons back on with a moment of ghosting, and the buffs' countdown running again.
    void Respawn();
    void SetForPreview(const std::string& type, bool unlocked);
    void ComeBackPets();

    // Names and icons, with the skin's overrides.
    std::string GetItemLocalizedName(const ItemDef& item) const;
    std::string GetItemSprite(const ItemDef& item) const;
    Engine::TemplateRef GetWeaponPrefabWithOverride(const Engine::TemplateRef& prefab) const;
    const WeaponOverride* FindOverride(const Engine::TemplateRef& prefab) const;

    // ---- IInputsListener
    void InputDown() override;
    void InputMove(const Engine::Vector3& moveDir, float ratio) override;
    void InputUp() override;
    void InputCancel() override;

    // ---- buffs
    void StartBuff(const BuffDef& buff) override;
    void StopBuff(const BuffDef& buff) override;

    // The character's tuning, through the core definition; null without one.
    const PlayerDef* GetPlayerDef();
    ItemsController* Items() const { return itemsController.get(); }
    // The see-through look of the invisibility buff is on.
    bool IsSeeThrough() const;

    void VisitFields(Engine::FieldVisitor& v) override;

    Player();
    ~Player() override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // The reactions, by buff kind (BuffType values), shared by StartBuff and StopBuff.
    void OnBuff(int32_t buffType, float value, bool start);
    void OnDie();
    void OnItemAdded(ItemHandler& item);
    void OnHit();
    void OnHpStatUpdated();
    void OnHealStatUpdated();
    void OnTransitionStart();
    void OnTransitionEnd();
    void UpdateWeapons(bool shooting, std::optional<bool> constraint);
    void SetWeaponsShooting(bool shooting);
    void HideSpecialWave();
    void SetBuffTimers(bool running);
    void StartNoCollision();
    Engine::Routine NoCollisionRoutine();
    void SetInvisible(bool invisible);
    static void PlayFx(const Engine::ObjectHandle& fx, bool play);

    // ---- calls into the items, buffs, experience and weapons of the character
    // (PlayerLinks.cpp)
    // The fields whose types live in the weapons, items and buffs folders.
    void LinkVisitFields(Engine::FieldVisitor& v);
    void LinkWeaponsVisitFields(Engine::FieldVisitor& v);
    void LinkRouteWeapon(ItemHandler& item);
    void LinkCreateItems();
    void LinkAddBaseItems();
    void LinkAddItem(const ItemDef* item);
    void LinkAddAdditionalItems();
    void LinkItemAdded(ItemHandler& item);
    void LinkRegisterBuffListener();
    void LinkBuffsSetup(std::shared_ptr<PendingBuffData> pendingBuff);
    void LinkBuffsGo();
    void LinkSetBuffTimers(bool running);
    void LinkSubscribeLevelUp();
    void LinkSetArmCanShoot(bool canShoot);
    void LinkUpdateWeapons(bool shooting, std::optional<bool> constraint);
    void LinkSetWeaponsShooting(bool shooting);
    void LinkHideSpecialWave();
    void LinkUpdateWeaponsMove(const Engine::Vector3& velocity);
    void LinkSetDamagesRatio(float ratio);
    void LinkRespawnBlast();
    void LinkComeBackPets();
    void LinkPreviewWeapons();
    void LinkOrientToWeapons();
    std::string LinkItemName(const ItemDef& item) const;
    std::string LinkItemSprite(const ItemDef& item) const;
    Engine::TemplateRef LinkItemWeapon(const ItemDef& item) const;
    bool LinkBuffInfo(const BuffDef& buff, int32_t& type, float& value) const;

    Engine::RoutineHandle noCollisionRoutine;
};

} // namespace Wavecity
