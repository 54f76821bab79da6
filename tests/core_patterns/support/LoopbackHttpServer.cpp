/*
 * A small HTTP server for tests that answers on the local machine from a table of prepared bodies.
 * Serve fills the table from the test's thread, while a background thread accepts one client at a
 * time, reads the request head, counts the target and sends the answer. The table and the counters
 * are shared between the threads and guarded by one mutex.
 */
#include "tests/core_patterns/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace TestSupport {
namespace {

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a SIGPIPE
        // that would end the process. A send may take part of the data, hence the loop.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listener < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so parallel
    // runs do not collide.
    address.sin_port = 0;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listener, 16) != 0)
        throw std::runtime_error("bind or listen failed");
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, since Run needs the listening socket.
    _thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    // Run sees the flag after its current client or poll. Joining before the close keeps the
    // thread from using a closed descriptor.
    _thread.join();
    ::close(_listener);
}

void LoopbackHttpServer::Serve(const std::string& target, std::vector<std::uint8_t> body, int status) {
    std::lock_guard lock(_mutex);
    _answers[target] = Answer{status, std::move(body)};
}

std::string LoopbackHttpServer::Url(std::string_view target) const {
    // Nothing is put between port and target, so the target must begin with a slash.
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(target);
}

int LoopbackHttpServer::RequestCount(const std::string& target) const {
    std::lock_guard lock(_mutex);
    auto it = _counts.find(target);
    return it == _counts.end() ? 0 : it->second;
}

int LoopbackHttpServer::TotalRequests() const {
    std::lock_guard lock(_mutex);
    return _total;
}

void LoopbackHttpServer::Run() {
    while (!_stopping) {
        pollfd pfd{_listener, POLLIN, 0};
        // The 20 ms limit lets the loop look at _stopping even when no client comes.
        if (::poll(&pfd, 1, 20) <= 0) continue;
        int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Handle(client);
        ::close(client);
    }
}

void LoopbackHttpServer::Handle(int client) {
    std::string request;
    char buffer[4096];
    // Reads up to the blank line that ends the head, or until about 64 KiB have come. A client
    // that stays silent for two seconds or hangs up is dropped uncounted.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd pfd{client, POLLIN, 0};
        if (::poll(&pfd, 1, 2000) <= 0) return;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /target HTTP/1.1"
    std::size_t first = request.find(' ');
    // The check keeps npos + 1 from wrapping round to 0 and starting the search again.
    std::size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
    if (second == std::string::npos) return;
    // For "GET /a.png HTTP/1.1" the spaces are at 3 and 10, so 10 - 3 - 1 = 6 characters are
    // taken: "/a.png".
    std::string target = request.substr(first + 1, second - first - 1);

    Answer answer{404, {}};
    {
        std::lock_guard lock(_mutex);
        ++_counts[target];
        ++_total;
        // The answer is copied under the lock and sent after it is released, so a slow client does
        // not block Serve. Unknown targets keep the empty 404 but are counted too.
        if (auto it = _answers.find(target); it != _answers.end()) answer = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                       "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    SendAll(client, head.data(), head.size());
    SendAll(client, reinterpret_cast<const char*>(answer.body.data()), answer.body.size());
}

}  // namespace TestSupport
