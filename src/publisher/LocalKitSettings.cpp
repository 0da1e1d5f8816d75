/*
 * Locates and reads the JSON settings of the local publisher kit, giving the caller a full set of
 * values whether or not the file can be read.
 */
#include "publisher/LocalKitSettings.h"

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace Wavecity {

std::filesystem::path LocalKitSettings::DefaultFile(const std::filesystem::path& dataDir) {
    return dataDir / "publisher" / "kit.json";
}

LocalKitSettings LocalKitSettings::Load(const std::filesystem::path& file) {
    LocalKitSettings settings;
    if (!Engine::Files::Exists(file)) {
        Engine::Log::Warning("Publisher kit settings {} not found: using the defaults",
                             file.generic_string());
        return settings;
    }
    try {
        const std::string name = file.generic_string();
        nlohmann::json json = Engine::ReadJsonFile(file, name);
        // Read into a separate object: if a later field raises AssetError, the values read before
        // it are thrown away and the caller gets plain defaults, not a mix.
        LocalKitSettings read;
        Engine::JsonFieldReader reader(name, nullptr, false);
        reader.Read(json, read, "");
        settings = read;
    } catch (const Engine::AssetError& e) {
        Engine::Log::Exception(e, "publisher kit settings");
    }
    return settings;
}

} // namespace Wavecity
