/*
 * Plays sounds in answer to events and picks the music by polling. Start subscribes to the global
 * button click and to the run, and each warm-up leads to FollowCharacter, which subscribes to the
 * current character's parts. Pickups pass through OnPickup, which limits how often they sound and
 * keeps the experience chain. Update compares the wanted clip with the one last requested and
 * cross-fades on a change, using child objects from Track as players. The core handle must be set
 * before Start, which reads it once to subscribe.
 */
#include "ui/sound/GameSounds.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "gamecore/Pickup.h"
#include "health/Damageable.h"
#include "player/Player.h"
#include "player/progress/PlayerLevelHandler.h"
#include "run/CoreController.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/audio/SFXInstance.h"
#include "weapons/SpecialAttackHandler.h"

#include <algorithm>

namespace Wavecity {

void GameSounds::VisitFields(Engine::FieldVisitor& v) {
    v.Field("xpSfx", xpSfx);
    v.Field("coinSfx", coinSfx);
    v.Field("buffSfx", buffSfx);
    v.Field("pickupSfx", pickupSfx);
    v.Field("levelUpSfx", levelUpSfx);
    v.Field("hurtSfx", hurtSfx);
    v.Field("specialAttackSfx", specialAttackSfx);
    v.Field("winSfx", winSfx);
    v.Field("loseSfx", loseSfx);
    v.Field("clickSfx", clickSfx);
    v.Field("pickupMinDelay", pickupMinDelay);
    v.Field("xpChainDelay", xpChainDelay);
    v.Field("worldMusic", worldMusic);
    v.Field("menuMusic", menuMusic);
    v.Field("musicFadeDuration", musicFadeDuration);
}

// Clicks are hooked up before the run is looked for, so without a run the interface still clicks;
// only the run's and the character's sounds are then left out.
void GameSounds::Start() {
    const Engine::ComponentHandle<GameSounds> self = Engine::HandleOf(this);
    clickListener = Engine::ButtonWidget::AnyClick().Add([self] {
        if (GameSounds* s = self.Get()) s->Play(s->clickSfx);
    });
    CoreController* run = core.Get();
    if (!run) return;
    run->onPickupCaught.Subscribe(this, [this](Pickup& pickup) { OnPickup(pickup); });
    run->onGameWon.Subscribe(this, [this] { Play(winSfx); });
    run->onGameOver.Subscribe(this, [this] { Play(loseSfx); });
    // Each run has a new character: follow it from its warm-up on.
    run->onWarmup.Subscribe(this, [this] { FollowCharacter(); });
    // Covers a character that already exists by now, without waiting for the next warm-up.
    FollowCharacter();
}

// AnyClick is shared by all buttons and outlives this component, so its listener is taken out by
// the id that Start kept.
void GameSounds::OnDestroy() {
    Engine::ButtonWidget::AnyClick().Remove(clickListener);
}

// Each part of the character is optional: one that is missing only leaves its own sound unheard.
void GameSounds::FollowCharacter() {
    CoreController* run = core.Get();
    Player* player = run ? run->CurrentPlayer.Get() : nullptr;
    if (!player) return;
    if (PlayerLevelHandler* levels = player->levelHandler.Get())
        levels->onLevelUp.Subscribe(this, [this] { Play(levelUpSfx); });
    if (SpecialAttackHandler* special = player->specialAttackController.Get())
        special->onSpecialAttack.Subscribe(this, [this](float) { Play(specialAttackSfx); });
    if (Damageable* health = player->damageable.Get())
        health->onHit.Subscribe(this, [this](Engine::Transform*, int32_t) { Play(hurtSfx); });
}

void GameSounds::OnPickup(const Pickup& pickup) {
    // Unscaled time keeps both delays in real seconds, whatever the game's time scale is.
    const double now = GetTime().UnscaledNow();
    // Lets a sound through if pickupMinDelay has passed since the last one of its kind, and only
    // then moves the time stamp. Refused pickups leave the stamp alone, so a steady stream still
    // sounds at intervals instead of being silenced throughout. The stamps start at -1e9, which
    // lets the first pickup through.
    auto due = [&](double& last) {
        if (now - last < pickupMinDelay) return false;
        last = now;
        return true;
    };
    switch (pickup.type) {
    case PickupType::PT_XP: {
        // Must be read before due() overwrites lastXp, otherwise the gap would always be 0 and the
        // chain would never restart.
        const double since = now - lastXp;
        if (!due(lastXp)) return;
        // With the default delays, gems at 0, 0.02, 0.3 and 1.0 seconds give: chain 0; refused, as
        // 0.02 is below 0.04; chain 1, as 0.3 is within 0.5; and chain 0 again, as the gap is 0.7.
        // Gems that are refused do not advance the chain.
        xpChain = since <= xpChainDelay ? xpChain + 1 : 0;
        if (Toolkit::SFXInstance* sound = xpSfx.Play(&Object()))
            sound->RisingPitchShiftingScale(Toolkit::SFXInstance::majorScaleLoop, xpChain);
        return;
    }
    case PickupType::PT_COIN:
    case PickupType::PT_CITY_COIN:
        if (due(lastCoin)) Play(coinSfx);
        return;
    // Buffs are not limited: each one caught plays its sound.
    case PickupType::PT_BUFF:
        Play(buffSfx);
        return;
    default:
        if (due(lastOther)) Play(pickupSfx);
        return;
    }
}

void GameSounds::Play(const Toolkit::SFX& sfx) {
    sfx.Play(&Object());
}

std::string GameSounds::WantedMusic() const {
    const CoreController* run = core.Get();
    const bool inRun = run && (run->CurrentState() == &run->GS_STARTED ||
                               run->CurrentState() == &run->GS_SECTION_ENDING ||
                               run->CurrentState() == &run->GS_SECTION_TRANSTION);
    // The empty list has to be ruled out here, because worldMusic.size() - 1 below would wrap
    // around for it.
    if (!inRun || worldMusic.empty()) return menuMusic;
    const size_t world = size_t(std::max<int64_t>(0, run->CurrentLevelIdx));
    // With three clips, level index 5 is clamped to 2, the last clip; a negative index has already
    // been raised to 0.
    return worldMusic[std::min(world, worldMusic.size() - 1)];
}

void GameSounds::Update() {
    const std::string wanted = WantedMusic();
    if (wanted == playingMusic) return;
    Toolkit::AudioManager* manager = Toolkit::AudioManager::Instance();
    // Leaves before playingMusic is recorded, so the change is tried again on the next frame until
    // a manager exists.
    if (!manager) return;
    playingMusic = wanted;
    // An empty clip name passes a null track, so no player object is made for it.
    manager->CrossFadeMusic(wanted.empty() ? nullptr : Track(wanted), musicFadeDuration);
}

// One looping player per music clip, made the first time it is wanted.
Toolkit::AudioSource* GameSounds::Track(const std::string& clip) {
    // The child's name is the lookup key: a later request for the same clip finds the child made
    // here and reuses its source.
    const std::string name = "Music_" + clip;
    for (size_t i = 0; i < GetTransform().ChildCount(); ++i) {
        Engine::SceneObject& child = GetTransform().GetChild(i)->Object();
        if (child.Name() == name)
            if (auto* source = child.GetComponent<Toolkit::AudioSource>()) return source;
    }
    Engine::SceneObject* o = Object().GetScene().CreateObject(name, &Object());
    auto* source = o->AddComponent<Toolkit::AudioSource>();
    source->clip = clip;
    source->group = Engine::MixerGroup::Music;
    source->loop = true;
    return source;
}

GameSounds* AddGameSounds(Engine::Scene& scene, Engine::AssetDatabase& assets,
                          Engine::ComponentHandle<CoreController> core) {
    // The object is activated only after core has been assigned, because Start subscribes to the
    // run it finds there. A template without a GameSounds component raises an AssetError.
    Engine::SceneObject* sounds =
        Engine::Instantiate(assets.GetTemplate(kGameSoundsTemplate), scene, nullptr, false);
    auto* game = sounds->GetComponent<GameSounds>();
    if (!game)
        throw Engine::AssetError(std::string(kGameSoundsTemplate), "components", "the sounds need GameSounds");
    game->core = core;
    sounds->SetActive(true);
    return game;
}

} // namespace Wavecity
