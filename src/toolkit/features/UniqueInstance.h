#pragma once
// The base of managers that exist once (feature switches, pools, localization, ...): the first one to
// wake registers itself and is reached through T::Instance(); a second one, while the first lives,
// is reported and left unregistered (it keeps working for whoever holds it). A destroyed instance
// counts as absent, so the next one to wake takes its place.
//
//     class PoolsManager : public Toolkit::UniqueInstance<PoolsManager> {
//         WAVECITY_COMPONENT(PoolsManager)
//     protected:
//         void AwakeInstance() override { ... }   // instead of Awake
//     };
#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace Toolkit {

template <typename T>
class UniqueInstance : public Engine::Component {
public:
    // The registered instance, or null when none woke or it has been destroyed.
    static T* Instance() { return static_cast<T*>(instance); }

protected:
    UniqueInstance() = default;
    ~UniqueInstance() override {
        if (instance == this) instance = nullptr;
    }

    // Called at wake-up, registered or not; managers put their set-up here.
    virtual void AwakeInstance() {}

    void Awake() final {
        if (instance)
            Engine::Log::WarningIn(Name(), "There is more than one instance of type {}", TypeName());
        else
            instance = this;
        AwakeInstance();
    }

private:
    // One slot per concrete T. A plain pointer is safe here: it is cleared when its component goes.
    inline static UniqueInstance* instance = nullptr;
};

} // namespace Toolkit
