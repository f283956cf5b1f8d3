#pragma once

// What every fuzz target shares: a scratch folder that serves as the resource and the writable
// folder (with the test pictures in it), and writing one input into a file there.
#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tidy-fuzz-XXXXXX").string();
        std::filesystem::path made = std::filesystem::temp_directory_path();
        if (mkdtemp(pattern.data())) made = pattern;
        for (const char* picture : {"sheet.png", "digits.png"})
            std::filesystem::copy_file(std::filesystem::path(FUZZ_FIXTURES_DIR) / picture, made / picture,
                                       std::filesystem::copy_options::overwrite_existing);
        stage::Files::get().setResourceDir(made.string());
        stage::Files::get().setWritableDir(made.string());
        return made;
    }();
    return dir;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Puts the input into the scratch folder under name, as a file the game would find there.
inline void place(const std::string& name, const uint8_t* data, size_t size) {
    stage::Files::writeFile((scratch() / name).string(), text(data, size));
}

// Lets go of what one input made, as the end of a frame does.
inline int done() {
    stage::AutoreleasePool::current().drain();
    return 0;
}

} // namespace fuzz
