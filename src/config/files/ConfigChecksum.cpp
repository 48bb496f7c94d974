/*
 * Computes the SHA-1 text that identifies configuration content and checks whether a text has that
 * form.
 */
#include "config/files/ConfigChecksum.h"

#include <openssl/sha.h>

namespace torvane {

std::string ConfigChecksum(std::string_view bytes) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * SHA_DIGEST_LENGTH);
    for (unsigned char byte : digest) {
        // High half first: the byte 0x3A becomes "3", then "a".
        text += Hex[byte >> 4];
        text += Hex[byte & 0x0F];
    }
    return text;
}

bool IsConfigChecksum(std::string_view text) {
    if (text.size() != 2 * SHA_DIGEST_LENGTH) return false;
    for (char c : text) {
        // Upper case is refused because ConfigChecksum writes lower case and hashes are compared
        // as plain strings.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace torvane
