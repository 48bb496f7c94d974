/*
 * Reads one built-in JSON asset in steps, each with its own error: the data folder, the file's
 * text, then parsing and the Loaded hook.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "config/json/JsonMapping.h"
#include "config/loading/ConfigLoadError.h"
#include "config/loading/ResourceLoadable.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

template <typename T>
std::shared_ptr<T> ResourceLoadable<T>::LoadFromResources(const std::string& path) {
    const std::filesystem::path folder = platform::engine::Resources::DataFolder();
    // With an error code, a folder that cannot be examined counts as missing instead of throwing a
    // filesystem error.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw ConfigLoadError(path, {}, {},
                              "the data folder " + folder.string() + " is missing (set TORVANE_DATA to the game's data folder)");
    }
    const auto text = platform::engine::Resources::LoadText(path);
    if (!text) throw ConfigLoadError(path, {}, {}, "the file is missing from the data folder " + folder.string());
    auto data = std::make_shared<T>();
    try {
        ReadJsonTextWithPath(*text, *data);
        data->Loaded();
    } catch (...) {
        // Rethrow never returns, so data is returned only after Loaded succeeded. Two leading path
        // segments, list and position, name the record.
        ConfigLoadError::Rethrow(std::current_exception(), path, 2);
    }
    return data;
}

}  // namespace torvane
