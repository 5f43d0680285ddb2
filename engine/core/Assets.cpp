/*
 * Loads content files from one root folder by name and caches the parsed results. Init must come
 * first: it sets the root, empties the caches and reads the optional build.json and project.json.
 * Reads of named content pass through IsSafeName before a file is opened, and failures are
 * reported through the optional error string. Template and Text return pointers into the caches,
 * whereas ReadJson and SceneFile hand back a fresh document on each call.
 */
#include "engine/core/Assets.h"

#include "engine/core/Layers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine
{

namespace
{
// Names come from content files and code; keep them inside the content folder.
bool IsSafeName(const std::string& name)
{
    // The length limit applies to the whole string passed in, so from ReadJson it includes the
    // folder prefix and the extension.
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
    {
        return false;
    }
    std::filesystem::path p(name);
    for (const auto& part : p)
    {
        // Whole path parts are compared: "a/../b" is refused even though it would stay inside,
        // while "a..b" is accepted.
        if (part == "..")
        {
            return false;
        }
    }
    return true;
}
} // namespace

// On failure the new root stays set, and buildScenes may hold the names read before the bad entry.
bool Assets::Init(const std::string& contentRoot, std::string* error)
{
    root = contentRoot;
    // Cached entries are keyed by name alone, so those from an earlier root must not survive the
    // switch.
    ClearCache();
    buildScenes.clear();
    // An empty root is accepted as running without content; neither JSON file is looked for.
    if (root.empty())
    {
        return true;
    }
    if (!std::filesystem::is_directory(root))
    {
        if (error != nullptr)
        {
            *error = "content folder not found: " + root;
        }
        return false;
    }
    if (std::filesystem::exists(root + "/build.json"))
    {
        auto build = ReadJson("build.json", error);
        if (!build)
        {
            return false;
        }
        // contains is false for a document that is not an object, so the lookup after it runs only
        // when the key exists.
        if (!build->contains("scenes") || !(*build)["scenes"].is_array())
        {
            if (error != nullptr)
            {
                *error = root + "/build.json: field 'scenes': expected a list of scene names";
            }
            return false;
        }
        for (const auto& s : (*build)["scenes"])
        {
            if (!s.is_string())
            {
                if (error != nullptr)
                {
                    *error = root + "/build.json: field 'scenes': expected scene names";
                }
                return false;
            }
            // File order is kept because BuildIndexOf returns positions in this list.
            buildScenes.push_back(s.get<std::string>());
        }
    }
    if (std::filesystem::exists(root + "/project.json"))
    {
        if (!Layers::LoadProject(root + "/project.json", error))
        {
            return false;
        }
    }
    return true;
}

std::optional<Json> Assets::ReadJson(const std::string& relativePath, std::string* error) const
{
    const std::string path = root + "/" + relativePath;
    if (!IsSafeName(relativePath))
    {
        if (error != nullptr)
        {
            *error = "refusing a content path outside the content folder: " + relativePath;
        }
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        if (error != nullptr)
        {
            *error = path + ": file not found";
        }
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try
    {
        return Json::parse(buffer.str());
    }
    catch (const Json::exception& e) // a syntax error, or a number too large for a double
    {
        if (error != nullptr)
        {
            *error = path + ": not valid JSON (" + e.what() + ")";
        }
        return std::nullopt;
    }
}

// The pointer stays valid while other templates load, since std::map does not move its entries,
// but ClearCache and Init invalidate it. Failures are not cached, so a corrected file is picked up
// on the next call.
const Json* Assets::Template(const std::string& name, std::string* error)
{
    if (auto it = templates.find(name); it != templates.end())
    {
        return &it->second;
    }
    auto doc = ReadJson("templates/" + name + ".json", error);
    if (!doc)
    {
        return nullptr;
    }
    if (!doc->is_object())
    {
        if (error != nullptr)
        {
            *error = root + "/templates/" + name + ".json: a template is one object description";
        }
        return nullptr;
    }
    return &(templates[name] = std::move(*doc));
}

// Looks only for the file and does not parse it, so Template can still fail after a true result.
bool Assets::HasTemplate(const std::string& name) const
{
    return templates.count(name) > 0 ||
           (IsSafeName(name) && std::filesystem::exists(root + "/templates/" + name + ".json"));
}

std::optional<Json> Assets::SceneFile(const std::string& name, std::string* error) const
{
    return ReadJson("scenes/" + name + ".json", error);
}

const std::string* Assets::Text(const std::string& relativePath, std::string* error)
{
    // Checking the cache before the name is fine, as only paths that passed IsSafeName are ever
    // stored.
    if (auto it = texts.find(relativePath); it != texts.end())
    {
        return &it->second;
    }
    if (!IsSafeName(relativePath))
    {
        if (error != nullptr)
        {
            *error = "refusing a content path outside the content folder: " + relativePath;
        }
        return nullptr;
    }
    std::ifstream in(root + "/" + relativePath, std::ios::binary);
    if (!in)
    {
        if (error != nullptr)
        {
            *error = root + "/" + relativePath + ": file not found";
        }
        return nullptr;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // An empty file is a success: the caller gets a pointer to an empty string, not null.
    return &(texts[relativePath] = buffer.str());
}

// Matches the exact name and returns the first position, or -1. With scenes "Menu" and "Level1",
// "Level1" gives 1.
int Assets::BuildIndexOf(const std::string& sceneName) const
{
    for (size_t i = 0; i < buildScenes.size(); ++i)
    {
        if (buildScenes[i] == sceneName)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Pointers from Template and Text dangle after this. Data assets are shared, so existing holders
// keep theirs while the next LoadData builds a separate instance. The root and the build list
// stay.
void Assets::ClearCache()
{
    templates.clear();
    dataAssets.clear();
    texts.clear();
}

} // namespace engine
