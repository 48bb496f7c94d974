/*
 * Runs the game clock against a fake device clock, a local SNTP server and a local HTTP time
 * service, so that syncs, pauses, reboots and clock changes can be staged exactly. A typical test
 * sets the server answers, creates and starts the clock, waits for a network result and then calls
 * Update, which is what applies the answer. A validated clock reads device time plus the server
 * offset; otherwise it stands still. The offset, boot time and last valid time go through the
 * preference file, which carries them from one run to the next.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "foundation/time/AppDateTime.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FakeDeviceClock.h"
#include "support/HttpTimeServer.h"
#include "support/LogCapture.h"
#include "support/SntpTestServer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace Oxbel {
namespace {

using torvane::DateTime;
using torvane::TimeSpan;
using torvane::platform::engine::PreferenceStore;
using torvane::testing::FakeDeviceClock;
using torvane::testing::HttpTimeServer;
using torvane::testing::LogCapture;
using torvane::testing::SntpTestServer;
using torvane::testing::TempFolder;
using torvane::testing::WaitFor;

// The result of FromCivil is dereferenced unchecked, so pass only dates that exist.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *DateTime::FromCivil({year, month, day, hour, minute, second, 0});
}

// The division drops milliseconds. Offsets still come out exact in these tests because the device
// time is on a whole second whenever an answer is set.
std::uint32_t NtpSecondsOf(DateTime time) { return SntpTestServer::NtpSeconds(time.ToUnixMilliseconds() / 1000); }

// A device whose clock reads 2027-03-01 12:00 and which booted at 08:00, a local SNTP server
// and a local time service that answer only when a test tells them to, and a fresh preference file.
class AppDateTimeTest : public ::testing::Test {
protected:
    static constexpr std::int64_t DeviceStart = 1'803'902'400;  // 2027-03-01 12:00:00

    // Members are built before this body runs, so the folder already exists, and the preferences
    // point into it before a test stores values or creates a clock.
    AppDateTimeTest() { PreferenceStore::UseFile(PrefsFile()); }
    ~AppDateTimeTest() override {
        // The clock goes first, while the preference file and both servers are still in place.
        _clockUnderTest.reset();
        PreferenceStore::Reset();
    }

    std::filesystem::path PrefsFile() const { return _folder.Path() / "PlayerPrefs.json"; }

    // The new clock is constructed before the old pointer is replaced, and a second live instance
    // throws, so a test may call this again only through Restart. The returned reference ends with
    // that clock.
    AppDateTime& Create() {
        AppDateTimeSettings settings;
        settings.ntp.servers = {"ntp-a", "ntp-b"};
        settings.ntp.port = _sntp.Port();
        // Both server names lead to the loopback address without a DNS query, so they reach the
        // same local SNTP server.
        settings.ntp.resolve = [](const std::string&) {
            Core::Ntp::NtpLookup lookup;
            in_addr loopback{};
            // s_addr is kept in network byte order.
            loopback.s_addr = htonl(INADDR_LOOPBACK);
            lookup.addresses.push_back(loopback);
            return lookup;
        };
        settings.http.serverUrl = _http.Url();
        settings.http.certificateAuthorities = _http.AuthorityPem();
        _clockUnderTest = std::make_unique<AppDateTime>(std::move(settings), _device);
        return *_clockUnderTest;
    }

    // A later run of the game: the preference file is read again.
    AppDateTime& Restart() {
        // The old clock must be gone before Create, because a second instance is refused. Opening
        // the file again means that only values already written to disk reach the next run.
        _clockUnderTest.reset();
        PreferenceStore::UseFile(PrefsFile());
        return Create();
    }

    void WaitForNtp(AppDateTime& clock) {
        // A failed ASSERT leaves only this helper, not the test that called it, so after a timeout
        // the test continues and its own checks fail too.
        ASSERT_TRUE(WaitFor([&] { return clock.Ntp().Ready(); }));
    }
    void WaitForHttp(AppDateTime& clock) {
        // The HTTP client is updated on each poll, as the game's frames would do. The wait ends
        // when the request is over, whether it succeeded or failed, so a test that needs an answer
        // must check Ready itself.
        ASSERT_TRUE(WaitFor([&] {
            clock.Http().Update();
            return !clock.Http().Busy();
        }));
    }

    // A stored 0 means that the server keeps silent, so this is also how later lines switch it on
    // again.
    void SntpAnswers(DateTime time) { _sntpSeconds = NtpSecondsOf(time); }

    TempFolder _folder;
    // The clock shows 12:00 and the boot time is 08:00, the same boot time that tests store as
    // 03/01/2027 08:00:00, month first.
    FakeDeviceClock _device{*DateTime::FromUnixSeconds(DeviceStart), At(2027, 3, 1, 8)};
    // Both flags are declared before the server, so they exist before its callback can run and
    // outlive it. They are atomic because the test changes them while the server may be reading
    // them.
    std::atomic<std::uint32_t> _sntpSeconds{0};
    std::atomic<bool> _sntpZeroStamp{false};
    // Two different failures can be staged: an empty reply stands for no answer, while the zero
    // stamp sends a real packet whose time is 0.
    SntpTestServer _sntp{[this](const std::vector<std::uint8_t>&) {
        if (_sntpZeroStamp) return SntpTestServer::Answer(0, 0);
        std::uint32_t seconds = _sntpSeconds.load();
        return seconds == 0 ? std::vector<std::uint8_t>() : SntpTestServer::Answer(seconds, 0);
    }};
    HttpTimeServer _http{_folder.Path()};
    LogCapture _log;
    std::unique_ptr<AppDateTime> _clockUnderTest;
};

TEST_F(AppDateTimeTest, FreshInstallWithoutAnswersStandsStillAtTheFirstRead) {
    _http.Answer("unavailable", 503);
    auto& clock = Create();
    const DateTime firstRead = AppDateTime::UtcNow();
    EXPECT_EQ(firstRead, _device.UtcNow());
    clock.Start();
    // Two and a half hours pass on the device, yet the clock must still show its first reading.
    for (int frame = 0; frame < 5; ++frame) {
        _device.Advance(TimeSpan::FromMinutes(30));
        clock.Update();
    }
    WaitForHttp(clock);
    clock.Update();

    EXPECT_FALSE(AppDateTime::Validated());
    EXPECT_TRUE(AppDateTime::Invalid());
    EXPECT_TRUE(clock.IsWaitingClock());
    EXPECT_EQ(AppDateTime::UtcNow(), firstRead);
}

TEST_F(AppDateTimeTest, SntpAnswerSetsTheOffsetAndIsKeptForTheNextRun) {
    _http.Answer("unavailable", 503);
    const DateTime serverNow = _device.UtcNow() + TimeSpan::FromMinutes(5);
    SntpAnswers(serverNow);
    auto& clock = Create();
    std::vector<bool> flips;
    // The listener captures a local vector by reference and is registered statically, so it has to
    // be removed before the test ends.
    int listener = AppDateTime::AddValidationChangedListener([&](bool validated) { flips.push_back(validated); });
    clock.Start();
    WaitForNtp(clock);
    clock.Update();
    AppDateTime::RemoveValidationChangedListener(listener);

    ASSERT_TRUE(AppDateTime::Validated());
    EXPECT_EQ(flips, std::vector<bool>{true});
    // The server said 12:05 while the device read 12:00.
    EXPECT_EQ(clock.ServerOffset(), TimeSpan::FromMinutes(5));
    EXPECT_EQ(AppDateTime::UtcNow(), serverNow);
    _device.Advance(TimeSpan::FromSeconds(30));
    EXPECT_EQ(AppDateTime::UtcNow(), serverNow + TimeSpan::FromSeconds(30));

    // The offset was flushed with the boot time at validation, without an explicit Save; the
    // next run restores it and saves its own last valid time.
    _sntpSeconds = 0;
    auto& nextRun = Restart();
    EXPECT_EQ(PreferenceStore::GetString("AppDateTimeServerOffset"), "00:05:00");
    EXPECT_EQ(PreferenceStore::GetString("AppDateTimeBoot"), "03/01/2027 08:00:00");
    EXPECT_TRUE(AppDateTime::Validated());
    // 12:00 on the device plus the 30 seconds advanced plus the restored five minutes.
    EXPECT_EQ(PreferenceStore::GetString("AppDateTime_LatestValidTime"), "2027-03-01T12:05:30.0000000Z");
    EXPECT_EQ(nextRun.GetUtcNow(), _device.UtcNow() + TimeSpan::FromMinutes(5));
}

TEST_F(AppDateTimeTest, StoredOffsetIsTrustedAtCreationOnlyWhileTheBootTimeHolds) {
    PreferenceStore::SetString("AppDateTimeServerOffset", "00:05:00");
    PreferenceStore::SetString("AppDateTimeBoot", "03/01/2027 08:00:00");
    PreferenceStore::SetString("AppDateTime_LatestValidTime", "2027-02-28T09:00:00.0000000Z");
    auto& clock = Create();
    EXPECT_TRUE(AppDateTime::Validated());
    EXPECT_EQ(AppDateTime::UtcNow(), _device.UtcNow() + TimeSpan::FromMinutes(5));
    // The stored time was from the day before; a successful restore replaces it with the current
    // corrected time.
    EXPECT_EQ(clock.LastValidTime(), _device.UtcNow() + TimeSpan::FromMinutes(5));

    // Restart reads the file from disk, so the values set above have to be saved first.
    ASSERT_TRUE(PreferenceStore::Save());
    // Ten seconds is the smallest shift that counts as another boot.
    _device.SetBootTime(At(2027, 3, 1, 8, 0, 10));
    auto& rebooted = Restart();
    EXPECT_FALSE(AppDateTime::Validated());
    // Still 12:05, the last valid time of the first run, because the device clock has not advanced
    // since.
    EXPECT_EQ(rebooted.GetUtcNow(), _device.UtcNow() + TimeSpan::FromMinutes(5));
}

TEST_F(AppDateTimeTest, MalformedStoredValuesOnlyPreventTheRestore) {
    PreferenceStore::SetString("AppDateTimeServerOffset", "five minutes");
    // The boot time matches the device, so the unreadable values alone are what stops the restore.
    PreferenceStore::SetString("AppDateTimeBoot", "03/01/2027 08:00:00");
    PreferenceStore::SetString("AppDateTime_LatestValidTime", "yesterday");
    Create();
    EXPECT_FALSE(AppDateTime::Validated());
    EXPECT_EQ(AppDateTime::UtcNow(), _device.UtcNow());
}

TEST_F(AppDateTimeTest, WallClockSetDuringAPauseFreezesTheClockUntilTheNextSync) {
    _http.Answer("unavailable", 503);
    SntpAnswers(_device.UtcNow());
    auto& clock = Create();
    clock.Start();
    WaitForNtp(clock);
    clock.Update();
    ASSERT_TRUE(AppDateTime::Validated());
    _sntpSeconds = 0;

    _device.Advance(TimeSpan::FromMinutes(3));
    clock.OnApplicationPause(true);
    const DateTime savedAtPause = _device.UtcNow();
    // Only the wall clock jumps, from 12:03 to 13:03; no time has really passed.
    _device.SetWallClock(_device.UtcNow() + TimeSpan::FromHours(1));
    clock.OnApplicationPause(false);

    EXPECT_FALSE(AppDateTime::Validated());
    // This resume only drops the validation. No synchronisation is under way yet, so the clock is
    // not waiting for one.
    EXPECT_FALSE(clock.IsWaitingClock());
    EXPECT_EQ(AppDateTime::UtcNow(), savedAtPause);
    _device.Advance(TimeSpan::FromMinutes(20));
    clock.Update();
    EXPECT_EQ(AppDateTime::UtcNow(), savedAtPause);

    // The next resume starts a synchronisation; the true time is an hour behind the device.
    SntpAnswers(_device.UtcNow() - TimeSpan::FromHours(1));
    clock.OnApplicationPause(true);
    clock.OnApplicationPause(false);
    EXPECT_TRUE(clock.IsWaitingClock());
    WaitForNtp(clock);
    clock.Update();
    EXPECT_TRUE(AppDateTime::Validated());
    // The device now reads 13:23 and the server answered 12:23.
    EXPECT_EQ(clock.ServerOffset(), -TimeSpan::FromHours(1));
}

TEST_F(AppDateTimeTest, SntpWinsWhenBothSourcesAreReadyInTheSameFrame) {
    SntpAnswers(_device.UtcNow() + TimeSpan::FromMinutes(7));
    // The two sources disagree on purpose, by 7 minutes against one hour, so the offset shows
    // which of them was used.
    _http.Answer(std::to_string(DeviceStart + 3600));
    auto& clock = Create();
    clock.Start();
    WaitForNtp(clock);
    WaitForHttp(clock);
    // WaitForHttp would also return after a failed request, so this makes sure that both answers
    // are really there before the single Update.
    ASSERT_TRUE(clock.Http().Ready());
    clock.Update();
    EXPECT_EQ(clock.ServerOffset(), TimeSpan::FromMinutes(7));
}

TEST_F(AppDateTimeTest, HttpAnswerValidatesWhenSntpIsSilent) {
    _http.Answer(std::to_string(DeviceStart + 3600));
    auto& clock = Create();
    clock.Start();
    WaitForHttp(clock);
    clock.Update();
    EXPECT_TRUE(AppDateTime::Validated());
    // The body is plain Unix seconds, 3600 ahead of the device.
    EXPECT_EQ(clock.ServerOffset(), TimeSpan::FromHours(1));
}

TEST_F(AppDateTimeTest, AnswersWithoutAValidTimeNeverValidate) {
    _http.Answer("0");
    _sntpZeroStamp = true;
    auto& clock = Create();
    clock.Start();
    WaitForHttp(clock);
    // A refused answer cannot be awaited through Ready, so the log is watched instead. ntp-b is
    // the last server in the list. The message texts are matched literally and have to change
    // together with the code that logs them.
    ASSERT_TRUE(WaitFor([&] { return _log.Contains("NTP answer of ntp-b refused"); }));
    clock.Update();
    EXPECT_FALSE(AppDateTime::Validated());
    EXPECT_TRUE(clock.IsWaitingClock());
    EXPECT_TRUE(_log.Contains("time 0 is earlier than the build"));
}

TEST_F(AppDateTimeTest, AnAnswerThatWaitedIsAgedOnTheMonotonicClock) {
    _http.Answer("unavailable", 503);
    SntpAnswers(_device.UtcNow() + TimeSpan::FromMinutes(5));
    auto& clock = Create();
    clock.Start();
    WaitForNtp(clock);
    // The game was suspended for two minutes before the next frame read the answer.
    _device.Advance(TimeSpan::FromMinutes(2));
    clock.Update();
    // The answer of 12:05 is read when the device shows 12:02. Without adding the two minutes it
    // waited, the offset would come out as three minutes.
    EXPECT_EQ(clock.ServerOffset(), TimeSpan::FromMinutes(5));
}

TEST_F(AppDateTimeTest, DurationsRunOnTheMonotonicClockWhileTheTrustedClockStandsStill) {
    _http.Answer("unavailable", 503);
    Create();
    const DateTime trustedStart = AppDateTime::UtcNow();
    // Measure durations with this clock: the other one does not move at all until it is validated.
    const TimeSpan monotonicStart = AppDateTime::MonotonicNow();
    _device.Advance(TimeSpan::FromMilliseconds(1500));
    EXPECT_EQ(AppDateTime::UtcNow() - trustedStart, TimeSpan());
    EXPECT_EQ(AppDateTime::MonotonicNow() - monotonicStart, TimeSpan::FromMilliseconds(1500));
}

TEST_F(AppDateTimeTest, LastValidTimeIsSavedOnceMoreThanTenMinutesPassed) {
    // A zero offset with the matching boot time validates the clock at creation, so this test
    // needs no server answer.
    PreferenceStore::SetString("AppDateTimeServerOffset", "00:00:00");
    PreferenceStore::SetString("AppDateTimeBoot", "03/01/2027 08:00:00");
    auto& clock = Create();
    ASSERT_TRUE(AppDateTime::Validated());
    const DateTime restoredAt = clock.LastValidTime();

    _device.Advance(TimeSpan::FromMinutes(10));
    clock.Update();
    // Exactly ten minutes is not enough; one more second triggers the save at 12:10:01.
    EXPECT_EQ(clock.LastValidTime(), restoredAt);
    _device.Advance(TimeSpan::FromSeconds(1));
    clock.Update();
    EXPECT_EQ(clock.LastValidTime(), _device.UtcNow());
    EXPECT_EQ(PreferenceStore::GetString("AppDateTime_LatestValidTime"), "2027-03-01T12:10:01.0000000Z");
}

TEST_F(AppDateTimeTest, ASecondInstanceIsRefused) {
    Create();
    EXPECT_THROW(AppDateTime(AppDateTimeSettings{}, _device), std::logic_error);
    // The failed constructor must leave the first clock registered.
    EXPECT_NE(AppDateTime::Instance(), nullptr);
}

TEST(DateChangedDetector, BootTimeMovedByTenSecondsOrMoreIsADateChange) {
    TempFolder folder;
    PreferenceStore::UseFile(folder.Path() / "PlayerPrefs.json");
    PreferenceStore::SetString("AppDateTimeBoot", "03/01/2027 08:00:00");
    const DateTime trusted = At(2027, 3, 1, 8);
    struct Case {
        TimeSpan move;
        bool same;
    };
    // The limit works the same in both directions: 9.999 s either way is still the same boot, 10 s
    // is not.
    const Case cases[] = {
        {TimeSpan(), true},
        {TimeSpan::FromMilliseconds(9999), true},
        {TimeSpan::FromSeconds(10), false},
        {-TimeSpan::FromMilliseconds(9999), true},
        {-TimeSpan::FromSeconds(10), false},
        {TimeSpan::FromHours(1), false},
    };
    for (const auto& c : cases) {
        // Each row gets its own device whose boot time is shifted by the move, while the stored
        // boot time stays at 08:00.
        torvane::testing::FakeDeviceClock device(At(2027, 3, 1, 12), trusted + c.move);
        DateChangedDetector detector(device);
        EXPECT_EQ(detector.IsDateSameSinceLastValidation(), c.same) << c.move.ToString();
    }

    PreferenceStore::SetString("AppDateTimeBoot", "not a date");
    torvane::testing::FakeDeviceClock device(At(2027, 3, 1, 12), trusted);
    DateChangedDetector unknown(device);
    // Text that cannot be parsed reads as the minimum date, which counts as a changed date instead
    // of raising an error.
    EXPECT_EQ(unknown.LastTrustableBootTime(), DateTime::MinValue());
    EXPECT_FALSE(unknown.IsDateSameSinceLastValidation());
    // Stores the device's present boot time over the bad text, so the same detector accepts it
    // from here on.
    unknown.ValidateDate();
    EXPECT_TRUE(unknown.IsDateSameSinceLastValidation());
    EXPECT_EQ(PreferenceStore::GetString("AppDateTimeBoot"), "03/01/2027 08:00:00");
    // There is no fixture to do this, and it has to happen before the temporary folder is
    // destroyed at the end of the scope.
    PreferenceStore::Reset();
}

}  // namespace
}  // namespace Oxbel
