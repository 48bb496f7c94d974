/*
 * Turns a count of active matches into a status and reports it. SetActiveMatches only stores the
 * count; the next Update or forced send works out the status from it. The status moves between
 * ready and occupied until Terminate is called, then goes on to terminated and never leaves it.
 * Update also runs the terminate action and sends the timed pings.
 */
#include "server/GameplayDorvikClient.h"

namespace torvane {

GameplayDorvikClient::GameplayDorvikClient(const std::string& dorvikUrl, std::string serverId, std::string region,
                                           std::int32_t maxNumberOfMatches, std::int32_t percentageUsage, std::int32_t dorvikUpdateInterval,
                                           std::function<void()> terminateAction, Clock clock)
    : _terminateAction(std::move(terminateAction)),
      _maxNumberOfMatches(maxNumberOfMatches),
      _percentageUsage(percentageUsage),
      _dorvikUpdateInterval(dorvikUpdateInterval),
      _lumoraServerID(std::move(serverId)),
      _region(std::move(region)),
      _clock(std::move(clock)) {
    // Done last, when the members are set, because the callback may call Terminate from another
    // thread from here on.
    _dorvik.Initialize(
        dorvikUrl, SchedulerName, "", true, AutoPingIntervalSeconds, [this] { Terminate(); }, "{}");
}

void GameplayDorvikClient::SetActiveMatches(const nlohmann::json& activeMatches) {
    std::lock_guard lock(_statusMutex);
    // Counts the top-level entries of the JSON value; a null value gives 0.
    _activeMatchCount = activeMatches.size();
}

void GameplayDorvikClient::SetUpdateInterval(std::int32_t seconds) { _dorvikUpdateInterval = seconds; }

GameplayDorvikClient::Status GameplayDorvikClient::CurrentStatus() const {
    std::lock_guard lock(_statusMutex);
    return _status;
}

std::string GameplayDorvikClient::MetadataJson() const {
    nlohmann::ordered_json metadata;
    metadata["max_matches"] = std::to_string(_maxNumberOfMatches);
    metadata["serverId"] = _lumoraServerID;
    metadata["region"] = _region;
    metadata["debugging"] = "test";
    return metadata.dump();
}

// The caller must hold _statusMutex. Returns whether the status changed, so that Update reports
// only changes.
bool GameplayDorvikClient::RefreshStatus() {
    const auto count = static_cast<std::int64_t>(_activeMatchCount);
    // Widened to 64 bits so that the product with the percentage cannot overflow.
    const std::int64_t max = _maxNumberOfMatches;
    const Status before = _status;
    // A terminating server with no match left is done, whatever its capacity: with capacity 0
    // the count never drops below it, and the server must still quit when asked.
    if (_status == Status::Terminating && count == 0) {
        _status = Status::Terminated;
    } else if (count >= max) {
        if (_status == Status::Ready) _status = Status::Occupied;
    } else if (_status == Status::Occupied && count <= max * _percentageUsage / 100) {
        // With capacity 10 and usage 80 the limit is 10 * 80 / 100 = 8: occupied at 10, still
        // occupied at 9, ready again at 8. The division rounds down.
        _status = Status::Ready;
    }
    return _status != before;
}

// For callers that already hold the lock; the mutex is not recursive, so they must not call
// SendStatus.
void GameplayDorvikClient::SendStatusLocked() { _dorvik.UpdateStatus(_status, MetadataJson()); }

void GameplayDorvikClient::SendStatus() {
    std::lock_guard lock(_statusMutex);
    SendStatusLocked();
}

void GameplayDorvikClient::UpdateAndForceSendStatus() {
    std::lock_guard lock(_statusMutex);
    RefreshStatus();
    SendStatusLocked();
}

void GameplayDorvikClient::Update() {
    bool terminated = false;
    {
        std::lock_guard lock(_statusMutex);
        if (RefreshStatus()) SendStatusLocked();
        terminated = _status == Status::Terminated;
    }
    if (terminated && _terminateAction) {
        // Runs outside the lock, so the action may call methods that take it. It is moved out and
        // cleared first, so it cannot run twice even if it calls Update.
        const auto action = std::move(_terminateAction);
        _terminateAction = nullptr;
        action();
    }
    const auto now = _clock();
    // The minimum marks that no ping was made yet. It is tested first because subtracting it from
    // the current time would overflow.
    if (_lastDorvikUpdate == std::chrono::system_clock::time_point::min() ||
        now - _lastDorvikUpdate >= std::chrono::seconds(_dorvikUpdateInterval)) {
        _dorvik.Ping(MetadataJson());
        _lastDorvikUpdate = now;
    }
}

void GameplayDorvikClient::Terminate() {
    std::lock_guard lock(_statusMutex);
    // A late request cannot bring a terminated server back to terminating.
    if (_status == Status::Terminated) return;
    _status = Status::Terminating;
    SendStatusLocked();
}

void GameplayDorvikClient::ForceTerminatedStatus() {
    {
        // The lock ends with this block, so the wait below does not hold up other threads.
        std::lock_guard lock(_statusMutex);
        if (_status != Status::Terminated) {
            _status = Status::Terminated;
            SendStatusLocked();
        }
    }
    // The report may have been queued by an earlier frame; either way it leaves before the quit.
    _dorvik.Flush(QuitReportWait);
}

bool GameplayDorvikClient::IsTerminating() const {
    const Status status = CurrentStatus();
    return status == Status::Terminating || status == Status::Terminated;
}

}  // namespace torvane
