#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stage {

// Command-line options shared by the desktop window and the headless driver.
struct LaunchOptions {
    bool headless = false;
    std::string script;
    std::string dataDir;
    std::string assetsDir;
    std::string screenshot;
    int width = 360, height = 640;
    int frames = -1; // headless: frames to run after the script (or alone)
    bool version = false, help = false;
    // Options the game declared for itself, by name without the dashes.
    std::map<std::string, std::string> extra;
};

// Parses argv. `gameOptions` are extra "--name VALUE" options the game understands. Returns
// nothing and fills `error` when the line cannot be understood.
std::optional<LaunchOptions>
parseLaunchOptions(int argc, char** argv, const std::vector<std::string>& gameOptions, std::string& error);
// The usage text for the shared options.
std::string launchUsage(const std::string& program);

} // namespace stage
