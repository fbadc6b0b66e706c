#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Error.h"

namespace tessaro {

// A request that did not end in a success status: no connection, a refused URL, an error status,
// a redirect (redirects are not followed), a body larger than allowed, or a failing progress
// handler. The text is for logs and tests; the update check treats every failure alike.
class HttpError : public Error {
  public:
    using Error::Error;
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

    // HEAD: the length the response announces, -1 when it announces none.
    std::int64_t Head(const std::string& url);

    // GET: the body exactly as the server sent it; fails once it exceeds `maxBytes`.
    std::string Get(const std::string& url, std::size_t maxBytes);

    // True while a request runs; a second request meanwhile (from the progress handler's event
    // processing) fails with HttpError instead of disturbing the running one.
    bool Busy() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaro
