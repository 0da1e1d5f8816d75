#pragma once
// The character's non-arm weapons: every such weapon item adds one more holder below this container.
// Holders are never removed during a run.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <memory>
#include <vector>

namespace Wavecity {

class StatsHandler;
class WeaponHandlerSimple;

class WeaponsContainerSimple : public Engine::Component {
    WAVECITY_COMPONENT(WeaponsContainerSimple)
public:
    std::vector<Engine::ComponentHandle<WeaponHandlerSimple>> AllHandlers;
    float damagesRatio = 1;

    // A new holder "WeaponHandler_<template name>" under the container, set up with the weapon.
    WeaponHandlerSimple* AddWeapon(Engine::TemplateRef weapon, std::shared_ptr<StatsHandler> statsHandler);
    void SetShooting(bool shooting);
    // The damage buff's multiplier for every weapon held, now and added later.
    void SetDamagesRatio(float ratio);
    void UpdateMove(const Engine::Vector3& move);

    // Holders belong to the running game.
};

} // namespace Wavecity
