/*
 * Runs the buff handler in a small simulated world: the tests start buffs by hand, advance time in
 * frames and compare the start and stop notices that listeners wrote to a log. The running buffs
 * and their remaining times sit in a record the handler shares with its owner, so a test can read
 * or shorten a time from outside. Setup hands over the record, and Go then sets the times in
 * motion and announces buffs already in it.
 */
#include "support/PickupsWorld.h"

#include <gmock/gmock.h>

namespace {

using namespace Wavecity;
using PickupsTest::PickupsWorld;

// Records what it is told, as "+name" and "-name".
struct Recorder : IBuffListener {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>& l) : log(&l) {}
    void StartBuff(const BuffDef& b) override { log->push_back("+" + b.AssetName()); }
    void StopBuff(const BuffDef& b) override { log->push_back("-" + b.AssetName()); }
};

// A listener that lives on a scene object, as a pet does.
class RecorderComponent : public Engine::Component, public IBuffListener {
    WAVECITY_COMPONENT(RecorderComponent)
public:
    // Null until the test sets it. That has to happen before RegisterListener, because registering
    // can call StartBuff at once and StartBuff dereferences this pointer.
    std::vector<std::string>* log = nullptr;
    void StartBuff(const BuffDef& b) override { log->push_back("pet+" + b.AssetName()); }
    void StopBuff(const BuffDef& b) override { log->push_back("pet-" + b.AssetName()); }
};

// Frames per simulated second; Tick takes a number of frames, so 4 * kFps is four seconds.
constexpr int kFps = 60;

TEST(Buffs, PickingTheSameBuffAgainRestartsItsFullTime) {
    PickupsWorld w;
    w.SetupRun();
    std::vector<std::string> log;
    Recorder r(log);
    w.buffs->RegisterListener(&r);
    int restarts = 0, updates = 0;
    w.buffs->OnBuffRestarted.Subscribe(w.buffs, [&](PendingBuff&, Engine::Transform*) { ++restarts; });
    w.buffs->OnPendingBuffsUpdated.Subscribe(w.buffs, [&] { ++updates; });
    const BuffDef& speed = w.Buff("buffs/speed");
    w.buffs->Go();
    w.buffs->StartBuff(speed, nullptr);
    w.Tick(4 * kFps);
    // Restarted 4 s into a 10 s buff: the time goes back to 10 rather than up to 16, which puts
    // the end at 14 s.
    w.buffs->StartBuff(speed, nullptr);
    EXPECT_EQ(restarts, 1);
    EXPECT_FLOAT_EQ(w.buffs->FindPending(speed)->remaingTime, 10);
    // 598 of the 600 frames, then 3 more below. Stopping two frames short and going one past keeps
    // the rounding of many small subtractions from deciding the result.
    w.Tick(10 * kFps - 2);
    EXPECT_NE(w.buffs->FindPending(speed), nullptr) << "still running just before 14 s";
    w.Tick(3);
    EXPECT_EQ(w.buffs->FindPending(speed), nullptr);
    EXPECT_THAT(log, ::testing::ElementsAre("+speed", "-speed")) << "started once, stopped once";
    // One start, one restart and one expiry give two list updates, not three; the restart is
    // counted by its own event above.
    EXPECT_EQ(updates, 2);
}

TEST(Buffs, SameFrameBuffsStartAndEndInListOrder) {
    PickupsWorld w;
    w.SetupRun();
    std::vector<std::string> log;
    Recorder r(log);
    w.buffs->RegisterListener(&r);
    // The repeated registration is deliberate: it must not add a second entry, or each notice
    // would be logged twice.
    w.buffs->RegisterListener(&r);
    EXPECT_EQ(w.buffs->ListenerCount(), 2u) << "the registry and the recorder, once each";
    w.buffs->Go();
    const BuffDef& loot = w.Buff("buffs/loot");   // 8 s
    const BuffDef& speed = w.Buff("buffs/speed"); // 10 s
    w.buffs->StartBuff(speed, nullptr);
    w.buffs->StartBuff(loot, nullptr);
    // Writes straight into the live record so that both buffs run out in the same frame. Speed
    // still ends first because it was started first, although its full time is the longer one.
    w.buffs->FindPending(speed)->remaingTime = 1;
    w.buffs->FindPending(loot)->remaingTime = 1;
    w.Tick(kFps + 2);
    EXPECT_THAT(log, ::testing::ElementsAre("+speed", "+loot", "-speed", "-loot"));
    EXPECT_TRUE(w.pending->pendingBuffs.empty());
}

TEST(Buffs, RunningBuffsCarryOverIntoTheNextRun) {
    PickupsWorld w;
    w.SetupRun();
    const BuffDef& buff = w.Buff("buffs/loot"); // 8 s
    w.buffs->Go();
    w.buffs->StartBuff(buff, nullptr);
    w.Tick(5 * kFps);
    w.buffs->SetUpdateTimes(false); // the run ends: its buffs freeze
    w.Tick(2 * kFps);
    ASSERT_EQ(w.pending->pendingBuffs.size(), 1u);
    // 8 s less the 5 s before the freeze; the 2 s after it do not count. The tolerance covers
    // rounding over 300 frames.
    EXPECT_NEAR(w.pending->pendingBuffs[0].remaingTime, 3, 1e-3);

    // The next run: a new character takes the same record; nothing happens before Go.
    w.scene.Destroy(w.character);
    Engine::SceneObject* next = w.scene.CreateObject("Character2", w.dynamic);
    auto* handler = next->AddComponent<BuffsHandler>();
    handler->Setup(w.pending);
    std::vector<std::string> log;
    Recorder r(log);
    handler->RegisterListener(&r);
    // The registry must be pointed at the new handler as well, otherwise its loot ratio would not
    // follow the buff after Go.
    w.registry->Setup(w.runRandom, nullptr, handler);
    w.Tick(kFps);
    // Registering before Go stays silent even though the record already holds a buff; the notice
    // comes with Go.
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1);
    EXPECT_NEAR(w.pending->pendingBuffs[0].remaingTime, 3, 1e-3) << "no time passes before Go";

    handler->Go();
    EXPECT_THAT(log, ::testing::ElementsAre("+loot"));
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1.5f);
    w.Tick(3 * kFps - 2);
    EXPECT_EQ(log.size(), 1u);
    w.Tick(3);
    EXPECT_THAT(log, ::testing::ElementsAre("+loot", "-loot"));
    EXPECT_FLOAT_EQ(w.registry->lootRatio, 1);
}

TEST(Buffs, LateListenersLearnOfRunningBuffsAndDestroyedOnesAreForgotten) {
    PickupsWorld w;
    w.SetupRun();
    std::vector<std::string> log;
    w.buffs->Go();
    w.buffs->StartBuff(w.Buff("buffs/speed"), nullptr);
    w.buffs->StartBuff(w.Buff("buffs/loot"), nullptr);

    Engine::SceneObject* petObj = w.scene.CreateObject("Pet", w.dynamic);
    auto* pet = petObj->AddComponent<RecorderComponent>();
    pet->log = &log;
    w.buffs->RegisterListener(pet);
    EXPECT_THAT(log, ::testing::ElementsAre("pet+speed", "pet+loot")) << "at once, in list order";

    w.scene.Destroy(petObj);
    w.Tick();
    // Ends both buffs. A listener still registered would log two "pet-" entries, taking the log
    // from 2 to 4.
    w.buffs->ClearBuffs();
    EXPECT_EQ(log.size(), 2u) << "a destroyed listener is not called";
    EXPECT_TRUE(w.pending->pendingBuffs.empty());
}

TEST(Buffs, WithoutARecordTheHandlerKeepsItsOwn) {
    PickupsWorld w;
    w.buffs->Setup(nullptr);
    ASSERT_NE(w.buffs->PendingData(), nullptr);
    EXPECT_TRUE(w.buffs->PendingData()->pendingBuffs.empty());
    w.buffs->StartBuff(w.Buff("buffs/speed"), nullptr);
    EXPECT_EQ(w.buffs->PendingData()->pendingBuffs.size(), 1u);
    // One second longer than the buff lasts, so it would be gone if time were running.
    w.Tick(11 * kFps);
    EXPECT_EQ(w.buffs->PendingData()->pendingBuffs.size(), 1u) << "times stand still until Go";
}

TEST(Buffs, LocalizedNameKey) {
    EXPECT_EQ(BuffDef::LocalizationKey("SpeedUp"), "buff_speedup");
    PickupsWorld w;
    EXPECT_EQ(w.Buff("buffs/speed").GetLocalizedName(), "#####") << "no locale loaded";
}

} // namespace

TEST(Buffs, TheRecordLivesAsLongAsTheHandlerThatRunsIt) {
    // The owner of the carried buffs (the application) may go first, for instance when the game
    // quits in the middle of a run: the running character goes on with the record it shares.
    PickupsWorld w;
    std::shared_ptr<Wavecity::PendingBuffData> owner = std::make_shared<Wavecity::PendingBuffData>();
    // A weak pointer watches the record without keeping it alive, so expired() tells whether
    // anyone else still holds it.
    const std::weak_ptr<Wavecity::PendingBuffData> record = owner;
    w.buffs->Setup(owner);
    // From here the handler's share is what keeps the record alive.
    owner.reset();
    w.buffs->Go();
    w.buffs->StartBuff(w.Buff("buffs/speed"), nullptr); // 10 s
    w.Tick(2 * kFps);
    ASSERT_FALSE(record.expired());
    ASSERT_EQ(record.lock()->pendingBuffs.size(), 1u);
    EXPECT_NEAR(record.lock()->pendingBuffs[0].remaingTime, 8, 1e-3);
    w.scene.Destroy(w.character);
    w.Tick();
    EXPECT_TRUE(record.expired()) << "the last holder gone, the record goes with it";
}
