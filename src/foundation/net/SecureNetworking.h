#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/net/CustomCertificateHandler.h"
#include "foundation/net/WebRequest.h"

namespace Oxbel::Modules {

// Keys in order, each with its values in order; a key may have several values or none.
using MultiValueCollection = std::vector<std::pair<std::string, std::vector<std::string>>>;

// HTTPS requests that accept a server only when its certificate's public key is one of the
// pinned ones. Every completed request is reported to monitoring ("SecureNetworking.request").
//
// Requests run on libcurl's multi interface. Update drives them and runs the callbacks of
// those that completed; while any is in flight it is queued on the main-thread dispatcher
// once per frame, so callbacks always run on the main thread.
class SecureNetworking {
public:
    class Response {
    public:
        Response(int statusCode, std::vector<std::uint8_t> data) : StatusCode(statusCode), Data(std::move(data)) {}

        int StatusCode;
        std::vector<std::uint8_t> Data;

        // 304 and 200 to 299.
        bool IsSuccess() const { return StatusCode == 304 || (StatusCode >= 200 && StatusCode <= 299); }
        // The body as UTF-8 text; "" for an empty body.
        const std::string& DataAsText() const;

    private:
        mutable std::string _text;
    };

    // The callback gets a response whenever the server answered (an empty body included) and
    // none when the request failed before a whole answer came (a refused certificate, a
    // time-out or a body over the limit among them).
    using Callback = std::function<void(const std::optional<Response>&)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Which built-in certificate resources are pinned. The test CA is pinned only outside
    // retail builds.
    struct Settings {
        std::string productionCertificate = "Certificates/oxbel.cer";
        std::string testCertificate = "Certificates/oxbel_test_ca.cer";
        bool pinTestCertificate = !IsRetailBuild();
    };
    static bool IsRetailBuild();
    static std::vector<std::string> CertificatePaths(const Settings& settings);

    // Bounds of every request. One that cannot connect (TLS handshake included) within
    // connectTimeout, or is not done within totalTimeout, or whose body grows past
    // maxBodyBytes, fails as if no answer came.
    struct Limits {
        std::chrono::milliseconds connectTimeout{10'000};
        std::chrono::milliseconds totalTimeout{30'000};
        std::size_t maxBodyBytes = 1 << 20;
    };
    // Applies to requests started afterwards.
    static void SetLimits(const Limits& limits);

    // Loads the pins from the settings' resources; a missing or unreadable one is logged and left out.
    static void Configure(const Settings& settings);
    static void SetPinnedCertificates(std::vector<PinnedCertificate> certificates);
    // Loaded with the default settings on first use.
    static const std::vector<PinnedCertificate>& PinnedCertificates();

    static void Get(std::string_view url, std::string_view path, std::string_view login, std::string_view password, Callback callback,
                    const std::optional<MultiValueCollection>& queryParameters = std::nullopt,
                    const std::optional<MultiValueCollection>& headers = std::nullopt);

    static WebRequest CreateRequest(std::string_view url, std::string_view path, std::string_view method, std::string_view login,
                                    std::string_view password, const std::optional<std::string>& content,
                                    const std::optional<MultiValueCollection>& queryParameters,
                                    const std::optional<MultiValueCollection>& headers);

    // Starts the request and returns at once. Without pinned certificates nothing is sent:
    // "noServerCertificates" is reported and std::runtime_error is thrown.
    static void GetResponse(const WebRequest& request, Callback callback);

    static void Update();
    static std::size_t RequestsInFlight();

    // The monotonic clock request durations are measured with.
    static void SetClock(Clock clock);

    // RFC 3986 percent-encoding of the UTF-8 bytes; unreserved characters stay.
    static std::string EscapeDataString(std::string_view text);
    // The address as monitoring reports it: without query (it carries device identifiers) or fragment.
    static std::string AddressForReport(std::string_view url);
};

}  // namespace Oxbel::Modules
