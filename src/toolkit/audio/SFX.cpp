/*
 * Turns an authored sound effect into a player object under a parent: from the template if there
 * is one, otherwise from a bare object. The authored clip and group are then applied, the object
 * is switched on and its AudioSource is started. SFXInstance later removes the object.
 */
#include "toolkit/audio/SFX.h"

#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/audio/SFXInstance.h"

namespace Toolkit {

// The match is exact: "music" names no group, and Play then leaves the source's own group alone.
std::optional<Engine::MixerGroup> SFX::Group() const {
    if (group == "Master") return Engine::MixerGroup::Master;
    if (group == "Music") return Engine::MixerGroup::Music;
    if (group == "Effects") return Engine::MixerGroup::Effects;
    return std::nullopt;
}

SFXInstance* SFX::Play(Engine::SceneObject* parent) const {
    if (!customPrefab && clip.empty()) return nullptr;
    if (!parent) return nullptr;
    Engine::SceneObject* player = nullptr;
    if (customPrefab) {
        player = Engine::Instantiate(*customPrefab, parent->GetScene(), parent, Engine::Vector3::Zero(),
                                     Engine::Quaternion::Identity(), false);
    } else {
        player = parent->GetScene().CreateObject("SFX", parent, false);
        player->AddComponent<AudioSource>();
        player->AddComponent<SFXInstance>();
    }
    AudioSource* source = player->GetComponent<AudioSource>();
    if (!source) source = player->AddComponent<AudioSource>();
    SFXInstance* instance = player->GetComponent<SFXInstance>();
    if (!instance) instance = player->AddComponent<SFXInstance>();
    // An empty clip keeps the one the template carries.
    if (!clip.empty()) source->clip = clip;
    if (auto g = Group()) source->group = *g;
    player->SetName(clip.empty() ? "SFX_noclip" : "SFX_" + clip);
    player->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    // Switched on only after clip and group are set, so a source with playOnEnable starts with the
    // right ones.
    player->SetActive(true);
    // Started at once, because SFXInstance::Update destroys a player whose source is silent.
    // Without an audio device that happens at its next update.
    source->Play();
    return instance;
}

} // namespace Toolkit
