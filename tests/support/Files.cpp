/*
 * Reads, writes and lists files for tests, and runs work that may block on a named pipe without
 * letting it hang the test.
 */
#include "support/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tessaro::test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

bool FinishesBesidePipe(const std::string& fifo, const std::function<void()>& work,
                        std::chrono::seconds limit) {
    // The destructor of a future from std::async waits for its thread, so returning early on a
    // timeout would still hang.
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(limit) == std::future_status::ready) {
        // Calling get() rethrows an exception that the work threw.
        done.get();
        return true;
    }
    // A reader waits in open() for a writer, a writer for a reader: give each what it waits for.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        // A reader blocked in open() is released by this writer and sees the end of the data once
        // it closes. The loop repeats because the work may open the pipe again.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        char drained[4096];
        // Emptying the pipe frees a writer stuck on a full buffer.
        while (reader >= 0 && ::read(reader, drained, sizeof drained) > 0) {
        }
    }
    if (reader >= 0) ::close(reader);
    done.get();
    return false;
}

}  // namespace tessaro::test
