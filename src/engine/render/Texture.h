#pragma once
// Textures: small RGBA8 pictures that materials sample with a mesh's UVs (the main texture, times the
// material's colour). The game's own are the PNG files under data/render/textures/, loaded with the
// materials file and named after their file (neon_sign_0.png is "neon_sign_0"). Pictures are kept
// top row first, as they are authored; a texture's revision grows when it is replaced, so drivers
// upload it again.
#include "engine/math/Color.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct TextureData {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, RGBA, top row first.
    std::vector<uint8_t> pixels;

    // (0, 0) is the top-left texel; out-of-range reads give transparent black.
    Rgba8 At(int x, int y) const;
};

class TextureLibrary {
public:
    // Adds a texture, or replaces the one of the same name (keeping its id). A picture whose size
    // does not match its pixels is a program fault and throws.
    TextureId Add(std::string name, TextureData data);
    // A picture of `width` x `height` texels filled from `texels`, top row first, one colour each.
    TextureId Add(std::string name, int width, int height, const std::vector<Color>& texels);
    // Loads a PNG (any channel count, kept as RGBA); logs the file and the fault and returns an invalid
    // id when it cannot.
    TextureId LoadPng(std::string name, const std::filesystem::path& file);
    // Loads every *.png directly in `folder` under its file's stem, in name order (so ids do not depend
    // on the file system's listing). Returns how many loaded; a missing folder loads none, silently.
    int LoadFolder(const std::filesystem::path& folder);
    // Invalid when no texture has that name.
    TextureId Find(std::string_view name) const;

    bool IsValid(TextureId id) const { return id.IsValid() && id.value < entries.size(); }
    // Misuse (an invalid or unknown id) throws.
    const TextureData& Get(TextureId id) const;
    const std::string& Name(TextureId id) const;
    uint32_t Revision(TextureId id) const;
    size_t Count() const { return entries.size(); }

private:
    struct Entry {
        std::string name;
        TextureData data;
        uint32_t revision = 1;
    };
    const Entry& At(TextureId id) const;
    std::vector<Entry> entries;
};

} // namespace Engine
