/*
 * Keeps one sink and one minimum level for the whole program and passes each log line through
 * them. Write drops lines below the minimum and hands the rest to the sink before it returns. A
 * LogCapture replaces both settings and restores them when destroyed, so nested captures must end
 * in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {

namespace {
// A function-local static is built on first use, so logging during another file's static
// initialization still finds a sink.
Log::Sink& CurrentSink() {
    static Log::Sink sink = &Log::StderrSink;
    return sink;
}
LogLevel& CurrentMin() {
    static LogLevel level = LogLevel::Info;
    return level;
}
} // namespace

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    // An empty sink selects stderr, so Write can call the current sink without checking it.
    CurrentSink() = sink ? std::move(sink) : Sink(&Log::StderrSink);
    return old;
}

void Log::SetMinLevel(LogLevel level) { CurrentMin() = level; }
LogLevel Log::MinLevel() { return CurrentMin(); }

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
    case LogLevel::None: return "none";
    }
    return "?";
}

// Matches the lower-case names exactly; `out` is unchanged when none fits.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Exception, LogLevel::None})
        if (text == LevelName(l)) {
            out = l;
            return true;
        }
    return false;
}

void Log::StderrSink(const LogRecord& r) {
    if (r.context.empty())
        std::fprintf(stderr, "[%s] %s\n", LevelName(r.level).data(), r.message.c_str());
    else
        std::fprintf(stderr, "[%s] %s: %s\n", LevelName(r.level).data(), r.context.c_str(), r.message.c_str());
}

void Log::Write(LogLevel level, std::string_view context, std::string message) {
    // None ranks highest, so as the minimum it drops all the other levels.
    if (level < CurrentMin()) return;
    CurrentSink()(LogRecord{level, std::string(context), std::move(message)});
}

void Log::Exception(const std::exception& e, std::string_view context) {
    Write(LogLevel::Exception, context, e.what());
}

LogCapture::LogCapture() : previousMin(Log::MinLevel()) {
    previous = Log::SetSink([this](const LogRecord& r) { records.push_back(r); });
    Log::SetMinLevel(LogLevel::Info);
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous));
    Log::SetMinLevel(previousMin);
}

// None matches records of any level here, whereas Count takes it literally.
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& r : records)
        if ((level == LogLevel::None || r.level == level) && r.message.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& r : records) n += r.level == level;
    return n;
}

} // namespace Engine
