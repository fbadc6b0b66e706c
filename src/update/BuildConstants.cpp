/*
 * Turns the build settings and one environment variable into the site, download folder and mail
 * address the program uses. The choice of site is kept apart from reading the environment, so it
 * depends on its arguments alone.
 */
#include "update/BuildConstants.h"

#include <cstdlib>

namespace tessaro {
namespace {

std::string_view WithoutClosingSlashes(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return url;
}

}  // namespace

std::string BuiltInHomepage() {
    return std::string(WithoutClosingSlashes(TESSARO_HOMEPAGE));
}

std::string BuiltInMailAddress() {
    return MailAddressWithName("Tessaro", TESSARO_SUPPORT_MAIL);
}

std::string UpdateBase() {
    return ResolveUpdateBase(std::getenv("TESSARO_UPDATE_BASE"), TESSARO_UPDATE_BASE,
                             BuiltInHomepage());
}

std::string ResolveUpdateBase(const char* environment, std::string_view buildSetting,
                              std::string_view homepage) {
    // A variable that is set but empty counts as not set.
    if (environment != nullptr && *environment != '\0') return environment;
    if (!buildSetting.empty()) return std::string(buildSetting);
    return std::string(homepage);
}

std::string DownloadBase(std::string_view site) {
    // Stripping first avoids doubled slashes: "a//" gives "a/download/".
    return std::string(WithoutClosingSlashes(site)) + "/download/";
}

std::string MailAddressWithName(std::string_view displayName, std::string_view address) {
    // An opening bracket means the value already carries its own form, so no name is added.
    if (address.find('<') != std::string_view::npos) return std::string(address);
    return "\"" + std::string(displayName) + "\" <" + std::string(address) + ">";
}

}  // namespace tessaro
