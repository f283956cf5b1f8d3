#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stage {

// One parsed script line. Coordinates are design units.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Tap,
        Key,
        KeyDown,
        KeyUp,
        Background,
        Foreground,
        Host,
        Shot,
        Dump
    };
    Kind kind = Kind::Frames;
    int line = 0;
    int frames = 0;  // Wait, Frames
    int touchId = 0; // Down, Move, Up: the first finger
    float x = 0, y = 0;
    // Down, Move, Up: every finger of the event, the first one included.
    struct Finger {
        int id;
        float x, y;
    };
    std::vector<Finger> fingers;
    std::string name;              // key name (Key: also back/menu/other), host method, dump kind
    std::string file;              // Shot, Dump (empty: standard output)
    std::vector<std::string> args; // Host
};

// Parses a whole script. On the first bad line returns nothing and sets errorLine and error.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, int& errorLine,
                                                      std::string& error);

} // namespace stage
