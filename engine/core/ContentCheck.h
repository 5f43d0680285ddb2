#pragma once
// A quick look over the whole content folder before the game starts: every JSON file must parse. A file
// cut short by a broken download or a full disk is then reported once, by name, instead of failing
// somewhere in the middle of a level (or many times over, once per use).

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

class ContentCheck
{
public:
    /// Checks one file's bytes; false with the problem (without the file name) in `problem`.
    using FileCheck = std::function<bool(const std::string& path, std::string* problem)>;

    ContentCheck() = delete;

    /// Walks `root` (its subfolders too): JSON files must parse, and files with an extension that has a
    /// check in `extraChecks` (".png") must pass it. False with "<file>: <problem>" in `error` for the first
    /// file (in path order) that does not; a missing or unreadable folder is an error too.
    [[nodiscard]] static bool Run(const std::string& root, std::string* error,
                                  const std::vector<std::pair<std::string, FileCheck>>& extraChecks = {});
};

} // namespace engine
