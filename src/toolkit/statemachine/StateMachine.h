#pragma once
// The generic state machine of the game: states carry optional start, per-frame and leave callbacks
// and an optional timed move to a next state. Durations are read from a clock the owner supplies
// (the run passes its scaled game time, so a paused game stays in its state).
#include <functional>

namespace Toolkit {

template <typename T>
class StateBase {
public:
    using Action = std::function<void()>;

    float MaxDuration = 0;
    T* NextState = nullptr; // no timed move when empty
    Action startAction;
    Action updateAction;
    Action leaveAction;

    void SetAutoTransition(T* nextState, float duration) {
        MaxDuration = duration;
        NextState = nextState;
    }
    void Enter() {
        if (startAction) startAction();
    }
    void Update() {
        if (updateAction) updateAction();
    }
    void Leave() {
        if (leaveAction) leaveAction();
    }
};

template <typename T>
class FiniteStateMachine {
public:
    using Clock = std::function<float()>;

    explicit FiniteStateMachine(Clock gameTime) : now(std::move(gameTime)) {}

    T* CurrentState() const { return currentState; }
    void SetCurrentState(T* state) { SetState(state); }
    float CurrentStateStartTime() const { return currentStateStartTime; }

    // Leaves the current state and enters `state`; setting the current state again re-enters it.
    void SetState(T* state) {
        if (!state) return;
        if (currentState) currentState->Leave();
        currentStateStartTime = now();
        currentState = state;
        state->Enter();
    }

    // Once per frame: the current state's update, then its timed move when it is due.
    void Update() {
        if (!currentState) return;
        currentState->Update();
        T* state = currentState; // the update may have changed it
        if (state->NextState && state->MaxDuration <= GetCurrentStateDuration()) SetState(state->NextState);
    }

    float GetCurrentStateDuration() const { return now() - currentStateStartTime; }

private:
    Clock now;
    T* currentState = nullptr;
    float currentStateStartTime = 0;
};

} // namespace Toolkit
