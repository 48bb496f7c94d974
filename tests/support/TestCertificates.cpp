/*
 * Makes X.509 certificates with their keys in memory and keeps both as PEM text, so a
 * TestCertificate can be copied freely and owns no OpenSSL handle. The factories obtain a key,
 * build and sign the certificate in Make, then store the text; issuing from another certificate
 * parses that one's text back into OpenSSL objects first. Failures checked on the way surface as
 * exceptions through Check.
 */
#include "support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace torvane::testing {

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertificatePointer = std::unique_ptr<X509, decltype(&X509_free)>;

// Turns a failed OpenSSL result into an exception; the unique_ptr owners then free what was
// already made while the stack unwinds.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

std::string ToPem(X509* certificate) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    Check(PEM_write_bio_X509(bio.get(), certificate) == 1, "write certificate");
    char* data = nullptr;
    // The memory BIO keeps ownership of these bytes and they carry no terminator, so the string is
    // copied by length before the BIO is freed on return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string ToPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // The null cipher and passphrase arguments write the key unencrypted, which lets ReadKey load
    // it without a password.
    Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

KeyPointer ReadKey(const std::string& pem) {
    // The BIO reads straight from the string's memory without copying it, so pem must outlive the
    // BIO; here both last until the return.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    KeyPointer key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    Check(key != nullptr, "read key");
    return key;
}

CertificatePointer ReadCertificate(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    CertificatePointer certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
    Check(certificate != nullptr, "read certificate");
    return certificate;
}

KeyPointer NewKey() {
    KeyPointer key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Check(key != nullptr, "generate key");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Extension values may refer to the issuer or the subject, so both are put in the context
    // before the text is parsed. For a self-signed certificate the two are the same object.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    // Appends a copy (-1 means at the end), so the extension made here is still ours to free.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// subjectName empty: no common name at all, only an organisation.
CertificatePointer Make(EVP_PKEY* key, const std::string& subjectName, X509* issuer, EVP_PKEY* issuerKey, bool isAuthority) {
    // Shared by all calls in the process, so two certificates from one issuer do not carry the
    // same serial number.
    static long serial = 1;
    CertificatePointer certificate(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // Starts an hour in the past, so a certificate made just now is already valid even if clocks
    // differ slightly.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Torvane Tests"), -1, -1, 0);
    if (!subjectName.empty()) {
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(subjectName.c_str()), -1, -1, 0);
    }
    // The name is copied, so the subject must be complete by now. Without an issuer the
    // certificate names itself.
    X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : certificate.get();
    if (isAuthority) {
        AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    } else {
        AddExtension(certificate.get(), signer, NID_basic_constraints, "CA:FALSE");
        // A client that connects by address compares it with this entry, not with the common name.
        AddExtension(certificate.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
    }
    // The signature covers everything set above, so signing comes last. Without an issuer key the
    // certificate's own key signs.
    Check(X509_sign(certificate.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return certificate;
}

}  // namespace

TestCertificate TestCertificate::SelfSigned(const std::string& commonName, bool isAuthority) {
    auto key = NewKey();
    auto certificate = Make(key.get(), commonName, nullptr, nullptr, isAuthority);
    TestCertificate made;
    made._certificatePem = ToPem(certificate.get());
    made._keyPem = ToPem(key.get());
    made._commonName = commonName;
    return made;
}

TestCertificate TestCertificate::IssuedBy(const TestCertificate& issuer, const std::string& commonName, const TestCertificate* sameKeyAs) {
    auto issuerCertificate = ReadCertificate(issuer._certificatePem);
    auto issuerKey = ReadKey(issuer._keyPem);
    // Reusing a key gives a different certificate with the same public key.
    auto key = sameKeyAs ? ReadKey(sameKeyAs->_keyPem) : NewKey();
    auto certificate = Make(key.get(), commonName, issuerCertificate.get(), issuerKey.get(), false);
    TestCertificate made;
    made._certificatePem = ToPem(certificate.get());
    made._keyPem = ToPem(key.get());
    made._commonName = commonName;
    return made;
}

TestCertificate TestCertificate::WithoutCommonName(const TestCertificate& issuer) { return IssuedBy(issuer, ""); }

std::vector<std::uint8_t> TestCertificate::CertificateBytes() const {
    return std::vector<std::uint8_t>(_certificatePem.begin(), _certificatePem.end());
}

std::vector<std::uint8_t> TestCertificate::CertificateDer() const {
    auto certificate = ReadCertificate(_certificatePem);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself and returns its length; the bytes
    // are copied out before OPENSSL_free.
    const int length = i2d_X509(certificate.get(), &der);
    Check(length > 0, "encode certificate");
    std::vector<std::uint8_t> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

std::filesystem::path TestCertificate::WriteTo(const std::filesystem::path& folder, const std::string& name) const {
    const auto certificatePath = folder / (name + ".crt");
    std::ofstream(certificatePath, std::ios::binary) << _certificatePem;
    std::ofstream(folder / (name + ".key"), std::ios::binary) << _keyPem;
    return certificatePath;
}

}  // namespace torvane::testing
