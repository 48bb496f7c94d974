/*
 * Runs the HTTPS clock against local servers and a fake device clock. Sync starts a request,
 * repeated Update calls carry it forward, and once Busy turns false the clock is either Ready with
 * a server time or has logged a warning. The fixture holds the server, the device clock, the clock
 * under test and the log capture, and some tests replace the clock to point it elsewhere. Failures
 * are told apart by the warning text, since in each of them Ready just stays false.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <string>

#include "foundation/time/HTTPClock.h"
#include "support/FakeDeviceClock.h"
#include "support/HttpTimeServer.h"
#include "support/LogCapture.h"
#include "support/SilentTcpServer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace Oxbel::Core::Ntp {
namespace {

using torvane::DateTime;
using torvane::testing::FakeDeviceClock;
using torvane::testing::HttpTimeServer;
using torvane::testing::LogCapture;
using torvane::testing::SilentTcpServer;
using torvane::testing::TempFolder;
using torvane::testing::WaitFor;

TEST(HTTPClock, ParsesSignedDecimalSecondsWithWhiteSpaceAround) {
    EXPECT_EQ(HTTPClock::ParseSeconds("1800000000"), 1'800'000'000);
    EXPECT_EQ(HTTPClock::ParseSeconds(" \t1800000000\r\n"), 1'800'000'000);
    EXPECT_EQ(HTTPClock::ParseSeconds("+42"), 42);
    EXPECT_EQ(HTTPClock::ParseSeconds("-42"), -42);
    EXPECT_EQ(HTTPClock::ParseSeconds("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    // The whole body must be one number with at most one sign. 9223372036854775808 is one above
    // the 64-bit maximum and has to be refused, not wrapped.
    for (const char* body : {"", " ", "abc", "12abc", "1.5", "+-1", "--1", "9223372036854775808", "1 2", "0x10"}) {
        EXPECT_FALSE(HTTPClock::ParseSeconds(body)) << body;
    }
}

class HTTPClockTest : public ::testing::Test {
protected:
    // The constructor body runs after all members exist, so Settings can already ask _server for
    // its address and authority.
    HTTPClockTest() { _clock = std::make_unique<HTTPClock>(Settings(_server.Url()), _device); }

    // The service at this address, trusting the authority of the test's own service.
    HTTPClockSettings Settings(const std::string& url) {
        HTTPClockSettings settings;
        settings.serverUrl = url;
        settings.certificateAuthorities = _server.AuthorityPem();
        // This is 2026-12-01T00:00:00Z. The valid answers in these tests, near 1,800,000,000, fall
        // about 45 days later.
        settings.earliestValidTime = *DateTime::FromUnixSeconds(1'796'083'200);
        return settings;
    }

    // Drives the requests frame by frame, as the trusted clock does, until none is left.
    void RunUntilDone() {
        // The clock moves on only through Update, so the wait has to call it between checks. A
        // failed ASSERT leaves just this helper, and the calling test goes on to its own checks.
        ASSERT_TRUE(WaitFor([this] { return !_clock->Busy(); }, {.frame = [this] { _clock->Update(); }}));
    }

    // Declaration order matters: _server is built from the path of _folder, so the folder must
    // come first and is removed last.
    TempFolder _folder;
    HttpTimeServer _server{_folder.Path()};
    FakeDeviceClock _device{*DateTime::FromUnixSeconds(1'800'000'000)};
    std::unique_ptr<HTTPClock> _clock;
    LogCapture _log;
};

TEST_F(HTTPClockTest, ReadsTheServiceTime) {
    _server.Answer("1800000123\n");
    _clock->Sync();
    EXPECT_FALSE(_clock->Ready());
    RunUntilDone();

    ASSERT_TRUE(_clock->Ready());
    EXPECT_EQ(_clock->ServerTime(), *DateTime::FromUnixSeconds(1'800'000'123));
    // Nothing here moves the fake device clock, so the moment of receipt must equal its current
    // monotonic reading exactly.
    EXPECT_EQ(_clock->LastAnswer().receivedAt, _device.Monotonic());
    EXPECT_TRUE(_log.Warnings().empty());
}

TEST_F(HTTPClockTest, RefusesBodiesThatCarryNoValidTime) {
    struct Case {
        std::string body;
        int status;
        std::string warning;
    };
    // 1700000000 is a well-formed time but lies before the earliest valid one. 99999999999999 fits
    // in 64 bits yet falls far past year 9999, so it is reported as a parse failure. The 503 case
    // carries a good body, which shows that the status alone is enough to refuse it.
    const Case cases[] = {
        {"abc", 200, "[Game] Core: error while getting remote clock: failed to parse text to date abc"},
        {"0", 200, "[Game] Core: error while getting remote clock: time 0 is earlier than the build"},
        {"1700000000", 200, "[Game] Core: error while getting remote clock: time 1700000000 is earlier than the build"},
        {"99999999999999", 200, "[Game] Core: error while getting remote clock: failed to parse text to date 99999999999999"},
        {"1800000000", 503, "[Game] Core: error while getting remote clock: HTTP/1.1 503"},
        {std::string(5000, '1'), 200, "[Game] Core: error while getting remote clock: the answer is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 20));
        // The log must be empty at the start of each case, because the whole warning list is
        // compared with a single entry. The clock itself is kept, so a refused answer must not
        // block the next Sync.
        _log.Clear();
        _server.Answer(c.body, c.status);
        _clock->Sync();
        RunUntilDone();
        EXPECT_FALSE(_clock->Ready());
        EXPECT_EQ(_log.Warnings(), std::vector<std::string>{c.warning});
    }
}

TEST_F(HTTPClockTest, UnreachableServiceIsLoggedAndNeverReady) {
    std::string url;
    {
        // The server lives only in this block; afterwards its address is well formed but has
        // nobody behind it.
        TempFolder folder;
        HttpTimeServer gone(folder.Path());
        url = gone.Url();
    }
    _clock = std::make_unique<HTTPClock>(Settings(url), _device);
    _clock->Sync();
    RunUntilDone();
    EXPECT_FALSE(_clock->Ready());
    ASSERT_EQ(_log.Warnings().size(), 1u);
    // A rfind from position 0 that returns 0 means "starts with". The rest of the text comes from
    // the transport and is left open.
    EXPECT_EQ(_log.Warnings()[0].rfind("[Game] Core: error while getting remote clock: ", 0), 0u);
}

TEST_F(HTTPClockTest, TakesTheTimeOnlyOverVerifiedHttpsWithoutRedirects) {
    HttpTimeServer plain;
    plain.Answer("1800000000");
    TempFolder otherFolder;
    HttpTimeServer untrusted(otherFolder.Path());
    untrusted.Answer("1800000000");
    _server.Answer("1800000000");

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string url;
        std::string warning;
    };
    // A redirect must surface as the 302 itself. If it were followed to the untrusted server, the
    // warning would speak of the certificate instead. The empty text in the last case matches any
    // warning, so only the common prefix is checked there.
    const Case cases[] = {
        {"plain http", [] {}, plain.Url(), "Protocol \"http\" not supported"},
        {"https to http", [&] { _server.RedirectTo(plain.Url()); }, _server.Url(), "HTTP/1.1 302"},
        {"https to https", [&] { _server.RedirectTo(untrusted.Url()); }, _server.Url(), "HTTP/1.1 302"},
        {"unknown authority", [] {}, untrusted.Url(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _log.Clear();
        c.arrange();
        _clock = std::make_unique<HTTPClock>(Settings(c.url), _device);
        _clock->Sync();
        RunUntilDone();
        EXPECT_FALSE(_clock->Ready());
        ASSERT_EQ(_log.Warnings().size(), 1u);
        const std::string warning = _log.Warnings()[0];
        EXPECT_EQ(warning.rfind("[Game] Core: error while getting remote clock: ", 0), 0u) << warning;
        EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
    }
    // The plain server was offered both directly and as a redirect target; zero requests proves
    // that neither way reached it.
    EXPECT_EQ(plain.RequestCount(), 0);
}

TEST_F(HTTPClockTest, GivesUpOnAServiceThatAcceptsAndNeverAnswers) {
    SilentTcpServer silent;
    auto settings = Settings(silent.HttpsUrl() + "/");
    // The connection is accepted, so no connect error will come; only the limit on the whole
    // request can end the wait.
    settings.totalTimeout = std::chrono::milliseconds(200);
    _clock = std::make_unique<HTTPClock>(std::move(settings), _device);
    _clock->Sync();
    RunUntilDone();
    EXPECT_FALSE(_clock->Ready());
    ASSERT_EQ(_log.Warnings().size(), 1u);
    EXPECT_NE(_log.Warnings()[0].find("timed out"), std::string::npos) << _log.Warnings()[0];
}

TEST_F(HTTPClockTest, ANewSyncClearsReadyUntilItsAnswerArrives) {
    _server.Answer("1800000000");
    _clock->Sync();
    RunUntilDone();
    ASSERT_TRUE(_clock->Ready());
    _server.Answer("1800000100");
    _clock->Sync();
    // Ready must drop at once, before any Update, or a caller would take the old time for the new
    // answer.
    EXPECT_FALSE(_clock->Ready());
    RunUntilDone();
    EXPECT_EQ(_clock->ServerTime(), *DateTime::FromUnixSeconds(1'800'000'100));
}

}  // namespace
}  // namespace Oxbel::Core::Ntp
