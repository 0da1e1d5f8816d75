/*
 * Checks how notifications are queued, written to a JSON file in the save folder and cleared
 * again. Sending and clearing have no effect until the first scene tick, so a test that needs them
 * ticks once beforehand. The fixture redirects the engine's global clock and data folder to its
 * own, and has to put both back when a test ends.
 */
#include "publisher/NotificationSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "publisher/LocalNotificationsManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace Wavecity;

namespace {

// The notification system with its manager on one object, as the game's meta object holds them, over
// a save folder of its own.
class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        // The overrides come before the object wakes, so its components find the test's clock and
        // folder from the start.
        Engine::DataFolder::SetOverride(folder.Path());
        Engine::Platform::SetClock(&clock);
        Engine::SceneObject* o = scene.CreateObject("Meta", nullptr, false);
        manager = o->AddComponent<LocalNotificationsManager>();
        system = o->AddComponent<NotificationSystem>();
        o->SetActive(true);
    }
    void TearDown() override {
        // The engine was given a pointer to a member of this fixture, so it is reset before that
        // member is destroyed.
        Engine::Platform::SetClock(nullptr);
        Engine::DataFolder::SetOverride({});
    }
    // Reads the file afresh each time, so it reflects what was written and not what the manager
    // holds. Parsing throws on empty text, so something must have been sent first.
    nlohmann::json Recorded() const {
        return nlohmann::json::parse(Engine::Files::Read(folder.Path() / "notifications.json").text);
    }

    TestSupport::TempDir folder;
    Engine::ManualClock clock{Engine::TicksFromUtc(2027, 1, 2, 6, 0)};
    Engine::Scene scene;
    LocalNotificationsManager* manager = nullptr;
    NotificationSystem* system = nullptr;
};

TEST_F(Notifications, NothingIsSentOrClearedBeforeTheFirstFrame) {
    EXPECT_FALSE(system->IsInitialized());
    system->SendNotification("t", "b", clock.UtcNowTicks());
    system->DismissAllNotifications();
    EXPECT_TRUE(manager->Scheduled().empty());
    EXPECT_FALSE(Engine::Files::Occupied(folder.Path() / "notifications.json"));

    scene.Tick(1.0f / 60);
    ASSERT_TRUE(system->IsInitialized());
    ASSERT_EQ(manager->Channels().size(), 1u);
    EXPECT_EQ(manager->Channels()[0].id, "default_channel");
    EXPECT_EQ(manager->Channels()[0].name, "Default Channel");
}

TEST_F(Notifications, SentOnesAreRecordedAndClearedOnReturn) {
    scene.Tick(1.0f / 60);
    Engine::LogCapture log;
    // One day after the clock's 2 January 06:00, hence the day-first 03/01,06:00 in the log.
    const int64_t tomorrow = clock.UtcNowTicks() + Engine::TicksPerDay;
    system->SendNotification("Come back", "The waves wait", tomorrow, std::nullopt, false, "",
                             "icon_notification");
    system->SendNotification("Badge", "With a number", tomorrow + 1, 3, true, "events");
    EXPECT_TRUE(log.Contains("Queued notification with ID \"1\" at date 03/01,06:00"));

    const nlohmann::json recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["title"], "Come back");
    EXPECT_EQ(recorded[0]["channel"], "default_channel"); // an empty channel: the default one
    EXPECT_EQ(recorded[0]["deliveryTicks"], tomorrow);
    EXPECT_FALSE(recorded[0].contains("badgeNumber"));
    EXPECT_EQ(recorded[1]["channel"], "events");
    EXPECT_EQ(recorded[1]["badgeNumber"], 3);
    EXPECT_EQ(recorded[1]["reschedule"], true);

    system->DismissAllNotifications();
    EXPECT_TRUE(manager->Scheduled().empty());
    // Clearing leaves a file that still parses but has no entries.
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(Notifications, PermissionIsGrantedAtOnceAndAnnouncedOnce) {
    int answers = 0, events = 0;
    auto sub = system->onNotificationPermissionCallback.Subscribe([&](bool granted) {
        EXPECT_TRUE(granted);
        ++events;
    });
    // No tick runs in this test: both the callback and the event have to arrive inside this call,
    // even before the system is initialized.
    system->AskForPermissionAsync([&](bool granted) {
        EXPECT_TRUE(granted);
        ++answers;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(events, 1);
}

} // namespace
