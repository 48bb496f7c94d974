#pragma once

#include <string>
#include <string_view>

namespace torvane {

// One text file kept encrypted on the device. The file holds only the ciphertext (no header,
// salt or IV; a multiple of 16 bytes): AES-256-CBC with PKCS#7 padding under a key and IV
// derived from the pass phrase with PBKDF2-HMAC-SHA1 (8 zero bytes of salt, 1000 rounds).
// Nothing derived from the pass phrase is kept beyond one call.
class SaveFile {
public:
    SaveFile(std::string name, std::string path) : _name(std::move(name)), _path(std::move(path)) {}

    // path + "/" + name
    std::string FullPath() const { return _path + "/" + _name; }
    // False for an empty name, without touching the disk.
    bool Exists() const;
    // A missing file is no error.
    void Delete() const;
    // Replaces the file as a whole: the ciphertext goes to a temporary file beside it, which is
    // synced and renamed over the old one. Failures throw std::system_error.
    void Write(std::string_view secret, std::string_view content) const;
    // The decrypted text as UTF-8 (a leading byte-order mark selects UTF-8 or UTF-16 and is
    // dropped). A missing file throws FileNotFoundException; another pass phrase or a damaged
    // file throws CryptographicException.
    std::string Read(std::string_view secret) const;

private:
    std::string _name;
    std::string _path;
};

}  // namespace torvane
