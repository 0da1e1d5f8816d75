/*
 * Stores named RGBA8 pictures in a growing list and hands out their list positions as ids. Colour
 * lists and PNG files are first turned into TextureData, then pass through the same Add, which
 * checks the size and either replaces a texture of that name or appends a new one. Entries are not
 * removed, so an id keeps pointing at the same name.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Static so that another part of the program may embed the same single-file library; PNG is the one
// format the game's data uses.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace Engine {

Rgba8 TextureData::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Four bytes per texel, row after row: with width 4, texel (1, 2) starts at byte (2 * 4 + 1) *
    // 4 = 36.
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TextureId TextureLibrary::Add(std::string name, TextureData data) {
    // Checked before the lookup, so a rejected replacement leaves the existing texture and its
    // revision untouched. The sizes are widened to size_t before multiplying, to avoid int
    // overflow.
    if (data.width <= 0 || data.height <= 0 ||
        data.pixels.size() != size_t(data.width) * size_t(data.height) * 4)
        throw std::invalid_argument("TextureLibrary: texture '" + name +
                                    "' has a size that does not match its pixels");
    TextureId existing = Find(name);
    if (existing.IsValid()) {
        Entry& e = entries[existing.value];
        e.data = std::move(data);
        // Ids stay the same on replacement, so the revision is the only sign that the pixels
        // changed.
        ++e.revision;
        return existing;
    }
    entries.push_back({std::move(name), std::move(data), 1});
    return TextureId{uint32_t(entries.size() - 1)};
}

TextureId TextureLibrary::Add(std::string name, int width, int height, const std::vector<Color>& texels) {
    TextureData data;
    data.width = width;
    data.height = height;
    // On a mismatch the pixels stay empty, which makes the Add below throw instead of repeating
    // the check here.
    if (width > 0 && height > 0 && texels.size() == size_t(width) * size_t(height)) {
        data.pixels.reserve(texels.size() * 4);
        for (const Color& c : texels) {
            const Rgba8 p = PixelBuffer::ToRgba8(c);
            data.pixels.insert(data.pixels.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return Add(std::move(name), std::move(data));
}

TextureId TextureLibrary::LoadPng(std::string name, const std::filesystem::path& file) {
    const std::string path = file.generic_string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::ErrorIn(path, "cannot read the texture");
        return {};
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, which is why the copy below can
    // count on w * h * 4 bytes.
    unsigned char* decoded = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!decoded) {
        Log::ErrorIn(path, "not a PNG picture ({})", stbi_failure_reason());
        return {};
    }
    TextureData data;
    data.width = w;
    data.height = h;
    data.pixels.assign(decoded, decoded + size_t(w) * size_t(h) * 4);
    // The decoder's buffer is ours to release, once its bytes have been copied.
    stbi_image_free(decoded);
    return Add(std::move(name), std::move(data));
}

int TextureLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int loaded = 0;
    // A file that fails is logged by LoadPng and skipped, so the rest still load and only the
    // count shows it.
    for (const auto& f : files)
        if (LoadPng(f.stem().string(), f).IsValid()) ++loaded;
    return loaded;
}

// A linear, case-sensitive scan. Add keeps names unique, so the first match is the only one.
TextureId TextureLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return TextureId{uint32_t(i)};
    return {};
}

// The one bounds check behind Get, Name and Revision. The reference points into the vector, so it
// must not be held across an Add that may grow it.
const TextureLibrary::Entry& TextureLibrary::At(TextureId id) const {
    if (!IsValid(id)) throw std::out_of_range("TextureLibrary: invalid texture id");
    return entries[id.value];
}

const TextureData& TextureLibrary::Get(TextureId id) const {
    return At(id).data;
}

const std::string& TextureLibrary::Name(TextureId id) const {
    return At(id).name;
}

uint32_t TextureLibrary::Revision(TextureId id) const {
    return At(id).revision;
}

} // namespace Engine
