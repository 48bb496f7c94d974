/*
 * Tests an HTTPS client that accepts a server only if its certificate carries a pinned public key.
 * The first tests check request building, certificate comparison and address parsing without a
 * connection. The PinnedServer tests run real requests against a local server: they choose the
 * certificate presented and the pins, start a request, and pump updates until the callback
 * arrives. An empty response in the callback means that no usable answer came, whereas an HTTP
 * error still delivers a response. Pins, clock, limits and monitor sink are static state shared by
 * the tests, so each test sets up what it depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/core/Exceptions.h"
#include "foundation/net/AddressProvider.h"
#include "foundation/net/SecureNetworking.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/android/Monitor.h"
#include "platform/engine/services/Resources.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"
#include "support/SilentTcpServer.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"
#include "support/TestHttpsServer.h"

namespace Oxbel::Modules {
namespace {

using torvane::platform::android::Monitor;
using torvane::platform::android::MonitorEvent;
using torvane::platform::android::RecordingMonitorSink;
using torvane::platform::engine::LogType;
using torvane::testing::FoundationSandbox;
using torvane::testing::LogCapture;
using torvane::testing::SilentTcpServer;
using torvane::testing::TempFolder;
using torvane::testing::TestCertificate;
using torvane::testing::TestHttpsServer;

// Each certificate must be one that FromBytes can read, because the optional is dereferenced
// without a check.
std::vector<PinnedCertificate> Pins(std::initializer_list<const TestCertificate*> certificates) {
    std::vector<PinnedCertificate> pins;
    for (const auto* certificate : certificates) pins.push_back(*PinnedCertificate::FromBytes(certificate->CertificateBytes()));
    return pins;
}

TEST(SecureNetworkingRequest, JoinsBaseAddressAndPath) {
    struct Case {
        const char* url;
        const char* path;
        const char* expected;
    };
    // In these cases a path with a leading slash loses the slashes at both ends, while "config/"
    // without one keeps its trailing slash. Exactly one slash joins base and path, whether or not
    // the base ends in one, and an empty path leaves the base with a slash at the end.
    const Case cases[] = {
        {"https://h/api", "/config/", "https://h/api/config"},
        {"https://h/api", "config/", "https://h/api/config/"},
        {"https://h/api/", "//config//", "https://h/api/config"},
        {"https://h/api", "", "https://h/api/"},
        {"https://h/api", "/", "https://h/api/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecureNetworking::CreateRequest(c.url, c.path, "GET", "", "", std::nullopt, std::nullopt, std::nullopt).Url(), c.expected)
            << c.path;
    }
}

TEST(SecureNetworkingRequest, KeepsQueryPairsWithValuesInOrder) {
    const auto make = [](const std::optional<MultiValueCollection>& query) {
        return SecureNetworking::CreateRequest("https://h/api", "/config", "GET", "", "", std::nullopt, query, std::nullopt).Url();
    };
    // Empty values are dropped and a key with several values is repeated, so "b" and "d" vanish
    // and "c" appears twice.
    EXPECT_EQ(make(MultiValueCollection{{"a", {"1"}}, {"b", {""}}, {"c", {"2", "3"}}, {"d", {}}}), "https://h/api/config?a=1&c=2&c=3");
    // The question mark depends on a query being passed, not on a pair surviving, so it stays even
    // when every pair is dropped.
    EXPECT_EQ(make(MultiValueCollection{{"b", {""}}}), "https://h/api/config?");
    // Escaping works on UTF-8 bytes: "ä" becomes %C3%A4. Characters with a meaning in a query,
    // such as & and =, are escaped too, while "~" is unreserved and stays.
    EXPECT_EQ(make(MultiValueCollection{{"device id", {"ä&b=c/é~"}}}), "https://h/api/config?device%20id=%C3%A4%26b%3Dc%2F%C3%A9~");
}

TEST(SecureNetworkingRequest, SetsContentTypeAuthorizationAndHeaders) {
    const auto request = SecureNetworking::CreateRequest("https://h", "x", "POST", "user", "pa:ss", std::string("{}"), std::nullopt,
                                                         MultiValueCollection{{"X-Tag", {"one", "two"}}, {"content-type", {"text/plain"}}});
    EXPECT_EQ(request.Method(), "POST");
    // Basic authorization is the Base64 form of login, colon and password. A colon inside the
    // password does no harm, since the first one separates the two.
    EXPECT_EQ(request.GetRequestHeader("Authorization"), "Basic dXNlcjpwYTpzcw==");
    // Setting a header again replaces it, so of two values the last remains.
    EXPECT_EQ(request.GetRequestHeader("X-Tag"), "two");
    // Header names ignore case, so the caller's "content-type" replaces the default JSON type that
    // the requests below keep.
    EXPECT_EQ(request.GetRequestHeader("Content-Type"), "text/plain");
    EXPECT_EQ(request.Body(), "{}");

    // Login and password must both be non-empty; with either one missing the request carries no
    // Authorization header at all.
    for (const auto& [login, password] : {std::pair{"user", ""}, std::pair{"", "secret"}}) {
        const auto anonymous =
            SecureNetworking::CreateRequest("https://h", "x", "GET", login, password, std::nullopt, std::nullopt, std::nullopt);
        EXPECT_FALSE(anonymous.GetRequestHeader("Authorization").has_value());
        EXPECT_EQ(anonymous.GetRequestHeader("Content-Type"), "application/json; charset=UTF-8");
    }
    // A line break inside a value would end the header and start another one, so such a value is
    // refused while the request is being built.
    EXPECT_THROW(SecureNetworking::CreateRequest("https://h", "x", "GET", "", "", std::nullopt, std::nullopt,
                                                 MultiValueCollection{{"X-Bad", {"a\r\nInjected: yes"}}}),
                 torvane::ArgumentException);
}

TEST(SecureNetworkingRequest, SuccessIsNotModifiedOrTwoHundreds) {
    // 304 counts as success although it carries no body: it tells the caller that the copy it
    // already has is still current.
    for (const int status : {200, 204, 299, 304}) EXPECT_TRUE(SecureNetworking::Response(status, {}).IsSuccess()) << status;
    for (const int status : {0, 199, 300, 301, 400, 404, 500}) {
        EXPECT_FALSE(SecureNetworking::Response(status, {}).IsSuccess()) << status;
    }
    EXPECT_EQ(SecureNetworking::Response(200, {'o', 'k'}).DataAsText(), "ok");
}

TEST(SecureNetworkingRequest, PinsTheTestAuthorityOnlyOutsideRetailBuilds) {
    SecureNetworking::Settings settings;
    settings.productionCertificate = "Certificates/production.cer";
    settings.pinTestCertificate = true;
    // The production certificate comes first and the test authority is appended, so switching the
    // flag off just shortens the list.
    EXPECT_EQ(SecureNetworking::CertificatePaths(settings),
              (std::vector<std::string>{"Certificates/production.cer", "Certificates/oxbel_test_ca.cer"}));
    settings.pinTestCertificate = false;
    EXPECT_EQ(SecureNetworking::CertificatePaths(settings), (std::vector<std::string>{"Certificates/production.cer"}));
    // The flag's default follows the build type, so a retail build leaves the test authority out
    // unless a caller sets the flag.
    EXPECT_EQ(SecureNetworking::Settings().pinTestCertificate, !SecureNetworking::IsRetailBuild());
}

TEST(SecureNetworkingRequest, ShippedCertificatesLoad) {
    for (const char* name : {"Certificates/oxbel.cer", "Certificates/oxbel_test_ca.cer"}) {
        FoundationSandbox sandbox;
        // Pointing the data folder at the source tree makes this read the certificate files kept
        // there and not ones written by a test.
        torvane::platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
        const auto bytes = torvane::platform::engine::Resources::LoadBytes(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        EXPECT_TRUE(PinnedCertificate::FromBytes(*bytes).has_value()) << name;
    }
}

TEST(CustomCertificateHandler, ComparesCommonNamesAndPublicKeys) {
    const auto authority = TestCertificate::SelfSigned("Torvane Test Authority", true);
    const auto server = TestCertificate::IssuedBy(authority, "127.0.0.1");
    // Passing the server certificate as third argument reuses its key under another common name.
    // The next one is the reverse: the same name with a key of its own.
    const auto sameKey = TestCertificate::IssuedBy(authority, "other.example", &server);
    const auto otherKey = TestCertificate::IssuedBy(authority, "127.0.0.1");
    const auto selfSigned = TestCertificate::SelfSigned("127.0.0.1", false);
    const auto nameless = TestCertificate::WithoutCommonName(authority);

    LogCapture log;
    // The self-signed and the nameless certificate are pinned as well, so their rejection below
    // cannot be put down to a missing pin.
    const CustomCertificateHandler handler(Pins({&server, &selfSigned, &nameless}));
    EXPECT_TRUE(handler.ValidateCertificate(server.CertificateDer()));
    // A matching public key is enough even though the common name differs, so a certificate
    // renewed with the same key keeps working.
    EXPECT_TRUE(handler.ValidateCertificate(sameKey.CertificateDer()));
    EXPECT_FALSE(handler.ValidateCertificate(otherKey.CertificateDer()));
    EXPECT_FALSE(handler.ValidateCertificate(selfSigned.CertificateDer()));
    EXPECT_FALSE(handler.ValidateCertificate(nameless.CertificateDer()));
    // Bytes that are no certificate are answered with false and not with an exception.
    EXPECT_FALSE(handler.ValidateCertificate(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(log.HasLine(LogType::Log, "SecureNetworking: Unknown certificate. Rejecting connection"));
    EXPECT_TRUE(log.HasLine(LogType::Log, "SecureNetworking: Self signed certificate. Rejecting connection"));
}

TEST(AddressProvider, SplitsHostAndPort) {
    EXPECT_EQ(AddressProvider("metagame.example:443").Address(), (std::pair<std::string, std::int32_t>{"metagame.example", 443}));
    // Only the second part is read as the port, and anything after another colon is ignored.
    EXPECT_EQ(AddressProvider("h:8080:extra").Address().second, 8080);
    EXPECT_EQ(AddressProvider("h:1").FullAddress(), "h:1");
    // These cover a missing colon, an empty port, a word, a number too large for 32 bits, and
    // digits followed by a letter. The whole part has to be a number, so "12x" is not read as 12.
    for (const char* bad : {"no-port", "h:", "h:http", "h:99999999999", "h:12x"}) {
        EXPECT_THROW(AddressProvider(bad).Address(), torvane::FormatException) << bad;
    }
    FoundationSandbox sandbox;
    torvane::platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    EXPECT_NO_THROW(AddressProvider::Load().Address());
}

// A real HTTPS server on 127.0.0.1 with certificates made for this run.
class PinnedServer : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so the authority has to be declared
    // before the certificate it signs.
    PinnedServer()
        : authority(TestCertificate::SelfSigned("Torvane Test Authority", true)),
          serverCertificate(TestCertificate::IssuedBy(authority, "127.0.0.1")) {}

    // The certificate presented is a parameter, so a test can let it agree or disagree with the
    // pins. Routes are registered before the server starts, and calling this again replaces the
    // running server with a new one.
    void StartServer(const TestCertificate& presented) {
        server = std::make_unique<TestHttpsServer>(presented.WriteTo(folder.Path(), "server"), folder.Path() / "server.key");
        auto& routes = server->Routes();
        routes.Get("/api/config", [this](const httplib::Request& request, httplib::Response& response) {
            // Handlers run on the server's threads while the test reads these strings on its own,
            // so both sides take the mutex.
            std::lock_guard lock(mutex);
            receivedTarget = request.target;
            receivedAuthorization = request.get_header_value("Authorization");
            receivedContentType = request.get_header_value("Content-Type");
            response.set_content(R"({"root": 1})", "application/json");
        });
        routes.Get("/api/same", [](const httplib::Request&, httplib::Response& response) { response.status = 304; });
        routes.Get("/api/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such config", "text/plain");
        });
        routes.Get("/api/empty", [](const httplib::Request&, httplib::Response& response) {
            response.status = 200;
            response.set_content("", "text/plain");
        });
        // The requested body length is part of the path: "/api/bytes/1000" answers with 1000
        // characters.
        routes.Get(R"(/api/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
        });
        server->Start();
    }

    void SetUp() override { previousSink = Monitor::SetSink(monitoring); }
    // Puts back the earlier sink and the default clock and limits, which would otherwise carry
    // over into later tests. The pins are not reset, so a test that sends a request has to set or
    // configure its own.
    void TearDown() override {
        Monitor::SetSink(previousSink);
        SecureNetworking::SetClock({});
        SecureNetworking::SetLimits({});
    }

    // Two separate facts are kept: called tells that the callback ran, and an empty response then
    // means that the request failed.
    struct Outcome {
        bool called = false;
        std::optional<SecureNetworking::Response> response;
    };

    Outcome Fetch(const std::string& path, const std::optional<MultiValueCollection>& query = std::nullopt, const std::string& login = "",
                  const std::string& password = "") {
        return FetchFrom(server->BaseUrl() + "/api", path, query, login, password);
    }

    Outcome FetchFrom(const std::string& base, const std::string& path, const std::optional<MultiValueCollection>& query = std::nullopt,
                      const std::string& login = "", const std::string& password = "") {
        Outcome outcome;
        // The callback writes to the local outcome by reference, which is why this method waits
        // for it before returning.
        SecureNetworking::Get(
            base, path, login, password,
            [&](const std::optional<SecureNetworking::Response>& response) {
                outcome.called = true;
                outcome.response = response;
            },
            query);
        // A guard against hanging: it is far longer than the 200 ms limits used below and shorter
        // than their 60-second counterparts, so a request that stops at the wrong limit fails the
        // test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!outcome.called && std::chrono::steady_clock::now() < deadline) {
            // Nothing else drives the dispatcher during a test, so the loop has to pump it for the
            // answer to be delivered.
            torvane::MainThreadDispatcher::Instance().Update(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(outcome.called) << "request did not complete";
        return outcome;
    }

    // With no events recorded this returns an empty one, because calling back() on an empty vector
    // is undefined; a lookup with at() then fails with an exception.
    MonitorEvent LastEvent() const {
        const auto events = monitoring->Events();
        return events.empty() ? MonitorEvent{} : events.back();
    }

    // Declared before the server and therefore destroyed after it, so the folder with its key and
    // certificate files outlives the server.
    TempFolder folder;
    TestCertificate authority;
    TestCertificate serverCertificate;
    std::unique_ptr<TestHttpsServer> server;
    std::shared_ptr<RecordingMonitorSink> monitoring = std::make_shared<RecordingMonitorSink>();
    std::shared_ptr<torvane::platform::android::IMonitorSink> previousSink;
    std::mutex mutex;
    std::string receivedTarget, receivedAuthorization, receivedContentType;
};

TEST_F(PinnedServer, AcceptsThePinnedKeyAndReportsTheRequest) {
    StartServer(serverCertificate);
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    auto now = std::chrono::steady_clock::time_point{};
    // Each reading returns the current time and then moves it on by 250 ms. One reading at the
    // start and one at the end of the request give a duration of exactly 250, independent of the
    // real speed.
    SecureNetworking::SetClock([&now] {
        const auto reading = now;
        now += std::chrono::milliseconds(250);
        return reading;
    });

    const auto outcome = Fetch("/config/", MultiValueCollection{{"deviceId", {"device-123"}}}, "user", "pw");
    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ(outcome.response->StatusCode, 200);
    EXPECT_TRUE(outcome.response->IsSuccess());
    EXPECT_EQ(outcome.response->DataAsText(), R"({"root": 1})");
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(receivedTarget, "/api/config?deviceId=device-123");
        EXPECT_EQ(receivedAuthorization, "Basic dXNlcjpwdw==");
        EXPECT_EQ(receivedContentType, "application/json; charset=UTF-8");
    }
    // The reported address has no query, although the server received one, and contentLength 11 is
    // the size of the body {"root": 1}.
    EXPECT_EQ(LastEvent(), (MonitorEvent{"SecureNetworking.request",
                                         {{"url", server->BaseUrl() + "/api/config"},
                                          {"method", "GET"},
                                          {"statusCode", "200"},
                                          {"duration", "250"},
                                          {"contentLength", "11"}}}));
}

TEST_F(PinnedServer, RefusesAnUnpinnedKey) {
    // Same authority and same common name as the pinned certificate, but a new key; trust in the
    // issuer is not enough.
    StartServer(TestCertificate::IssuedBy(authority, "127.0.0.1"));
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    LogCapture log;
    const auto outcome = Fetch("/config");
    EXPECT_FALSE(outcome.response.has_value());
    EXPECT_TRUE(log.HasLine(LogType::Log, "SecureNetworking: Unknown certificate. Rejecting connection"));
    // Without a response the status is reported as the text "null" and contentLength is left out,
    // so a failure cannot be mistaken for an empty body.
    EXPECT_EQ(LastEvent().parameters.at("statusCode"), "null");
    EXPECT_FALSE(LastEvent().parameters.contains("contentLength"));
}

TEST_F(PinnedServer, RefusesASelfSignedCertificateEvenWhenPinned) {
    const auto selfSigned = TestCertificate::SelfSigned("127.0.0.1", false);
    StartServer(selfSigned);
    // Its own key is pinned here, so the refusal can come only from the certificate being
    // self-signed.
    SecureNetworking::SetPinnedCertificates(Pins({&selfSigned}));
    LogCapture log;
    const auto outcome = Fetch("/config");
    EXPECT_FALSE(outcome.response.has_value());
    EXPECT_TRUE(log.HasLine(LogType::Log, "SecureNetworking: Self signed certificate. Rejecting connection"));
}

TEST_F(PinnedServer, KeepsEmptyBodiesApartFromMissingAnswers) {
    StartServer(serverCertificate);
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    struct Case {
        const char* path;
        int status;
        bool success;
        const char* text;
    };
    // All three deliver a response: 304 and the empty 200 succeed with no text, and 404 fails but
    // keeps its body for the caller.
    const Case cases[] = {{"same", 304, true, ""}, {"missing", 404, false, "no such config"}, {"empty", 200, true, ""}};
    for (const auto& c : cases) {
        const auto outcome = Fetch(c.path);
        ASSERT_TRUE(outcome.response.has_value()) << c.path;
        EXPECT_EQ(outcome.response->StatusCode, c.status) << c.path;
        EXPECT_EQ(outcome.response->IsSuccess(), c.success) << c.path;
        EXPECT_EQ(outcome.response->DataAsText(), c.text) << c.path;
        EXPECT_EQ(LastEvent().parameters.at("statusCode"), std::to_string(c.status));
        // An answer without a body reports "0" and not a missing value; "no such config" gives
        // "14".
        EXPECT_EQ(LastEvent().parameters.at("contentLength"), std::to_string(std::string(c.text).size()));
    }
}

TEST_F(PinnedServer, GivesUpOnAServerThatAcceptsAndNeverAnswers) {
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    struct Case {
        const char* name;
        std::chrono::milliseconds connectTimeout;
        std::chrono::milliseconds totalTimeout;
    };
    // In each row one limit is short and the other far beyond the wait in FetchFrom, so only the
    // short one can end the request in time. That shows each limit working without help from the
    // other.
    const Case cases[] = {
        {"handshake", std::chrono::milliseconds(200), std::chrono::seconds(60)},
        {"whole request", std::chrono::seconds(60), std::chrono::milliseconds(200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecureNetworking::SetLimits({c.connectTimeout, c.totalTimeout, 1 << 20});
        SilentTcpServer silent;
        LogCapture log;
        const auto outcome = FetchFrom(silent.HttpsUrl(), "/config");
        EXPECT_FALSE(outcome.response.has_value());
        // A request that timed out must also leave the list of running ones, not just call back.
        EXPECT_EQ(SecureNetworking::RequestsInFlight(), 0u);
        EXPECT_TRUE(log.HasLine(LogType::Warning, "SecureNetworking: " + silent.HttpsUrl() + "/config did not answer in time; dropped"))
            << log.Everything();
        EXPECT_EQ(LastEvent().parameters.at("statusCode"), "null");
    }
}

TEST_F(PinnedServer, DropsABodyLongerThanTheLimit) {
    StartServer(serverCertificate);
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    SecureNetworking::SetLimits({std::chrono::seconds(10), std::chrono::seconds(30), 1000});
    LogCapture log;
    // The limit is inclusive: a body of exactly 1000 bytes still arrives whole.
    const auto atLimit = Fetch("bytes/1000");
    ASSERT_TRUE(atLimit.response.has_value());
    EXPECT_EQ(atLimit.response->Data.size(), 1000u);

    const auto over = Fetch("bytes/100000");
    EXPECT_FALSE(over.response.has_value());
    EXPECT_TRUE(log.HasLine(
        LogType::Warning, "SecureNetworking: the answer of " + server->BaseUrl() + "/api/bytes/100000 is longer than 1000 bytes; dropped"))
        << log.Everything();
    // The server did answer, yet the request counts as one without an answer: nothing of the long
    // body is passed on, and neither its status nor its length is reported.
    EXPECT_EQ(LastEvent().parameters.at("statusCode"), "null");
    EXPECT_FALSE(LastEvent().parameters.contains("contentLength"));
}

TEST_F(PinnedServer, NeverSendsPlainHttp) {
    StartServer(serverCertificate);
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    bool called = false;
    std::optional<SecureNetworking::Response> response;
    // Host, port and path belong to the running server and the pins match it, but the address asks
    // for http. The callback still arrives, with no response.
    SecureNetworking::Get("http://127.0.0.1:" + std::to_string(server->Port()), "/api/config", "", "",
                          [&](const std::optional<SecureNetworking::Response>& r) {
                              called = true;
                              response = r;
                          });
    // Drives SecureNetworking directly instead of going through the dispatcher, for at most 2000
    // rounds of at least a millisecond each.
    for (int i = 0; i < 2000 && !called; ++i) {
        SecureNetworking::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(called);
    EXPECT_FALSE(response.has_value());
}

TEST_F(PinnedServer, LogsAndReportsNoSecretTokenOrDeviceIdentifier) {
    StartServer(serverCertificate);
    SecureNetworking::SetPinnedCertificates(Pins({&serverCertificate}));
    LogCapture log;
    Fetch("/config", MultiValueCollection{{"deviceId", {"device-8f3a"}}, {"installId", {"install-77c1"}}}, "login-name", "password-s3cr3t");
    // The second server presents an unpinned key, so the messages written for a refused connection
    // are searched as well as those of a successful request.
    StartServer(TestCertificate::IssuedBy(authority, "127.0.0.1"));
    Fetch("/config", MultiValueCollection{{"deviceId", {"device-8f3a"}}}, "login-name", "password-s3cr3t");

    std::string reported = log.Everything();
    for (const auto& event : monitoring->Events()) {
        reported += event.name;
        for (const auto& [key, value] : event.parameters) reported += key + "=" + value + "\n";
    }
    for (const char* secret : {"password-s3cr3t", "bG6loA6ihsVjQVvqXTQjm63fYN5yS3ArJ7P", "device-8f3a", "install-77c1"}) {
        EXPECT_EQ(reported.find(secret), std::string::npos) << secret;
    }
    // One event for each request shows that the search had something to look through; with no
    // events it would pass for the wrong reason.
    EXPECT_EQ(monitoring->Events().size(), 2u);
}

TEST_F(PinnedServer, RefusesToSendWithoutPinnedCertificates) {
    FoundationSandbox sandbox;
    SecureNetworking::Configure(SecureNetworking::Settings{});
    LogCapture log;
    bool called = false;
    try {
        // The exception comes out of Get itself, before a request is queued, so the callback is
        // not run and nothing is left in flight.
        SecureNetworking::Get("https://127.0.0.1:1", "/config", "", "", [&](const auto&) { called = true; });
        ADD_FAILURE() << "sent without certificates";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SecureNetwokring Exception: No server certificates found. Cannot verify server!");
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(SecureNetworking::RequestsInFlight(), 0u);
    EXPECT_EQ(LastEvent(), (MonitorEvent{"SecureNetworking.noServerCertificates", {}}));
}

TEST_F(PinnedServer, LoadsPinsFromTheChosenCertificateResources) {
    StartServer(serverCertificate);
    FoundationSandbox sandbox;
    // Written before Configure names it, so that the pin comes from a resource file and not from
    // SetPinnedCertificates as in the other tests.
    FoundationSandbox::Write(sandbox.DataFolder() / "Certificates" / "pinned.cer", serverCertificate.CertificatePem());
    SecureNetworking::Settings settings;
    settings.productionCertificate = "Certificates/pinned.cer";
    settings.pinTestCertificate = false;
    SecureNetworking::Configure(settings);
    // With the test certificate switched off, the one file must give exactly one pin; the request
    // after it shows that this pin matches the server.
    ASSERT_EQ(SecureNetworking::PinnedCertificates().size(), 1u);
    const auto outcome = Fetch("/config");
    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ(outcome.response->StatusCode, 200);
}

}  // namespace
}  // namespace Oxbel::Modules
