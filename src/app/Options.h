#pragma once
// The command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace App {

struct Options {
    bool headless = false;
    bool autoplay = false;
    int64_t level = 0;
    // --level was given: it overrides the saved playing level for the first run.
    bool levelGiven = false;
    // Runs played in a row from the save (--autoplay); none: one run, as without the flag.
    std::optional<int32_t> runs;
    std::optional<int32_t> seed; // none: the run draws its own
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    double frameDelta = 1.0 / 60.0;
    std::string dataDir;
    // Only check the data folder and exit: 0 when it is sound, 1 otherwise.
    bool checkData = false;
    std::string saveDir;
    std::string summaryJson;
    std::string logLevel = "warning";
    std::string screenshot;
    int64_t screenshotFrame = 60;
    // The menu page shown the first time the menu opens ("": its main page), for screenshots.
    std::string menuPage;
    // Keys and buttons pressed at given frames ("escape@600"), for screenshots of what they open.
    std::vector<std::string> presses;
    std::string cohort;
    bool fullscreen = false;
    // The window's size in pixels ("540x960" unless asked otherwise).
    int windowWidth = 540;
    int windowHeight = 960;
    // Keep this many enemies alive around an invulnerable, fully armed character (headless load
    // test; the summary gains a "stress" block). None: a normal run.
    std::optional<int32_t> stress;
    // Threads inside the collision step (the game's thread among them); none: the physics default.
    std::optional<int32_t> physicsThreads;
    // Between the runs of a campaign the game is left for this many hours (the clock moves forward),
    // so that idle income accrues; none: the runs follow one another at once.
    std::optional<double> idleHoursBetweenRuns;
};

// "1200x700" as (1200, 700); nothing when it is not two sizes from 64 to 16384.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

// Parses argv. Returns the exit status to leave with when the program must stop now
// (0 after --help, 2 after a bad flag), nothing when it should run.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

} // namespace App
