/*
 * Sends HTTPS requests through one shared curl multi handle and checks each server against pinned
 * keys. CreateRequest builds a request; GetResponse copies the pins into a Transfer and hands it
 * to curl; SchedulePump then has the main-thread dispatcher call Update until no transfer is left.
 * During the handshake curl calls SetUpTls, which installs VerifyServerCertificate, and WriteBody
 * collects the answer. Update takes out finished transfers, and Deliver runs the callback and
 * reports the request. They share one State without a lock, so calls belong on the dispatcher's
 * thread.
 */
#include "foundation/net/SecureNetworking.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "Version.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/android/Monitor.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"

namespace Oxbel::Modules {

namespace {

using torvane::platform::android::Monitor;
using torvane::platform::android::MonitorParameters;
using torvane::platform::engine::Debug;

// One request in flight. Its address stays put while curl holds pointers into it.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // curl keeps a pointer to these bytes and does not copy them, so they must live as long as the
    // easy handle.
    std::optional<std::string> requestBody;
    std::vector<std::uint8_t> body;
    // Copied from the limits when the request starts, so a later SetLimits does not affect a
    // request in flight.
    std::size_t maxBodyBytes = 0;
    bool tooLong = false;
    CustomCertificateHandler handler;
    // Empty until the server's certificate has been checked, then holds the verdict for the rest
    // of the transfer.
    std::optional<bool> certificateAccepted;
    SecureNetworking::Callback callback;
    std::chrono::steady_clock::time_point sentAt;
    std::string url;
    std::string method;

    explicit Transfer(std::vector<PinnedCertificate> pins) : handler(std::move(pins)) {}
    ~Transfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
};

struct State {
    // No value means "not configured yet" and triggers the default configuration; an empty list
    // means it was configured without a usable pin, and requests then throw.
    std::optional<std::vector<PinnedCertificate>> certificates;
    CURLM* multi = nullptr;
    // Owns the transfers, keyed by the easy handle that curl's completion messages carry.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    // True while a pump job waits in the dispatcher, so that there is at most one however many
    // requests start.
    bool pumpScheduled = false;
    SecureNetworking::Limits limits;
    SecureNetworking::Clock clock = [] { return std::chrono::steady_clock::now(); };
};

State& Shared() {
    // Never deleted, so the state stays usable while other static objects are destroyed at exit.
    static State* state = new State();
    return *state;
}

const Monitor& MonitorChannel() {
    static const Monitor monitor("SecureNetworking");
    return monitor;
}

CURLM* Multi() {
    auto& state = Shared();
    if (!state.multi) {
        static std::once_flag globalInit;
        std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        state.multi = curl_multi_init();
    }
    return state.multi;
}

// Reserves one OpenSSL slot for the whole process; SetUpTls stores the Transfer there and
// VerifyServerCertificate reads it back.
int TransferIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The server's own certificate (depth 0) decides; the chain above it is not trusted or asked.
int VerifyServerCertificate(int, X509_STORE_CTX* store) {
    if (X509_STORE_CTX_get_error_depth(store) != 0) return 1;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* transfer = ssl ? static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), TransferIndex())) : nullptr;
    // Without a Transfer there are no pins to compare with, so the handshake is refused.
    if (!transfer) return 0;
    // OpenSSL can call this more than once for the same certificate; keeping the verdict avoids
    // repeating the check and its log line.
    if (!transfer->certificateAccepted) {
        transfer->certificateAccepted = transfer->handler.ValidateCertificate(X509_STORE_CTX_get_current_cert(store));
    }
    if (!*transfer->certificateAccepted) return 0;
    // Replaces the chain error that OpenSSL may have recorded, so the final verify result agrees
    // with the pin check.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

CURLcode SetUpTls(CURL*, void* sslContext, void* userData) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    if (SSL_CTX_set_ex_data(context, TransferIndex(), userData) != 1) return CURLE_SSL_CERTPROBLEM;
    // curl runs this function after applying its own TLS options, so this overrides the effect of
    // CURLOPT_SSL_VERIFYPEER being 0. Without SSL_VERIFY_PEER the handshake would continue even
    // when the callback returns 0.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, VerifyServerCertificate);
    return CURLE_OK;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const std::size_t length = size * count;
    // The body never exceeds the limit, so the subtraction cannot wrap, whereas adding the lengths
    // could. With a limit of 10 and 8 bytes held, a chunk of 3 is refused because 3 > 2.
    if (length > transfer->maxBodyBytes - transfer->body.size()) {
        transfer->tooLong = true;
        // A count different from the one offered makes curl abort the transfer with a write error,
        // so Deliver passes no response to the callback.
        return 0;
    }
    transfer->body.insert(transfer->body.end(), data, data + length);
    return length;
}

std::string Base64(std::string_view text) {
    // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock also writes a
    // terminating zero. For 5 bytes that is 4 * 2 + 1 = 9, and the resize below drops the zero to
    // leave 8.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Takes ownership of a transfer that is no longer in the shared map, so the callback may start new
// requests. An HTTP error status still counts as answered; only a curl failure gives the callback
// an empty response.
void Deliver(std::unique_ptr<Transfer> transfer, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    const bool answered = result == CURLE_OK;
    const std::string address = SecureNetworking::AddressForReport(transfer->url);
    if (transfer->tooLong) {
        Debug::LogWarning("SecureNetworking: the answer of " + address + " is longer than " + std::to_string(transfer->maxBodyBytes) +
                          " bytes; dropped");
        transfer->body.clear();
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        Debug::LogWarning("SecureNetworking: " + address + " did not answer in time; dropped");
    }
    // Time and length are taken before the callback: its own running time must not count, and the
    // body is moved into the response.
    const auto elapsed = Shared().clock() - transfer->sentAt;
    const auto contentLength = transfer->body.size();

    if (transfer->callback) {
        std::optional<SecureNetworking::Response> response;
        if (answered) response.emplace(static_cast<int>(status), std::move(transfer->body));
        // An exception from one callback is logged here, so the monitor event is still sent and
        // the other finished transfers are still delivered.
        try {
            transfer->callback(response);
        } catch (const std::exception& error) {
            Debug::LogError(std::string("SecureNetworking: request callback failed: ") + error.what());
        }
    }

    MonitorParameters parameters{
        {"url", address},
        {"method", transfer->method},
        {"statusCode", answered ? std::to_string(status) : "null"},
        {"duration", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count())},
    };
    if (answered) parameters["contentLength"] = std::to_string(contentLength);
    MonitorChannel().LogEvent("request", parameters);
}

// While requests are in flight, each frame's dispatcher run drives them once.
void SchedulePump() {
    auto& state = Shared();
    if (state.pumpScheduled || state.transfers.empty()) return;
    state.pumpScheduled = true;
    torvane::MainThreadDispatcher::Dispatch([] {
        // Cleared before Update, because a callback run by Update may start a request and schedule
        // the next pump itself. The SchedulePump call afterwards then finds the flag set and adds
        // no second job.
        Shared().pumpScheduled = false;
        SecureNetworking::Update();
        SchedulePump();
    });
}

}  // namespace

const std::string& SecureNetworking::Response::DataAsText() const {
    // The text is built on first use and kept, so later calls return the same string without
    // copying the data again.
    if (_text.empty() && !Data.empty()) _text.assign(Data.begin(), Data.end());
    return _text;
}

bool SecureNetworking::IsRetailBuild() { return torvane::build::IsRetail; }

std::vector<std::string> SecureNetworking::CertificatePaths(const Settings& settings) {
    std::vector<std::string> paths{settings.productionCertificate};
    if (settings.pinTestCertificate) paths.push_back(settings.testCertificate);
    return paths;
}

// Replaces the whole pin list. A resource that cannot be read is logged and skipped, so the
// remaining pins still apply. Requests already in flight keep the pins they started with.
void SecureNetworking::Configure(const Settings& settings) {
    std::vector<PinnedCertificate> certificates;
    for (const auto& path : CertificatePaths(settings)) {
        const auto bytes = torvane::platform::engine::Resources::LoadBytes(path);
        auto certificate = bytes ? PinnedCertificate::FromBytes(*bytes) : std::nullopt;
        if (!certificate) {
            Debug::LogError("SecureNetworking: No certificate in resource " + path);
            continue;
        }
        certificates.push_back(std::move(*certificate));
    }
    Shared().certificates = std::move(certificates);
}

void SecureNetworking::SetPinnedCertificates(std::vector<PinnedCertificate> certificates) {
    Shared().certificates = std::move(certificates);
}

const std::vector<PinnedCertificate>& SecureNetworking::PinnedCertificates() {
    // Runs at most once on its own, since Configure stores a list even when no certificate could
    // be loaded.
    if (!Shared().certificates) Configure(Settings{});
    return *Shared().certificates;
}

std::string SecureNetworking::EscapeDataString(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The unsigned cast keeps the shift below within the hex table for bytes of 0x80 and
        // above: byte 0xC3 becomes "%C3", where a signed char could give a negative index.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                                byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
            continue;
        }
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
    return out;
}

// Cuts the query and fragment, so parameter values do not reach the log or the monitor:
// "host/a?b=1" is reported as "host/a".
std::string SecureNetworking::AddressForReport(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

WebRequest SecureNetworking::CreateRequest(std::string_view url, std::string_view path, std::string_view method, std::string_view login,
                                           std::string_view password, const std::optional<std::string>& content,
                                           const std::optional<MultiValueCollection>& queryParameters,
                                           const std::optional<MultiValueCollection>& headers) {
    std::string address(url);
    // Ensures one slash between base and path, together with the removal of leading slashes below.
    if (!address.ends_with('/')) address += '/';

    std::string_view trimmedPath = path;
    if (trimmedPath.starts_with('/')) {
        // For a path of slashes only, find_first_not_of returns npos, and the min turns that into
        // removing the whole path. Trailing slashes are cut only from a path that began with one:
        // "/a/b/" becomes "a/b", but "a/b/" stays as it is.
        trimmedPath.remove_prefix(std::min(trimmedPath.find_first_not_of('/'), trimmedPath.size()));
        while (trimmedPath.ends_with('/')) trimmedPath.remove_suffix(1);
    }
    std::string fullPath(trimmedPath);

    if (queryParameters) {
        std::string query;
        for (const auto& [key, values] : *queryParameters) {
            // A key with several values is repeated, so key "a" with "1" and "2" gives "a=1&a=2";
            // empty values are left out.
            for (const auto& value : values) {
                if (value.empty()) continue;
                if (!query.empty()) query += '&';
                query += EscapeDataString(key) + "=" + EscapeDataString(value);
            }
        }
        fullPath += "?" + query;
    }

    WebRequest request{std::string(method), address + fullPath};
    request.SetRequestHeader("Content-Type", "application/json; charset=UTF-8");
    // Credentials are sent only when both parts are present.
    if (!login.empty() && !password.empty()) {
        request.SetRequestHeader("Authorization", "Basic " + Base64(std::string(login) + ":" + std::string(password)));
    }
    if (headers) {
        for (const auto& [name, values] : *headers) {
            for (const auto& value : values) request.SetRequestHeader(name, value);
        }
    }
    if (content) request.SetBody(*content);
    return request;
}

void SecureNetworking::Get(std::string_view url, std::string_view path, std::string_view login, std::string_view password,
                           Callback callback, const std::optional<MultiValueCollection>& queryParameters,
                           const std::optional<MultiValueCollection>& headers) {
    GetResponse(CreateRequest(url, path, "GET", login, password, std::nullopt, queryParameters, headers), std::move(callback));
}

// Starts the request and returns without waiting for the answer. It throws when there are no pins
// or no handle can be created, and the callback is not called in those cases.
void SecureNetworking::GetResponse(const WebRequest& request, Callback callback) {
    const auto& pins = PinnedCertificates();
    if (pins.empty()) {
        MonitorChannel().LogEvent("noServerCertificates");
        throw std::runtime_error("SecureNetwokring Exception: No server certificates found. Cannot verify server!");
    }

    auto transfer = std::make_unique<Transfer>(pins);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) throw std::runtime_error("SecureNetworking: cannot create a request");
    transfer->callback = std::move(callback);
    transfer->maxBodyBytes = Shared().limits.maxBodyBytes;
    transfer->url = request.Url();
    transfer->method = request.Method();
    transfer->requestBody = request.Body();
    for (const auto& [name, value] : request.Headers()) {
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    }

    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Keeps curl from using signals for its timeouts, which would be unsafe in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    const auto& limits = Shared().limits;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    if (transfer->method == "GET" && !transfer->requestBody) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // This changes only the method word. Setting POSTFIELDS below is what makes curl send a
        // body, so a method such as PUT needs both.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer->method.c_str());
        if (transfer->requestBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody->data());
            // With an explicit size curl does not look for a terminating zero, so the body may
            // contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody->size()));
        }
    }
    // The pinned-key check replaces chain verification; host names are still checked by curl.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, SetUpTls);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, transfer.get());
    // Every request shakes hands anew, so every request is checked against its own pins.
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);

    transfer->sentAt = Shared().clock();
    if (curl_multi_add_handle(Multi(), easy) != CURLM_OK) {
        // The callback runs here with an empty response, before GetResponse has returned to its
        // caller.
        Deliver(std::move(transfer), CURLE_FAILED_INIT);
        return;
    }
    // The local easy pointer serves as the key because transfer is moved from in the same call.
    Shared().transfers.emplace(easy, std::move(transfer));
    SchedulePump();
}

// Advances all transfers without blocking, then delivers those that have finished.
void SecureNetworking::Update() {
    auto& state = Shared();
    if (state.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(), &running);

    // Finished transfers are collected first and delivered after the loop, because a callback may
    // call GetResponse and so change both the map and curl's message queue.
    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> completed;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = state.transfers.find(message->easy_handle);
        if (found == state.transfers.end()) continue;
        curl_multi_remove_handle(Multi(), message->easy_handle);
        completed.emplace_back(std::move(found->second), message->data.result);
        state.transfers.erase(found);
    }
    for (auto& [transfer, result] : completed) Deliver(std::move(transfer), result);
}

std::size_t SecureNetworking::RequestsInFlight() { return Shared().transfers.size(); }

// Applies to requests started afterwards; GetResponse copies the limits into each transfer.
void SecureNetworking::SetLimits(const Limits& limits) { Shared().limits = limits; }

void SecureNetworking::SetClock(Clock clock) {
    // An empty clock restores the steady clock, so the stored function can always be called.
    Shared().clock = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

}  // namespace Oxbel::Modules
