/*
 * Runs a Python script as a child process that serves update files to the tests over HTTP on the
 * local machine. The two sides share a temporary folder: a test makes a case folder in it, puts
 * files there, points the update code at the case's address and afterwards reads the request log
 * from the same folder. One process serves the whole test run, so the case folders are what keeps
 * the tests apart.
 */
#include "support/TestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tessaro::test {
namespace {

// Reads one byte at a time, so nothing after the newline is taken from the pipe. End of file or an
// error also ends the line.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info == nullptr ? "outside" : std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        // Names of parameterized tests contain slashes, which would split the folder and the
        // address into more levels: Programs/ArchiveNameTest becomes Programs_ArchiveNameTest.
        if (!plain) c = '_';
    }
    return name;
}

}  // namespace

TestServer& TestServer::Shared() {
    // Started on first use and stopped by the destructor at normal program exit.
    static TestServer server;
    return server;
}

TestServer::TestServer() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessaro-update-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;

    int in[2];
    int out[2];
    // Close-on-exec keeps these ends out of other programs the tests start; the copies made by
    // dup2 below lack the flag and stay open in the server.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string python = TESSARO_PYTHON;
    std::string script = TESSARO_UPDATE_SERVER_SCRIPT;
    std::string root = root_.string();
    char* argv[] = {python.data(), script.data(), root.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + python);
    pid_ = pid;
    toServer_ = in[1];
    // The server reports its port as its first line of output. The write end is already closed on
    // this side, so a child that dies early gives end of file, an empty line and port 0, not an
    // endless wait.
    port_ = std::atoi(ReadLine(out[0]).c_str());
    ::close(out[0]);
    if (port_ <= 0) throw std::runtime_error("the update test server did not start");
}

TestServer::~TestServer() {
    if (toServer_ >= 0) ::close(toServer_);
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TestServer::NewCase() {
    static int counter = 0;
    // The counter keeps two cases of one test apart, as in Suite-Name-1 and Suite-Name-2.
    const std::string name = CurrentTestName() + "-" + std::to_string(++counter);
    std::filesystem::create_directories(root_ / name);
    return name;
}

std::string TestServer::Site(std::string_view mode, const std::string& caseName) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::string(mode) + "/" + caseName;
}

void TestServer::Put(const std::string& caseName, const std::string& fileName,
                     std::string_view bytes) {
    std::ofstream file(root_ / caseName / fileName, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write the server's file " + fileName);
}

// A line such as "> GET /a HTTP/1.1" opens a request, and the "Name: value" lines after it fill
// its headers. A log that does not exist yet gives an empty list.
std::vector<LoggedRequest> TestServer::Requests(const std::string& caseName) const {
    std::vector<LoggedRequest> requests;
    std::ifstream log(root_ / caseName / "requests.log");
    std::string line;
    while (std::getline(log, line)) {
        if (line.rfind("> ", 0) == 0) {
            LoggedRequest request;
            std::istringstream first(line.substr(2));
            first >> request.method >> request.path >> request.protocol;
            requests.push_back(request);
        } else if (!line.empty() && !requests.empty()) {
            // Only the first colon with a space splits the line, so a value may contain more of
            // them.
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos) {
                requests.back().headers[line.substr(0, colon)] = line.substr(colon + 2);
            }
        }
    }
    return requests;
}


}  // namespace tessaro::test
