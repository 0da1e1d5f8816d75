/*
 * Drives the LocalNotificationsManager found on the same object. Waking takes a handle to it,
 * starting registers the default channel and then clears what earlier sessions left, and sending
 * fills in a notification and schedules it. Each call resolves the handle again, so with no
 * manager these steps do nothing. Permission requests never touch the manager.
 */
#include "publisher/NotificationSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "publisher/LocalNotificationsManager.h"

#include <exception>

namespace Wavecity {

void NotificationSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Field("onNotificationPermissionCallback", onNotificationPermissionCallback);
}

void NotificationSystem::Awake() {
    gameNotificationsManager = Engine::HandleOf(Object().GetComponent<LocalNotificationsManager>());
}

void NotificationSystem::Start() {
    Initialize();
    // Has to follow Initialize, because it returns early while the manager is not initialized.
    DismissAllNotifications();
}

void NotificationSystem::Initialize() {
    LocalNotificationsManager* manager = gameNotificationsManager.Get();
    if (!manager || manager->IsInitialized()) return;
    try {
        manager->Initialize({{std::string(DefaultChannelId), "Default Channel", "default notifications"}});
    } catch (const std::exception& e) {
        // The exception ends here, so Start still goes on after a failed setup.
        Engine::Log::Exception(e, "NotificationSystem.Initialize");
    }
}

bool NotificationSystem::IsInitialized() const {
    const LocalNotificationsManager* manager = gameNotificationsManager.Get();
    return manager && manager->IsInitialized();
}

void NotificationSystem::DismissAllNotifications() {
    if (!IsInitialized()) return;
    LocalNotificationsManager* manager = gameNotificationsManager.Get();
    // The pointer needs no null check: IsInitialized has just resolved the same handle.
    manager->DismissAllDelivered();
    manager->CancelAllScheduled();
}

Engine::Routine NotificationSystem::AskForPermission(std::function<void(bool)> callback) {
    // No prompt on this platform: the permission is granted.
    if (callback) callback(true);
    onNotificationPermissionCallback.Raise(true);
    // The only coroutine keyword in the body; without it this would be an ordinary function that
    // returns no Routine.
    co_return;
}

void NotificationSystem::AskForPermissionAsync(std::function<void(bool)> callback) {
    // The callback is moved into the coroutine's own by-value parameter, so it outlives this call.
    StartRoutine(AskForPermission(std::move(callback)));
}

void NotificationSystem::SendNotification(const std::string& title, const std::string& body,
                                          int64_t deliveryTicks, std::optional<int32_t> badgeNumber,
                                          bool reschedule, std::string_view channelId,
                                          std::string_view smallIcon, std::string_view largeIcon) {
    LocalNotificationsManager* manager = gameNotificationsManager.Get();
    std::optional<LocalNotification> n = manager ? manager->CreateNotification() : std::nullopt;
    // With no manager, or none created by it, the request is dropped without a log line.
    if (!n) return;
    n->title = title;
    n->body = body;
    n->group = channelId.empty() ? std::string(DefaultChannelId) : std::string(channelId);
    n->deliveryTicks = deliveryTicks;
    n->smallIcon = std::string(smallIcon);
    n->largeIcon = std::string(largeIcon);
    n->badgeNumber = badgeNumber;
    n->reschedule = reschedule;
    manager->Schedule(*n);
    // "dd/MM,HH:mm" of the delivery moment.
    const std::string iso = Engine::FormatTicksIso8601(deliveryTicks);
    // "2030-03-09T18:05:00" becomes "09/03,18:05". Text under 16 characters is logged unchanged,
    // since substr throws when its start lies past the end.
    const std::string when =
        iso.size() >= 16 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "," + iso.substr(11, 5) : iso;
    Engine::Log::Info("Queued notification with ID \"{}\" at date {}", n->id, when);
}

} // namespace Wavecity
