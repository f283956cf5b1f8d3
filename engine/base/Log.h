#pragma once

#include <functional>
#include <string>

namespace stage {

enum class LogLevel { Debug, Info, Warning, Error };

// Writes one line to standard error and to the installed sink (tests count errors through it).
void log(LogLevel level, const std::string& message);
inline void logDebug(const std::string& m) {
    log(LogLevel::Debug, m);
}
inline void logInfo(const std::string& m) {
    log(LogLevel::Info, m);
}
inline void logWarning(const std::string& m) {
    log(LogLevel::Warning, m);
}
inline void logError(const std::string& m) {
    log(LogLevel::Error, m);
}

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Installs a sink that sees every line; returns the previous one.
LogSink setLogSink(LogSink sink);
// Lines below this level are not written to standard error (the sink still sees them).
void setLogThreshold(LogLevel level);

} // namespace stage
