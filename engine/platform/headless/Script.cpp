/*
 * Turns script text into a list of commands without running any of them. parseScript cuts the text
 * into lines and words, and parseWords checks the words of one line and fills in a command. The
 * first bad line ends the parse, and the commands read before it are discarded, so a caller gets
 * the whole script or nothing.
 */
#include "stage/platform/headless/Script.h"

#include <cmath>
#include <sstream>

namespace stage {

namespace {

// The whole word must be a finite number: "1.5" passes, while "1.5x", "inf" and the overflowing
// "1e99" fail. out may be overwritten even on failure.
bool number(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// Accepts whole numbers from 0 to ten million, a range in which float holds every integer exactly.
// "1e3" is read as 1000 and "2.5" is refused.
bool count(const std::string& s, int& out) {
    float f = 0;
    if (!number(s, f) || f < 0 || f > 10'000'000 || f != std::floor(f)) return false;
    out = int(f);
    return true;
}

using Kind = ScriptCommand::Kind;

// Fills c from the words of one line; returns an error text or empty.
std::string parseWords(const std::vector<std::string>& w, ScriptCommand& c) {
    const std::string& verb = w[0];
    size_t n = w.size();
    // The bounds count the verb itself, so want(2, 2) means one argument. It has to come first in
    // each condition, as it guards the reads of w that follow.
    auto want = [&](size_t lo, size_t hi) { return n >= lo && n <= hi; };
    auto point = [&](size_t at) { return number(w[at], c.x) && number(w[at + 1], c.y); };
    if (verb == "wait") {
        float seconds = 0;
        if (!want(2, 2) || !number(w[1], seconds) || seconds < 0 || seconds > 100000) return "wait SECONDS";
        c.kind = Kind::Wait;
        // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.008 s gives 0.
        c.frames = int(std::lround(seconds * 60));
    } else if (verb == "frames") {
        if (!want(2, 2) || !count(w[1], c.frames)) return "frames COUNT";
        c.kind = Kind::Frames;
    } else if (verb == "down" || verb == "move" || verb == "up") {
        // One finger or several in one event: ID X Y [ID X Y ...], each id once.
        const std::string usage = verb + " ID X Y [ID X Y ...]";
        // Without the verb the words must form groups of three: "down 1 10 20 2 30 40" has seven
        // words and so two fingers.
        if (n < 4 || (n - 1) % 3 != 0) return usage;
        for (size_t at = 1; at < n; at += 3) {
            ScriptCommand::Finger f{};
            if (!count(w[at], f.id) || !number(w[at + 1], f.x) || !number(w[at + 2], f.y)) return usage;
            for (const auto& other : c.fingers)
                if (other.id == f.id) return usage + " (each finger once)";
            c.fingers.push_back(f);
        }
        c.touchId = c.fingers.front().id;
        c.x = c.fingers.front().x;
        c.y = c.fingers.front().y;
        c.kind = verb == "down" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
    } else if (verb == "tap") {
        if (!want(3, 3) || !point(1)) return "tap X Y";
        c.kind = Kind::Tap;
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
        // back, menu and other are the system keys; any other word names an ordinary key, with
        // "_" standing for a space in names such as left_shift.
        if (!want(2, 2)) return verb + " back|menu|other|NAME";
        // The driver queues a system key as one event with no separate press and release, so
        // keydown and keyup refuse these names.
        bool system = w[1] == "back" || w[1] == "menu" || w[1] == "other";
        if (system && verb != "key") return verb + " NAME (back, menu and other are only let go: key back)";
        c.kind = verb == "key" ? Kind::Key : verb == "keydown" ? Kind::KeyDown : Kind::KeyUp;
        c.name = w[1];
        // Letter case is kept as written, whereas the desktop window queues key names in lower
        // case.
        for (char& ch : c.name)
            if (ch == '_') ch = ' ';
    } else if (verb == "background" || verb == "foreground") {
        if (!want(1, 1)) return verb + " takes nothing";
        c.kind = verb == "background" ? Kind::Background : Kind::Foreground;
    } else if (verb == "host") {
        if (n < 2) return "host METHOD ARGS...";
        c.kind = Kind::Host;
        c.name = w[1];
        // May be empty. Words are split at white space, so no argument can contain a space.
        c.args.assign(w.begin() + 2, w.end());
    } else if (verb == "shot") {
        if (!want(2, 2)) return "shot FILE";
        c.kind = Kind::Shot;
        c.file = w[1];
    } else if (verb == "dump") {
        if (!want(2, 3)) return "dump tree|store|model|audio|host [FILE]";
        c.kind = Kind::Dump;
        // The name is not checked here, because the game can register dumps of its own; an unknown
        // one fails when the command runs.
        c.name = w[1];
        if (n == 3) c.file = w[2];
    } else {
        return "unknown command " + verb;
    }
    return {};
}

} // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, int& errorLine,
                                                      std::string& error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // number reads words as C strings and would stop at a NUL, taking "12", NUL, "x" for 12.
        if (line.find('\0') != std::string::npos) {
            errorLine = number;
            error = "a NUL byte in the line";
            return std::nullopt;
        }
        // A hash starts a comment even inside a word: "shot a#1.png" is read as "shot a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Blank and comment-only lines give no command but still count, so reported line numbers
        // match the script.
        if (w.empty()) continue;
        ScriptCommand c;
        c.kind = Kind::Frames;
        c.line = number;
        if (std::string why = parseWords(w, c); !why.empty()) {
            errorLine = number;
            error = why;
            return std::nullopt;
        }
        out.push_back(std::move(c));
    }
    // An empty script gives an empty list, which is a success and distinct from nullopt.
    return out;
}

} // namespace stage
