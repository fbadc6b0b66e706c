/*
 * Decides by scheme and host whether an update URL may be requested, reading both with libcurl's
 * URL parser instead of searching the text. A string that does not parse is refused, and reason is
 * written only on refusal.
 */
#include "update/UrlPolicy.h"

#include <curl/curl.h>

#include <memory>

namespace tessaro {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

// Returns a copy, as libcurl's buffer must be released with curl_free. A missing part gives an
// empty string, which matches neither a permitted scheme nor a loopback host.
std::string Part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
    const std::unique_ptr<char, TextDeleter> text(raw);
    return text.get();
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (host.rfind("127.", 0) != 0) return false;
    // Only a literal address: "127.evil.example" is a name that resolves anywhere.
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

bool IsPermittedUpdateUrl(const std::string& url, std::string& reason) {
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        reason = "not a valid URL: " + url;
        return false;
    }
    const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    const std::string host = Part(parsed.get(), CURLUPART_HOST);
    if (scheme == "https") return true;
    if (scheme == "http" && IsLoopbackHost(host)) return true;
    reason = scheme == "http" ? "plain http is accepted for the local machine only: " + url
                              : "only http and https are used: " + url;
    return false;
}

}  // namespace tessaro
