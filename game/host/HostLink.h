#pragma once

#include "stage/host/HostBridge.h"

#include <string>
#include <vector>

// The game's side of the bridge to the phone's host application: what the host calls in
// (version, the folder of data to import, return codes) and the host methods the game calls.
namespace HostLink {

constexpr const char* kActivity = "com/vestrel/pellorindane/mvolt/AppActivity";
// The activity's static methods the game calls, with their signatures.
const std::vector<stage::HostMethod>& methods();
// Labels of the star analytics event are cut to this many bytes (at a character boundary).
constexpr size_t kMaxLabelBytes = 99;

// Routes the host's calls to the handlers below (on the main thread, before the next frame).
void install();
// One call from the host by method name: "SendVersion" (int, text), "SendVersionResource" (text),
// "JavaReturnCode" (int, text). Arguments may also come as text (scripts).
void handle(const std::string& method, const std::vector<stage::HostArg>& args);

// The version text the host last sent; the about layer shows it.
const std::string& versionText();

// Asks the host for its version (answered through SendVersion).
void requestAppVersion();
// The host's generic command: 1 show an advertisement (text: its id), 2 report the clock,
// 3 the main menu is on screen, 4 open the rating page.
void JavaCmd(int code, const std::string& text);
// Analytics: the first start of level L.
void GameTalkingData(int level);
// Analytics: a level's result with its label (cut to kMaxLabelBytes).
void GameTalkingDataStar(int level, const std::string& label);

// Forgets the version text (tests).
void reset();

} // namespace HostLink
