#pragma once
// A body that a special attack wave collects when it sweeps over it (an end-of-game coin bundle):
// its component implements this, and the wave's reward action calls it.
namespace Wavecity {

class IWaveCollectable {
public:
    virtual void CollectByWave() = 0;

protected:
    ~IWaveCollectable() = default;
};

} // namespace Wavecity
