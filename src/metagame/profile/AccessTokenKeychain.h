#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/core/UniqueId.h"

namespace torvane {

// Where the login keeps the player's access token between runs: the encrypted save file
// "access_token" in the persistent folder, under a pass phrase bound to this machine and user,
// never the clear preference store. A missing or unreadable file is no token.
class AccessTokenKeychain {
public:
    static constexpr const char* FileName = "access_token";

    explicit AccessTokenKeychain(std::filesystem::path folder);
    // The persistent folder.
    AccessTokenKeychain();

    // False, with the failure logged, when the file could not be written.
    bool SaveKeychain(const UniqueId& token) const;
    // None when no token was saved, or the file cannot be read with this machine's phrase.
    std::optional<UniqueId> GetKeychain() const;
    void Clear() const;

private:
    std::filesystem::path _folder;
};

}  // namespace torvane
