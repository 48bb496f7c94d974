/*
 * Runs the client's metagame commands without a window: it logs in over the network, then renames,
 * buys, races and prints the profile. Main parses and turns exceptions into an exit code, Run sets
 * up the world, and RunLogin does the steps one after another on a Connection. Server calls are
 * asynchronous, so the code starts one and then runs main loop frames until it is answered,
 * through Pump for a task at hand or InFlight for requests nobody awaits. Profile and providers
 * come from the session in Connection, which an online race replaces by logging in again.
 */
#include "cli/HeadlessLogin.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "cli/CommandLine.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessRaceReport.h"
#include "cli/MetagameInitializerTest.h"
#include "cli/OnlineLogin.h"
#include "config/database/ConfigDatabase.h"
#include "config/json/EnumText.h"
#include "config/store/CurrencyChoice.h"
#include "foundation/core/OptionReader.h"
#include "foundation/net/AddressProvider.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "match/MatchAnalytics.h"
#include "match/MatchServices.h"
#include "match/MetagameLogin.h"
#include "metagame/chests/ChestItem.h"
#include "metagame/lumora/LumoraMetagameClient.h"
#include "metagame/profile/ChestInventory.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "race/tutorial/TutorialComponents.h"
#include "simulation/track/TrackComponents.h"

namespace torvane {

namespace {

using Clock = std::chrono::steady_clock;
using MetagameClient::ErrorResponsePtr;

// The step given to each RunFrame call here; it matches the 20 ms that ShowOnlineResult sleeps per
// frame in real time, while the other waits sleep 1 ms.
constexpr double kFrame = 0.02;
// An unreachable server is reported within a few seconds, not after the client's usual 30.
constexpr double kConnectTimeoutSeconds = 5.0;
// Every step of the client ends by itself well before this; it only guards against a step that
// never would.
constexpr auto kStepLimit = std::chrono::seconds(30);

// The offline match's reports to the metagame server, sent through the session's providers as
// the game sends them. The match does not wait for the answers; the command does, through Sent.
class MetagameMatchServices final : public IMatchProvider, public IRankingProvider {
public:
    MetagameMatchServices(std::shared_ptr<MatchProvider> matchProvider, std::shared_ptr<RankingProvider> rankingProvider)
        : _matchProvider(std::move(matchProvider)), _rankingProvider(std::move(rankingProvider)) {}

    // The task is kept so that PlayRace can pump it after the race and see whether the server
    // refused.
    void TutorialMatchFinish(std::int32_t position) override { _sent.push_back(_matchProvider->TutorialMatchFinish(position)); }
    // Nothing is kept of this call, so it plays no part in Sent or in PlayRace's verdict.
    void PostTime(const UniqueId& trackId, const UniqueId& carId, float time) override { _rankingProvider->PostTime(trackId, carId, time); }

    const std::vector<Task<ErrorResponsePtr>>& Sent() const { return _sent; }

private:
    std::shared_ptr<MatchProvider> _matchProvider;
    std::shared_ptr<RankingProvider> _rankingProvider;
    std::vector<Task<ErrorResponsePtr>> _sent;
};

// Runs frames until the task completes; false when it did not within the limit.
template <typename T>
bool Pump(const Task<T>& task, const std::function<void()>& eachFrame = {}) {
    const auto deadline = Clock::now() + kStepLimit;
    while (!task.IsCompleted()) {
        // Completion is tested first, so a task that ends in the last frame still counts even if
        // the limit has passed by then. After false the task is still open and has no result to
        // read.
        if (Clock::now() > deadline) return false;
        if (eachFrame) eachFrame();
        platform::engine::MainLoop::RunFrame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts the requests the handler has under way, so that those nobody awaits (a name change)
// still reach the server before the command disconnects.
class InFlight {
public:
    // The subscriptions capture this, hence no copying. Requests sent before construction are not
    // counted, so RunLogin builds it before it sends the name change.
    explicit InFlight(MetagameClient::IMetagameRequestHandler& handler) : _handler(handler) {
        // The raw pointer serves only as a key in the set and is not dereferenced.
        _executed = handler.OnRequestExecuted.Subscribe([this](const auto& request) { _underWay.insert(request.get()); });
        _succeeded = handler.OnRequestSuccess.Subscribe([this](const auto& request) { _underWay.erase(request.get()); });
        _failed = handler.OnRequestError.Subscribe([this](const auto& request, const std::string& message, const std::string& code) {
            _underWay.erase(request.get());
            // A later error overwrites an earlier one.
            _refusal = code + " " + message;
        });
    }
    // Unsubscribes through the reference, so the handler must still exist; whoever replaces the
    // session has to destroy this object first.
    ~InFlight() {
        _handler.OnRequestExecuted.Unsubscribe(_executed);
        _handler.OnRequestSuccess.Unsubscribe(_succeeded);
        _handler.OnRequestError.Unsubscribe(_failed);
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

    // False when they were not all answered within the limit; a lost connection answers them all.
    bool Settle(const MetagameClient::IMetagameClient& client) const {
        const auto deadline = Clock::now() + kStepLimit;
        // A lost connection also ends the wait with true, so the caller has to ask IsConnected to
        // tell answered requests from dropped ones.
        while (!_underWay.empty() && client.IsConnected()) {
            if (Clock::now() > deadline) return false;
            platform::engine::MainLoop::RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The code and message of the last refused request, or empty; taken once.
    std::string TakeRefusal() { return std::exchange(_refusal, {}); }

private:
    MetagameClient::IMetagameRequestHandler& _handler;
    std::uint64_t _executed = 0;
    std::uint64_t _succeeded = 0;
    std::uint64_t _failed = 0;
    std::set<const MetagameClient::IHandlerRequest*> _underWay;
    std::string _refusal;
};

// The race's options are handed on to the headless race's own reading, which checks them
// together.
OptionReader Table(HeadlessLogin::Options& options, std::vector<std::string>& race, bool& headless, bool& login) {
    // The reader's handlers write into the arguments by reference, so all four must outlive it.
    // Usage and Parse build the same table, which keeps the help text and the accepted options in
    // step.
    OptionReader reader("torvane", "--headless --login [options]\n       torvane --headless --metagame-test [options] [CALL]...");
    // Makes a handler that turns the option back into text for HeadlessRace::Parse: --laps 3
    // appends "--laps" and then "3". The name is captured as a pointer, so pass a string literal.
    const auto handOn = [&race](const char* name) {
        return [&race, name](auto value) {
            race.push_back(name);
            if constexpr (std::is_same_v<decltype(value), std::string>) {
                race.push_back(value);
            } else {
                race.push_back(std::to_string(value));
            }
        };
    };
    // Checking ids here turns a bad --tour or --token into a usage error before any connection is
    // made.
    const auto isUuid = [](const std::string& text) {
        UniqueId id;
        return UniqueId::TryParse(text, id);
    };
    // Joins the call names with a bar for the help text; the first gets none, as calls is still
    // empty then.
    std::string calls;
    for (const auto& call : MetagameInitializerTest::AllCalls()) calls += (calls.empty() ? "" : "|") + call;
    reader.Flag("--headless", "no window", headless)
        .Flag("--login", "log in, print the profile and do what the other options ask", login)
        .Flag("--metagame-test", "make the calls of the metagame client's test screen and print their answers", options.metagameTest)
        .HostPort("--metagame", "the metagame server (else the address setting)", options.address)
        .Text("--name", "NAME", "rename the player", options.name, "a name")
        .Text("--buy", "PACK", "buy that store pack as the store screen does",
              [&options](const std::string& pack) { options.buy.push_back(pack); })
        .Repeatable()
        .Choice("--race", "the race after the login (online: found through the metagame server)", {"versus", "online"},
                [handOn](const std::string& name) { handOn("--race")(name); })
        .Text(
            "--track", "ID|NAME", "the versus race's track", [handOn](const std::string& track) { handOn("--track")(track); },
            "a track's id or name")
        .Whole("--laps", "N", "laps of the versus race", 1, 50, [handOn](long long laps) { handOn("--laps")(laps); })
        .Whole("--seed", "S", "seed of the race's random rolls (1)", 0, 4294967295LL, [handOn](long long seed) { handOn("--seed")(seed); })
        .Flag("--json", "the race's lines as JSON", [&race] { race.push_back("--json"); })
        .Text("--tour", "ID", "the tour of --race online", options.tour, "a tour's id", isUuid)
        .Text("--token", "UUID", "the test screen's access token", options.token, "a UUID", isUuid)
        .Words("CALL", "a call of --metagame-test (" + calls + "; else all but connect-offline)", MetagameInitializerTest::IsCall,
               [&options](const std::string& call) { options.calls.push_back(call); });
    return reader;
}

// Gives the same message whether AddressProvider throws or returns an unusable pair. host and port
// count only when this returns true.
bool ParseAddress(const std::string& text, std::string& host, int& port, std::string& error) {
    try {
        std::tie(host, port) = Oxbel::AddressProvider(text).Address();
    } catch (const std::exception&) {
        error = "the metagame address \"" + text + "\" is not HOST:PORT";
        return false;
    }
    if (host.empty() || port <= 0 || port > 65535) {
        error = "the metagame address \"" + text + "\" is not HOST:PORT";
        return false;
    }
    return true;
}

// Picks a printable name: the config's name, the id when there is no config or its name is empty,
// and "none" for a null record.
template <typename Record>
std::string RecordName(const std::shared_ptr<const Record>& record) {
    if (record && record->Config() && !record->Config()->Name().empty()) return record->Config()->Name();
    return record ? record->GetUniqueId().ToString() : "none";
}

void PrintChest(const char* label, const ChestData::Item* chest, std::ostream& out) {
    out << "  " << label << ": ";
    // An item without chest data counts as empty, as it does for the slots in Standing::Of.
    if (chest == nullptr || !chest->Data()) {
        out << "empty\n";
        return;
    }
    out << HeadlessChestTitle(*chest->Data()) << ", tour " << chest->Tour;
    if (chest->CurrentUnlockPoints > 0) out << ", " << chest->CurrentUnlockPoints << " unlock points";
    // CanOpen is asked first, so a chest that is both openable and unlocking reads as ready.
    out << (chest->CanOpen() ? ", ready" : chest->IsUnlocking() ? ", unlocking" : ", locked") << "\n";
}

void PrintProfile(PrivateProfile& profile, std::ostream& out) {
    out << "Player \"" << profile.Name() << "\" (" << profile.PublicId().ToString() << ")\n";
    out << "  trophies " << profile.Trophies() << ", best " << profile.MaxTrophies() << "\n";
    out << "  coins " << profile.SoftCurrency() << ", gems " << profile.HardCurrency() << "\n";
    const auto& decks = profile.Decks();
    // The output numbers decks from 1 but the profile from 0: SelectedDeckIndex 0 marks "deck 1".
    // A deck without a car shows as "none" at level 0.
    for (std::size_t i = 0; i < decks.size(); ++i) {
        const auto& deck = *decks[i];
        out << "  deck " << i + 1 << (static_cast<std::int32_t>(i) == profile.SelectedDeckIndex() ? " (selected)" : "") << ": "
            << (deck.GetCar() ? RecordName(deck.GetCar()->Data()) : "none") << " level "
            << (deck.GetCar() ? deck.GetCar()->GetCurrentLevel() : 0) << ", power " << deck.Power() << "\n";
    }
    auto& chests = profile.ChestInventory();
    const auto& slots = chests.ChestSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string label = "chest slot " + std::to_string(i + 1);
        PrintChest(label.c_str(), slots[i].get(), out);
    }
    PrintChest("daily chest", chests.GetDailyChest().get(), out);
    PrintChest("free chest", chests.GetFreeChest().get(), out);
}

// As the store screen buys a pack: the store checks it and takes the price, then the server is
// told. 0 when both took the purchase.
int BuyPack(MetagameSession& session, const ConfigDatabase& config, const std::string& packText, std::ostream& out, std::ostream& err) {
    // Text that is no id and an id without a pack both leave pack null and end in the same list of
    // packs. Past that check id is known to be parsed, so the server call below can use it.
    UniqueId id;
    const auto pack = UniqueId::TryParse(packText, id) ? config.Packs().Find(id) : nullptr;
    if (!pack) {
        err << "torvane: no store pack \"" << packText << "\"; the packs are:\n";
        for (const auto& [packId, data] : config.Packs()) err << "  " << packId.ToString() << "\n";
        return 1;
    }
    const Store::Currency currency = Store::GetBestCurrencyForBuyable(*pack);
    // Asked before Buy, so that a refusal ends the command with neither the order nor the server
    // call made.
    if (const Store::OrderError refused = session.store->CanBuy(*pack, currency); refused != Store::OrderError::None) {
        err << "torvane: the store refuses pack " << packText << ": " << EnumName(refused) << "\n";
        return 1;
    }
    const auto bought = session.store->Buy(pack, currency);
    // The order of the two tests matters: Result is read only once Pump has seen the task
    // complete. The message below makes the same distinction with IsCompleted.
    if (!Pump(bought) || bought.Result().first != Store::OrderError::None) {
        err << "torvane: the store did not sell pack " << packText << ": "
            << (bought.IsCompleted() ? EnumName(bought.Result().first) : std::string("no result")) << "\n";
        return 1;
    }
    // The server hears of the purchase only after the store has accepted it. A null error in the
    // answer means that the server took it too.
    const auto told = session.storeProvider->BuyPack(id);
    if (!Pump(told)) {
        err << "torvane: the metagame server did not answer the purchase of pack " << packText << "\n";
        return 1;
    }
    if (const ErrorResponsePtr& error = told.Result()) {
        err << "torvane: the metagame server refused the purchase of pack " << packText << ": " << error->ToString() << "\n";
        return 1;
    }
    out << "Bought pack " << packText << " for " << EnumName(currency) << " currency: coins " << session.profile->SoftCurrency()
        << ", gems " << session.profile->HardCurrency() << "\n";
    return 0;
}

// The race's results reach the server without the race waiting; the profile is shown once the
// server has answered them.
int PlayRace(const HeadlessLogin::Options& options, MetagameSession& session, const std::shared_ptr<MatchAnalytics>& analytics,
             const std::shared_ptr<ConfigDatabase>& config, std::ostream& out, std::ostream& err) {
    // One object fills both provider roles, so it is passed twice below. Holding it here gives
    // access to Sent after the race.
    auto services = std::make_shared<MetagameMatchServices>(session.matchProvider, session.rankingProvider);
    HeadlessRace::Player player{std::make_shared<HeadlessProfile>(session.profile, config), analytics, services, services};
    // Seeded right before the race, since other rolls drawn in between would shift the sequence
    // that the seed gives.
    platform::engine::Random::InitState(options.race.seed);
    const int raced = HeadlessRace::RunFor(options.race, config, player, out, err);
    if (raced != 0) return raced;
    // Each report gets the full step limit of its own, and the first one unanswered or refused
    // ends the command.
    for (const auto& sent : services->Sent()) {
        if (!Pump(sent)) {
            err << "torvane: the metagame server did not answer the race's result\n";
            return 1;
        }
        if (const ErrorResponsePtr& error = sent.Result()) {
            err << "torvane: the metagame server refused the race's result: " << error->ToString() << "\n";
            return 1;
        }
    }
    // Sent is empty when the race never called TutorialMatchFinish; a posted time alone does not
    // fill it.
    out << (services->Sent().empty() ? "The race pays nothing at this point of the tutorial; the server was not told.\n"
                                     : "The metagame server took the race's result.\n");
    PrintProfile(*session.profile, out);
    return 0;
}

// One connection to the metagame server and the login made on it.
struct Connection {
    // Close drops only the client. The login and the session stay until a later LogIn replaces
    // them, so the profile can still be read after a close.
    std::shared_ptr<MetagameClient::LumoraMetagameClient> client;
    std::unique_ptr<MetagameLogin> login;
    std::shared_ptr<MetagameSession> session;

    void Close() {
        // A second call finds no client and does nothing, so RunLogin's finish may close a
        // connection that is already closed.
        if (!client) return;
        client->Disconnect();
        client->Destroy();
        client.reset();
    }
};

// Logs in on a fresh connection; false, with why on err, when no session came of it.
bool LogIn(Connection& connection, const std::string& host, int port, const std::shared_ptr<MatchAnalytics>& analytics,
           const std::shared_ptr<ConfigDatabase>& config, const std::function<void()>& eachFrame, std::ostream& err) {
    // The 5 second connect timeout lies well below Pump's 30, so the client gives up first and its
    // own message is shown instead of "did not end".
    platform::lumora::LumoraClientSettings settings;
    settings.connectTimeoutSeconds = kConnectTimeoutSeconds;
    // Stored in the connection before the login starts, so that the caller's Close also reaches
    // the client of a failed login.
    connection.client = std::make_shared<MetagameClient::LumoraMetagameClient>(settings);
    connection.login = std::make_unique<MetagameLogin>(connection.client, AccessTokenKeychain(), analytics->Vocabulary(), config);
    const auto loggedIn = connection.login->Login(host, port);
    if (!Pump(loggedIn, eachFrame)) {
        err << "torvane: the login at " << host << ":" << port << " did not end\n";
        return false;
    }
    const MetagameLogin::Result& result = loggedIn.Result();
    if (!result.session) {
        err << "torvane: " << result.message << "\n";
        return false;
    }
    // MetagameLogin was handed this same config, so the test looks at what the login left in it.
    // Later steps can count on a game and at least one car.
    if (!config->GetGameData()->Config() || config->Cars().Count() == 0) {
        err << "torvane: the configuration of the metagame server at " << host << ":" << port << " has no game or no cars\n";
        return false;
    }
    // Set last: after a false return the session is still the previous one or null, not one that
    // failed a check.
    connection.session = result.session;
    return true;
}

// What a match's result changes on the player; the fee alone is taken when the match starts.
struct Standing {
    std::int32_t coins = 0;
    std::int32_t trophies = 0;
    std::int32_t dailyPoints = 0;
    std::size_t chests = 0;

    static Standing Of(PrivateProfile& profile) {
        // The two zeros are filled in below; without a daily chest its points stay 0.
        Standing standing{profile.SoftCurrency(), profile.Trophies(), 0, 0};
        auto& chests = profile.ChestInventory();
        if (const auto& daily = chests.GetDailyChest()) standing.dailyPoints = daily->CurrentUnlockPoints;
        // Counts the slots that hold a chest, so a chest won in the match shows even when coins
        // and trophies are unchanged.
        for (const auto& slot : chests.ChestSlots()) standing.chests += slot && slot->Data() ? 1 : 0;
        return standing;
    }
    bool operator==(const Standing&) const = default;
};

// After the online race: logs in again, as the game does on its way back to the menu, until the
// profile shows more than the fee taken, that is until the match's result reached the server.
int ShowOnlineResult(const HeadlessLogin::Options& options, Connection& connection, const Standing& charged, const std::string& host,
                     int port, const std::shared_ptr<MatchAnalytics>& analytics, const std::shared_ptr<ConfigDatabase>& config,
                     std::ostream& out, std::ostream& err) {
    // resultSeconds may have a fraction, so it becomes a duration in double before the cast to
    // clock ticks.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.resultSeconds));
    while (true) {
        connection.Close();
        if (!LogIn(connection, host, port, analytics, config, options.eachFrame, err)) return 1;
        // With 500 coins before the race and a fee of 100, charged holds 400. A login that still
        // shows 400 and the rest unchanged means that the result has not arrived; a difference in
        // any field, up or down, ends the wait.
        if (!(Standing::Of(*connection.session->profile) == charged)) break;
        // Tested only after a login, so at least one attempt is made even with a limit of 0, and
        // the last one may end after the deadline.
        if (Clock::now() > deadline) {
            err << "torvane: the match's result did not reach the metagame server within " << options.resultSeconds << " s\n";
            PrintProfile(*connection.session->profile, out);
            return 1;
        }
        // Half a second between logins spares the server a constant stream of them, while frames
        // keep running for an in-process server.
        const auto wake = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < wake) {
            if (options.eachFrame) options.eachFrame();
            platform::engine::MainLoop::RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(options.realTime ? 20 : 1));
        }
    }
    out << "Logged in again: the metagame server took the match's result\n";
    PrintProfile(*connection.session->profile, out);
    return 0;
}

int PlayOnline(const HeadlessLogin::Options& options, Connection& connection, const std::string& host, int port,
               const std::shared_ptr<MatchAnalytics>& analytics, const std::shared_ptr<ConfigDatabase>& config, std::ostream& out,
               std::ostream& err) {
    OnlineLogin::Settings settings;
    // The option table lets only a UUID through for --tour, so the text is parsed here without a
    // further check.
    if (options.tour) settings.tour = UniqueId::Parse(*options.tour);
    settings.json = options.race.json;
    settings.seed = options.race.seed;
    settings.realTime = options.realTime;
    settings.eachFrame = options.eachFrame;
    settings.searchSeconds = options.searchSeconds;
    const OnlineLogin online(settings, config);
    // Taken before the race, while the profile still shows the state without the fee; the amount
    // is known only from the outcome.
    Standing charged = Standing::Of(*connection.session->profile);
    const OnlineLogin::Outcome raced = online.FindAndRace(*connection.session, out, err);
    if (raced.code != 0) return raced.code;
    // Now the state the profile would have if only the fee had been taken, which ShowOnlineResult
    // waits to see change.
    charged.coins -= raced.fee;
    return ShowOnlineResult(options, connection, charged, host, port, analytics, config, out, err);
}

}  // namespace

int HeadlessLogin::RunLogin(const Options& options, const std::string& host, int port, std::ostream& out, std::ostream& err) {
    std::shared_ptr<ConfigDatabase> config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    if (!config) {
        err << "torvane: the built-in configuration could not be loaded\n";
        return 1;
    }
    const auto analytics = MatchAnalytics::Start();
    Connection connection;
    // Every return from here on goes through finish, so the connection is closed and the analytics
    // are flushed after a failure too.
    auto finish = [&](int code) {
        connection.Close();
        MatchAnalytics::Flush();
        return code;
    };
    if (!LogIn(connection, host, port, analytics, config, options.eachFrame, err)) return finish(1);
    MetagameSession& session = *connection.session;
    // Declared after connection, so it is destroyed first and can still unsubscribe from the
    // session's handler. It is optional because the online race must drop it early, and built in
    // place because it cannot be copied.
    std::optional<InFlight> inFlight(std::in_place, *session.handler);
    out << "Logged in to the metagame server at " << host << ":" << port << (session.firstLogin ? " with a new account" : "") << "\n";
    PrintProfile(*session.profile, out);

    if (options.name) {
        // The request carries name, flag and image together, so the current flag and image are
        // sent along. The call is not awaited here; inFlight tracks the request instead.
        session.profile->SetName(*options.name);
        session.profileProvider->ChangeNameAndFlag(*options.name, session.profile->FlagId(), session.profile->ProfileImageId());
        if (!inFlight->Settle(*session.client)) {
            err << "torvane: the metagame server did not answer the name change\n";
            return finish(1);
        }
        const std::string refusal = inFlight->TakeRefusal();
        // The connection is tested before the refusal: losing it also answers the open requests,
        // and that error would otherwise be reported as a refused name.
        if (!session.client->IsConnected()) {
            err << "torvane: the metagame server closed the connection before it took the name change\n";
            return finish(1);
        }
        if (!refusal.empty()) {
            err << "torvane: the metagame server refused the name \"" << *options.name << "\": " << refusal << "\n";
            return finish(1);
        }
        out << "Renamed the player \"" << session.profile->Name() << "\"\n";
    }
    // Packs are bought in the order given, and the first failure ends the command with the later
    // ones untried.
    for (const auto& pack : options.buy) {
        if (const int code = BuyPack(session, *config, pack, out, err); code != 0) return finish(code);
    }
    if (options.online) {
        inFlight->Settle(*session.client);
        // ShowOnlineResult replaces connection.session, which may destroy the handler that
        // inFlight refers to, so inFlight has to go first. For the same reason the session
        // reference must not be used after PlayOnline.
        inFlight.reset();
        return finish(PlayOnline(options, connection, host, port, analytics, config, out, err));
    }
    // PlayRace prints the profile itself, so the other branch prints it only for purchases without
    // a race.
    if (!options.race.race.empty()) {
        if (const int code = PlayRace(options, session, analytics, config, out, err); code != 0) return finish(code);
    } else if (!options.buy.empty()) {
        PrintProfile(*session.profile, out);
    }
    // Gives requests that nobody awaited time to be answered before finish disconnects.
    inFlight->Settle(*session.client);
    return finish(0);
}

std::string HeadlessLogin::Usage() {
    // The table needs variables to bind to; nothing is parsed into them here.
    Options scratch;
    std::vector<std::string> race;
    bool headless = false;
    bool login = false;
    return Table(scratch, race, headless, login).Usage();
}

bool HeadlessLogin::Wants(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) { return a == "--login" || a == "--metagame-test"; });
}

std::optional<HeadlessLogin::Options> HeadlessLogin::Parse(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    bool headless = false;
    bool login = false;
    // Starts with one element, so race.size() > 1 below means that some race option was given. The
    // table's own --headless only sets the flag.
    std::vector<std::string> race{"--headless"};
    switch (Table(options, race, headless, login).Read(arguments, error)) {
        // Help returns before the checks below, so it works beside options that would otherwise
        // clash.
        case OptionReader::Outcome::Help: options.help = true; return options;
        case OptionReader::Outcome::Version: error = "--version takes no other option"; return std::nullopt;
        case OptionReader::Outcome::Error: return std::nullopt;
        case OptionReader::Outcome::Run: break;
    }
    if (!headless) {
        error = "--login and --metagame-test run with --headless only";
        return std::nullopt;
    }
    // The two are equal when both or neither are given, so exactly one of them gets past this.
    if (login == options.metagameTest) {
        error = "--login and --metagame-test do not go together";
        return std::nullopt;
    }
    if (login && !options.calls.empty()) {
        error = "the calls belong to --metagame-test";
        return std::nullopt;
    }
    // A lone --seed, --laps, --track or --json also makes race longer than one element, so it is
    // refused here as well.
    if (options.metagameTest && (options.name || !options.buy.empty() || race.size() > 1)) {
        error = "--name, --buy and the race belong to --login";
        return std::nullopt;
    }
    if (login && options.token) {
        error = "--token belongs to --metagame-test";
        return std::nullopt;
    }
    const auto online = std::find(race.begin(), race.end(), "online");
    // Stepping back one element is valid, because the first is "--headless" and a match cannot be
    // there.
    options.online = online != race.end() && *(online - 1) == "--race";
    if (options.tour && !options.online) {
        error = "--tour belongs to --race online";
        return std::nullopt;
    }
    if (options.online) {
        // The dedicated server the metagame server names decides the track and the laps.
        race.insert(online + 1, {"--server", "0.0.0.0:1"});
        // The insert may have moved the vector's storage, so the iterator online is not used after
        // it.
        const auto parsed = HeadlessRace::Parse(race, error);
        if (!parsed) return std::nullopt;
        options.race = *parsed;
        // The address added above only served the parse. The real one comes from the metagame
        // server, so none is left in the options.
        options.race.server.reset();
    } else if (race.size() > 1) {
        // Reached for race options without --race too; HeadlessRace::Parse then decides whether
        // they are enough.
        const auto parsed = HeadlessRace::Parse(race, error);
        if (!parsed) return std::nullopt;
        options.race = *parsed;
    }
    return options;
}

int HeadlessLogin::Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = Parse(arguments, error);
    if (!options) {
        err << "torvane: " << error << "\n" << Usage();
        return 2;
    }
    if (options->help) {
        out << Usage();
        return 0;
    }
    // Progress notes are for the developers; problems still reach the user. A sink set before
    // (a developer's or a test's) still hears everything.
    const ProblemsToStream problems(err);
    // Starts as a failure, so an exception leaves 1 without a further assignment.
    int result = 1;
    try {
        result = Run(*options, out, err);
    } catch (const std::exception& failure) {
        err << "torvane: " << failure.what() << "\n";
    }
    // Runs after a caught exception too, so the world is reset whichever way the command ended.
    platform::engine::World::Reset();
    return result;
}

int HeadlessLogin::Run(const Options& options, std::ostream& out, std::ostream& err) {
    std::error_code folderError;
    // The overload with an error code does not throw; a missing or unreadable folder simply gives
    // false.
    if (const auto folder = platform::engine::Resources::DataFolder(); !std::filesystem::is_directory(folder, folderError)) {
        err << "torvane: no game data at " << folder.string() << " (TORVANE_DATA names the data folder)\n";
        return 1;
    }
    const std::string address = options.address ? *options.address : Oxbel::AddressProvider::Load().FullAddress();
    std::string host;
    int port = 0;
    std::string error;
    if (!ParseAddress(address, host, port, error)) {
        err << "torvane: " << error << " (--metagame names one)\n";
        return 1;
    }
    // This set-up comes before either command: RunLogin counts on registered components, and the
    // dispatcher is attached on the thread that goes on to run the frames.
    platform::engine::World::Reset();
    MainThreadDispatcher::Attach();
    TrackComponents::Register();
    TutorialComponents::Register();
    if (options.metagameTest) {
        MetagameInitializerTest test(host, port, options.token.value_or(std::string(MetagameInitializerTest::DefaultTestToken)));
        return test.Run(options.calls.empty() ? MetagameInitializerTest::DefaultCalls() : options.calls, out, err);
    }
    return RunLogin(options, host, port, out, err);
}

}  // namespace torvane
