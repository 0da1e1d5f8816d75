#pragma once
// The check of a whole data folder, made once at start-up and by `wavecity --check-data`: every file
// loads, every id a field names (FieldRule::Names) is defined by some field or by the caller, and
// every file is reached from what the game loads first. All problems are listed, each naming its
// file and field, so that one pass shows an author everything to fix.
#include "engine/assets/AssetError.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AssetDatabase;

struct DataProblem {
    // An error breaks play; a warning (a missing translation, a file nothing uses) does not.
    bool isError = true;
    std::string file;
    std::string field; // empty when the problem concerns the whole file
    std::string detail;

    // "file: field: detail", as AssetError words it.
    std::string Message() const;
};

class DataCheck {
public:
    // Loads every file of `assets` (AssetDatabase::LoadAll); each file that fails is an error.
    explicit DataCheck(AssetDatabase& assets);

    void Add(DataProblem problem);
    void AddError(const AssetError& error);
    // Ids defined outside the database's files, such as the keys of a locale file.
    void DefineIds(std::string_view kind, const std::vector<std::string>& ids, const std::string& file);
    // Every id named by a loaded field must be defined. An undefined id of a kind in `warningKinds`
    // (texts, which show their key instead) is a warning, of any other kind an error.
    void CheckIds(const std::vector<std::string_view>& warningKinds);
    // Warns about each loaded file that no chain of references reaches from `roots`, given as
    // AssetDatabase::FileKey ("defs/core/core"), or a folder ending in "/" for every file in it.
    // Skipped while there are errors, whose files break the chains.
    void CheckReached(const std::vector<std::string>& roots);

    const std::vector<DataProblem>& Problems() const { return problems; }
    size_t ErrorCount() const;
    size_t WarningCount() const { return problems.size() - ErrorCount(); }

private:
    AssetDatabase& assets;
    std::vector<DataProblem> problems;
    struct Defined {
        std::string kind, id;
    };
    std::vector<Defined> external;
};

} // namespace Engine
