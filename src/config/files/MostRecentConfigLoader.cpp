/*
 * Finds the text whose hash the server names for a record type: the built-in file if its hash
 * agrees, then the cached copy, then a download. The preference store remembers, per file name,
 * the hash of the last verified download, and that hash is also the cache file's name. Cached and
 * downloaded text is used only if its own checksum matches, so a damaged copy leads to a new
 * download.
 */
#include "config/files/MostRecentConfigLoader.h"

#include "config/ConfigSettings.h"
#include "config/files/ConfigChecksum.h"
#include "foundation/core/Exceptions.h"
#include "foundation/save/SaveFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

using platform::engine::Debug;
using platform::engine::PreferenceStore;

// A cache file written under another pass phrase fails the checks in Load and is downloaded again.
std::string MostRecentConfigLoader::CachePassPhrase() {
    return ConfigSettings::Read("TORVANE_CONFIG_CACHE_PASSPHRASE", "MetagameConfig.CachePassPhrase")
        .value_or(std::string(DefaultPassPhrase));
}

MostRecentConfigLoader::MostRecentConfigLoader(std::shared_ptr<const IMetagameConfig> metagameConfig,
                                               std::map<std::string, std::string> serverConfigHashes,
                                               std::shared_ptr<IContentDownloader> downloader, std::string passPhrase,
                                               std::filesystem::path cacheFolder)
    : _serverConfigHashes(std::move(serverConfigHashes)),
      _metagameConfig(std::move(metagameConfig)),
      _downloader(std::move(downloader)),
      _passPhrase(std::move(passPhrase)),
      _cacheFolder(std::move(cacheFolder)) {}

Task<LoadedConfig> MostRecentConfigLoader::Load(const std::string& typeName) {
    // typeName is a reference that the coroutine does not copy; it is read here, before the
    // co_await, and not after it.
    const IConfigLoadInfo* entry = _metagameConfig->GetConfigLoadInfo(typeName);
    if (!entry) throw NullReferenceException();
    const TextFile file = entry->LocalConfigFile();
    // The built-in file is needed even when the server has a newer one, because its name is the
    // key for the server hash and the stored hash.
    if (!file.name || !file.content) throw NullReferenceException();
    const std::string& name = *file.name;

    const auto server = _serverConfigHashes.find(name);
    if (server == _serverConfigHashes.end()) throw KeyNotFoundException("The given key '" + name + "' was not present in the dictionary.");
    const std::string serverHash = server->second;
    // The built-in file is already current, so neither the preference store nor the cache is
    // touched.
    if (serverHash == entry->ConfigHash()) co_return LoadedConfig{*file.content, entry->ConfigHash()};

    // The hash names a cache file and a download address: only a SHA-1 text may do that.
    if (!IsConfigChecksum(serverHash)) {
        Debug::LogWarning("[Metagame] Refused the server hash of " + name + ": it is not 40 lower-case hex digits");
        throw InvalidOperationException("Server hash for " + name + " is not a content hash");
    }

    const std::string key = std::string(SumSaveKeyPrefix) + name;
    const std::string cachedHash = PreferenceStore::GetString(key);
    const std::string folder = (_cacheFolder.empty() ? platform::engine::ApplicationPaths::TemporaryCachePath() : _cacheFolder).string();
    // A stored name that is no hash was not written by this loader; it names no file.
    const SaveFile cacheFile(IsConfigChecksum(cachedHash) ? cachedHash : std::string(), folder);

    std::string cachedText;
    const bool cached = cacheFile.Exists();
    if (cached) {
        try {
            cachedText = cacheFile.Read(_passPhrase);
        } catch (const CryptographicException&) {
            cachedText.clear();
        }
        // A damaged file, or one written under another pass phrase, may still decrypt without
        // a padding error; only text whose hash names the file is what was cached.
        if (ConfigChecksum(cachedText) != cachedHash) cachedText.clear();
    }
    // An intact copy that the server no longer names also goes on to the download.
    if (cached && !cachedText.empty() && serverHash == cachedHash) co_return LoadedConfig{std::move(cachedText), serverHash};

    // The copy is stale or damaged. If the download then fails, the stored hash names no file and
    // the next Load finds nothing cached.
    if (cached) cacheFile.Delete();
    const ContentDownload download = co_await _downloader->Get(_metagameConfig->DownloadUrl() + serverHash);

    std::string error = download.error;
    // Any other status fails, even another success code such as 204.
    bool succeeded = !download.networkError && download.responseCode == 200;
    // Catches a cut-off body or an error page sent with status 200.
    if (succeeded && ConfigChecksum(download.body) != serverHash) {
        succeeded = false;
        error = "content does not match its hash";
    }
    if (!succeeded) {
        // With CurlContentDownloader the error text is empty for an HTTP status such as 404, so
        // the code tells the cause.
        const std::string failure = "CDN download failed " + error + " code: " + std::to_string(download.responseCode);
        Debug::LogWarning("[Metagame] " + failure);
        Debug::Log("failed " + name);
        throw InvalidOperationException(failure);
    }

    // Stored before the file is written. If the write fails, the next Load finds no file, or one
    // that fails its checksum, and downloads again.
    PreferenceStore::SetString(key, serverHash);
    PreferenceStore::Save();
    try {
        SaveFile(serverHash, folder).Write(_passPhrase, download.body);
    } catch (const std::exception& writeError) {
        // The body is verified; it is injected all the same and downloaded again next time.
        Debug::LogWarning("[Metagame] Could not cache " + name + ": " + writeError.what());
    }
    co_return LoadedConfig{download.body, serverHash};
}

}  // namespace torvane
