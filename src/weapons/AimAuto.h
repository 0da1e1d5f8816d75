#pragma once
// Connects one weapon's aim to the character's enemy finder: it looks up an enemy from its aim centre
// and answers the flat rotation looking at it.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

namespace Wavecity {

class AI;
class AimHelper;

class AimAuto : public CoreBehaviour {
    WAVECITY_COMPONENT(AimAuto)
public:
    // Where enemies are searched from.
    Engine::ObjectHandle aimCenter;
    Engine::ComponentHandle<AimHelper> aimHelper;

    Engine::Quaternion ApplyAimNearest(const Engine::Quaternion& currentRotation, float maxDist,
                                       bool& targetFound, AI*& nearest);
    Engine::Quaternion ApplyAimRandom(const Engine::Quaternion& currentRotation, float maxDist,
                                      bool& targetFound, AI*& nearest);
    // The flat look rotation from this object to `ai`, or `currentRotation` without one.
    Engine::Quaternion ApplyAim(const Engine::Quaternion& currentRotation, bool& targetFound, AI* ai);

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Vector3 CenterPosition() const;
};

} // namespace Wavecity
