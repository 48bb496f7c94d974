/*
 * Checks a server certificate against a list of pinned public keys using OpenSSL. FromBytes
 * extracts the key of each pinned certificate, and ValidateCertificate extracts the server's key
 * the same way, so both sides are DER encodings that can be compared byte by byte. Each rejection
 * is logged with its reason.
 */
#include "foundation/net/CustomCertificateHandler.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/engine/Debug.h"

namespace Oxbel::Modules {

namespace {

using torvane::platform::engine::Debug;

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Pointer = std::unique_ptr<X509, X509Free>;

// Returns the encoded key together with its algorithm identifier. With der null, OpenSSL allocates
// the buffer itself, so it must be released with OPENSSL_free after the copy.
std::optional<std::vector<std::uint8_t>> PublicKeyOf(X509* certificate) {
    X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
    if (!key) return std::nullopt;
    unsigned char* der = nullptr;
    const int length = i2d_X509_PUBKEY(key, &der);
    if (length <= 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

std::optional<std::string> CommonNameOf(X509_NAME* name) {
    if (!name) return std::nullopt;
    // Starting from -1 searches from the beginning, so the first common name is used when there
    // are several.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0) return std::nullopt;
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    // Names can be stored in different ASN.1 string types; converting them to UTF-8 makes equal
    // names compare equal.
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
    OPENSSL_free(utf8);
    return text;
}

}  // namespace

std::optional<PinnedCertificate> PinnedCertificate::FromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    X509Pointer certificate;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())), BIO_free);
    // PEM is tried first, and DER only when that yields no certificate.
    if (bio) certificate.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!certificate) {
        const unsigned char* cursor = bytes.data();
        certificate.reset(d2i_X509(nullptr, &cursor, static_cast<long>(bytes.size())));
    }
    // A failed PEM attempt leaves entries in the thread's OpenSSL error queue, where a later TLS
    // call could mistake them for its own failure.
    ERR_clear_error();
    if (!certificate) return std::nullopt;
    auto key = PublicKeyOf(certificate.get());
    if (!key) return std::nullopt;
    return PinnedCertificate{std::move(*key)};
}

std::optional<bool> CustomCertificateHandler::IsCertificateSelfSigned(X509* certificate) {
    const auto subject = CommonNameOf(X509_get_subject_name(certificate));
    const auto issuer = CommonNameOf(X509_get_issuer_name(certificate));
    if (!subject || !issuer) return std::nullopt;
    return *subject == *issuer;
}

bool CustomCertificateHandler::ValidateCertificate(std::span<const std::uint8_t> certificate) const {
    // d2i_X509 advances the pointer it is given, so it gets a separate cursor.
    const unsigned char* cursor = certificate.data();
    X509Pointer parsed(d2i_X509(nullptr, &cursor, static_cast<long>(certificate.size())));
    if (!parsed) {
        Debug::Log("SecureNetworking: Unreadable certificate. Rejecting connection");
        return false;
    }
    return ValidateCertificate(parsed.get());
}

// The common-name checks come before the pins, so a certificate that fails them is rejected even
// if its key is pinned. An empty pin list rejects every certificate.
bool CustomCertificateHandler::ValidateCertificate(X509* certificate) const {
    const auto selfSigned = IsCertificateSelfSigned(certificate);
    if (!selfSigned) {
        Debug::Log("SecureNetworking: Certificate without common name. Rejecting connection");
        return false;
    }
    if (*selfSigned) {
        Debug::Log("SecureNetworking: Self signed certificate. Rejecting connection");
        return false;
    }
    const auto key = PublicKeyOf(certificate);
    if (key) {
        for (const auto& pin : _pins) {
            if (pin.publicKey == *key) return true;
        }
    }
    Debug::Log("SecureNetworking: Unknown certificate. Rejecting connection");
    return false;
}

}  // namespace Oxbel::Modules
