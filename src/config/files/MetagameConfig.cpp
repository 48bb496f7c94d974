/*
 * Finds the entry for a record type, reads its built-in file on first demand and brings the stored
 * hashes into line with the files. The text read is kept in the entry, so later look-ups and
 * UpdateHashes use it again.
 */
#include "config/files/MetagameConfig.h"

#include <filesystem>

#include "config/files/ConfigChecksum.h"
#include "config/files/MetagameConfigJson.h"
#include "config/loading/ResourceLoadableJson.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

template class ResourceLoadable<MetagameConfig>;

TextFile ConfigLoadInfo::LocalConfigFile() const {
    if (!_read) {
        _content = platform::engine::Resources::LoadText(_localConfigFile);
        // Set even when loading gave nothing, so a missing file is not tried again.
        _read = true;
    }
    if (!_content) return {};
    return TextFile{std::filesystem::path(_localConfigFile).stem().string(), *_content,
                    std::vector<std::uint8_t>(_content->begin(), _content->end()), std::string()};
}

const IConfigLoadInfo* MetagameConfig::GetConfigLoadInfo(std::string_view typeName) const {
    for (const auto& entry : _builtInCalibrations) {
        // The pointer refers into the entry list and is valid only as long as that list is neither
        // changed nor destroyed.
        if (entry.DeserializeClass() == typeName) return &entry;
    }
    platform::engine::Debug::LogError("Calibration file for type " + std::string(typeName) + " not found");
    return nullptr;
}

bool MetagameConfig::UpdateHashes() {
    bool changed = false;
    for (auto& entry : _builtInCalibrations) {
        const auto file = entry.LocalConfigFile();
        // An entry whose file is missing keeps its old hash.
        if (!file.name || file.name->empty()) continue;
        const auto checksum = ConfigChecksum(*file.content);
        if (checksum != entry.ConfigHash()) {
            entry.SetConfigHash(checksum);
            changed = true;
        }
    }
    return changed;
}

}  // namespace torvane
