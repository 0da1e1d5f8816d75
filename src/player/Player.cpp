/*
 * Ties the run, the input, the stats and the buffs to the character's body, health and weapons.
 * Awake subscribes to the events, Setup gives the items, and Go starts play; from then on input
 * becomes a velocity requested from the body controller. Death, win and the start of a transition
 * shut shooting off through the same group of calls, which Go, Respawn and the end of a transition
 * reverse. Stat changes are turned into HP, and buffs go through OnBuff, which both applies and
 * undoes them. Work on items, weapons and buff timers is passed on to the Link methods.
 */
#include "player/Player.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "gamecore/BodyCharacterController.h"
#include "gamecore/CoreDef.h"
#include "gamecore/EffectPlayback.h"
#include "gamecore/RunFeatures.h"
#include "gamecore/defs/PlayerDef.h"
#include "health/Damageable.h"
#include "player/DeathHandler.h"
#include "player/TransitionHandler.h"
#include "player/progress/ItemDef.h"
#include "stats/BuffsHandler.h"
#include "stats/StatsProvider.h"
#include "stats/UpgradableStat.h"
#include "toolkit/features/ABFeatures.h"

#include <algorithm>

namespace Wavecity {

namespace {
// The buff kinds the character reacts to (BuffType values).
enum BuffKind : int32_t {
    kBuffPlayerSpeed = 0,
    kBuffDamages = 1,
    kBuffLootChances = 2,
    kBuffInvincible = 3,
    kBuffInvisible = 4,
    kBuffPetRage = 5,
};
} // namespace

Player::Player() = default;

Damageable* Player::Health() const {
    return damageable.Get();
}

BuffsHandler* Player::Buffs() const {
    return buffsHandler.Get();
}

Player::~Player() = default;

void Player::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("additionalItems", additionalItems);
    v.Field("weaponsOverrides", weaponsOverrides);
    v.Field("selfItemDef", selfItemDef);
    v.Field("statsProvider", statsProvider);
    v.Field("speedMulStat", speedMulStat);
    v.Field("healStat", healStat);
    v.Field("hpStat", hpStat);
    v.Field("bodyCharacterController", bodyCharacterController);
    v.Field("winHandler", winHandler);
    v.Field("transitionHandler", transitionHandler);
    v.Field("deathHandler", deathHandler);
    v.Field("damageable", damageable);
    LinkVisitFields(v);
    v.Field("buffSpeedFx", buffSpeedFx);
    v.Field("buffDamagesFx", buffDamagesFx);
    v.Field("buffInvincibleFx", buffInvincibleFx);
    v.Field("buffLootFx", buffLootFx);
    v.Field("levelUpFx", levelUpFx);
    v.Field("invisibleAlpha", invisibleAlpha);
    v.Field("mainRenderer", mainRenderer);
    v.Field("previewLockedMat", previewLockedMat);
}

const PlayerDef* Player::GetPlayerDef() {
    const CoreDef* core = GetCoreDef();
    return core ? core->player.Get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Wiring at creation: the only subscriptions the character makes, in this order.
void Player::Awake() {
    if (DeathHandler* death = deathHandler.Get()) death->onDie.Subscribe(this, &Player::OnDie);
    if (WinHandler* win = winHandler.Get())
        win->onWin.Subscribe(this, [this] {
            // The handler is looked up when the win comes, not captured, as it may be gone by
            // then.
            if (DeathHandler* death = deathHandler.Get()) death->godMode = true;
        });
    LinkRegisterBuffListener();
    if (Engine::SceneObject* fx = buffInvincibleFx.Get()) fx->SetActive(false);
    LinkCreateItems();
    LinkSubscribeLevelUp();
    if (UpgradableStat* stat = hpStat.Override())
        stat->onValueUpdated.Subscribe(this, &Player::OnHpStatUpdated);
    if (UpgradableStat* stat = healStat.Override())
        stat->onValueUpdated.Subscribe(this, &Player::OnHealStatUpdated);
    if (Damageable* health = damageable.Get())
        health->onHit.Subscribe(this, [this](Engine::Transform*, int32_t) { OnHit(); });
    // The subscription above only reports later changes, so the first maximum is set by hand.
    OnHpStatUpdated();
    if (TransitionHandler* transition = transitionHandler.Get()) {
        transition->onReachTransitionFirstStep.Subscribe(this, &Player::OnTransitionStart);
        transition->onReachTransitionReachedFull.Subscribe(this, &Player::OnTransitionEnd);
    }
}

// ---------------------------------------------------------------------------------------------------
// Driven by the run.
void Player::Setup(std::shared_ptr<PendingBuffData> pendingBuff) {
    LinkBuffsSetup(std::move(pendingBuff));
    LinkAddBaseItems();
    LinkAddItem(selfItemDef.Get());
    // The feature raises the character item one level more, which raises its HP.
    if (RunFeatures::IsActive(Toolkit::ABFeatures::PLAYER_HP_2)) LinkAddItem(selfItemDef.Get());
    if (PreviewType.empty()) LinkAddAdditionalItems();
}

void Player::Go() {
    // From here on OnHpStatUpdated keeps the current HP instead of filling it.
    isPlaying = true;
    CanShoot = true;
    LinkSetArmCanShoot(true);
    HideSpecialWave();
    UpdateWeapons(true, false);
    LinkBuffsGo();
}

void Player::OnWin() {
    if (BodyCharacterController* body = bodyCharacterController.Get()) body->SetActive(false);
    HideSpecialWave();
    if (DeathHandler* death = deathHandler.Get()) death->godMode = true;
    // With the countdown frozen, a running invincibility buff does not expire, which would clear
    // the god mode just set through OnBuff.
    SetBuffTimers(false);
    CanShoot = false;
    LinkSetArmCanShoot(false);
    UpdateWeapons(false, true);
    SetWeaponsShooting(false);
    // Respawn and LateUpdate read this: a revive after the win refills the HP but leaves the body
    // and the weapons off, and the character no longer turns to its weapons.
    isWin = true;
}

void Player::Respawn() {
    LinkRespawnBlast();
    // Before Revive, so that the listeners of onRevive find the health already refilled.
    if (Damageable* health = damageable.Get()) health->SetupHp(health->InitHp());
    if (DeathHandler* death = deathHandler.Get()) death->Revive();
    if (isWin) return;
    if (BodyCharacterController* body = bodyCharacterController.Get()) body->SetActive(true);
    CanShoot = true;
    LinkSetArmCanShoot(true);
    // The arm weapons stay idle until the next touch (InputDown).
    UpdateWeapons(false, std::nullopt);
    SetWeaponsShooting(true);
    HideSpecialWave();
    // Death froze the buffs' countdown. A revive in the first section restarts play (Go) and so the
    // countdown; a revive further on does not, and running buffs would never expire and would carry
    // over to the next run.
    SetBuffTimers(true);
    // Ends a no-collision routine still waiting from an earlier hit, which would otherwise switch
    // collisions back on in the middle of the new period.
    StopAllRoutines();
    StartNoCollision();
}

void Player::SetForPreview(const std::string& type, bool unlocked) {
    LinkPreviewWeapons();
    if (BodyCharacterController* body = bodyCharacterController.Get()) body->SetActive(false);
    HideSpecialWave();
    // Setup leaves out the additional items when this is not empty, so a preview has to be
    // declared before Setup runs.
    PreviewType = type;
    if (!unlocked)
        if (Engine::MeshRenderer* renderer = mainRenderer.Get()) renderer->SetMaterial(previewLockedMat);
}

void Player::ComeBackPets() {
    LinkComeBackPets();
}

const WeaponOverride* Player::FindOverride(const Engine::TemplateRef& prefab) const {
    // Without this, an empty prefab would match an override whose `toReplace` is empty. Among
    // several overrides for one prefab, the first in the list wins.
    if (!prefab) return nullptr;
    for (const WeaponOverride& o : weaponsOverrides)
        if (o.toReplace == prefab) return &o;
    return nullptr;
}

std::string Player::GetItemLocalizedName(const ItemDef& item) const {
    return LinkItemName(item);
}

std::string Player::GetItemSprite(const ItemDef& item) const {
    return LinkItemSprite(item);
}

Engine::TemplateRef Player::GetWeaponPrefabWithOverride(const Engine::TemplateRef& prefab) const {
    const WeaponOverride* o = FindOverride(prefab);
    // The replacement is not looked up again: with A replaced by B and B by C, asking for A gives
    // B.
    return o ? o->replacement : prefab;
}

// ---------------------------------------------------------------------------------------------------
// Input.
void Player::InputDown() {
    // A touch resumes normal time (the level-up panel leaves the game paused until then).
    if (IsAttached()) GetScene().GetTime().SetTimeScale(1);
    // Passes CanShoot rather than true, so that a touch while dead, after the win or during a
    // transition does not start the weapons.
    UpdateWeapons(CanShoot, std::nullopt);
}

void Player::InputMove(const Engine::Vector3& moveDir, float ratio) {
    BodyCharacterController* body = bodyCharacterController.Get();
    // A ratio this small counts as standing still. Both velocities must be cleared here, or the
    // body would keep the last one requested.
    if (ratio <= 0.01f) {
        LastMoveSpeed = Engine::Vector3::Zero();
        if (body) body->requestVelocity = Engine::Vector3::Zero();
        return;
    }
    const float length = moveDir.Magnitude();
    // Only the direction is kept, as the strength comes from `ratio`; a length near zero would
    // make the division blow up. A moveDir of (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
    const Engine::Vector3 n = length > 1e-5f ? moveDir / length : Engine::Vector3::Zero();
    const PlayerDef* def = GetPlayerDef();
    const float maxMoveSpeed = def ? def->maxMoveSpeed : 0.0f;
    // With a top speed of 5, a stat of 1.2, a speed buff of 1.5, a ratio of 0.5 and the blocker at
    // 1, the speed is 4.5; the direction (0.6, 0.8) then gives the velocity (2.7, 0, 3.6). Without
    // a player definition the speed is 0.
    const float speed =
        speedRatioBlockerAnimation * (maxMoveSpeed * speedMulStat.Value() * SpeedRatio * ratio);
    // Screen x is world x, screen y is world z; the character never leaves the ground.
    const Engine::Vector3 v{n.x * speed, 0, n.y * speed};
    LastMoveSpeed = v;
    if (body) body->requestVelocity = v;
    LinkUpdateWeaponsMove(v);
}

void Player::InputUp() {
    if (BodyCharacterController* body = bodyCharacterController.Get())
        body->requestVelocity = Engine::Vector3::Zero();
    LastMoveSpeed = Engine::Vector3::Zero();
}

void Player::InputCancel() {
    InputUp();
}

// ---------------------------------------------------------------------------------------------------
// Reactions.
void Player::OnHpStatUpdated() {
    Damageable* health = damageable.Get();
    if (!health) return;
    const float value = hpStat.Value();
    const int32_t max = Engine::Mathf::TruncToInt(value);
    // Before play a changed maximum also fills the HP. During play, with 2 HP held, a maximum
    // going from 3 to 4 leaves 2, and one falling to 1.8 leaves 1, since both numbers are
    // truncated.
    if (!isPlaying) {
        health->SetupHp(max);
    } else {
        // A raised maximum does not heal; a lowered one caps the current HP.
        health->SetupRawHp(max, Engine::Mathf::TruncToInt(std::min(value, float(health->CurrentHp()))));
    }
    onHpUpdated.Raise(health->InitHp());
}

void Player::OnHealStatUpdated() {
    Damageable* health = damageable.Get();
    if (!health) return;
    // Cumulative: each rise heals by the rise, never above the maximum.
    const float v = healStat.Value();
    const float healed = std::min(v + float(health->CurrentHp()) - healToIgnore, float(health->InitHp()));
    // Remembers how much of the stat has been used. With 2 HP of 4, a stat rising from 0 to 1
    // gives 3 HP; rising on to 3 it would add 2 more, and the cap leaves 4. The point lost to the
    // cap is not given later, because the whole value is remembered.
    healToIgnore = v;
    health->SetupRawHp(Engine::Mathf::TruncToInt(hpStat.Value()), Engine::Mathf::TruncToInt(healed));
    onHpUpdated.Raise(health->InitHp());
}

void Player::OnItemAdded(ItemHandler& item) {
    LinkItemAdded(item);
    // Covers the moment after an item is added. Without a player definition the protection stays
    // as it was.
    if (DeathHandler* death = deathHandler.Get())
        if (const PlayerDef* def = GetPlayerDef()) death->Protect(def->postItemProtectDuration);
}

void Player::OnHit() {
    // Restarts the period at each hit. With a period of 2 seconds and hits at 10 and 11, the first
    // routine would restore collisions at 12; stopped here, it leaves that to the second one at
    // 13. A routine added to this component for another purpose would be ended here too.
    StopAllRoutines();
    StartNoCollision();
}

void Player::StartNoCollision() {
    if (!IsActiveAndEnabled()) return;
    noCollisionRoutine = StartRoutine(NoCollisionRoutine());
}

Engine::Routine Player::NoCollisionRoutine() {
    BodyCharacterController* body = bodyCharacterController.Get();
    if (!body) co_return;
    body->SetNoCollision();
    co_await Engine::WaitForSeconds(body->reviveNoCollisionTime);
    // Looked up again, since the controller may have been destroyed during the wait and the
    // earlier pointer cannot tell.
    if (BodyCharacterController* b = bodyCharacterController.Get()) b->SetCollision();
}

// Called through the death handler's onDie. Respawn is the counterpart: whatever is switched off
// here has to be switched on again there.
void Player::OnDie() {
    if (BodyCharacterController* body = bodyCharacterController.Get()) body->SetActive(false);
    CanShoot = false;
    LinkSetArmCanShoot(false);
    UpdateWeapons(false, true);
    SetWeaponsShooting(false);
    HideSpecialWave();
    SetBuffTimers(false);
}

void Player::OnTransitionStart() {
    // The start and the end of a transition must test the same feature; otherwise shooting could
    // be shut off here and not given back. Unlike death, a transition leaves the body active, so
    // the character can still move.
    if (RunFeatures::IsActive(Toolkit::ABFeatures::MAP_LEVEL_DESIGN)) return;
    CanShoot = false;
    LinkSetArmCanShoot(false);
    UpdateWeapons(false, true);
    SetWeaponsShooting(false);
}

void Player::OnTransitionEnd() {
    if (RunFeatures::IsActive(Toolkit::ABFeatures::MAP_LEVEL_DESIGN)) return;
    CanShoot = true;
    LinkSetArmCanShoot(true);
    // Shooting resumes without a new touch, as in Go; Respawn waits for one.
    UpdateWeapons(true, false);
    SetWeaponsShooting(true);
}

// `constraint` is true where shooting is shut off (death, win, start of a transition), false where
// it resumes by itself (Go, end of a transition), and empty in Respawn and InputDown, which state
// none.
void Player::UpdateWeapons(bool shooting, std::optional<bool> constraint) {
    LinkUpdateWeapons(shooting, constraint);
}

void Player::SetWeaponsShooting(bool shooting) {
    LinkSetWeaponsShooting(shooting);
}

void Player::HideSpecialWave() {
    LinkHideSpecialWave();
}

void Player::SetBuffTimers(bool running) {
    LinkSetBuffTimers(running);
}

void Player::LateUpdate() {
    const DeathHandler* death = deathHandler.Get();
    // A missing death handler counts as alive.
    if ((death && death->Dead()) || isWin) return;
    LinkOrientToWeapons();
}

// ---------------------------------------------------------------------------------------------------
// Buffs.
void Player::StartBuff(const BuffDef& buff) {
    int32_t type = 0;
    float value = 1;
    // A buff the link gives no information for is ignored. StopBuff asks in the same way, so that
    // start and stop reach the same case of OnBuff.
    if (LinkBuffInfo(buff, type, value)) OnBuff(type, value, true);
}

void Player::StopBuff(const BuffDef& buff) {
    int32_t type = 0;
    float value = 1;
    if (LinkBuffInfo(buff, type, value)) OnBuff(type, value, false);
}

void Player::OnBuff(int32_t buffType, float value, bool start) {
    switch (buffType) {
    case kBuffPlayerSpeed:
        // The ratio is set, not multiplied: a speed buff of 1.5 started twice still gives 1.5, and
        // a single stop brings it back to 1.
        SpeedRatio = start ? value : 1.0f;
        PlayFx(buffSpeedFx, start);
        break;
    case kBuffDamages:
        // Every weapon the character holds and its special attack.
        LinkSetDamagesRatio(start ? value : 1.0f);
        PlayFx(buffDamagesFx, start);
        break;
    case kBuffLootChances:
        // Only the effect is handled here; no loot chance is changed.
        PlayFx(buffLootFx, start);
        break;
    case kBuffInvincible:
        if (DeathHandler* death = deathHandler.Get()) death->godMode = start;
        PlayFx(buffInvincibleFx, start);
        // PlayFx leaves an object with particles active when it stops them, so the object is
        // hidden here as well.
        if (Engine::SceneObject* fx = buffInvincibleFx.Get()) fx->SetActive(start);
        break;
    case kBuffInvisible:
        VisibleForEnemies = !start;
        SetInvisible(start);
        break;
    case kBuffPetRage:
    default:
        break;
    }
}

void Player::SetInvisible(bool invisible) {
    Engine::MeshRenderer* renderer = mainRenderer.Get();
    if (!renderer) return;
    if (!invisible) {
        // Back to the shared material it had.
        renderer->ReleaseInstanceMaterial();
        return;
    }
    // The changes below go to this renderer's own material, so that others drawn with the shared
    // one keep their look.
    Engine::Material* seeThrough = renderer->InstanceMaterial();
    if (!seeThrough) return;
    // Alpha-blended transparency, with the blend settings a shader of the authored kind expects.
    seeThrough->transparent = true;
    seeThrough->SetFloat("_Mode", 2);
    seeThrough->SetFloat("_SrcBlend", 5);
    seeThrough->SetFloat("_DstBlend", 10);
    seeThrough->SetFloat("_ZWrite", 0);
    seeThrough->SetFloat("_ALPHATEST_ON", 0);
    seeThrough->SetFloat("_ALPHABLEND_ON", 1);
    seeThrough->SetFloat("_ALPHAPREMULTIPLY_ON", 0);
    seeThrough->SetFloat("renderQueue", 3000);
    seeThrough->color.a = invisibleAlpha;
}

bool Player::IsSeeThrough() const {
    const Engine::MeshRenderer* renderer = mainRenderer.Get();
    // Told from the material alone: SetInvisible takes an instance material and releases it again.
    // Taking one on this renderer for another purpose would make this true as well.
    return renderer && renderer->HasInstanceMaterial();
}

void Player::PlayFx(const Engine::ObjectHandle& fx, bool play) {
    Engine::SceneObject* object = fx.Get();
    if (!object) return;
    // An effect with particles plays and stops them; one without is shown and hidden.
    if (Engine::ParticleEmitter* particles = object->GetComponentInChildren<Engine::ParticleEmitter>(true)) {
        if (play) {
            // Shown first, as the object may still be hidden, which would keep its particles from
            // being seen.
            object->SetActive(true);
            particles->Play();
        } else {
            particles->Stop();
        }
        return;
    }
    object->SetActive(play);
}

} // namespace Wavecity
