#pragma once
// The device's local notifications, as the game reaches them: channels, notifications made, scheduled
// for a moment, and cleared. On the desktop nothing is shown: the stand-in records what would be
// scheduled, in order, in a JSON file of the save folder (`notifications.json`), rewritten at each
// change, so that a player or a test can see what a phone would deliver.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

struct NotificationChannel {
    std::string id, name, description;
};

struct LocalNotification {
    std::string id;
    std::string title, body;
    std::string group;         // the channel
    int64_t deliveryTicks = 0; // UTC ticks
    std::optional<int32_t> badgeNumber;
    std::string smallIcon, largeIcon;
    bool reschedule = false;
};

class LocalNotificationsManager : public Engine::Component {
    WAVECITY_COMPONENT(LocalNotificationsManager)
public:
    // The file in the save folder.
    std::string recordPath = "notifications.json";

    void Initialize(const std::vector<NotificationChannel>& channels);
    bool IsInitialized() const { return initialized; }
    // A new notification with an id of its own; none until initialized.
    std::optional<LocalNotification> CreateNotification();
    void Schedule(const LocalNotification& notification);
    void DismissAllDelivered();
    void CancelAllScheduled();
    const std::vector<LocalNotification>& Scheduled() const { return scheduled; }
    const std::vector<NotificationChannel>& Channels() const { return channels; }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void Record() const;
    bool initialized = false;
    int32_t nextId = 1;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
};

} // namespace Wavecity
