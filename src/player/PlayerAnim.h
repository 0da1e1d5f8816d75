#pragma once
// The character's animation parameters: move speeds each frame, and triggers for death, revive,
// victory, the special attack and section transitions. The model's motion reads them.
#include "engine/render/Animator.h"
#include "engine/render/AnimatorComponent.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

#include <string>

namespace Wavecity {

class Player;

class PlayerAnim : public CoreBehaviour {
    WAVECITY_COMPONENT(PlayerAnim)
public:
    Engine::ComponentHandle<Player> player;
    // The model's animator; without one the component keeps an animation state of its own. The
    // parameters it sets are declared at creation when the animator lacks them.
    Engine::ComponentHandle<Engine::AnimatorComponent> animator;
    Engine::Animator anim;
    // State played when a section transition starts.
    std::string animTransitionInfinite = "TransitionInfinite";

    Engine::Animator& Anim();
    const Engine::Animator& Anim() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Subscribe();
    void OnSpecialAttack(float ratio);
    // The special attack's event (PlayerLinks.cpp).
    void SubscribeSpecialAttack();
    bool subscribed = false;
};

} // namespace Wavecity
