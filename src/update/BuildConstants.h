#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// The author's web site, the update server and the mail address are build settings
// (-DTESSARO_HOMEPAGE=..., -DTESSARO_UPDATE_BASE=..., -DTESSARO_SUPPORT_MAIL=...).
//
// The update server can also be chosen when the program starts, through the environment variable
// TESSARO_UPDATE_BASE (for a mirror, a test server or a staging site). Its value, like the build
// setting, names the site: "https://host" or "https://host/some/prefix". The update files are
// looked up in "download/" below it. Plain http is accepted only for the local machine
// (localhost, 127.x.x.x, [::1]); anything else must be https, so that nobody on the way can hand
// the user a different archive.

// The web site as the about dialog shows and opens it, without a closing slash.
std::string BuiltInHomepage();

// The mail address for the mail command: a display name in double quotes, a blank and the
// address in angle brackets.
std::string BuiltInMailAddress();

// The site of the update server: the environment variable when set and not empty, else the build
// setting when not empty, else the homepage.
std::string UpdateBase();

// The rule of UpdateBase with its inputs given (`environment` may be null).
std::string ResolveUpdateBase(const char* environment, std::string_view buildSetting,
                              std::string_view homepage);

// The folder of the update files below a site: the site without closing slashes + "/download/".
std::string DownloadBase(std::string_view site);

// "\"Name\" <address>" for a bare address; a value that already has angle brackets is kept.
std::string MailAddressWithName(std::string_view displayName, std::string_view address);

}  // namespace tessaro
