/*
 * Turns the command line into LaunchOptions, or into an error text and no result at the first
 * argument it cannot accept. Built-in options are matched by name, and names listed by the game
 * are collected as text in extra. Numbers go through two strict helpers that write their outputs
 * only on success, so a refused value leaves the defaults untouched.
 */
#include "stage/platform/Options.h"

#include <algorithm>
#include <cstdio>

namespace stage {

namespace {
bool parseSize(const std::string& text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, rest = 0;
    // The final %c catches trailing text, so exactly three conversions must succeed: 640x480 gives
    // 3, 640x gives 2 and 640x480p gives 4.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a, h = b;
    return true;
}

bool parseCount(const std::string& text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, because strtol() then stops at the terminator and *end is
    // zero. Numbers too large for long come back as its maximum and fail the upper limit; 0 is
    // accepted.
    if (text.empty() || *end || v < 0 || v > 100'000'000) return false;
    out = int(v);
    return true;
}
} // namespace

std::optional<LaunchOptions>
parseLaunchOptions(int argc, char** argv, const std::vector<std::string>& gameOptions, std::string& error) {
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the value, even one that starts with dashes, and advances i
        // so that the loop does not read it again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help and --version, so a bad argument further along still
            // makes the whole parse fail.
            o.help = true;
        } else if (arg == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (arg == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels, not " + v;
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseCount(v, o.frames)) {
                error = "--frames wants a count, not " + v;
                return std::nullopt;
            }
        } else if (arg.rfind("--", 0) == 0 &&
                   std::find(gameOptions.begin(), gameOptions.end(), arg.substr(2)) != gameOptions.end()) {
            // Reached only when no built-in name matched, so those take precedence. With "level"
            // among gameOptions, "--level 3" stores "3" under "level"; a repeat replaces it.
            if (!value(v)) return std::nullopt;
            o.extra[arg.substr(2)] = v;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return o;
}

// Covers the built-in options only; the game's own are not passed in.
std::string launchUsage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless           run with no window (virtual clock, silent audio)\n"
           "  --script FILE        run the commands in FILE (headless)\n"
           "  --data-dir DIR       keep saves in DIR instead of the per-user data folder\n"
           "  --assets DIR         read the game's resources from DIR\n"
           "  --size WxH           window size in pixels (default 360x640)\n"
           "  --frames N           headless: run N frames (after the script, if any)\n"
           "  --screenshot FILE    headless: save the last frame as a PNG\n"
           "  --version            print the version and exit\n"
           "  --help               print this text and exit\n";
}

} // namespace stage
