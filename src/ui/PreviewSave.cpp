#include "ui/PreviewSave.h"

#include <array>
#include <string_view>

#include "base/AsciiCase.h"
#include "base/Paths.h"

namespace tessaro {
namespace {

struct FormatInfo {
    SaveFormat format;
    const char* filter;
    // The extension a name without one of them gets, then any others the format is known by.
    std::array<std::string_view, 2> extensions;
};

constexpr FormatInfo kFormats[] = {
    {SaveFormat::Html, "HTML-Dokument (*.html *.htm)", {"html", "htm"}},
    {SaveFormat::Png, "Portable Network Graphics (*.png)", {"png", {}}},
    {SaveFormat::Svg, "SVG-Grafiken (*.svg)", {"svg", {}}},
};

const FormatInfo& InfoOf(SaveFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return info;
    }
    return kFormats[0];
}

}  // namespace

QStringList SaveFilters() {
    QStringList filters;
    for (const FormatInfo& info : kFormats) filters << QString::fromUtf8(info.filter);
    return filters;
}

QString SaveFilterOf(SaveFormat format) {
    return QString::fromUtf8(InfoOf(format).filter);
}

SaveTarget SaveTargetOf(const std::string& chosenName, const QString& chosenFilter) {
    const std::string extension = AsciiLower(ExtensionOf(chosenName));
    for (const FormatInfo& info : kFormats) {
        for (std::string_view known : info.extensions) {
            if (!known.empty() && extension == known) {
                return {info.format, chosenName};
            }
        }
    }
    // An unknown filter (none chosen) writes the page itself, as the window's save does.
    SaveFormat format = SaveFormat::Html;
    for (const FormatInfo& info : kFormats) {
        if (chosenFilter == QString::fromUtf8(info.filter)) format = info.format;
    }
    return {format, chosenName + "." + std::string(InfoOf(format).extensions[0])};
}

}  // namespace tessaro
