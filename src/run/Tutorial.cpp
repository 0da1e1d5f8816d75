/*
 * Runs the tutorial as a chain of steps, each with its own instruction panel. TutorialHandler
 * holds the progress in one-way flags and tells TutorialListener which panel to show.
 * StartAimInstructions releases the waiting enemies, Update moves on once their group has no
 * children, StartWaitForSpecialAttack waits for the special attack, and ValidateSpecialAttack ends
 * the tutorial by destroying the handler's object. TutorialTrigger raises its action when the
 * character enters, and TutorialEnemies holds the group to clear. Setup has to run before the
 * steps, as it finds the controller and the listener they use.
 */
#include "run/Tutorial.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "engine/core/Log.h"
#include "engine/input/InputActions.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "player/Player.h"
#include "run/CoreController.h"
#include "stats/UpgradableStat.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/AimHelper.h"
#include "weapons/SpecialAttackHandler.h"

namespace Wavecity {

// ---- listener

void TutorialListener::VisitFields(Engine::FieldVisitor& v) {
    v.Field("walkInstructions", walkInstructions);
    v.Field("fireInstructions", fireInstructions);
    v.Field("moveToSpecialAttack", moveToSpecialAttack);
    v.Field("specialInstructions", specialInstructions);
    v.Field("endInstructions", endInstructions);
}

// Hides all five panels; a handle that is empty or whose panel is gone is skipped.
void TutorialListener::Setup() {
    for (Engine::ObjectHandle* h :
         {&walkInstructions, &fireInstructions, &moveToSpecialAttack, &specialInstructions, &endInstructions})
        if (Engine::SceneObject* panel = h->Get()) panel->SetActive(false);
}

// The walk panel stands for the whole set: once it is gone the listener removes its own object,
// whichever panel was asked for. Otherwise the others are hidden first, so one panel at most is
// left showing, and a null panel leaves none.
void TutorialListener::EnableInstruction(Engine::SceneObject* panel) {
    if (!walkInstructions.Get()) {
        Object().Destroy();
        return;
    }
    Setup();
    if (panel) panel->SetActive(true);
}

void TutorialListener::Start() {
    EnableInstruction(walkInstructions.Get());
}

// ---- instruction texts

std::string TutorialInstruction::KeyFor(Engine::InputDevice device) const {
    return Engine::DeviceTextKey(textKey, device);
}

// Clears the shared pointer only if it still names this instruction, so one disabled late does not
// wipe out its successor.
void TutorialInstruction::OnDisable() {
    if (shown == this) shown = nullptr;
}

// Covers destruction with the pointer still set, which would leave it dangling.
TutorialInstruction::~TutorialInstruction() {
    if (shown == this) shown = nullptr;
}

// ---- handler

void TutorialHandler::VisitFields(Engine::FieldVisitor& v) {
    v.Field("aiSpawnerToKillToAdvanceToSpecial", aiSpawnerToKillToAdvanceToSpecial);
    v.Field("setupOnStart", setupOnStart);
}

// With setupOnStart off, the owner has to call Setup itself.
void TutorialHandler::Start() {
    if (!setupOnStart) return;
    Setup(GetScene().FindComponent<CoreController>());
}

void TutorialHandler::Setup(CoreController* controller) {
    core = Engine::ComponentHandle<CoreController>(controller);
    // Each score doubles as a check that the listener still exists; when it has gone, the handler
    // goes too.
    if (controller)
        controller->onScore.Subscribe(this, [this](int32_t, Engine::SceneObject*, CoreController::ScoreType) {
            TutorialListener* l = listener.Get();
            if (!l || l->IsDestroying()) Object().Destroy();
        });
    listener = Engine::ComponentHandle<TutorialListener>(GetComponentInChildren<TutorialListener>(true));
}

void TutorialHandler::Update() {
    TutorialListener* l = listener.Get();
    if (!l) {
        Engine::Log::Info("initializing..");
        return;
    }
    // The flag lets this step happen once, since an emptied group would otherwise match on every
    // frame. A group that never had children passes at the first check.
    if (!movingToSpecialAttack) {
        Engine::SceneObject* group = aiSpawnerToKillToAdvanceToSpecial.Get();
        if (group && group->GetTransform().ChildCount() == 0) {
            SetAimFinding(false);
            movingToSpecialAttack = true;
            l->MoveToSpecialAttack();
        }
    }
}

void TutorialHandler::StartAimInstructions() {
    // Later calls do nothing, so a trigger entered twice does not restart the step.
    if (hasNotifiedStartFire) return;
    hasNotifiedStartFire = true;
    if (TutorialListener* l = listener.Get()) l->DidStartFire();
    // The group to clear comes out now, with the weapons firing at it.
    if (Engine::SceneObject* group = aiSpawnerToKillToAdvanceToSpecial.Get())
        if (auto* enemies = group->GetComponent<TutorialEnemies>())
            if (CoreController* run = core.Get()) enemies->Release(*run);
}

void TutorialHandler::StartWaitForSpecialAttack() {
    if (specialSubscribed) return;
    specialSubscribed = true;
    // An attack raised before waitingSpecialAttack is set below would be ignored by
    // ValidateSpecialAttack.
    SubscribeSpecialAttack();
    SetAimFinding(false);
    if (CoreController* c = core.Get()) c->SetFireModeMax(true);
    if (TutorialListener* l = listener.Get()) l->WaitForSpecial();
    waitingSpecialAttack = true;
}

void TutorialHandler::ValidateSpecialAttack(float /*ratio*/) {
    if (!listener.Get()) {
        Object().Destroy();
        return;
    }
    // Only the first special attack after the wait began counts.
    if (!waitingSpecialAttack) return;
    waitingSpecialAttack = false;
    ResumeEnemies();
    // This runs from inside the event being unsubscribed from, so onSpecialAttack has to allow
    // removal during a raise.
    UnsubscribeSpecialAttack();
    SetAimFinding(true);
    if (CoreController* c = core.Get()) c->SetFireModeMax(false);
    if (TutorialListener* l = listener.Get()) l->GoToEnd();
    Object().Destroy();
}

// ---- enemies

void TutorialEnemies::Awake() {
    // The copies are made as children of this object, which is what the handler's Update counts.
    if (!prefab) return;
    for (const Engine::Vector3& p : positions)
        Toolkit::PoolsManager::InstantiatePrefab(prefab, &Object(), p);
}

void TutorialEnemies::Release(CoreController& run) {
    if (released) return;
    released = true;
    // Each copy becomes an enemy of the run, as the spawner's are: it goes for the character, moves,
    // attacks, and its kill gives experience and charges the special attack.
    Player* character = run.CurrentPlayer.Get();
    // Gathered before any is set up, so changes to the child list during the second loop cannot
    // disturb the walk over it. Children without an AI are left out.
    std::vector<AI*> copies;
    for (Engine::Transform* child : GetTransform().Children())
        if (AI* ai = child->Object().GetComponent<AI>()) copies.push_back(ai);
    for (AI* ai : copies) {
        ai->Setup();
        ai->SetTarget(character);
        ai->SetCanMove(true);
        run.RegisterAiToKill(ai);
    }
}

// ---- trigger

void TutorialTrigger::OnTriggerEnter(Engine::Collider& other) {
    OnEnter(other.Object());
}

// Searches up the parents, so a collider on a part of the character counts as the character.
bool TutorialTrigger::IsPlayerObject(const Engine::SceneObject& other) {
    return other.GetComponentInParent<Player>(true) != nullptr;
}

void TutorialTrigger::OnEnter(Engine::SceneObject& other) {
    if (IsPlayerObject(other)) action.Raise();
}

void TutorialHandler::ResumeEnemies() {
    if (AIManager* manager = AIManager::Instance()) manager->CanUpdate = true;
}

// Does nothing when the run, its character or the AimHelper is missing.
void TutorialHandler::SetAimFinding(bool on) {
    CoreController* c = core.Get();
    Engine::SceneObject* character = c ? c->CurrentPlayerObject() : nullptr;
    if (AimHelper* aim = character ? character->GetComponentInChildren<AimHelper>(true) : nullptr)
        aim->SetFindTarget(on);
}

namespace {
// Looked up afresh at each call, so it gives the special attack of the character current at that
// moment, or null.
SpecialAttackHandler* SpecialOfRun(CoreController* c) {
    Player* p = c ? c->CurrentPlayer.Get() : nullptr;
    return p ? p->specialAttackController.Get() : nullptr;
}
} // namespace

void TutorialHandler::SubscribeSpecialAttack() {
    if (SpecialAttackHandler* special = SpecialOfRun(core.Get()))
        special->onSpecialAttack.Subscribe(this, [this](float ratio) { ValidateSpecialAttack(ratio); });
}

void TutorialHandler::UnsubscribeSpecialAttack() {
    if (SpecialAttackHandler* special = SpecialOfRun(core.Get())) special->onSpecialAttack.Unsubscribe(this);
}

} // namespace Wavecity
