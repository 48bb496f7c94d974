#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace torvane::testing {

// A certificate and its private key made for one test run (EC P-256, valid for a day).
class TestCertificate {
public:
    // A self-signed certificate; a CA when isAuthority.
    static TestCertificate SelfSigned(const std::string& commonName, bool isAuthority);
    // A server certificate for 127.0.0.1 issued by `issuer`; a fresh key unless `sameKeyAs` is given.
    static TestCertificate IssuedBy(const TestCertificate& issuer, const std::string& commonName,
                                    const TestCertificate* sameKeyAs = nullptr);
    // A server certificate for 127.0.0.1 whose names carry no common name.
    static TestCertificate WithoutCommonName(const TestCertificate& issuer);

    const std::string& CertificatePem() const { return _certificatePem; }
    const std::string& KeyPem() const { return _keyPem; }
    std::vector<std::uint8_t> CertificateBytes() const;
    std::vector<std::uint8_t> CertificateDer() const;

    // Writes "<name>.crt" and "<name>.key" into the folder and returns the certificate's path.
    std::filesystem::path WriteTo(const std::filesystem::path& folder, const std::string& name) const;

private:
    std::string _certificatePem;
    std::string _keyPem;
    std::string _commonName;
};

}  // namespace torvane::testing
