#pragma once
// What the run and the menus sound like, beyond the sounds templates carry themselves (hits, boss
// warnings and strikes, kills, the shot loop): pickups (experience gems rise note after note while
// they keep coming), the character's level-ups, hurts and special attack, the end of a run, the
// interface's clicks, and the music: one track per world while a run is played, the menu's track
// otherwise, cross-faded on real time so that a paused game still changes tracks.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/audio/SFX.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AssetDatabase;
class Scene;
} // namespace Engine

namespace Toolkit {
class AudioSource;
}

namespace Wavecity {

class CoreController;
class Pickup;

class GameSounds : public Engine::Component {
    WAVECITY_COMPONENT(GameSounds)
public:
    // The run whose moments are heard (set by the game).
    Engine::ComponentHandle<CoreController> core;

    Toolkit::SFX xpSfx, coinSfx, buffSfx, pickupSfx, levelUpSfx, hurtSfx, specialAttackSfx, winSfx, loseSfx,
        clickSfx;
    // Within this many real seconds a pickup sound of the same kind is not played again (a magnet
    // pulls dozens of gems at once).
    float pickupMinDelay = 0.04f;
    // Gems caught within this many seconds of each other step up the scale.
    float xpChainDelay = 0.5f;

    // Music clips: one per world (the last serves worlds beyond the list) and the menus'.
    std::vector<std::string> worldMusic;
    std::string menuMusic;
    float musicFadeDuration = 1.5f;

    // The music clip for now: the world's while a run is under way, the menu's otherwise.
    std::string WantedMusic() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPickup(const Pickup& pickup);
    void FollowCharacter();
    void Play(const Toolkit::SFX& sfx);
    Toolkit::AudioSource* Track(const std::string& clip);

    std::string playingMusic;
    int clickListener = 0;
    double lastXp = -1e9, lastCoin = -1e9, lastOther = -1e9;
    int xpChain = 0;
};

inline constexpr std::string_view kGameSoundsTemplate = "audio/game_sounds";

// The game's sounds from their template (with the scene's kill sounds), listening to `core`.
GameSounds* AddGameSounds(Engine::Scene& scene, Engine::AssetDatabase& assets,
                          Engine::ComponentHandle<CoreController> core);

} // namespace Wavecity
