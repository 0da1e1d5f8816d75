#pragma once
// A pickup that carries a buff; caught, the character's buffs handler starts it.
#include "engine/scene/Fields.h"
#include "gamecore/Pickup.h"

namespace Wavecity {

class BuffDef;

class BuffPickup : public Pickup {
    WAVECITY_COMPONENT(BuffPickup)
public:
    Engine::AssetRef<BuffDef> buff;

    BuffPickup() { type = PickupType::PT_BUFF; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

} // namespace Wavecity
