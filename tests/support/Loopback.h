#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tessaro::test {

// A port on 127.0.0.1 where nothing listens (bound, then released), for the refused-connection
// paths of the HTTP tests.
int ClosedPort();

// Serves fixed files over HTTP/1.1 on 127.0.0.1 from a thread of its own, one request per
// connection, with their length announced; 404 for any other path. A trickling file's body goes
// out one byte at a time with a pause before each, as over a very slow line; it stops when the
// client hangs up, which is how a cancelled download shows on this side.
class LoopbackHttpServer {
  public:
    explicit LoopbackHttpServer(std::map<std::string, std::string> files,
                                std::map<std::string, std::chrono::milliseconds> trickling = {});
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // How often the body of `path` went out in full so far.
    int CompletedBodies(const std::string& path) const;

  private:
    void Serve();
    void Answer(int connection);
    bool Send(int connection, const char* data, std::size_t size);

    const std::map<std::string, std::string> files_;
    const std::map<std::string, std::chrono::milliseconds> trickling_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, int> completed_;
    std::thread thread_;
};

}  // namespace tessaro::test
