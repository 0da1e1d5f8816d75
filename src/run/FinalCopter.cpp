/*
 * Flies the vehicle in two legs inside a coroutine: to the catch point, then, after the callback,
 * to an exit point with the character carried below it. Steps are scaled by frame time. The
 * character is held as a handle and looked up again after waiting, because it may be gone by then.
 */
#include "run/FinalCopter.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

namespace {
// Compared with squared distances, so it means 0.00001 units.
constexpr float kArrived = 1e-10f;
}

Engine::Routine FinalCopter::MainRoutine(Engine::ObjectHandle player, std::function<void()> onCatch) {
    Engine::Transform& self = GetTransform();
    Engine::SceneObject* character = player.Get();
    if (!character) co_return;
    self.SetPosition(character->GetTransform().Position() + preDelta);
    // Fixed once, so the approach does not follow a character that moves.
    const Engine::Vector3 inTarget = character->GetTransform().Position() + catchDelta;

    while (Engine::Vector3::SqrDistance(self.Position(), inTarget) >= kArrived) {
        self.SetPosition(
            Engine::Vector3::MoveTowards(self.Position(), inTarget, moveInSpeed * GetTime().DeltaTime()));
        co_await Engine::EndOfFrame();
    }

    if (onCatch) onCatch();
    character = player.Get();
    if (!character) co_return;
    const Engine::Vector3 outTarget = character->GetTransform().Position() + postDelta;
    const Engine::Quaternion targetRotation =
        Engine::Quaternion::LookRotation(Engine::Vector3::Back(), Engine::Vector3::Up());

    while (Engine::Vector3::SqrDistance(self.Position(), outTarget) >= kArrived) {
        const float step = moveOutSpeed * GetTime().DeltaTime();
        const Engine::Vector3 p = self.Position();
        // Each axis moves on its own: with the default values a climb of 17 ends after 1.7 s,
        // while the 40 forward take 4 s.
        self.SetPosition({Engine::Mathf::MoveTowards(p.x, outTarget.x, step),
                          Engine::Mathf::MoveTowards(p.y, outTarget.y, step),
                          Engine::Mathf::MoveTowards(p.z, outTarget.z, step)});
        // Without the character the vehicle still completes its flight.
        if (Engine::SceneObject* c = player.Get()) {
            Engine::Transform& t = c->GetTransform();
            t.SetPosition(self.Position() - catchDelta);
            t.SetRotation(Engine::Quaternion::RotateTowards(t.Rotation(), targetRotation,
                                                            360.0f * GetTime().DeltaTime()));
        }
        co_await Engine::EndOfFrame();
    }
}

void FinalCopter::VisitFields(Engine::FieldVisitor& v) {
    v.Field("preDelta", preDelta);
    v.Field("catchDelta", catchDelta);
    v.Field("postDelta", postDelta);
    v.Field("moveInSpeed", moveInSpeed);
    v.Field("moveOutSpeed", moveOutSpeed);
}

std::string FinalCopter::SpeedProblem() const {
    // Written as a negation so that NaN is refused too. At speed 0 the flight loop would not reach
    // its target.
    if (!(moveInSpeed > 0)) return "moveInSpeed must be positive";
    if (!(moveOutSpeed > 0)) return "moveOutSpeed must be positive";
    return {};
}

} // namespace Wavecity
