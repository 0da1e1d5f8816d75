/*
 * Checks reading, writing, appending, renaming and deleting of files, and the choice of the folder
 * that holds saved data, against the real file system. The fixture gives each of its tests a fresh
 * temporary directory, so a test can count entries or plant links, pipes and folders without
 * meeting another's leftovers. Several failures are checked both by the returned value and by the
 * records a LogCapture gathers. The data folder's override outlives a single test, so the tests
 * that set it share a derived fixture that clears it before the directory is removed.
 */
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so it needs a mutable string, and dir
        // is taken only afterwards. A failed assertion here keeps the test body from running.
        std::string pattern = (fs::temp_directory_path() / "wavecity-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code overload reports through its argument instead of throwing out of the
        // teardown. remove_all deletes links themselves and does not follow them, so the targets
        // some tests link to stay untouched.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

TEST_F(FilesTest, WriteReadExistsDelete) {
    fs::path file = dir / "save.json";
    EXPECT_FALSE(Files::Exists(file));
    ASSERT_TRUE(Files::WriteText(file, "{\"coins\": 3}"));
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_EQ(Files::ReadText(file), "{\"coins\": 3}");

    // Rewriting replaces the whole content, shorter or longer, and leaves no temporary file.
    ASSERT_TRUE(Files::WriteText(file, "{}"));
    EXPECT_EQ(Files::ReadText(file), "{}");
    // The zero byte at index 5000 would cut the text short if it were handled as a C string; the
    // comparison covers all 100000 bytes.
    std::string big(100000, 'x');
    big[5000] = '\0'; // text is taken as bytes
    ASSERT_TRUE(Files::WriteText(file, big));
    EXPECT_EQ(Files::ReadText(file), big);
    // An empty file reads as an empty string, which differs from the nullopt of a failed read.
    ASSERT_TRUE(Files::WriteText(file, ""));
    EXPECT_EQ(Files::ReadText(file), "");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "save.json");
    }
    EXPECT_EQ(entries, 1);

    EXPECT_TRUE(Files::Delete(file));
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file)); // nothing left to delete is not a failure
}

TEST_F(FilesTest, WriteCreatesMissingFolders) {
    // Neither a nor b exists yet, so the write has two levels to make.
    fs::path file = dir / "a" / "b" / "save.json";
    ASSERT_TRUE(Files::WriteText(file, "x"));
    EXPECT_EQ(Files::ReadText(file), "x");
    EXPECT_TRUE(Files::CreateDirectories(dir / "a")); // already there
}

TEST_F(FilesTest, FailuresAreLoggedAndReported) {
    LogCapture log;
    EXPECT_EQ(Files::ReadText(dir / "missing.json"), std::nullopt);
    // Fatal on a wrong count, because the next lines index the first record.
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Records()[0].context, (dir / "missing.json").string()); // the path
    EXPECT_TRUE(log.Contains("No such file"));                            // and the reason
    EXPECT_FALSE(Files::Exists(dir));                                     // a folder is not a file
    EXPECT_EQ(Files::ReadText(dir), std::nullopt);

    // A file standing where a folder is needed.
    ASSERT_TRUE(Files::WriteText(dir / "blocker", "x"));
    // Drops the records of the reads above, so the count of two below belongs to the next two
    // calls, one error each.
    log.Clear();
    EXPECT_FALSE(Files::WriteText(dir / "blocker" / "save.json", "y"));
    EXPECT_FALSE(Files::CreateDirectories(dir / "blocker"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);

    // Writing over a folder fails and cleans up its temporary file.
    fs::create_directories(dir / "folder" / "inner");
    EXPECT_FALSE(Files::WriteText(dir / "folder", "z"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("folder.tmp"), std::string::npos) << e.path();
    // The folder still holds inner, so this also shows that a failed delete does not empty it
    // recursively.
    EXPECT_FALSE(Files::Delete(dir / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// Whatever was planted beside the file, a write goes to a file of its own and never through a link.
TEST_F(FilesTest, PlantedEntriesAreNeverWrittenThrough) {
    fs::path outside = dir / "outside.txt";
    fs::path file = dir / "save.json";
    ASSERT_TRUE(Files::WriteText(outside, "precious"));
    // Two obstacles at names beside the target: a link that would carry the bytes into outside.txt
    // if opened, and a folder that cannot be opened for writing.
    fs::create_symlink(outside, dir / "save.json.tmp");
    fs::create_directory(dir / "save.json.tmp-1");
    ASSERT_TRUE(Files::WriteText(file, "new"));
    EXPECT_EQ(Files::ReadText(outside), "precious");
    EXPECT_EQ(Files::ReadText(file), "new");

    // A link standing at the file's own name is replaced by the file, not written through.
    fs::remove(file);
    fs::create_symlink(outside, file);
    ASSERT_TRUE(Files::WriteText(file, "newer"));
    // is_symlink looks at the entry itself without following it.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(Files::ReadText(file), "newer");
    EXPECT_EQ(Files::ReadText(outside), "precious");
}

TEST_F(FilesTest, ThePreviousFileIsKeptWhenAsked) {
    fs::path file = dir / "save.json", backup = dir / "save.json.bak";
    ASSERT_TRUE(Files::WriteText(file, "one", backup));
    EXPECT_FALSE(Files::Occupied(backup)); // nothing to keep yet
    ASSERT_TRUE(Files::WriteText(file, "two", backup));
    // The second write left "one" in the backup and this one replaces it with "two": a single
    // earlier version is kept.
    ASSERT_TRUE(Files::WriteText(file, "three", backup));
    EXPECT_EQ(Files::ReadText(file), "three");
    EXPECT_EQ(Files::ReadText(backup), "two");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++entries;
    // The file and its backup, with no temporary file beside them.
    EXPECT_EQ(entries, 2);
}

// Entries that are not regular files are refused at once: none blocks, none is read without bound.
TEST_F(FilesTest, OnlyRegularFilesAreReadOrAppended) {
    ASSERT_TRUE(Files::WriteText(dir / "target", "through a link"));
    fs::create_symlink(dir / "target", dir / "link");
    // Reading this device never reaches an end, and opening the pipe below for reading would wait
    // for a writer, so a wrong order of checks would hang the test.
    fs::create_symlink("/dev/zero", dir / "zero");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    ASSERT_TRUE(Files::WriteText(dir / "big", std::string(2000, 'x')));
    // A missing file can be appended to because appending creates it. The 2000 bytes of "big"
    // exceed only the limit of 1000 given to the read, which does not bear on appending.
    struct Case {
        const char* name;
        Files::ReadStatus read;
        bool appendable;
    } cases[] = {
        {"link", Files::ReadStatus::NotRegular, false}, {"zero", Files::ReadStatus::NotRegular, false},
        {"pipe", Files::ReadStatus::NotRegular, false}, {"folder", Files::ReadStatus::NotRegular, false},
        {"missing", Files::ReadStatus::Missing, true},  {"big", Files::ReadStatus::TooLarge, true},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The read comes first: after the append, "missing" would exist.
        EXPECT_EQ(Files::Read(dir / c.name, 1000).status, c.read);
        EXPECT_EQ(Files::AppendText(dir / c.name, "line\n"), c.appendable);
    }
    EXPECT_EQ(Files::ReadText(dir / "target"), "through a link"); // the target is untouched
    EXPECT_EQ(Files::ReadText(dir / "missing"), "line\n");
    // 2000 bytes plus the 5 of "line\n", read this time without the small limit.
    EXPECT_EQ(Files::Read(dir / "big").text.size(), 2005u);
}

TEST_F(FilesTest, RenameReplacesTheTarget) {
    ASSERT_TRUE(Files::WriteText(dir / "a", "1"));
    ASSERT_TRUE(Files::WriteText(dir / "b", "2"));
    EXPECT_TRUE(Files::Rename(dir / "a", dir / "b"));
    EXPECT_FALSE(Files::Exists(dir / "a"));
    EXPECT_EQ(Files::ReadText(dir / "b"), "1");
    LogCapture log;
    // The first rename took "a" away, so the source is missing.
    EXPECT_FALSE(Files::Rename(dir / "a", dir / "c"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

class DataFolderTest : public FilesTest {
protected:
    // The override may point into dir, so it is cleared first. The base teardown must be called
    // explicitly, since this one replaces it.
    void TearDown() override {
        DataFolder::SetOverride({});
        FilesTest::TearDown();
    }
};

TEST_F(DataFolderTest, DefaultFollowsTheXdgRules) {
    // Both folders are passed as arguments, so unset (null) and empty values are tested without
    // touching the environment.
    EXPECT_EQ(DataFolder::DefaultRoot("/data/xdg", "/home/ana"), fs::path("/data/xdg/wavecity"));
    EXPECT_EQ(DataFolder::DefaultRoot("", "/home/ana"), fs::path("/home/ana/.local/share/wavecity"));
    EXPECT_EQ(DataFolder::DefaultRoot(nullptr, "/home/ana"), fs::path("/home/ana/.local/share/wavecity"));
    // The XDG rules have a relative path ignored, so the home folder decides.
    EXPECT_EQ(DataFolder::DefaultRoot("relative/xdg", "/home/ana"),
              fs::path("/home/ana/.local/share/wavecity"));
    EXPECT_EQ(DataFolder::DefaultRoot(nullptr, nullptr), fs::path("wavecity-data"));
}

TEST_F(DataFolderTest, OverrideIsCreatedOnDemandAndHoldsResolvedPaths) {
    fs::path root = dir / "saves-here";
    DataFolder::SetOverride(root);
    EXPECT_EQ(DataFolder::Root(), root);
    EXPECT_FALSE(fs::exists(root)); // not made before it is needed

    auto save = DataFolder::Resolve("profile/save.json");
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(*save, root / "profile" / "save.json");
    // The test made neither root nor profile; both exist once this write succeeds.
    ASSERT_TRUE(Files::WriteText(*save, "{}"));
    EXPECT_EQ(Files::ReadText(root / "profile" / "save.json"), "{}");

    DataFolder::SetOverride(dir / "other");
    EXPECT_TRUE(DataFolder::Ensure());
    EXPECT_TRUE(fs::is_directory(dir / "other"));
    DataFolder::SetOverride({});
    // The default depends on the environment, so the test checks only that the override is gone.
    EXPECT_NE(DataFolder::Root(), dir / "other");
}

TEST(DataFolderPaths, SubPathsMustStayInside) {
    // A path is judged by where it ends, not by containing "..": "a/../save.json" comes to
    // save.json, while "saves/../../save.json" climbs out. It must also name a file, which rules
    // out "", "." and "saves/". Joining an absolute path to the root would discard the root.
    struct Case {
        const char* subPath;
        bool safe;
    } cases[] = {
        {"save.json", true},
        {"saves/save.json", true},
        {"./save.json", true},
        {"a/../save.json", true},
        {"..save.json", true},
        {"", false},
        {"/etc/passwd", false},
        {"../save.json", false},
        {"saves/../../save.json", false},
        {"..", false},
        {".", false},
        {"saves/", false},
        {"a/..", false},
        {"//save.json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::IsSafeSubPath(c.subPath), c.safe) << '"' << c.subPath << '"';

    LogCapture log;
    EXPECT_EQ(DataFolder::Resolve("../outside.json"), std::nullopt);
    EXPECT_TRUE(log.Contains("../outside.json", LogLevel::Error));
    // Paths compare element by element, so this holds only if the result comes back with "a/.."
    // folded away.
    EXPECT_EQ(DataFolder::Resolve("a/../b.json"), DataFolder::Root() / "b.json");
}

// The data folder may itself be a link (a player who moved it), but no folder inside it may.
TEST_F(DataFolderTest, LinkedSubfoldersAreRefused) {
    // moved leads to real, and real/linked leads to elsewhere.
    fs::create_directories(dir / "real" / "profile");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "real", dir / "moved");
    fs::create_directory_symlink(dir / "elsewhere", dir / "real" / "linked");
    DataFolder::SetOverride(dir / "moved");
    // The result keeps the name moved rather than the link's target.
    EXPECT_EQ(DataFolder::Resolve("profile/save.json"), dir / "moved" / "profile" / "save.json");
    EXPECT_EQ(DataFolder::Resolve("save.json"), dir / "moved" / "save.json");
    LogCapture log;
    // As text this sub-path is harmless; only looking at the entries on disk reveals the link.
    EXPECT_EQ(DataFolder::Resolve("linked/save.json"), std::nullopt);
    EXPECT_TRUE(log.Contains("symbolic link", LogLevel::Error));
}

} // namespace
