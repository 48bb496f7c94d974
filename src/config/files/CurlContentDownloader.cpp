/*
 * Runs each GET on its own thread and passes the outcome to the main thread. Get joins the workers
 * that have finished, starts a new one and returns its task. The worker calls Fetch, dispatches
 * the completion and sets its done flag last. The worker list is guarded by _mutex; the threads
 * use only captured copies and never touch the downloader itself.
 */
#include "config/files/CurlContentDownloader.h"

#include <curl/curl.h>

#include <mutex>

#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane {

namespace {

void InitialiseCurl() {
    // libcurl's global set-up must come before its other calls; call_once lets the constructor and
    // the static Fetch both ask for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // libcurl calls this once per chunk and aborts the transfer if the count returned differs from
    // the bytes given.
    return size * count;
}

}  // namespace

CurlContentDownloader::CurlContentDownloader(std::chrono::milliseconds timeout) : _timeout(timeout) { InitialiseCurl(); }

CurlContentDownloader::~CurlContentDownloader() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(_mutex);
        // Swapped out so that the lock is not held during the joins. Destroying a std::thread that
        // is still joinable would end the program.
        workers.swap(_workers);
    }
    for (auto& worker : workers) worker.thread.join();
}

ContentDownload CurlContentDownloader::Fetch(const std::string& url, std::chrono::milliseconds timeout) {
    InitialiseCurl();
    ContentDownload outcome;
    CURL* curl = curl_easy_init();
    if (!curl) {
        outcome.networkError = true;
        outcome.error = "could not start a request";
        return outcome;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &outcome.body);
    // This limit covers the whole transfer, connecting included.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    // Keeps libcurl from using signals for time-outs, which does not go together with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode result = curl_easy_perform(curl);
    // An HTTP error status is not a failure here: a 404 comes back with networkError false and
    // responseCode 404.
    if (result != CURLE_OK) {
        outcome.networkError = true;
        outcome.error = errorText[0] ? errorText : curl_easy_strerror(result);
        // Part of the body may have arrived before the failure.
        outcome.body.clear();
    }
    // Stays 0 when no answer came.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    outcome.responseCode = code;
    curl_easy_cleanup(curl);
    return outcome;
}

Task<ContentDownload> CurlContentDownloader::Get(const std::string& url) {
    JoinFinished();
    TaskCompletionSource<ContentDownload> completion;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([url, timeout = _timeout, completion, done]() mutable {
        ContentDownload outcome = Fetch(url, timeout);
        MainThreadDispatcher::Dispatch(
            [completion, outcome = std::move(outcome)]() mutable { completion.TrySetResult(std::move(outcome)); });
        // Set after the dispatch, so a join in JoinFinished waits only for the thread to return.
        done->store(true);
    });
    {
        std::lock_guard lock(_mutex);
        _workers.push_back({std::move(thread), std::move(done)});
    }
    return completion.GetTask();
}

void CurlContentDownloader::JoinFinished() {
    std::lock_guard lock(_mutex);
    for (auto it = _workers.begin(); it != _workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            // erase gives the next element, so the iterator is advanced only in the other branch.
            it = _workers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace torvane
