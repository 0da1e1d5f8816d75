#pragma once
// Remote configuration of the feature switches: lists of ids to force on or off, and the cohort name
// it assigns. On this platform the records come from a JSON file (remote.json in the save folder):
//     { "cohortName": "Ads", "enableFeatures": ["Ads_Banner"], "disableFeatures": ["Player_HP_2"] }
// Every entry is optional.
#include "toolkit/features/FeaturesOverride.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Toolkit {

struct RemoteFeatures {
    std::optional<std::vector<std::string>> enableFeatures;
    std::optional<std::vector<std::string>> disableFeatures;
};

struct RemoteCohorts {
    std::string cohortName;
};

struct RemoteSettings {
    RemoteFeatures features;
    RemoteCohorts cohorts;

    // The records of a remote settings file. A missing file is no remote configuration; a file that
    // cannot be read or parsed, and entries of the wrong kind, are logged and left out.
    static RemoteSettings LoadFile(const std::filesystem::path& path);
    static RemoteSettings Parse(std::string_view text, std::string_view displayName);
};

// Disabling beats enabling; only declared features reach an override, so remote configuration can
// switch declared features only.
class RemoteFeaturesOverride : public FeaturesOverride {
    WAVECITY_COMPONENT(RemoteFeaturesOverride)
public:
    // Gives the current remote record (a default one when remote configuration holds none).
    using RecordSource = std::function<RemoteFeatures()>;

    RemoteFeaturesOverride() = default;
    explicit RemoteFeaturesOverride(RecordSource source) : source(std::move(source)) {}
    explicit RemoteFeaturesOverride(RemoteFeatures fixed)
        : source([record = std::move(fixed)] { return record; }) {}

    bool CheckOverride(std::string_view feature, bool currentValue) override;

    // Without a source there is no remote configuration.
    RecordSource source;
};

} // namespace Toolkit
