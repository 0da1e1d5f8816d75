#pragma once
// A state of the run's state machine; it also says who receives the player's input while current.
#include "toolkit/statemachine/StateMachine.h"

#include <functional>
#include <string>

namespace Wavecity {

class IInputsListener; // player/ : who takes the joystick

class GameStateType : public Toolkit::StateBase<GameStateType> {
public:
    explicit GameStateType(std::string name = {}) : Name(std::move(name)) {}

    // Optional: who receives the player's input while this state is current.
    std::function<IInputsListener*()> getInputsListenerFunc;
    // For logs and debug panels ("GS_STARTED").
    std::string Name;
};

using GameStateMachine = Toolkit::FiniteStateMachine<GameStateType>;

} // namespace Wavecity
