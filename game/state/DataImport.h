#pragma once

#include <optional>
#include <string>

// Progress left by another installation in a folder the host names: "gamedate.xml" and
// "gameUpdate.xml", whose root holds MyGame0..MyGame65, each the Base64 of a slot's decimal text.
// It is taken over once per installation; where there is none, the first-run values are written.
// The host's folder text is only ever joined with these fixed file names.
class DataImport {
public:
    static constexpr const char* kOldFile = "gamedate.xml";
    static constexpr const char* kUpdateFile = "gameUpdate.xml";

    // The folder the host reported (main thread only; the host bridge hands it over there).
    static void setResourceDirectory(const std::string& dir);
    static const std::string& resourceDirectory();

    // The named file can be read in the reported folder; false with no folder or no name.
    static bool isFileExist(const std::string& name);
    // Writes the slots the named file gives. A file that cannot be read, is not XML or gives no
    // usable slot writes nothing and returns false; a slot child that is missing or does not
    // decode to a decimal number keeps the slot's stored value. Either is logged once per file.
    static bool copyGameData_RWP(const std::string& name);
    // The once-per-installation decision, run by the main menu with kUpdateFile before it first
    // touches the model. When the model already exists it reloads its slots.
    static void saveFileas(const std::string& name);

    // Base64 as the data files use it: groups of four; stops at the first "=" or at any character
    // outside A-Z a-z 0-9 + /; a last group of k (1..3) characters gives k - 1 bytes.
    static std::string kobuParseData(const std::string& encoded);
    // A slot's value from the text of its child: clean Base64 of 1..10 decimal digits that fit an
    // int, blanks around it allowed. Nothing for anything else.
    static std::optional<int> decodeSlot(const std::string& text);
};
