#pragma once
// The marker of a pooled template, and of each of its copies: which pool owns the copy and whether it
// is handed out. A template without it is created and destroyed like any object.
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Toolkit {

class PooledObjectListener;

class PooledObject : public Engine::Component {
    WAVECITY_COMPONENT(PooledObject)
public:
    static constexpr int NoPool = -1;

    // The pool that owns this copy; NoPool for templates and copies being discarded.
    int poolId = NoPool;
    // Handed out (true) or resting in its pool (false).
    bool used = true;

    int PoolId() const { return poolId; }
    bool Used() const { return used; }
    // Counts every hand-out, so that a delayed release can tell whether the copy it was asked to give
    // back is still in the same use.
    uint32_t UseSerial() const { return useSerial; }

    // Marks the copy handed out and resets it: OnReset on every listener in its tree.
    void Use();
    // Marks the copy resting: OnRelease on every listener in its tree.
    void Release();
    void AddToPool(int id) { poolId = id; }
    void RemoveFromPool() { poolId = NoPool; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnDestroy() override;

private:
    friend class PoolsManager;
    void CollectListeners();

    uint32_t useSerial = 0;
    int usedIndex = -1; // place in its pool's list of handed-out copies; -1 when not there
    // Kept from use to use so that a steady pool allocates nothing; not a field, so a copy starts
    // with an empty one.
    std::vector<PooledObjectListener*> listeners;
};

} // namespace Toolkit
