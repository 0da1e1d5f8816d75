#pragma once
// A reminder the game schedules when the player leaves: its texts (localization keys), its icon, how
// long after leaving it is delivered, and the meta item that must be owned for it to be sent.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>

namespace Wavecity {

struct NotificationReminder : Engine::Asset {
    WAVECITY_ASSET(NotificationReminder)

    std::string titleKey;
    std::string bodyKey;
    std::string smallIcon = "icon_notification";
    int32_t delayInSecondsToShowNotification = 0;
    // Empty: none needed.
    std::string requiredMetaItem;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("titleKey", titleKey);
        v.Field("bodyKey", bodyKey);
        v.Field("smallIcon", smallIcon);
        v.Field("delayInSecondsToShowNotification", delayInSecondsToShowNotification);
        v.Field("requiredMetaItem", requiredMetaItem);
    }
    void Validate(Engine::FieldValidation& v) const override {
        if (delayInSecondsToShowNotification < 0)
            v.Fail("delayInSecondsToShowNotification",
                   "a reminder cannot be delivered before the player leaves");
    }
};

} // namespace Wavecity
