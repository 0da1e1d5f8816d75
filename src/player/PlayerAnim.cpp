/*
 * Turns the character's run state into animator parameters. At creation it declares missing
 * parameters and hooks the death, win, transition and special attack handlers, whose events become
 * triggers, a flag and a forced state. Each frame it then writes the last commanded velocity as
 * speeds. Everything goes through Anim(), so the same code drives the model's animator or the
 * component's own state.
 */
#include "player/PlayerAnim.h"

#include "engine/scene/Scene.h"
#include "gamecore/RunFeatures.h"
#include "gamecore/defs/PlayerDef.h"
#include "player/DeathHandler.h"
#include "player/Player.h"
#include "player/TransitionHandler.h"
#include "toolkit/features/ABFeatures.h"

namespace Wavecity {

void PlayerAnim::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("player", player);
    v.Field("animator", animator);
    v.Field("animTransitionInfinite", animTransitionInfinite);
}

// The handle is resolved on each call, so delayed callbacks also reach whichever animator is
// current at that moment.
Engine::Animator& PlayerAnim::Anim() {
    Engine::AnimatorComponent* a = animator.Get();
    return a ? a->State() : anim;
}

const Engine::Animator& PlayerAnim::Anim() const {
    const Engine::AnimatorComponent* a = animator.Get();
    return a ? a->State() : anim;
}

void PlayerAnim::Awake() {
    using Engine::AnimatorParamType;
    // This local reference hides the member of the same name and may refer to the component's
    // animator instead.
    Engine::Animator& anim = Anim();
    for (const char* name : {"MoveSpeed", "MoveSpeedForward", "MoveSpeedLateral", "SpecialRatio"})
        if (!anim.HasParameter(name)) anim.AddParameter(name, AnimatorParamType::Float);
    if (!anim.HasParameter("IsInTransition")) anim.AddParameter("IsInTransition", AnimatorParamType::Bool);
    for (const char* name : {"Die", "Revive", "Win", "SpecialAttack"})
        if (!anim.HasParameter(name)) anim.AddParameter(name, AnimatorParamType::Trigger);
    Subscribe();
}

void PlayerAnim::Subscribe() {
    // The flag is set only after a player is found, so handlers are never hooked twice and a call
    // without a player uses nothing up.
    if (subscribed) return;
    Player* p = player.Get();
    if (!p) return;
    subscribed = true;
    if (DeathHandler* death = p->deathHandler.Get()) {
        death->onDie.Subscribe(this, [this] { Anim().SetTrigger("Die"); });
        death->onRevive.Subscribe(this, [this] { Invoke([this] { Anim().SetTrigger("Revive"); }, 0.1f); });
    }
    if (WinHandler* win = p->winHandler.Get())
        win->onWin.Subscribe(this, [this] { Anim().SetTrigger("Win"); });
    if (TransitionHandler* transition = p->transitionHandler.Get()) {
        transition->onReachTransitionFirstStep.Subscribe(this, [this] {
            if (!RunFeatures::IsActive(Toolkit::ABFeatures::MAP_LEVEL_DESIGN))
                Anim().Play(animTransitionInfinite);
            Anim().SetBool("IsInTransition", true);
        });
        transition->onReachTransitionReachedFull.Subscribe(
            this, [this] { Anim().SetBool("IsInTransition", false); });
    }
    SubscribeSpecialAttack();
}

void PlayerAnim::OnSpecialAttack(float ratio) {
    // The ratio goes in before the trigger, so the motion it starts finds the value in place.
    Anim().SetFloat("SpecialRatio", ratio);
    Anim().SetTrigger("SpecialAttack");
}

void PlayerAnim::Start() {
    Player* p = player.Get();
    if (!p || p->PreviewType.empty()) return;
    // A preview type of "Shop" fires "Preview_Shop". The name is built at run time, so it is
    // declared here rather than in Awake.
    const std::string trigger = "Preview_" + p->PreviewType;
    Engine::Animator& anim = Anim();
    if (!anim.HasParameter(trigger)) anim.AddParameter(trigger, Engine::AnimatorParamType::Trigger);
    anim.SetTrigger(trigger);
}

void PlayerAnim::Update() {
    Player* p = player.Get();
    if (!p) return;
    const Engine::Vector3 v = p->LastMoveSpeed;
    const PlayerDef* def = p->GetPlayerDef();
    // Without a definition the maximum is 0, and the guards below write 0 instead of dividing by
    // it.
    const float maxMoveSpeed = def ? def->maxMoveSpeed : 0.0f;
    const Engine::Transform& t = p->GetTransform();
    Engine::Animator& anim = Anim();
    anim.SetFloat("MoveSpeed", v.Magnitude());
    // Signed share of top speed along the facing: with a maximum of 6, moving backwards at 3 gives
    // -0.5.
    anim.SetFloat("MoveSpeedForward",
                  maxMoveSpeed > 0 ? Engine::Vector3::Dot(t.Forward(), v) / maxMoveSpeed : 0.0f);
    anim.SetFloat("MoveSpeedLateral",
                  maxMoveSpeed > 0 ? Engine::Vector3::Dot(t.Right(), v) / maxMoveSpeed : 0.0f);
    // An animator component advances its own motions.
    if (!animator) anim.Update(GetTime().DeltaTime());
}

} // namespace Wavecity
