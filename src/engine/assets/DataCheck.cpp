/*
 * Collects the problems of a data folder in one list without repeats. Construction loads the whole
 * database and records the files that failed; the caller then hands in outside ids through
 * DefineIds, has CheckIds compare used ids with defined ones, and lets CheckReached follow the
 * file references from the roots. DefineIds must come before CheckIds, which would otherwise
 * report those ids as undefined. CheckReached belongs last, since it looks at the errors found so
 * far to decide whether to run at all.
 */
#include "engine/assets/DataCheck.h"

#include "engine/assets/AssetDatabase.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace Engine {

std::string DataProblem::Message() const {
    std::string out = file;
    if (!field.empty()) out += ": " + field;
    return out + ": " + detail;
}

DataCheck::DataCheck(AssetDatabase& assets_) : assets(assets_) {
    for (const AssetError& e : assets.LoadAll())
        AddError(e);
}

void DataCheck::Add(DataProblem problem) {
    // A file that fails also fails every file that refers to it, with the same message.
    for (const DataProblem& p : problems)
        if (p.isError == problem.isError && p.file == problem.file && p.field == problem.field &&
            p.detail == problem.detail)
            return;
    problems.push_back(std::move(problem));
}

void DataCheck::AddError(const AssetError& error) {
    Add({true, error.File(), error.FieldPath(), error.Detail()});
}

void DataCheck::DefineIds(std::string_view kind, const std::vector<std::string>& ids, const std::string&) {
    for (const std::string& id : ids)
        external.push_back({std::string(kind), id});
}

void DataCheck::CheckIds(const std::vector<std::string_view>& warningKinds) {
    // Definitions are gathered completely before any use is looked at, so a field may name an id
    // that is defined in a file loaded after its own.
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> defined;
    for (const Defined& d : external)
        defined[d.kind].insert(d.id);
    for (const IdUse& use : assets.IdUses())
        if (use.defines) defined[use.kind].insert(use.id);

    // A file loaded twice (after a failed transaction) reports its ids twice.
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const IdUse& use : assets.IdUses()) {
        if (use.defines || !seen.insert({use.file, use.field, use.id}).second) continue;
        auto kind = defined.find(use.kind);
        if (kind != defined.end() && kind->second.contains(use.id)) continue;
        const bool warning =
            std::find(warningKinds.begin(), warningKinds.end(), use.kind) != warningKinds.end();
        // An undefined id "bos" of a kind "boss" that defines "hydra" and "golem" gives: no boss
        // "bos" (known: golem, hydra). The names come sorted from the set and are left out when
        // there are more than 12.
        std::string detail = fmt::format("no {} \"{}\"", use.kind, use.id);
        if (kind != defined.end() && !kind->second.empty() && kind->second.size() <= 12)
            detail += fmt::format(" (known: {})", fmt::join(kind->second, ", "));
        Add({!warning, use.file, use.field, detail});
    }
}

void DataCheck::CheckReached(const std::vector<std::string>& roots) {
    // A file that failed stops the chains through it: the unreached files would be noise.
    if (ErrorCount() > 0) return;
    const auto& references = assets.FileReferences();
    std::set<std::string, std::less<>> reached;
    std::vector<std::string> pending;
    // A key is queued only the first time it is seen, so files that refer to each other in a
    // circle do not loop forever.
    auto reach = [&](const std::string& key) {
        if (reached.insert(key).second) pending.push_back(key);
    };
    std::vector<std::string> loaded = assets.LoadedFileKeys();
    for (const std::string& root : roots) {
        // A folder root stands only for files that were loaded, while a single root is taken as
        // given, loaded or not.
        if (root.ends_with('/')) {
            for (const std::string& key : loaded)
                if (key.starts_with(root)) reach(key);
        } else {
            reach(root);
        }
    }
    while (!pending.empty()) {
        // The key is moved out before its targets are added, because reach() pushes onto the same
        // vector and may reallocate it.
        std::string key = std::move(pending.back());
        pending.pop_back();
        if (auto it = references.find(key); it != references.end())
            for (const std::string& target : it->second)
                reach(target);
    }
    for (const std::string& key : loaded) {
        if (reached.contains(key)) continue;
        const bool isTemplate = key.starts_with("templates/");
        // Only the first folder is cut off: "defs/core/core" gives the id "core/core".
        std::string id = key.substr(key.find('/') + 1);
        Add({false, isTemplate ? assets.TemplateFileName(id) : assets.AssetFileName(id), "",
             "nothing the game loads refers to this file"});
    }
}

size_t DataCheck::ErrorCount() const {
    return size_t(
        std::count_if(problems.begin(), problems.end(), [](const DataProblem& p) { return p.isError; }));
}

} // namespace Engine
