#pragma once

#include <optional>
#include <string>

namespace stage {

// Where resources are read from and where the game may write. Resources are looked up by bare
// file name in the resource folder.
class Files {
public:
    static Files& get();

    void setResourceDir(const std::string& dir) { resourceDir_ = dir; }
    const std::string& resourceDir() const { return resourceDir_; }
    // The writable folder is created on first use.
    void setWritableDir(const std::string& dir);
    const std::string& writableDir() const { return writableDir_; }

    // Full path of a resource, or empty when there is no such file.
    std::string resourcePath(const std::string& name) const;
    bool resourceExists(const std::string& name) const { return !resourcePath(name).empty(); }
    std::optional<std::string> readResourceText(const std::string& name) const;

    // The per-user data folder for an app ($XDG_DATA_HOME/<app>, else ~/.local/share/<app>).
    static std::string defaultWritableDir(const std::string& app);
    static bool fileExists(const std::string& path);
    // A regular file that this process may read (never a folder, a pipe or a device).
    static bool isReadableFile(const std::string& path);
    // The bytes the game reads from one file at most: every text it reads is far smaller.
    static constexpr size_t kMaxReadBytes = 1 << 20;
    // The whole of a regular file of at most maxBytes; nothing for a missing file. A folder, a pipe,
    // a device or a larger file is refused with a log line, without waiting on it or reading it.
    static std::optional<std::string> readFile(const std::string& path, size_t maxBytes = kMaxReadBytes);
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    static bool writeFile(const std::string& path, const std::string& data);

private:
    std::string resourceDir_ = "assets";
    std::string writableDir_;
};

} // namespace stage
