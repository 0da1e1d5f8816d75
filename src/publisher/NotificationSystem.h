#pragma once
// Local notifications for the game: the one channel, reminders scheduled for a moment, all of them
// cleared when the player comes back, and the permission to send them (granted at once on the
// desktop, where no prompt exists). It drives the notification manager on its own object.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Wavecity {

class LocalNotificationsManager;

class NotificationSystem : public Engine::Component {
    WAVECITY_COMPONENT(NotificationSystem)
public:
    static constexpr std::string_view DefaultChannelId = "default_channel";

    // Raised with the answer of each permission request.
    Engine::SceneEvent<bool> onNotificationPermissionCallback;

    void Initialize();
    bool IsInitialized() const;
    // Removes the delivered notifications, then cancels the scheduled ones; nothing before Initialize.
    void DismissAllNotifications();
    Engine::Routine AskForPermission(std::function<void(bool)> callback);
    void AskForPermissionAsync(std::function<void(bool)> callback);
    // `deliveryTicks` in UTC ticks. An empty channel files it under the default one.
    void SendNotification(const std::string& title, const std::string& body, int64_t deliveryTicks,
                          std::optional<int32_t> badgeNumber = std::nullopt, bool reschedule = false,
                          std::string_view channelId = {}, std::string_view smallIcon = {},
                          std::string_view largeIcon = {});

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::ComponentHandle<LocalNotificationsManager> gameNotificationsManager;
};

} // namespace Wavecity
