/*
 * Keeps the player's record in memory and moves it between there and the save file. The first
 * GetSavedData runs LoadData, which tries the file, then its backup, then a new player's data.
 * SaveData lets listeners update the record, retries moving an unreadable file away, and only then
 * writes. The fields unreadableInPlace and writeFailing carry a failure from one save to the next,
 * and Tell hands problems to the log, the list and the listeners.
 */
#include "meta/SavedDataController.h"

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"

#include <exception>

namespace Wavecity {

namespace {

// A save is a few kilobytes; anything this large is not one.
constexpr uint64_t kMaxSaveBytes = 16ull << 20;

// "20270102T060000Z": the UTC time in a form that sorts and sits well in a file name.
std::string CompactUtcNow() {
    std::string iso = Engine::FormatTicksIso8601(Engine::Platform::Clock().UtcNowTicks());
    std::string out;
    // Nineteen characters cover "2027-01-02T06:00:00"; what follows the seconds is cut, the dashes
    // and colons go, and a Z closes the result.
    for (char c : iso.substr(0, 19))
        if (c != '-' && c != ':') out += c;
    return out + "Z";
}

} // namespace

void SavedDataController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("onStoredPlayerDataUpdated", onStoredPlayerDataUpdated);
    v.Field("dataPath", dataPath);
}

std::optional<std::filesystem::path> SavedDataController::FullPath() const {
    return Engine::DataFolder::Resolve(dataPath);
}

std::filesystem::path SavedDataController::BackupPath(const std::filesystem::path& file) const {
    std::filesystem::path backup = file;
    return backup += ".bak";
}

SavedData& SavedDataController::GetSavedData() {
    if (!savedData) LoadData();
    return *savedData;
}

// A new object takes the place of the old one, so a reference obtained earlier from GetSavedData
// or LoadData must not be used after this call.
void SavedDataController::SetSavedData(SavedData data) {
    savedData = std::make_unique<SavedData>(std::move(data));
}

SavedData SavedDataController::GetInitialData() const {
    SavedData data;
    FillInitialData(data);
    return data;
}

void SavedDataController::FillInitialData(SavedData& initialData) const {
    initialData.vibrationEnabled = false;
    // Sound is only switched on here: without a features controller, or with the feature inactive,
    // audioEnabled keeps the value SavedData gives it.
    if (auto* features = Toolkit::ABFeaturesController::Instance();
        features && features->IsFeatureActive(Toolkit::ABFeatures::SOUNDS_DEFAULT_ON, true))
        initialData.audioEnabled = true;
}

// Fills out only on Read and gives a reason only on Unreadable. A failed read and a SavedDataError
// from the text both count as Unreadable; other exceptions pass through to the caller.
SavedDataController::Outcome SavedDataController::TryRead(const std::filesystem::path& file, SavedData& out,
                                                          std::string& reason) const {
    Engine::Files::ReadResult read = Engine::Files::Read(file, kMaxSaveBytes);
    if (read.status == Engine::Files::ReadStatus::Missing) return Outcome::Missing;
    if (!read.Ok()) {
        reason = read.reason;
        return Outcome::Unreadable;
    }
    try {
        out = SavedDataFromText(read.text);
        return Outcome::Read;
    } catch (const SavedDataError& e) {
        reason = e.what();
        return Outcome::Unreadable;
    }
}

SavedData& SavedDataController::LoadData() {
    std::optional<std::filesystem::path> file = FullPath();
    if (!file) {
        Tell("Progress cannot be saved: the save file's path \"" + dataPath +
             "\" is not inside the save folder.");
        SetSavedData(GetInitialData());
        return *savedData;
    }
    Engine::Log::Info("Loading {}", file->string());

    std::string reason;
    SavedData read;
    Outcome outcome = TryRead(*file, read, reason);
    if (outcome == Outcome::Read) {
        SetSavedData(std::move(read));
        return *savedData;
    }

    // Stays empty when the file is merely missing, so a first start is not announced to the player
    // as a problem.
    std::string story;
    if (outcome == Outcome::Unreadable) {
        Engine::Log::Error("The save file {} cannot be read: {}", file->string(), reason);
        if (SetAside(*file))
            story = "Your save file could not be read; it was kept as " + setAside.filename().string() + ".";
        else
            story = "Your save file could not be read, nor moved aside; it is left as it is.";
    }

    // The backup holds the save before the last one.
    std::filesystem::path backup = BackupPath(*file);
    std::string backupReason;
    SavedData fromBackup;
    Outcome backupOutcome = TryRead(backup, fromBackup, backupReason);
    if (backupOutcome == Outcome::Read) {
        SetSavedData(std::move(fromBackup));
        if (!story.empty())
            Tell(story + " Your progress was restored from the backup " + backup.filename().string() + ".");
        else
            Engine::Log::Warning("The save file {} is missing; its backup {} was used", file->string(),
                                 backup.string());
    } else {
        if (backupOutcome == Outcome::Unreadable)
            Engine::Log::Error("The backup {} cannot be read either: {}", backup.string(), backupReason);
        SetSavedData(GetInitialData());
        if (!story.empty()) Tell(story + " The game starts from a new save.");
    }
    // The record must be set before this call: SaveData fetches it through GetSavedData, which
    // would otherwise start LoadData again. If the unreadable file is still in place, the move is
    // tried once more and nothing is written when that fails.
    SaveData();
    return *savedData;
}

bool SavedDataController::SetAside(const std::filesystem::path& file) {
    std::filesystem::path target = file;
    target += ".unreadable-" + CompactUtcNow();
    // A name already taken gets a number: the second file set aside within one second ends in
    // "-2", the third in "-3".
    for (int n = 2; Engine::Files::Occupied(target) && n < 1000; ++n) {
        target = file;
        target += ".unreadable-" + CompactUtcNow() + "-" + std::to_string(n);
    }
    if (Engine::Files::Rename(file, target)) {
        setAside = target;
        unreadableInPlace.reset();
        Engine::Log::Warning("The unreadable save file was set aside as {}", target.string());
        return true;
    }
    unreadableInPlace = file;
    return false;
}

bool SavedDataController::SaveData() {
    try {
        onStoredPlayerDataUpdated.Raise();
    } catch (const std::exception& e) {
        Engine::Log::Exception(e, "onStoredPlayerDataUpdated");
    }
    // Fetched after the event, since a listener may have replaced the record through SetSavedData.
    SavedData& data = GetSavedData();
    std::optional<std::filesystem::path> file = FullPath();
    if (!file) return false;
    // A file that could not be read is kept for the player until it can be moved away.
    if (unreadableInPlace && Engine::Files::Occupied(*unreadableInPlace) && !SetAside(*unreadableInPlace))
        return false;
    unreadableInPlace.reset();

    bool written = Engine::Files::WriteText(*file, SavedDataToText(data), BackupPath(*file));
    if (written) {
        ++saveWrites;
        if (writeFailing) Engine::Log::Info("Progress is saved again in {}", file->string());
        writeFailing = false;
    } else if (!writeFailing) {
        // One message per run of failures: two failed saves in a row tell the player once, and
        // after a good save the next failure is told again.
        writeFailing = true;
        Tell("Progress cannot be saved in " + file->parent_path().string() +
             "; the game goes on and tries again at the next save.");
    }
    return written;
}

void SavedDataController::ResetData() {
    SetSavedData(GetInitialData());
    SaveData();
}

void SavedDataController::ClearData() {
    if (std::optional<std::filesystem::path> file = FullPath()) {
        Engine::Files::Delete(*file);
        // The backup must go too, or the next LoadData would bring the deleted progress back from
        // it.
        Engine::Files::Delete(BackupPath(*file));
    }
}

void SavedDataController::Tell(std::string message) {
    Engine::Log::Error("{}", message);
    problems.push_back(message);
    onProblem.Raise(problems.back());
}

} // namespace Wavecity
