#pragma once
// What a component of a pooled object hears when its object is given back to its pool (OnRelease) and
// when it is taken again (OnReset): per-use state is reset in OnReset, never in Awake or Start, which
// run only once per copy.
namespace Toolkit {

class PooledObjectListener {
public:
    virtual void OnRelease() = 0;
    virtual void OnReset() = 0;

protected:
    ~PooledObjectListener() = default;
};

} // namespace Toolkit
