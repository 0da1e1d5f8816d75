#pragma once
// Logging: information, warning, error and exception, each with an optional context (the name of the
// object or asset it concerns). Every line goes through one sink; tests swap it to capture lines.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3, None = 4 };

struct LogRecord {
    LogLevel level;
    std::string context; // empty when the line concerns no object
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;

    // Replaces the sink; returns the previous one so that a scope can restore it.
    static Sink SetSink(Sink sink);
    // The default sink: "[level] context: message" on stderr.
    static void StderrSink(const LogRecord& record);
    // Lines below this level are dropped before they reach the sink.
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    static std::string_view LevelName(LogLevel level);
    static bool ParseLevel(std::string_view text, LogLevel& out);

    static void Write(LogLevel level, std::string_view context, std::string message);

    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, {}, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, {}, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, {}, fmt::format(f, std::forward<A>(a)...));
    }
    // With a context: the object, asset or file the line is about.
    template <typename... A>
    static void InfoIn(std::string_view context, fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, context, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void WarningIn(std::string_view context, fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, context, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void ErrorIn(std::string_view context, fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, context, fmt::format(f, std::forward<A>(a)...));
    }
    static void Exception(const std::exception& e, std::string_view context = {});
};

// Captures log lines for the lifetime of the object (tests, tools). Restores the previous sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records; }
    bool Contains(std::string_view text, LogLevel level = LogLevel::None) const;
    size_t Count(LogLevel level) const;
    void Clear() { records.clear(); }

private:
    std::vector<LogRecord> records;
    Log::Sink previous;
    LogLevel previousMin;
};

} // namespace Engine
