#pragma once
// The running buffs of the character: started by buff pickups, counted down on game time while the
// run plays, stopped when their time is out, and told to the listeners that apply their effects.
// The running list lives in the run's PendingBuffData, so what is still running at the end of a run
// resumes at the next run's start.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/IBuffListener.h"
#include "stats/PendingBuffData.h"

#include <memory>
#include <vector>

namespace Engine {
class Transform;
}

namespace Wavecity {

class BuffDef;

class BuffsHandler : public Engine::Component {
    WAVECITY_COMPONENT(BuffsHandler)
public:
    // (running entry, the pickup's transform or null)
    Engine::Event<PendingBuff&, Engine::Transform*> OnBuffStarted;
    Engine::Event<PendingBuff&, Engine::Transform*> OnBuffRestarted;
    Engine::Event<> OnPendingBuffsUpdated;

    // The run's record (kept, not copied), or a new empty one when none is given (shop preview).
    void Setup(std::shared_ptr<PendingBuffData> pendingData);
    // Start of play: times run, and every listener learns of the buffs already running.
    void Go();
    // A buff pickup was caught: a new buff starts, a running one restarts its full time.
    void StartBuff(const BuffDef& buff, Engine::Transform* pickup);
    void EndBuff(const PendingBuff& pending);
    // Ends every running buff, in list order.
    void ClearBuffs();

    // Listeners are called in registration order; registering twice is ignored. A listener
    // registered while times run learns at once of every running buff. A listener that is a
    // component is forgotten when it is destroyed.
    void RegisterListener(IBuffListener* listener);
    void UnRegisterListener(IBuffListener* listener);
    size_t ListenerCount() const;

    // Counting down and delivering starts; false until Go, switched off at death and at victory.
    bool UpdateTimes() const { return updateTimes; }
    void SetUpdateTimes(bool on) { updateTimes = on; }
    PendingBuffData* PendingData() const { return pendingData.get(); }
    // The running entry of a buff, or null.
    PendingBuff* FindPending(const BuffDef& buff) const;

protected:
    void Update() override;

private:
    struct Listener {
        IBuffListener* listener = nullptr;
        // Set when the listener is a component: calls stop once it is destroyed.
        Engine::ComponentHandle<Engine::Component> component;
        bool isComponent = false;
        bool Alive() const { return !isComponent || component.Get() != nullptr; }
    };
    template <typename F>
    void ForEachListener(F&& call);
    void StartForListeners(const BuffDef& buff);

    bool updateTimes = false;
    // Shared with whoever carries the buffs from run to run; a record of its own when set up without.
    std::shared_ptr<PendingBuffData> pendingData;
    std::vector<Listener> listeners;
    // Scratch list of one count-down pass.
    std::vector<PendingBuff> endedBuffs;
};

} // namespace Wavecity
