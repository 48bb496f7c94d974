#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Oxbel::Modules {

// The public key (DER SubjectPublicKeyInfo) of one pinned certificate.
struct PinnedCertificate {
    std::vector<std::uint8_t> publicKey;

    // One X.509 certificate in PEM or DER form; none when the bytes hold none.
    static std::optional<PinnedCertificate> FromBytes(std::span<const std::uint8_t> bytes);
};

// Accepts a server only when its certificate is not self-signed and its public key equals one
// of the pinned keys. Holds its own copy of the pins and changes nothing after construction.
class CustomCertificateHandler {
public:
    explicit CustomCertificateHandler(std::vector<PinnedCertificate> pins) : _pins(std::move(pins)) {}

    // The server certificate in DER form, as the TLS handshake presents it.
    bool ValidateCertificate(std::span<const std::uint8_t> certificate) const;
    bool ValidateCertificate(X509* certificate) const;

    // True when subject and issuer have the same common name; none when either has no common name.
    static std::optional<bool> IsCertificateSelfSigned(X509* certificate);

private:
    std::vector<PinnedCertificate> _pins;
};

}  // namespace Oxbel::Modules
