#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torvane::testing {

// A free TCP port on 127.0.0.1 at the time of asking.
int FreeLoopbackPort();

// A server program run as a child process with its output in a log file; stopped (SIGTERM,
// then SIGKILL) on destruction.
class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the program and waits until the port accepts connections; false when it does not
    // within the time-out (the log then tells why).
    bool Start(const std::string& program, const std::vector<std::string>& arguments, int port, const std::filesystem::path& log);
    void Stop();
    // Ends the program at once (SIGKILL), as a crash would: it saves nothing on the way out.
    void Kill();
    bool Running() const { return _pid > 0; }

private:
    pid_t _pid = -1;
};

}  // namespace torvane::testing
