#include "toolkit/pooling/PooledObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "toolkit/pooling/PooledObjectListener.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Toolkit {

void PooledObject::VisitFields(Engine::FieldVisitor& v) {
    v.Field("poolId", poolId);
    v.Field("used", used);
}

void PooledObject::CollectListeners() {
    // Switched-off parts of the copy reset too: they may be switched on later in this use.
    Object().GetComponentsInChildren(listeners, true);
}

void PooledObject::Use() {
    used = true;
    ++useSerial;
    CollectListeners();
    // A listener may take or release other copies (a spawner refilling itself), so the list is
    // walked by index and left alone until the walk ends.
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->OnReset();
}

void PooledObject::Release() {
    used = false;
    CollectListeners();
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->OnRelease();
}

void PooledObject::OnDestroy() {
    if (poolId == NoPool) return;
    PoolsManager* manager = PoolsManager::Instance();
    // The manager going (with the whole scene, say) is the normal end of every copy.
    if (!manager || manager->IsDestroying() || &manager->GetScene() != &GetScene()) return;
    Engine::Log::WarningIn(Name(),
                           "Pooled object {}destroyed whereas not ready. You should not destroy a pooled , "
                           "but use the PoolsManager",
                           Name());
    manager->Forget(*this);
}

} // namespace Toolkit
