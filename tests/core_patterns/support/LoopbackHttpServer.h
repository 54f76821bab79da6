#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace TestSupport {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port picked by the system) that
// answers GET requests from a table; unknown targets get 404. One request per
// connection. Loopback only: nothing outside the machine can reach it.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // `target` is the request target as sent, e.g. "/content?path=7.jpg".
    void Serve(const std::string& target, std::vector<std::uint8_t> body, int status = 200);
    // "http://127.0.0.1:PORT" + target
    std::string Url(std::string_view target) const;
    int RequestCount(const std::string& target) const;
    int TotalRequests() const;

private:
    struct Answer {
        int status = 200;
        std::vector<std::uint8_t> body;
    };
    void Run();
    void Handle(int client);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::map<std::string, Answer> _answers;
    std::map<std::string, int> _counts;
    int _total = 0;
    std::thread _thread;
};

}  // namespace TestSupport
