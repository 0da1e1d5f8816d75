// The save file reader: an input is the text of save.json. A damaged file is refused by name
// (SavedDataError); one that is taken must write back to a text that reads as the same record, or
// the next session would lose what this one read.
#include "meta/SavedData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A save with something in every list, as a seed that reaches every member.
Wavecity::SavedData PlayedSave() {
    Wavecity::SavedData d;
    d.playingLevel = 2;
    d.metaItems.items.push_back({"magnet", 3});
    d.metaItems.forcedUnlockedCoreItems.push_back("sneakers");
    d.playerSkins.currentId = "default";
    d.playerSkins.customizablesList.push_back({});
    d.playerSkins.customizablesList.back().id = "default";
    d.playerSkins.customizablesList.back().unlocked = true;
    d.weaponsData.customizablesList.push_back({});
    d.weaponsData.customizablesList.back().id = "laser";
    d.weaponsData.customizablesList.back().ammunitions = 12;
    d.leaderBoard = {4, 1200};
    d.cityData.cities.push_back({"neon", {{"arcade", 2, 150}}, false});
    d.cityData.lastOpenTime = 638400000000000000;
    d.worldRewardsData = {1, 0.5f};
    return d;
}

} // namespace

// With FUZZ_WRITE_SEEDS=<folder>, writes a new player's save and a played one there, as the game
// writes them, and stops: the start of the corpus.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("FUZZ_WRITE_SEEDS")) {
        const std::string base(folder);
        bool ok = true;
        for (const auto& [name, save] : {std::pair{"/seed_new.json", Wavecity::SavedData{}},
                                         std::pair{"/seed_played.json", PlayedSave()}}) {
            std::FILE* f = std::fopen((base + name).c_str(), "wb");
            const std::string text = Wavecity::SavedDataToText(save);
            ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && ok;
            if (f) std::fclose(f);
        }
        std::exit(ok ? 0 : 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Wavecity::SavedData read;
    try {
        read = Wavecity::SavedDataFromText(text);
    } catch (const Wavecity::SavedDataError&) {
        return 0;
    }
    const std::string written = Wavecity::SavedDataToText(read);
    std::string again;
    try {
        again = Wavecity::SavedDataToText(Wavecity::SavedDataFromText(written));
    } catch (const Wavecity::SavedDataError& e) {
        std::fprintf(stderr, "a save the reader took writes back unreadable: %s\n%s\n", e.what(),
                     written.c_str());
        std::abort();
    }
    if (again != written) {
        std::fprintf(stderr, "a save changes when read back:\n%s\n%s\n", written.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
