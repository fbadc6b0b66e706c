#include "update/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>

#include "update/UrlPolicy.h"

namespace tessaro {
namespace {

void InitCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) throw HttpError(curl_easy_strerror(result));
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State of one request, seen by the callbacks.
struct Request {
    const HttpClient::ProgressHandler* progress = nullptr;
    const bool* cancelled = nullptr;
    CURL* easy = nullptr;
    std::string* body = nullptr;
    std::size_t maxBytes = 0;
    bool sizeChecked = false;
    bool tooLarge = false;
    std::exception_ptr failure;
};

bool AnnouncedTooLarge(Request& request) {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(request.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) !=
            CURLE_OK ||
        announced < 0) {
        return false;
    }
    if (static_cast<std::uint64_t>(announced) > request.maxBytes) return true;
    request.body->reserve(static_cast<std::size_t>(announced));
    return false;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<Request*>(user);
    const std::size_t bytes = size * count;
    if (request.body == nullptr) return bytes;
    try {
        if (!request.sizeChecked) {
            request.sizeChecked = true;
            if (AnnouncedTooLarge(request)) {
                request.tooLarge = true;
                return 0;
            }
        }
        if (bytes > request.maxBytes - request.body->size()) {
            request.tooLarge = true;
            return 0;
        }
        request.body->append(data, bytes);
    } catch (...) {
        request.failure = std::current_exception();
        return 0;
    }
    return bytes;
}

// A non-zero result makes curl abort the transfer. The cancel flag is looked at again after the
// handler, because the handler's event processing is where a closed window sets it.
int ReportProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto& request = *static_cast<Request*>(user);
    if (*request.cancelled) return 1;
    if (request.progress == nullptr || !*request.progress) return 0;
    try {
        (*request.progress)(static_cast<std::int64_t>(received));
    } catch (...) {
        request.failure = std::current_exception();
        return 1;
    }
    return *request.cancelled ? 1 : 0;
}

long MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // 0 would mean "no limit" to curl; a deadline already past still fails the request.
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

template <typename T>
void Set(CURL* easy, CURLoption option, T value) {
    const CURLcode result = curl_easy_setopt(easy, option, value);
    if (result != CURLE_OK) throw HttpError(curl_easy_strerror(result));
}

}  // namespace

struct HttpClient::Impl {
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    ProgressHandler progress;
    TransferLimits limits;
    bool busy = false;
    bool cancelled = false;
    char errorText[CURL_ERROR_SIZE] = {};

    void ConfigureOnce();
    void Configure(const std::string& url, Request& request);
    void Perform(const std::string& url, Request& request);
    std::int64_t AnnouncedLength() const;
};

// The settings every request shares, set once for the life of the handle.
void HttpClient::Impl::ConfigureOnce() {
    CURL* e = easy.get();
    Set(e, CURLOPT_ERRORBUFFER, errorText);
    Set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(e, CURLOPT_USERAGENT, "Quendrik's Program");
    Set(e, CURLOPT_HTTPHEADER, headers.get());
    Set(e, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    Set(e, CURLOPT_FOLLOWLOCATION, 0L);
    Set(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Set(e, CURLOPT_PROXY, "");  // no proxy, also none from the environment
    Set(e, CURLOPT_NOSIGNAL, 1L);
    Set(e, CURLOPT_NOPROGRESS, 0L);
    Set(e, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    Set(e, CURLOPT_WRITEFUNCTION, &WriteBody);
}

void HttpClient::Impl::Configure(const std::string& url, Request& request) {
    CURL* e = easy.get();
    errorText[0] = '\0';
    Set(e, CURLOPT_URL, url.c_str());
    Set(e, CURLOPT_XFERINFODATA, static_cast<void*>(&request));
    Set(e, CURLOPT_WRITEDATA, static_cast<void*>(&request));
    // Without time-outs a server that accepts the connection and then says nothing would keep
    // the check waiting for ever.
    Set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    Set(e, CURLOPT_TIMEOUT_MS, limits.deadline ? MillisecondsUntil(*limits.deadline) : 0L);
    Set(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    Set(e, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    request.progress = &progress;
    request.cancelled = &cancelled;
    request.easy = e;
}

void HttpClient::Impl::Perform(const std::string& url, Request& request) {
    const CURLcode result = curl_easy_perform(easy.get());
    if (cancelled) throw HttpCancelled("request cancelled: " + url);
    if (request.failure) std::rethrow_exception(request.failure);
    if (request.tooLarge) throw HttpError("response larger than expected: " + url);
    if (result != CURLE_OK) {
        throw HttpError(errorText[0] != '\0' ? std::string(errorText)
                                             : std::string(curl_easy_strerror(result)));
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // A redirect counts as failure too: redirects are not followed, so nothing was fetched.
    if (status < 200 || status > 299) {
        throw HttpError("HTTP status " + std::to_string(status) + ": " + url);
    }
}

std::int64_t HttpClient::Impl::AnnouncedLength() const {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) {
        return -1;
    }
    return announced < 0 ? -1 : static_cast<std::int64_t>(announced);
}

namespace {

// Marks the client busy for one request; a cancel is for the request it was meant for only.
class BusyGuard {
  public:
    BusyGuard(bool& busy, bool& cancelled) : busy_(busy) {
        if (busy_) throw HttpError("the HTTP client is busy with another request");
        busy_ = true;
        cancelled = false;
    }
    ~BusyGuard() { busy_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

  private:
    bool& busy_;
};

void CheckPermitted(const std::string& url) {
    std::string reason;
    if (!IsPermittedUpdateUrl(url, reason)) throw HttpError(reason);
}

}  // namespace

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->easy.reset(curl_easy_init());
    if (!impl_->easy) throw HttpError("cannot create an HTTP transfer");
    for (const char* header : {"Accept: text/html, */*", "Content-Type: text/html"}) {
        curl_slist* list = curl_slist_append(impl_->headers.get(), header);
        if (list == nullptr) throw HttpError("cannot create an HTTP transfer");
        (void)impl_->headers.release();
        impl_->headers.reset(list);
    }
    impl_->ConfigureOnce();
}

HttpClient::~HttpClient() = default;

void HttpClient::SetProgressHandler(ProgressHandler handler) {
    impl_->progress = std::move(handler);
}

void HttpClient::SetLimits(const TransferLimits& limits) {
    impl_->limits = limits;
}

void HttpClient::Cancel() {
    if (impl_->busy) impl_->cancelled = true;
}

bool HttpClient::Busy() const {
    return impl_->busy;
}

std::int64_t HttpClient::Head(const std::string& url) {
    const BusyGuard guard(impl_->busy, impl_->cancelled);
    CheckPermitted(url);
    Request request;
    impl_->Configure(url, request);
    Set(impl_->easy.get(), CURLOPT_NOBODY, 1L);  // undone by CURLOPT_HTTPGET of the next GET
    impl_->Perform(url, request);
    return impl_->AnnouncedLength();
}

std::string HttpClient::Get(const std::string& url, std::size_t maxBytes,
                            std::int64_t expectedLength) {
    const BusyGuard guard(impl_->busy, impl_->cancelled);
    CheckPermitted(url);
    std::string body;
    Request request;
    request.body = &body;
    request.maxBytes = maxBytes;
    impl_->Configure(url, request);
    Set(impl_->easy.get(), CURLOPT_HTTPGET, 1L);
    impl_->Perform(url, request);
    // Without an announced length a closed connection is the only end of the body, and a cut
    // one looks complete to curl; the length a HEAD request announced tells the two apart.
    const std::int64_t announced = impl_->AnnouncedLength();
    const std::int64_t expected = announced >= 0 ? announced : expectedLength;
    if (expected >= 0 && static_cast<std::uint64_t>(expected) > body.size()) {
        throw HttpError("response ended after " + std::to_string(body.size()) + " of " +
                        std::to_string(expected) + " bytes: " + url);
    }
    return body;
}

}  // namespace tessaro
