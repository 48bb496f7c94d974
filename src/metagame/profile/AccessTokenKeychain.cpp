/*
 * Saves, reads and deletes one access token through an encrypted SaveFile. Saving and reading both
 * build the pass phrase afresh, so it has to come out the same each time. Failures to write or
 * read are logged and turned into false or no token, so the login need not handle exceptions from
 * them.
 */
#include "metagame/profile/AccessTokenKeychain.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "foundation/core/Logger.h"
#include "foundation/save/SaveFile.h"
#include "platform/engine/services/ApplicationPaths.h"

namespace torvane {

namespace {

// Bound to the machine and the user, so that a copied file opens nowhere else; the machine id
// is read, never stored.
std::string PassPhrase() {
    std::ifstream machine("/etc/machine-id");
    std::string id((std::istreambuf_iterator<char>(machine)), std::istreambuf_iterator<char>());
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    // Changing this text in any way makes the files saved before unreadable.
    return "torvane-access-token:" + id + ":" + std::to_string(::getuid());
}

}  // namespace

AccessTokenKeychain::AccessTokenKeychain(std::filesystem::path folder) : _folder(std::move(folder)) {}

AccessTokenKeychain::AccessTokenKeychain() : AccessTokenKeychain(platform::engine::ApplicationPaths::PersistentDataPath()) {}

bool AccessTokenKeychain::SaveKeychain(const UniqueId& token) const {
    try {
        std::filesystem::create_directories(_folder);
        SaveFile(FileName, _folder.string()).Write(PassPhrase(), token.ToString());
        return true;
    } catch (const std::exception& error) {
        Logger::LogError("AccessTokenKeychain: the access token could not be saved: {0}", error.what());
        return false;
    }
}

std::optional<UniqueId> AccessTokenKeychain::GetKeychain() const {
    const SaveFile file(FileName, _folder.string());
    // A missing file is the normal state before the first save, so it is not logged.
    if (!file.Exists()) return std::nullopt;
    try {
        UniqueId token;
        // Text that decrypts but is no valid id falls through to the same log line as a failed
        // read.
        if (UniqueId::TryParse(file.Read(PassPhrase()), token)) return token;
    } catch (const std::exception&) {
    }
    Logger::LogError("AccessTokenKeychain: the saved access token cannot be read; the login starts without one");
    return std::nullopt;
}

void AccessTokenKeychain::Clear() const { SaveFile(FileName, _folder.string()).Delete(); }

}  // namespace torvane
