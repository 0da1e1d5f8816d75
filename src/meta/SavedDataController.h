#pragma once
// Owns the one SavedData of the session: loads save.json from the save folder on first use, builds
// a new player's data when there is none, writes the whole record on every SaveData, and resets or
// deletes it.
//
// Progress is never lost to a crash or a damaged file: each save goes to a new file that is flushed
// and renamed over save.json, and the file it replaces stays beside it as save.json.bak. A save.json
// that cannot be read is never written over: it is set aside as save.json.unreadable-<UTC time>, the
// backup is used when it reads, otherwise a new player's data, and the player is told once. When the
// folder cannot be written, the player is told once, play goes on, and every later save tries again.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneEvent.h"
#include "meta/SavedData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class SavedDataController : public Engine::Component {
    WAVECITY_COMPONENT(SavedDataController)
public:
    // Raised before every write; a listener that throws is logged and the write goes on.
    Engine::SceneEvent<> onStoredPlayerDataUpdated;
    // Something the player must hear about their save (set aside, cannot be written); raised once per
    // problem. The messages stay in Problems() for an interface that comes later.
    Engine::Event<const std::string&> onProblem;
    // The file's path inside the save folder.
    std::string dataPath = "save.json";

    // The record in memory, loaded on first use.
    SavedData& GetSavedData();
    // Replaces the record in memory without writing.
    void SetSavedData(SavedData data);
    // Reads the file (see the header comment for damaged files); with none, a new player's data is
    // kept and written at once.
    SavedData& LoadData();
    // A new player's data; nothing is kept or written.
    SavedData GetInitialData() const;
    // What a new player starts with: vibration off, sound as the "Sounds_Default_On" feature says.
    virtual void FillInitialData(SavedData& initialData) const;
    // Writes the whole record. False when it could not be written (the record stays in memory and
    // the next save tries again).
    bool SaveData();
    // A new player's data becomes the record, and is written.
    void ResetData();
    // Deletes the file and its backup; the record in memory stays as it is.
    void ClearData();

    // The file, or nothing when the path is not a file inside the save folder.
    std::optional<std::filesystem::path> FullPath() const;
    std::filesystem::path BackupPath(const std::filesystem::path& file) const;
    // Successful writes since the start.
    uint64_t SaveWrites() const { return saveWrites; }
    const std::vector<std::string>& Problems() const { return problems; }
    // Where the unreadable file was set aside at load; empty when it read.
    const std::filesystem::path& SetAsidePath() const { return setAside; }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    enum class Outcome { Read, Missing, Unreadable };
    Outcome TryRead(const std::filesystem::path& file, SavedData& out, std::string& reason) const;
    bool SetAside(const std::filesystem::path& file);
    void Tell(std::string message);

    std::unique_ptr<SavedData> savedData;
    uint64_t saveWrites = 0;
    std::vector<std::string> problems;
    std::filesystem::path setAside;
    // An unreadable file still in place (it could not be moved): never written over.
    std::optional<std::filesystem::path> unreadableInPlace;
    bool writeFailing = false;
};

} // namespace Wavecity
