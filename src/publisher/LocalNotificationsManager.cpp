/*
 * Stands in for a device's notification service by keeping the scheduled notifications in memory
 * and mirroring them to a JSON file. Initialize has to come before CreateNotification, whose
 * result the caller fills in and passes to Schedule. Changes to the list end in Record, which
 * writes the whole list again.
 */
#include "publisher/LocalNotificationsManager.h"

#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Wavecity {

void LocalNotificationsManager::VisitFields(Engine::FieldVisitor& v) {
    v.Field("recordPath", recordPath);
}

void LocalNotificationsManager::Initialize(const std::vector<NotificationChannel>& list) {
    channels = list;
    initialized = true;
}

std::optional<LocalNotification> LocalNotificationsManager::CreateNotification() {
    if (!initialized) return std::nullopt;
    LocalNotification n;
    // Ids are "1", "2" and so on for each manager; one is used up even if the notification is
    // never scheduled.
    n.id = std::to_string(nextId++);
    return n;
}

void LocalNotificationsManager::Schedule(const LocalNotification& notification) {
    scheduled.push_back(notification);
    Record();
}

void LocalNotificationsManager::DismissAllDelivered() {
    // Delivered ones are those whose moment has passed; the rest stay scheduled.
    const int64_t now = Engine::Platform::Clock().UtcNowTicks();
    const size_t before = scheduled.size();
    // A moment equal to now counts as delivered: at 150, entries for 100 and 150 go and one for
    // 200 stays.
    std::erase_if(scheduled, [now](const LocalNotification& n) { return n.deliveryTicks <= now; });
    if (scheduled.size() != before) Record();
}

void LocalNotificationsManager::CancelAllScheduled() {
    const bool had = !scheduled.empty();
    scheduled.clear();
    // The list is not read back from the file, so a file left by an earlier run must be emptied
    // even when nothing is scheduled in memory.
    if (had || Engine::Files::Occupied(Engine::DataFolder::Root() / recordPath)) Record();
}

void LocalNotificationsManager::Record() const {
    std::optional<std::filesystem::path> file = Engine::DataFolder::Resolve(recordPath);
    if (!file) return;
    // The ordered kind of JSON keeps the keys in the order they are added below.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LocalNotification& n : scheduled) {
        nlohmann::ordered_json j;
        j["id"] = n.id;
        j["title"] = n.title;
        j["body"] = n.body;
        j["channel"] = n.group;
        j["deliveryTicks"] = n.deliveryTicks;
        // The same moment as deliveryTicks, in a form people can read.
        j["delivery"] = Engine::FormatTicksIso8601(n.deliveryTicks);
        if (n.badgeNumber) j["badgeNumber"] = *n.badgeNumber;
        j["smallIcon"] = n.smallIcon;
        j["largeIcon"] = n.largeIcon;
        j["reschedule"] = n.reschedule;
        list.push_back(std::move(j));
    }
    Engine::Files::WriteText(*file, list.dump(2) + "\n");
}

} // namespace Wavecity
