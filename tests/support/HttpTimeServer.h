#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace torvane::testing {

// A time service on 127.0.0.1 and an ephemeral port: GET / answers the set body and status, or
// a redirect. Stops on destruction.
class HttpTimeServer {
public:
    // Plain HTTP.
    HttpTimeServer();
    // HTTPS with a certificate for 127.0.0.1 issued for this run by a test authority, written
    // with its key into the folder; AuthorityPem() is what a client must trust.
    explicit HttpTimeServer(const std::filesystem::path& folder);
    ~HttpTimeServer();
    HttpTimeServer(const HttpTimeServer&) = delete;
    HttpTimeServer& operator=(const HttpTimeServer&) = delete;

    void Answer(std::string body, int status = 200);
    // Answers 302 with this Location from now on.
    void RedirectTo(std::string location);
    // "http://127.0.0.1:<port>/" or "https://127.0.0.1:<port>/"
    std::string Url() const;
    int RequestCount() const { return _requests.load(); }
    const std::string& AuthorityPem() const { return _authorityPem; }

private:
    struct SecureListener {
        std::unique_ptr<httplib::Server> server;
        std::string authorityPem;
    };
    static SecureListener MakeSecureListener(const std::filesystem::path& folder);

    explicit HttpTimeServer(SecureListener listener);
    HttpTimeServer(std::unique_ptr<httplib::Server> server, std::string authorityPem);

    std::unique_ptr<httplib::Server> _server;
    std::string _authorityPem;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::string _body = "0";
    int _status = 200;
    std::string _location;
    std::atomic<int> _requests{0};
};

}  // namespace torvane::testing
