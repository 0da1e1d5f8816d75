#pragma once
// A sound effect as authored wherever one is needed (a hit, a pickup, a building): a clip, an
// optional player template and an optional mixer group.
//
//     struct Door : Engine::Component { Toolkit::SFX openSound; ... openSound.Play(&Object()); };
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Fields.h"

#include <optional>
#include <string>

namespace Engine {
class SceneObject;
}

namespace Toolkit {

class SFXInstance;

struct SFX {
    // Optional template of the player object (it carries an SFXInstance and an AudioSource).
    Engine::TemplateRef customPrefab;
    // The clip's name in the audio device ("" for none).
    std::string clip;
    // Authored as "Master", "Music" or "Effects"; empty keeps the player's own group.
    std::string group;

    // Plays the sound under `parent` (at its origin) and answers its player; null with neither
    // template nor clip, or with no parent to put the player under.
    SFXInstance* Play(Engine::SceneObject* parent) const;
    // The mixer group named by `group`, if it names one.
    std::optional<Engine::MixerGroup> Group() const;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("customPrefab", customPrefab);
        v.Field("clip", clip);
        v.Field("group", group);
    }
};

} // namespace Toolkit
