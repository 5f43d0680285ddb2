/*
 * Walks a content folder, sorts the files it finds and checks them one at a time until one fails.
 * Run owns the walk and the final error text; CheckJson and the caller's checks only say what is
 * wrong, and Run puts the file name in front. ReadAll loads a whole file so its text can be parsed
 * in one go.
 */
#include "engine/core/ContentCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine
{
namespace
{

bool ReadAll(const std::filesystem::path& path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    *text = bytes.str();
    // An empty file still counts as read: copying nothing marks only `bytes` as failed, and
    // CheckJson then reports the empty text.
    return !file.bad();
}

bool CheckJson(const std::filesystem::path& path, std::string* problem)
{
    std::string text;
    if (!ReadAll(path, &text))
    {
        *problem = "cannot be read";
        return false;
    }
    // Checking the syntax alone builds no document: the whole folder costs a few milliseconds at start.
    if (nlohmann::json::accept(text))
    {
        return true;
    }
    // accept answers only yes or no, so a refused text is parsed again to get the exception's
    // message.
    try
    {
        (void)nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& e) // a syntax error, or a number too large for a double
    {
        *problem = text.empty() ? std::string("is empty") : std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    return true;
}

} // namespace

bool ContentCheck::Run(const std::string& root, std::string* error,
                       const std::vector<std::pair<std::string, FileCheck>>& extraChecks)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    {
        if (it->is_regular_file(ec))
        {
            files.push_back(it->path());
        }
    }
    if (ec)
    {
        *error = root + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    // The walk's order is unspecified; sorting makes the reported file the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        const std::string extension = file.extension().string();
        std::string problem;
        bool isSound = true;
        if (extension == ".json")
        {
            isSound = CheckJson(file, &problem);
        }
        for (const auto& [wanted, check] : extraChecks)
        {
            // A failed check stops the later ones from overwriting `problem`. The match is exact:
            // ".PNG" does not reach a ".png" check.
            if (isSound && extension == wanted)
            {
                isSound = check(file.string(), &problem);
            }
        }
        if (!isSound)
        {
            *error = file.string() + ": " + problem;
            return false;
        }
    }
    return true;
}

} // namespace engine
