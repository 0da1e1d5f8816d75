/*
 * Turns a JSON object of materials into entries of a material library. Textures beside the file
 * are loaded first, then each entry is built field by field on top of a default Material and added
 * under its key. A bad value is logged and leaves the default in place, so a mistake costs a field
 * and not the material; an entry that isn't an object is skipped whole, and an unreadable file or
 * a wrong root ends the load with 0.
 */
#include "engine/render/MaterialFile.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace Engine {

namespace {

bool ReadColor(const nlohmann::json& value, const std::string& file, const std::string& field, Color& out) {
    // A value that is no string and a string that doesn't parse both fall through to the same
    // error with `out` untouched, which is how the caller's default survives.
    if (value.is_string())
        if (auto c = Color::FromHex(value.get<std::string>())) {
            out = *c;
            return true;
        }
    Log::ErrorIn(file, "{}: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got {}", field, value.dump());
    return false;
}

bool ReadBool(const nlohmann::json& value, const std::string& file, const std::string& field, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    Log::ErrorIn(file, "{}: expected true or false, got {}", field, value.dump());
    return false;
}

} // namespace

int LoadMaterialFile(MaterialLibrary& library, const std::filesystem::path& path) {
    const std::string file = path.generic_string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::ErrorIn(file, "cannot read the materials file");
        return 0;
    }
    // Has to run before the entries are read, because mainTexture names are looked up in this
    // library as they are met.
    library.Textures().LoadFolder(path.parent_path() / "textures");
    // No callback, no exceptions, comments allowed: a syntax error gives a discarded value, which
    // the next check catches, instead of a throw.
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false, true);
    if (root.is_discarded() || !root.is_object()) {
        Log::ErrorIn(file, "expected a JSON object of materials by id");
        return 0;
    }
    int loaded = 0;
    for (const auto& [id, entry] : root.items()) {
        if (!entry.is_object()) {
            Log::ErrorIn(file, "{}: expected an object, got {}", id, entry.dump());
            continue;
        }
        Material m;
        m.name = id;
        for (const auto& [key, value] : entry.items()) {
            const std::string field = id + "." + key;
            if (key == "color")
                ReadColor(value, file, field, m.color);
            else if (key == "emission")
                ReadColor(value, file, field, m.emission);
            else if (key == "unlit")
                ReadBool(value, file, field, m.unlit);
            else if (key == "transparent")
                ReadBool(value, file, field, m.transparent);
            else if (key == "mainTexture") {
                if (!value.is_string()) {
                    Log::ErrorIn(file, "{}: expected a texture name, got {}", field, value.dump());
                } else if (TextureId t = library.Textures().Find(value.get<std::string>()); t.IsValid()) {
                    m.mainTexture = t;
                } else {
                    Log::ErrorIn(file, "{}: unknown texture \"{}\" (textures are the PNG files in {})", field,
                                 value.get<std::string>(),
                                 (path.parent_path() / "textures").generic_string());
                }
            } else if (key == "tags") {
                if (!value.is_array()) {
                    Log::ErrorIn(file, "{}: expected a list of tag names, got {}", field, value.dump());
                } else {
                    for (const auto& tag : value) {
                        if (tag.is_string())
                            m.tags.push_back(tag.get<std::string>());
                        else
                            Log::ErrorIn(file, "{}: expected a tag name, got {}", field, tag.dump());
                    }
                }
            } else if (key == "params" && value.is_object()) {
                for (const auto& [param, v] : value.items()) {
                    Color c;
                    // The JSON type picks the kind: 0.5 becomes a float and "#ff0000" a colour,
                    // while anything else is logged under its full path, such as
                    // "fx.smoke.params._Soft".
                    if (v.is_number())
                        m.SetFloat(param, v.get<float>());
                    else if (ReadColor(v, file, field + "." + param, c))
                        m.SetColor(param, c);
                }
            } else
                Log::WarningIn(file, "{}: unknown field", field);
        }
        // For a name already in the library this replaces every value, so fields left out of the
        // file return to their defaults while ids held elsewhere stay valid. The material counts
        // as loaded even when some of its fields were refused.
        library.Add(std::move(m));
        ++loaded;
    }
    return loaded;
}

} // namespace Engine
