/*
 * Writes log lines to standard error and passes them to one replaceable sink, with a single mutex
 * guarding the sink, the threshold and the output.
 */
#include "stage/base/Log.h"

#include <cstdio>
#include <mutex>

namespace stage {

namespace {
std::mutex logMutex;
LogSink logSink;
LogLevel threshold = LogLevel::Info;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void log(LogLevel level, const std::string& message) {
    std::lock_guard lock(logMutex);
    if (level >= threshold) std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
    // The sink runs with logMutex held, so it must not call log() or setLogSink() itself.
    if (logSink) logSink(level, message);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(logMutex);
    std::swap(logSink, sink);
    return sink;
}

void setLogThreshold(LogLevel level) {
    std::lock_guard lock(logMutex);
    threshold = level;
}

} // namespace stage
