/*
 * Provides a refusing port and a small HTTP server for tests on the loopback address. The
 * constructor binds and listens before it starts the thread, so clients can connect as soon as it
 * returns. That thread accepts one connection at a time and answers it fully before taking the
 * next, so a trickling file holds up later clients. The file maps are constant and need no lock;
 * the counts of completed bodies are shared with the test through a mutex.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

namespace tessaro::test {

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reports. The result is 0 if
    // either call fails.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, std::string> files,
                                       std::map<std::string, std::chrono::milliseconds> trickling)
    : files_(std::move(files)), trickling_(std::move(trickling)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // A destructor does not run for an object whose constructor throws, so the socket is
        // closed by hand first.
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The flag must be set before shutdown wakes the blocked accept4, or the loop could go round
    // again. The socket is closed after the join, while no thread can still use its number.
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

int LoopbackHttpServer::CompletedBodies(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = completed_.find(path);
    return found == completed_.end() ? 0 : found->second;
}

void LoopbackHttpServer::Serve() {
    while (!stop_) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        ::close(connection);
    }
}

bool LoopbackHttpServer::Send(int connection, const char* data, std::size_t size) {
    for (std::size_t sent = 0; sent < size;) {
        // MSG_NOSIGNAL: a client that hung up is an ordinary end, not a SIGPIPE for the test.
        const ssize_t n = ::send(connection, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void LoopbackHttpServer::Answer(int connection) {
    std::string request;
    char buffer[1024];
    // The blank line ending the request may be split between two reads, so the whole text
    // collected is searched.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::istringstream line(request);
    std::string method;
    std::string path;
    line >> method >> path;
    const auto file = files_.find(path);
    const std::string body = file == files_.end() ? std::string() : file->second;
    std::string head = file == files_.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    // A HEAD request gets the true length but no body, and does not count as completed.
    if (!Send(connection, head.data(), head.size()) || method == "HEAD") return;

    const auto trickle = trickling_.find(path);
    if (trickle == trickling_.end()) {
        if (!Send(connection, body.data(), body.size())) return;
    } else {
        for (const char& byte : body) {
            std::this_thread::sleep_for(trickle->second);
            // Checking the flag at each byte keeps the destructor from waiting for a long body to
            // finish.
            if (stop_ || !Send(connection, &byte, 1)) return;
        }
    }
    const std::lock_guard lock(mutex_);
    ++completed_[path];
}

}  // namespace tessaro::test
