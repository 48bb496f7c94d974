#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "config/files/IContentDownloader.h"
#include "config/files/MetagameConfig.h"
#include "config/loading/IConfigLoader.h"

namespace torvane {

// Chooses, for each record type, the text whose hash the metagame server names: the built-in
// file when the hashes agree, else the copy kept in the encrypted cache, else a download from
// the content store addressed by the hash. A downloaded body is used and cached only when its
// SHA-1 is that hash; a cached text is used only when its SHA-1 is the hash that names its file
// (otherwise the file is removed and the hash downloaded again).
class MostRecentConfigLoader final : public IConfigLoader {
public:
    static constexpr std::string_view SumSaveKeyPrefix = "MetagameSumSaveKey";
    static constexpr std::string_view DefaultPassPhrase = "corvext";

    // The cache's pass phrase setting ($TORVANE_CONFIG_CACHE_PASSPHRASE or the settings file's
    // "MetagameConfig.CachePassPhrase"), "corvext" when neither is set.
    static std::string CachePassPhrase();

    MostRecentConfigLoader(std::shared_ptr<const IMetagameConfig> metagameConfig, std::map<std::string, std::string> serverConfigHashes,
                           std::shared_ptr<IContentDownloader> downloader, std::string passPhrase = CachePassPhrase(),
                           std::filesystem::path cacheFolder = {});

    using IConfigLoader::Load;
    Task<LoadedConfig> Load(const std::string& typeName) override;

private:
    std::map<std::string, std::string> _serverConfigHashes;
    std::shared_ptr<const IMetagameConfig> _metagameConfig;
    std::shared_ptr<IContentDownloader> _downloader;
    std::string _passPhrase;
    std::filesystem::path _cacheFolder;
};

}  // namespace torvane
