#pragma once

#include <optional>
#include <string>

namespace stage {

// A resource found on disk, and the pixels per design unit of the set of pictures it came from.
struct ResourceFile {
    std::string path;
    int density = 1;
};

// Where resources are read from and where the game may write. Resources are looked up by bare
// file name in the resource folder. Pictures also come in denser sets, in its "2x" and "3x"
// folders; the set in use is the one that suits the screen, and a name it lacks is looked up in the
// next less dense set, down to the resource folder itself.
class Files {
public:
    static constexpr int kDensestArt = 3;

    static Files& get();

    void setResourceDir(const std::string& dir);
    const std::string& resourceDir() const { return resourceDir_; }
    // Chooses the set for a screen of this many pixels per design unit: the closest one at or above
    // it among the sets present (0.75 and 1 -> 1x, 1.5 -> 2x, 2.25 -> 3x), else the densest there is.
    // Returns whether the set in use changed.
    bool chooseArtFor(float pixelsPerUnit);
    int artDensity() const { return density_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The writable folder is created on first use.
    void setWritableDir(const std::string& dir);
    const std::string& writableDir() const { return writableDir_; }

    // Full path of a resource, or empty when there is no such file.
    std::string resourcePath(const std::string& name) const { return findResource(name).path; }
    // The resource in the set in use, or the densest set below it that holds it (path empty if none).
    ResourceFile findResource(const std::string& name) const;
    // The resource in the set of exactly this density only.
    std::string resourcePathAt(const std::string& name, int density) const;
    // The same two for a resource folder and set given, from any thread.
    static ResourceFile findResourceIn(const std::string& dir, const std::string& name, int density);
    static std::string resourcePathIn(const std::string& dir, const std::string& name, int density);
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
    int usableDensity() const;

    std::string resourceDir_ = "assets";
    float pixelsPerUnit_ = 1;
    int density_ = 1;
    std::string writableDir_;
};

} // namespace stage
