/*
 * Turns the command line into an Options value or an exit status. ParseOptions binds each flag to
 * a field, so a flag that is absent leaves that field's default alone. Values are checked as text
 * during the parse, by CLI11's validators, by FiniteNumber for the fractional numbers and by the
 * parsers for presses and window sizes. What depends on more than one flag waits until the parse
 * is over, since flags may come in either order.
 */
#include "app/Options.h"

#include "engine/input/ScriptedPresses.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

namespace App {

namespace {

// A number the loop can use: finite (NaN and infinities pass CLI11's own range checks, and a NaN
// limit never ends a run) and within [min, max], or above min when `minIncluded` is false.
CLI::Validator FiniteNumber(double min, double max, bool minIncluded, const std::string& what) {
    // The lambda follows CLI11's convention: an empty result accepts the text, anything else is
    // the error message. It captures by copy because the validator outlives this call, `what`
    // included, which also serves as the description in the help.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            size_t used = 0;
            try {
                // stod stops at the first character it cannot use and throws when nothing converts
                // or the value is out of a double's range, so 1e999 is reported as not a number.
                value = std::stod(text, &used);
            } catch (const std::exception&) {
                return "\"" + text + "\" is not a number";
            }
            // Refuses trailing text: for "5s" stod returns 5 with `used` at 1, while the text has
            // 2 characters.
            if (used != text.size()) return "\"" + text + "\" is not a number";
            if (!std::isfinite(value)) return "\"" + text + "\" is not a finite number";
            // An excluded minimum is how --seconds refuses 0, while --idle-hours-between-runs
            // accepts it.
            bool aboveMin = minIncluded ? value >= min : value > min;
            if (!aboveMin || value > max) return "\"" + text + "\" is not " + what;
            return {};
        },
        what);
}

} // namespace

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // Exactly three conversions must succeed. "1200x700" gives 3, "1200x" stops at 2, and
    // "1200x700p" fills `rest` and gives 4, so both short and overlong texts are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return {};
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return {};
    return std::pair{w, h};
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Wavecity: a top-down action game with a city to build between runs."};
    cli.add_flag("--headless", o.headless, "No window: null drivers, fixed frame delta, as fast as possible");
    cli.add_flag("--autoplay", o.autoplay, "The built-in bot plays");
    // Only the lower bound can be checked here, as the number of levels comes from the game's
    // data.
    cli.add_option("--level", o.level, "Level (world) to play, from 0")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Seed of the run");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "Stop after this many simulated seconds (at least one frame)")
        ->check(FiniteNumber(0, 1e9, false, "a number of seconds above 0"));
    cli.add_option("--frame-delta", o.frameDelta, "Fixed frame delta of headless runs, in seconds")
        ->check(FiniteNumber(1e-4, 1.0, true, "a frame delta from 0.0001 to 1 second"));
    cli.add_option("--data", o.dataDir, "Data folder")->check(CLI::ExistingDirectory);
    cli.add_flag("--check-data", o.checkData,
                 "Only check every file of the data folder (and the references between them), list "
                 "what is wrong and exit with 0 when nothing is");
    // Unlike --data, the folder need not exist yet. An empty name is refused because an empty
    // saveDir is what Options holds when the flag is absent.
    cli.add_option("--save-dir", o.saveDir, "Persistent data folder (save file, analytics, settings)")
        ->check(CLI::Validator(
            [](std::string& text) { return text.empty() ? std::string("the folder name is empty") : ""; },
            "FOLDER"));
    cli.add_option("--summary-json", o.summaryJson, "Write the run's summary to this file as JSON");
    cli.add_option("--log-level", o.logLevel,
                   "info, warning (the default: warnings and errors only), error or none")
        ->check(CLI::IsMember({"info", "warning", "error", "none"}));
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of frame --screenshot-frame, then exit");
    cli.add_option("--screenshot-frame", o.screenshotFrame, "Frame of the screenshot")
        ->check(CLI::PositiveNumber);
    cli.add_option(
           "--menu-page", o.menuPage,
           "Open this page of the menu the first time it shows (for screenshots): settings, controls, "
           "about, privacy; or a screen: leaderboard, a shop tab (shop, shop_pets, shop_attacks), or "
           "victory, game_over, item_chest a few seconds into "
           "the first run")
        ->check(CLI::IsMember({"settings", "controls", "about", "privacy", "leaderboard", "city", "shop",
                               "shop_pets", "shop_attacks", "victory", "game_over", "item_chest"}));
    // The check only proves that each entry parses; the fields keep the text as typed, to be
    // parsed again where it is used.
    cli.add_option("--press", o.presses,
                   "Press a key or button at a frame, NAME@FRAME (escape@600, pad-start@40, 1@900, f12@700 "
                   "for a screenshot); repeatable")
        ->check([](const std::string& text) {
            return Engine::ParseScriptedPress(text) ? std::string() : "expected NAME@FRAME, got " + text;
        });
    cli.add_option("--cohort", o.cohort, "A/B cohort name for feature switches");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    // Options holds the size as two numbers, so the text lands in this local first and is split
    // after the parse. CLI11 keeps a reference to it, so it must live until then.
    std::string window;
    cli.add_option("--window", window, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& text) {
            return ParseWindowSize(text) ? std::string()
                                         : std::string("expected WIDTHxHEIGHT, each from 64 to 16384, "
                                                       "such as 1200x700");
        });
    cli.add_option("--stress", o.stress,
                   "Keep N enemies alive around an invulnerable character with every weapon at its "
                   "highest level, and report frame costs and memory (60 simulated seconds unless "
                   "--seconds or --frames)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--physics-threads", o.physicsThreads,
                   "Threads inside the collision step, from 1 to 16 (default: min(4, hardware threads - 1)); "
                   "every count plays alike")
        ->check(CLI::Range(1, 16));
    cli.add_option("--runs", o.runs,
                   "With --autoplay: play this many runs in a row from what the save holds, through the "
                   "menus")
        ->check(CLI::PositiveNumber);
    cli.add_option("--idle-hours-between-runs", o.idleHoursBetweenRuns,
                   "Between the runs of a campaign, leave the game for this many hours: the clock moves "
                   "forward and idle income accrues")
        ->check(FiniteNumber(0, 24 * 365, true, "a number of hours from 0 to a year"));
    try {
        cli.parse(argc, argv);
        // A level of 0 is also the default, so only the count tells "--level 0" from no flag at
        // all.
        o.levelGiven = cli.count("--level") > 0;
        // A limit shorter than one frame would end the run before its first frame.
        if (o.seconds && *o.seconds < o.frameDelta)
            throw CLI::ValidationError("--seconds", "is shorter than one frame (--frame-delta " +
                                                        std::to_string(o.frameDelta) + ")");
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "wavecity: %s\nRun with --help for the list of flags.\n", e.what());
        return 2;
    }
    // Without --window the text is empty and does not parse, so the default size stays. A given
    // size has already passed the same parser.
    if (const auto size = ParseWindowSize(window)) std::tie(o.windowWidth, o.windowHeight) = *size;
    return std::nullopt;
}

} // namespace App
