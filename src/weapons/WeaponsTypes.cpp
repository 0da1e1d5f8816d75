/*
 * Hands the weapon code's types and callable methods to the engine registries.
 * RegisterWeaponsTypes puts scene components in one registry and definitions in another, while
 * RegisterWeaponsMethods ties names to member functions. Both are plain lists that keep no state
 * of their own, so a new type or method needs its own line here.
 */
#include "weapons/WeaponsTypes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"
#include "weapons/AimAuto.h"
#include "weapons/AimHelper.h"
#include "weapons/DamagesZone.h"
#include "weapons/Explosion.h"
#include "weapons/Pet.h"
#include "weapons/PetDef.h"
#include "weapons/PetSpawner.h"
#include "weapons/ProjectileCurve.h"
#include "weapons/ProjectileExplosive.h"
#include "weapons/ProjectileHitDamages.h"
#include "weapons/ProjectileHitFreeze.h"
#include "weapons/ProjectileLauncher.h"
#include "weapons/ProjectileLoop.h"
#include "weapons/ProjectileOrbiting.h"
#include "weapons/ProjectileSpawner.h"
#include "weapons/ProjectileSpecialAttack.h"
#include "weapons/ProjectileStraight.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/SpecialAttackInput.h"
#include "weapons/SpecialAttackSpawned.h"
#include "weapons/SpecialWave.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAim.h"
#include "weapons/WeaponConstantOrbitingProjectiles.h"
#include "weapons/WeaponConstraints.h"
#include "weapons/WeaponDef.h"
#include "weapons/WeaponHandlerArms.h"
#include "weapons/WeaponHandlerSimple.h"
#include "weapons/WeaponMultiHandler.h"
#include "weapons/WeaponPets.h"
#include "weapons/WeaponsContainerSimple.h"

namespace Wavecity {

void RegisterWeaponsTypes(Engine::ComponentRegistry& components, Engine::AssetRegistry& assets) {
    // aiming
    components.Register<AimHelper>();
    components.Register<AimAuto>();
    components.Register<WeaponAim>();
    // weapons and their holders
    components.Register<Weapon>();
    components.Register<WeaponConstantOrbitingProjectiles>();
    // WeaponPets derives from Weapon yet has its own entry: Register takes one concrete type, and
    // the base's entry does not stand for the derived one.
    components.Register<WeaponPets>();
    // WeaponsContainerSimple::AddWeapon also creates this type directly in code.
    components.Register<WeaponHandlerSimple>();
    components.Register<WeaponHandlerArms>();
    components.Register<WeaponMultiHandler>();
    components.Register<WeaponsContainerSimple>();
    // WeaponHandlerArms refers to one constraint of each type, in positionContraint and
    // weaponRotationConstraint.
    components.Register<PositionConstraint>();
    components.Register<RotationConstraint>();
    // projectiles
    components.Register<ProjectileLauncher>();
    components.Register<ProjectileStraight>();
    components.Register<ProjectileCurve>();
    components.Register<ProjectileLoop>();
    components.Register<ProjectileOrbiting>();
    components.Register<ProjectileHitDamages>();
    components.Register<ProjectileHitFreeze>();
    components.Register<ProjectileExplosive>();
    components.Register<ProjectileSpawner>();
    components.Register<ProjectileSpecialAttack>();
    // pets
    components.Register<Pet>();
    components.Register<PetSpawner>();
    // special attack and area damage
    components.Register<SpecialAttackHandler>();
    components.Register<SpecialAttackInput>();
    components.Register<SpecialWave>();
    components.Register<SpecialAttackSpawned>();
    components.Register<DamagesZone>();
    components.Register<Explosion>();

    // These are definitions rather than components, so they go to the asset registry.
    assets.Register<WeaponDef>();
    assets.Register<PetDef>();
    assets.Register<SpecialAttackDef>();
}

void RegisterWeaponsMethods(Engine::MethodRegistry& methods) {
    methods.Register("TryAttack", &SpecialAttackHandler::TryAttack);
    // The string is the name wired data uses, and it may differ from the C++ name, as here.
    // Renaming the function leaves such data alone, while changing the string breaks data that
    // holds it.
    methods.Register("ReleaseSpecialAttack", &SpecialAttackInput::ReleaseFromButton);
    methods.Register("Explode", &Explosion::Explode);
    // Acts on the pets of the one weapon it is called on and passes over those already gone.
    methods.Register("ComeBack", &WeaponPets::ComeBack);
}

} // namespace Wavecity
