#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/json/JsonMapFwd.h"
#include "config/loading/ResourceLoadable.h"

namespace torvane {

// One built-in text file: its asset name (the file's name without folder or extension),
// its text and bytes, and its path. Every field is absent when the asset is missing.
struct TextFile {
    std::optional<std::string> name;
    std::optional<std::string> content;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::optional<std::string> path;
};

class IConfigLoadInfo {
public:
    virtual ~IConfigLoadInfo() = default;
    virtual const std::string& ConfigHash() const = 0;
    virtual TextFile LocalConfigFile() const = 0;
    // Resource path of the built-in file, as the list names it.
    virtual const std::string& LocalConfigFilePath() const = 0;
};

// One built-in configuration file: the record type it holds, its SHA-1 and the file.
class ConfigLoadInfo final : public IConfigLoadInfo {
public:
    ConfigLoadInfo() = default;
    ConfigLoadInfo(std::string deserializeClass, std::string configHash, std::string localConfigFile)
        : _deserializeClass(std::move(deserializeClass)),
          _configHash(std::move(configHash)),
          _localConfigFile(std::move(localConfigFile)) {}

    const std::string& ConfigHash() const override { return _configHash; }
    void SetConfigHash(std::string hash) { _configHash = std::move(hash); }
    const std::string& DeserializeClass() const { return _deserializeClass; }
    // Resource path of the built-in file.
    const std::string& LocalConfigFilePath() const override { return _localConfigFile; }
    // Read from the built-in resources once and kept.
    TextFile LocalConfigFile() const override;

private:
    friend struct JsonMap<ConfigLoadInfo>;

    std::string _deserializeClass;
    std::string _configHash;
    std::string _localConfigFile;
    mutable std::optional<std::string> _content;
    mutable bool _read = false;
};

class IMetagameConfig {
public:
    virtual ~IMetagameConfig() = default;
    // The content store's base address; a file is fetched at this address followed by its hash.
    virtual std::string DownloadUrl() const = 0;
    // The first entry for that simple type name (exact case), or none with the engine error
    // "Calibration file for type <name> not found".
    virtual const IConfigLoadInfo* GetConfigLoadInfo(std::string_view typeName) const = 0;
};

// The list of built-in configuration files with their hashes, and the content store's address.
class MetagameConfig final : public ResourceLoadable<MetagameConfig>, public IMetagameConfig {
public:
    static constexpr std::string_view FullTypeName = "MetagameConfig";

    struct DownloadUrlProvider {
        std::string _production;
    };

    MetagameConfig() = default;
    MetagameConfig(std::string downloadUrl, std::vector<ConfigLoadInfo> calibrations)
        : _downloadUrlProvider{std::move(downloadUrl)}, _builtInCalibrations(std::move(calibrations)) {}

    void Loaded() override {}

    std::string DownloadUrl() const override { return _downloadUrlProvider._production; }
    const IConfigLoadInfo* GetConfigLoadInfo(std::string_view typeName) const override;
    const std::vector<ConfigLoadInfo>& AllCalibrations() const { return _builtInCalibrations; }

    // Recomputes each named file's checksum and stores it where it differs; true when any changed.
    bool UpdateHashes();

private:
    friend struct JsonMap<MetagameConfig>;

    DownloadUrlProvider _downloadUrlProvider;
    std::vector<ConfigLoadInfo> _builtInCalibrations;
};

}  // namespace torvane
