#pragma once
// What applies a buff's effect: the character, the pickups registry and each pet.
namespace Wavecity {

class BuffDef;

class IBuffListener {
public:
    virtual void StartBuff(const BuffDef& buff) = 0;
    virtual void StopBuff(const BuffDef& buff) = 0;

protected:
    ~IBuffListener() = default;
};

} // namespace Wavecity
