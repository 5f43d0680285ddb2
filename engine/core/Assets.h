#pragma once
// The named-asset store: reads content files (scenes, object templates, data assets) from the content
// folder by name and keeps them parsed. Data assets are reflected plain types filled from data/NAME.json.

#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

class Assets
{
public:
    Assets() = default;
    /// Sets the content folder and reads build.json and project.json; false with error on failure.
    bool Init(const std::string& contentRoot, std::string* error);
    [[nodiscard]] const std::string& ContentRoot() const { return root; }

    /// Reads and parses a JSON file (path relative to the content folder); nullopt with error on failure.
    std::optional<Json> ReadJson(const std::string& relativePath, std::string* error) const;
    /// The parsed template templates/NAME.json, cached; nullptr with error when missing or malformed.
    const Json* Template(const std::string& name, std::string* error);
    [[nodiscard]] bool HasTemplate(const std::string& name) const;
    /// Reads scenes/NAME.json.
    std::optional<Json> SceneFile(const std::string& name, std::string* error) const;
    /// The plain-text file at relativePath (inside the content folder, e.g. "data/EnemyNames.txt"), read once
    /// and cached; nullptr with error when it is missing or the path leaves the content folder.
    const std::string* Text(const std::string& relativePath, std::string* error);

    [[nodiscard]] const std::vector<std::string>& BuildScenes() const { return buildScenes; }
    [[nodiscard]] int BuildIndexOf(const std::string& sceneName) const;

    /// The data asset data/NAME.json as T, loaded once; nullptr (and one error line) when it cannot be read.
    template <class T> std::shared_ptr<T> LoadData(const std::string& name);
    /// Drops cached data assets and templates (tests that edit content).
    void ClearCache();

private:
    std::string root;
    std::vector<std::string> buildScenes;
    std::map<std::string, Json> templates;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::shared_ptr<void>> dataAssets;
};

template <class T> std::shared_ptr<T> Assets::LoadData(const std::string& name)
{
    if (auto it = dataAssets.find(name); it != dataAssets.end())
    {
        return std::static_pointer_cast<T>(it->second);
    }
    std::string error;
    const std::string file = "data/" + name + ".json";
    auto doc = ReadJson(file, &error);
    if (!doc)
    {
        Log::Error("assets", error);
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    LoadContext ctx;
    ctx.file = root + "/" + file;
    ctx.objectPath = name;
    if (FieldCodec<T>::Read(*doc, *asset, ctx) && !ctx.fixups.empty())
    {
        // A data asset lives outside every scene: a reference to a scene object could never be resolved.
        ctx.field.clear();
        ctx.Fail("a data asset cannot refer to scene objects");
    }
    if (!ctx.error.empty())
    {
        Log::Error("assets", ctx.error);
        return nullptr;
    }
    dataAssets[name] = asset;
    return asset;
}

} // namespace engine
