/*
 * Finds resources by bare name in the density set in use, and reads and writes whole files. The
 * shared Files object keeps the resource folder, the screen's pixels per unit and the density
 * derived from them, which is worked out again whenever either of the first two changes. Lookups
 * start at that density and step down to 1. The static lookups take folder and density as
 * arguments and so do not touch the shared state, which lets a worker thread use them.
 */
#include "stage/assets/Files.h"
#include "stage/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace stage {

Files& Files::get() {
    static Files files;
    return files;
}

void Files::setWritableDir(const std::string& dir) {
    writableDir_ = dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) logError("cannot create the data folder " + dir + ": " + ec.message());
}

void Files::setResourceDir(const std::string& dir) {
    resourceDir_ = dir;
    // Another folder may hold other sets, so the density is chosen again for the screen size
    // already known.
    density_ = usableDensity();
}

bool Files::chooseArtFor(float pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit;
    // Compares the chosen sets, not the screen sizes: going from 1.2 to 1.8 pixels per unit stays
    // at 2x if that folder exists, and reports no change.
    int before = density_;
    density_ = usableDensity();
    return density_ != before;
}

int Files::usableDensity() const {
    // A hair over a whole number still counts as that number (float noise from the window size).
    float wanted = std::isfinite(pixelsPerUnit_) ? std::ceil(pixelsPerUnit_ - 1e-3f) : 1;
    // Clamped while still a float, so a huge value never reaches the conversion to int, where it
    // would be undefined.
    int density = int(std::clamp(wanted, 1.0f, float(kDensestArt)));
    std::error_code ec;
    // Only steps down: a wish for 3x without a "3x" folder tries "2x", then settles on 1 without a
    // check, as that is the resource folder itself.
    while (density > 1 && !fs::is_directory(fs::path(resourceDir_) / (std::to_string(density) + "x"), ec))
        --density;
    return density;
}

std::string Files::resourcePathAt(const std::string& name, int density) const {
    return resourcePathIn(resourceDir_, name, density);
}

std::string Files::resourcePathIn(const std::string& dir, const std::string& name, int density) {
    // Bare names only: a name with a folder in it never leaves the resource folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "";
    fs::path p = density > 1 ? fs::path(dir) / (std::to_string(density) + "x") / name : fs::path(dir) / name;
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p.string() : "";
}

ResourceFile Files::findResource(const std::string& name) const {
    return findResourceIn(resourceDir_, name, density_);
}

ResourceFile Files::findResourceIn(const std::string& dir, const std::string& name, int density) {
    for (int d = density; d >= 1; --d) {
        std::string path = resourcePathIn(dir, name, d);
        // The density goes with the path, since callers need to know which set the file's pixels
        // belong to.
        if (!path.empty()) return {path, d};
    }
    return {};
}

std::optional<std::string> Files::readResourceText(const std::string& name) const {
    std::string path = resourcePath(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

std::string Files::defaultWritableDir(const std::string& app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset, here and for HOME; with neither, the path
    // starts at the current folder.
    if (xdg && *xdg) return (fs::path(xdg) / app).string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / app).string();
}

bool Files::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::isReadableFile(const std::string& path) {
    return fileExists(path) && access(path.c_str(), R_OK) == 0;
}

std::optional<std::string> Files::readFile(const std::string& path, size_t maxBytes) {
    // Opened without blocking, so a pipe with no writer cannot hold the game up before the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened gives nothing and logs nothing, unlike the refusals below.
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on every return path below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor and not the path, so the answer concerns the very file that
    // is read next.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        logError("not reading " + path + ": it is not a regular file");
        return std::nullopt;
    }
    auto refuseSize = [&](const std::string& size) {
        logError("not reading " + path + ": " + size + " bytes, more than the " + std::to_string(maxBytes) +
                 " read from one file");
        return std::nullopt;
    };
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return refuseSize(std::to_string(info.st_size));
    std::string out;
    char buffer[16384];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            // A read interrupted by a signal has not failed and is tried again.
            if (errno == EINTR) continue;
            logError("cannot read " + path + ": " + std::strerror(errno));
            return std::nullopt;
        }
        out.append(buffer, size_t(n));
        // The size was measured before reading, so the limit is checked again as the data comes
        // in.
        if (out.size() > maxBytes) return refuseSize("over " + std::to_string(maxBytes)); // it grew
    }
    return out;
}

bool Files::writeFile(const std::string& path, const std::string& data) {
    // Sits beside the target, so the rename stays within one folder.
    std::string tmp = path + ".tmp";
    {
        // The inner block ends before the rename so that the stream is flushed and closed by then.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(data.data(), std::streamsize(data.size()))) {
            logError("cannot write " + path);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) logError("cannot write " + path + ": " + ec.message());
    return !ec;
}

} // namespace stage
