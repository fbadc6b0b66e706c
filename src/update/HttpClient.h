#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {

// A request that did not end in a success status: no connection, a refused URL, an error status,
// a redirect (redirects are not followed), a body larger than allowed or cut short, a time limit
// (see TransferLimits), or a failing progress handler. The text is for logs and tests; the update
// check treats every failure alike. Reason TransferFailed.
class HttpError : public Error {
  public:
    explicit HttpError(const std::string& text) : HttpError(text, ErrorReason::TransferFailed) {}

  protected:
    HttpError(const std::string& text, ErrorReason reason) : Error(text, {reason, {}, 0, {}}) {}
};

// A request ended by HttpClient::Cancel. Reason TransferCancelled.
class HttpCancelled : public HttpError {
  public:
    explicit HttpCancelled(const std::string& text)
        : HttpError(text, ErrorReason::TransferCancelled) {}
};

// When a request gives up on a server that answers too slowly.
struct TransferLimits {
    // Connecting may take at most this long; without it curl would wait 300 s for a server that
    // accepts no connection.
    std::chrono::milliseconds connectTimeout{30000};
    // The request fails once this moment has passed; no limit when unset.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // The request fails once fewer than `lowSpeedBytesPerSecond` have arrived per second on
    // average for `lowSpeedSeconds` in a row. The default ends only transfers that have stalled.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 60;
};

// A blocking HTTP/1.1 client for the update check, with fixed request settings: the user agent
// "Quendrik's Program", "Accept: text/html, */*", "Content-Type: text/html", cookies kept for the
// life of the client, no redirects followed, no proxy. TLS peers are always verified.
class HttpClient {
  public:
    // Called again and again while a request runs, with the body bytes received so far in that
    // request, also when nothing moves (about once a second then). The caller may process window
    // events here; an exception thrown here aborts the request and is rethrown by it.
    using ProgressHandler = std::function<void(std::int64_t transferred)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetProgressHandler(ProgressHandler handler);

    // Limits for the requests that start from now on.
    void SetLimits(const TransferLimits& limits);

    // Ends the running request with HttpCancelled at its next progress call, which comes at the
    // latest about a second later. Meant for the progress handler's event processing, where a
    // closed window asks for it; without a running request it does nothing.
    void Cancel();

    // HEAD: the length the response announces, -1 when it announces none.
    std::int64_t Head(const std::string& url);

    // GET: the body exactly as the server sent it; fails once it exceeds `maxBytes`, and when it
    // ends before the length the response announces or, if it announces none, before
    // `expectedLength` (-1: none expected), as a body cut off by a closed connection does.
    std::string Get(const std::string& url, std::size_t maxBytes, std::int64_t expectedLength = -1);

    // True while a request runs; a second request meanwhile (from the progress handler's event
    // processing) fails with HttpError instead of disturbing the running one.
    bool Busy() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaro
