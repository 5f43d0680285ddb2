#pragma once
// One logger for the whole program: levels, categories and a replaceable sink. The default sink writes
// to stderr and, once OpenFile has been called, to a log file too. Tests capture lines with LogCapture.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error,
    Off, ///< a console threshold only: SetConsoleLevel(LogLevel::Off) silences the console
};

class Log
{
public:
    using Sink = std::function<void(LogLevel level, std::string_view category, std::string_view message)>;

    static void Write(LogLevel level, std::string_view category, std::string_view message);
    static void Debug(std::string_view category, std::string_view message)
    {
        Write(LogLevel::Debug, category, message);
    }
    static void Info(std::string_view category, std::string_view message) { Write(LogLevel::Info, category, message); }
    static void Warning(std::string_view category, std::string_view message)
    {
        Write(LogLevel::Warning, category, message);
    }
    static void Error(std::string_view category, std::string_view message)
    {
        Write(LogLevel::Error, category, message);
    }

    /// Adds a sink that receives every line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Lines below this level are dropped by the default stderr sink (the file and added sinks get all).
    static void SetConsoleLevel(LogLevel level);
    /// Also appends every line to this file. Returns false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    /// Text from a file (a field name, a key) made safe for one line of a message: control bytes are
    /// written as \xNN, so no input can break a line in two or forge a line of its own.
    [[nodiscard]] static std::string OneLine(std::string_view text);
};

/// The game's plain debug-log line ("no sfx found with name: X"), category "game".
inline void DebugLog(std::string_view message)
{
    Log::Write(LogLevel::Info, "game", message);
}

/// Collects every line written while it lives; for tests.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines; }
    /// True when some captured line contains the text.
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
    int sinkId = -1;
};

} // namespace engine
