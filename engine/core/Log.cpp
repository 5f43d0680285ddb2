/*
 * Sends each message to stderr, an optional file and the registered sinks, all held in one shared
 * state behind a mutex. LogCapture is itself a sink that collects message texts for as long as it
 * lives, so they can be searched afterwards. OneLine stands apart and turns control characters
 * into visible escapes.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine
{
namespace
{
struct LogState
{
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    // Ids count up from 1 and are not handed out again after RemoveSink.
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    std::FILE* file = nullptr;
};

LogState& State()
{
    // Built on first use, so logging already works during static initialisation elsewhere.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Off:
        break;
    }
    return "?";
}
} // namespace

void Log::Write(LogLevel level, std::string_view category, std::string_view message)
{
    LogState& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The level filters the console only; the file and the sinks get every message.
        if (level >= s.consoleLevel)
        {
            // The explicit lengths are needed because a string_view need not end in a null
            // character.
            std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(category.size()),
                         category.data(), static_cast<int>(message.size()), message.data());
        }
        if (s.file != nullptr)
        {
            std::fprintf(s.file, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(category.size()),
                         category.data(), static_cast<int>(message.size()), message.data());
            std::fflush(s.file);
        }
        // Copied so the sinks run after the lock is released; a sink that logs or adds another
        // sink would otherwise deadlock on the mutex.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks)
    {
        sink(level, category, message);
    }
}

int Log::AddSink(Sink sink)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

bool Log::OpenFile(const std::string& path)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr)
    {
        std::fclose(s.file);
    }
    // Appends to an existing file. If opening fails, file stays null and Write skips it, the
    // previous file being closed already.
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr)
    {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

LogCapture::LogCapture()
{
    // The sink holds this, so the destructor has to unregister it. Only the message is kept,
    // without level or category.
    sinkId =
        Log::AddSink([this](LogLevel, std::string_view, std::string_view message) { lines.emplace_back(message); });
}

LogCapture::~LogCapture()
{
    Log::RemoveSink(sinkId);
}

bool LogCapture::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const
{
    int n = 0;
    for (const auto& line : lines)
    {
        // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
        // matches every line.
        if (line.find(text) != std::string::npos)
        {
            ++n;
        }
    }
    return n;
}

std::string Log::OneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (const char c : text)
    {
        // Through a signed char, bytes from 0x80 up would be negative and pass the test below,
        // which would escape UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
        {
            static constexpr char kHex[] = "0123456789abcdef";
            line += "\\x";
            // High half first, then low: a newline, 0x0a, becomes \x0a.
            line += kHex[byte >> 4];
            line += kHex[byte & 0xf];
        }
        else
        {
            line += c;
        }
    }
    return line;
}

} // namespace engine
