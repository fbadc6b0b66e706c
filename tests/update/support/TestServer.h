#pragma once

#include "support/Loopback.h"  // ClosedPort

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::test {

struct LoggedRequest {
    std::string method;
    std::string path;
    std::string protocol;
    std::map<std::string, std::string> headers;  // names in lower case
};

// The Python update server of update_server.py on 127.0.0.1, started once for the test program
// and ended with it. Each test works in a folder of its own, named after the test.
class TestServer {
  public:
    static TestServer& Shared();

    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int Port() const { return port_; }

    // A folder of its own for the running test, created empty.
    std::string NewCase();
    // "http://127.0.0.1:<port>/<mode>/<case>", the site whose "download/" holds the case's files.
    std::string Site(std::string_view mode, const std::string& caseName) const;
    void Put(const std::string& caseName, const std::string& fileName, std::string_view bytes);
    std::vector<LoggedRequest> Requests(const std::string& caseName) const;

  private:
    std::filesystem::path root_;
    int pid_ = -1;
    int toServer_ = -1;
    int port_ = 0;
};


}  // namespace tessaro::test
