/*
 * Feeds a table of inputs to PicturesFolder::Choose and compares the folder it returns. The
 * variable's value, the text of the user-dirs file, the home path and the fallback all come in as
 * arguments, so the cases touch neither the real environment nor the disk.
 */
#include "engine/platform/PicturesFolder.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(PicturesFolder, ChoosesTheDesktopFolderThenTheUserDirsThenTheSaveFolder) {
    const std::string userDirs = "# written by the desktop\n"
                                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                 "XDG_PICTURES_DIR=\"$HOME/Images\"\n";
    struct Case {
        const char* name;
        // Null means the variable is not set. An empty or relative value counts as no answer, so
        // the choice moves on to the file's line: "shots" is passed over and $HOME/Images becomes
        // /home/ann/Images.
        const char* variable;
        std::string userDirs;
        const char* home;
        std::string expected;
    } cases[] = {
        {"variable first", "/media/shots", userDirs, "/home/ann", "/media/shots"},
        {"relative variable ignored", "shots", userDirs, "/home/ann", "/home/ann/Images"},
        {"empty variable ignored", "", userDirs, "/home/ann", "/home/ann/Images"},
        {"absolute line", nullptr, "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/home/ann", "/srv/pics"},
        {"unquoted, spaces, CRLF", nullptr, "  XDG_PICTURES_DIR=$HOME/P\r\n", "/home/ann", "/home/ann/P"},
        {"$HOME without a home", nullptr, userDirs, nullptr, "/save/screenshots"},
        {"relative line", nullptr, "XDG_PICTURES_DIR=\"Pictures\"\n", "/home/ann", "/save/screenshots"},
        {"no line", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/ann", "/save/screenshots"},
        {"commented line", nullptr, "#XDG_PICTURES_DIR=\"/srv/pics\"\n", "/home/ann", "/save/screenshots"},
        {"no file", nullptr, "", "/home/ann", "/save/screenshots"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturesFolder::Choose(c.variable, c.userDirs, c.home, "/save/screenshots").string(),
                  c.expected)
            << c.name;
}

} // namespace
