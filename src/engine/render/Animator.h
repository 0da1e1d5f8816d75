#pragma once
// The animation state of a model: named float, bool and trigger parameters that game code sets and
// that a model's motion reads, plus authored timed events ("at 0.3 s of 'Attack', call 'Hit'") that
// call back by name. There are no skeletal clips: motion is procedural (see ProceduralMotion.h),
// reading these parameters.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AnimatorParamType { Float, Bool, Trigger };

class Animator {
public:
    // Declares a parameter; parameters a model does not declare are missing, and setting one is
    // ignored (a menu asks whether "Show" exists before animating with it).
    void AddParameter(std::string name, AnimatorParamType type, float defaultValue = 0);
    bool HasParameter(std::string_view name) const;
    bool HasParameter(std::string_view name, AnimatorParamType type) const;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Reads and clears a trigger: the motion that reacts to it calls this once.
    bool ConsumeTrigger(std::string_view name);

    // Timed events of a named motion. Playing a motion resets its clock; Update advances it and
    // calls the handler once for each event whose time is crossed, in time order.
    void AddEvent(std::string motion, float time, std::string eventName);
    void Play(std::string_view motion);
    void Stop();
    void Update(float deltaTime);
    const std::string& CurrentMotion() const { return current; }
    float MotionTime() const { return motionTime; }
    float speed = 1;
    std::function<void(const std::string& eventName)> onEvent;

private:
    struct Param {
        std::string name;
        AnimatorParamType type;
        float value;
    };
    struct Event {
        std::string motion;
        float time;
        std::string name;
    };
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    std::vector<Param> params;
    std::vector<Event> events;
    std::string current;
    float motionTime = 0;
    uint32_t plays = 0; // counts Play and Stop, so an event handler's own Play is noticed
};

} // namespace Engine
