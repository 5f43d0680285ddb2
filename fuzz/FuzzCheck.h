#pragma once
// Checks shared by the fuzz targets: a rejected input must give exactly one line of explanation that names
// the file it came from. A target that finds otherwise stops with the message (libFuzzer keeps the input).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fuzzcheck
{

[[noreturn]] inline void Fault(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    __builtin_trap();
}

/// An error for a rejected input: not empty, one line, naming `file`.
inline void ExpectExplained(std::string_view error, std::string_view file)
{
    if (error.empty())
    {
        Fault("an input was rejected without a message");
    }
    if (error.find('\n') != std::string_view::npos)
    {
        Fault("the message is more than one line: " + std::string(error));
    }
    if (error.find(file) == std::string_view::npos)
    {
        Fault("the message does not name the file " + std::string(file) + ": " + std::string(error));
    }
}

/// Writes the input to `path` (in memory under /dev/shm where there is one), for loaders that read files.
inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
    {
        Fault("cannot write the input to " + path);
    }
}

/// A scratch folder for one fuzzing process.
inline std::string ScratchFolder(std::string_view target)
{
    std::ifstream probe("/dev/shm");
    const std::string base = probe ? "/dev/shm" : "/tmp";
    return base + "/inkfist-fuzz-" + std::string(target) + "-" + std::to_string(::getpid());
}

} // namespace fuzzcheck
