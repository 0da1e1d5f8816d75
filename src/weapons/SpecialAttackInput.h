#pragma once
// Lets the player release the charged special attack: the primary action (Space, Enter or the
// gamepad's A) or the HUD's button (which calls Release). Charging runs while the run is being
// played: the handler asks IsRunPlaying each frame.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class InputState;
}

namespace Wavecity {

class RunState;
class SpecialAttackHandler;

class SpecialAttackInput : public Engine::Component {
    WAVECITY_COMPONENT(SpecialAttackInput)
public:
    // The handler; the first one on this object or below when empty.
    Engine::ComponentHandle<SpecialAttackHandler> handler;

    // Not owned; when unset the character's input controller's input is read.
    void SetInput(const Engine::InputState* in) { input = in; }
    // Releases the attack when it is charged and the run is being played; true when it did.
    bool Release();
    // The same, for a button's click.
    void ReleaseFromButton() { Release(); }
    // The run is being played (always true in a scene without a run).
    bool IsRunPlaying() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    const Engine::InputState* ResolveInput() const;
    const Engine::InputState* input = nullptr;
    // The run of this scene, looked up at wake-up; none in a scene without a run.
    Engine::ComponentHandle<RunState> run;
};

} // namespace Wavecity
