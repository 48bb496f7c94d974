/*
 * Stores text encrypted in a file and reads it back. Write encrypts before it touches the disk,
 * then fills, syncs and closes a temporary file and renames it over the target. Read loads the
 * whole ciphertext, decrypts it and converts the result to UTF-8. Both derive key and IV afresh
 * from the secret, so a file opens only with the secret it was written with.
 */
#include "foundation/save/SaveFile.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "platform/engine/text/Utf8.h"

namespace torvane {
namespace {

// One PBKDF2 run yields 32 + 16 = 48 bytes: first the AES-256 key, then the CBC IV. The file
// records none of these numbers, so changing one makes existing files unreadable.
constexpr int KeySize = 32;
constexpr int IvSize = 16;
constexpr int Iterations = 1000;

// Key and IV for one call, wiped when it ends.
struct KeyMaterial {
    std::array<unsigned char, KeySize + IvSize> bytes{};

    explicit KeyMaterial(std::string_view secret) {
        const unsigned char salt[8] = {};
        if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt, sizeof salt, Iterations, EVP_sha1(),
                              static_cast<int>(bytes.size()), bytes.data()) != 1) {
            throw std::runtime_error("PBKDF2 key derivation failed");
        }
    }
    // OPENSSL_cleanse is used because a plain memset on an object about to die may be optimized
    // away.
    ~KeyMaterial() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    KeyMaterial(const KeyMaterial&) = delete;
    KeyMaterial& operator=(const KeyMaterial&) = delete;

    const unsigned char* Key() const { return bytes.data(); }
    const unsigned char* Iv() const { return bytes.data() + KeySize; }
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context) throw std::runtime_error("No cipher context");
    return context;
}

std::vector<uint8_t> Encrypt(std::string_view secret, std::string_view plain) {
    const KeyMaterial material(secret);
    auto context = NewContext();
    // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes of text become 32, and 32
    // become 48.
    std::vector<uint8_t> out(plain.size() + IvSize);
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, material.Key(), material.Iv()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1) {
        throw std::runtime_error("AES encryption failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::string Decrypt(std::string_view secret, const std::vector<uint8_t>& cipher) {
    const KeyMaterial material(secret);
    auto context = NewContext();
    std::string out(cipher.size() + IvSize, '\0');
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, material.Key(), material.Iv()) != 1 ||
        EVP_DecryptUpdate(context.get(), target, &written, cipher.data(), static_cast<int>(cipher.size())) != 1) {
        throw CryptographicException("AES decryption failed");
    }
    // The last block is held back until its padding is checked here. An empty file, or one whose
    // length is not a multiple of 16, also fails at this step. Text already decrypted is wiped
    // before the throw.
    if (EVP_DecryptFinal_ex(context.get(), target + written, &last) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        throw CryptographicException("Padding is invalid and cannot be removed.");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// UTF-16 after its byte-order mark, as UTF-8; broken surrogates and an odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // Reads the two bytes at n, so callers must make sure that n + 1 is in range.
    const auto unit = [&](std::size_t n) {
        const auto first = static_cast<uint8_t>(bytes[n]);
        const auto second = static_cast<uint8_t>(bytes[n + 1]);
        return static_cast<uint32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string out;
    std::size_t n = 0;
    for (; n + 1 < bytes.size(); n += 2) {
        const uint32_t code = unit(n);
        // A pair needs four bytes. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // high surrogate without its partner is passed on alone, and the next unit is then read in
        // its own right.
        if (code >= 0xD800 && code <= 0xDBFF && n + 3 < bytes.size()) {
            const uint32_t low = unit(n + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::engine::AppendCodePoint(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                n += 2;
                continue;
            }
        }
        platform::engine::AppendCodePoint(out, code);
    }
    if (n < bytes.size()) platform::engine::AppendCodePoint(out, platform::engine::ReplacementCharacter);
    return out;
}

std::string DecodeText(const std::string& bytes) {
    const std::string_view view(bytes);
    if (view.starts_with("\xEF\xBB\xBF")) return std::string(view.substr(3));
    if (view.starts_with("\xFF\xFE")) return Utf16ToUtf8(view.substr(2), false);
    if (view.starts_with("\xFE\xFF")) return Utf16ToUtf8(view.substr(2), true);
    // Without a mark the bytes are returned unchanged and unchecked.
    return bytes;
}

[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// write may take fewer bytes than offered, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated.
void WriteAll(int descriptor, const std::vector<uint8_t>& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("Writing " + path);
        }
        done += static_cast<std::size_t>(count);
    }
}

}  // namespace

bool SaveFile::Exists() const {
    if (_name.empty()) return false;
    std::error_code error;
    // The error_code overload turns a failed lookup into false instead of an exception.
    return std::filesystem::is_regular_file(FullPath(), error);
}

// Failures other than a missing file throw std::filesystem::filesystem_error.
void SaveFile::Delete() const { std::filesystem::remove(FullPath()); }

void SaveFile::Write(std::string_view secret, std::string_view content) const {
    const std::vector<uint8_t> cipher = Encrypt(secret, content);
    const std::string target = FullPath();
    // mkstemp replaces the six X's in place, so this string then holds the real name. Staying in
    // the target's directory keeps the rename within one file system.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) ThrowErrno("Creating a file beside " + target);
    try {
        WriteAll(descriptor, cipher, temporary);
        // Synced before the rename, so that after a power loss the target name does not lead to
        // contents that never reached the disk.
        if (::fsync(descriptor) != 0) ThrowErrno("Syncing " + temporary);
    } catch (...) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    // Closed outside the try block, whose handler would otherwise close the descriptor a second
    // time.
    if (::close(descriptor) != 0) {
        // Saved first because unlink may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), "Closing " + temporary);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), "Replacing " + target);
    }
}

std::string SaveFile::Read(std::string_view secret) const {
    const std::string path = FullPath();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Opening fails alike for a missing and an unreadable file; this check tells them apart.
        if (!std::filesystem::exists(path)) throw FileNotFoundException("Could not find file '" + path + "'.");
        ThrowErrno("Opening " + path);
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> cipher((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) ThrowErrno("Reading " + path);
    return DecodeText(Decrypt(secret, cipher));
}

}  // namespace torvane
