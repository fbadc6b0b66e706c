/*
 * Keeps one constant table of picture kinds and answers extension lookups and the dialog's filter
 * list from it. Lookups go through RegisteredKinds, which cuts the table to the set asked for, so
 * a kind outside that set is as unknown as one not in the table. Pointers and references handed
 * out lead into the static table and stay valid while the program runs.
 */
#include "intake/KindTable.h"

#include <algorithm>
#include <array>

#include "base/AsciiCase.h"
#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {
namespace {

// The converter's own kinds come first: the window's list is the tail from kWindowFirst on.
constexpr std::size_t kWindowFirst = 2;
// Order matters: the window's list is cut by position, so a new converter-only kind goes at the
// front and kWindowFirst grows with it.
constexpr std::array<PictureKindInfo, 11> kKinds{{
    {"webp", "WebP-Grafiken", PictureKind::Webp, "TWICImage", true},
    {"gif", "GIF-Grafiken", PictureKind::Gif, "TGIFImage", true},
    {"wmf", "Metadateien", PictureKind::Metafile, "TMetafile", false},
    {"emf", "Erweiterte Metadateien", PictureKind::Metafile, "TMetafile", false},
    {"ico", "Symbole", PictureKind::Icon, "TIcon", false},
    {"tiff", "TIFF-Grafiken", PictureKind::Tiff, "TWICImage", true},
    {"tif", "TIFF-Grafiken", PictureKind::Tiff, "TWICImage", true},
    {"bmp", "Bitmaps", PictureKind::Bitmap, "TBitmap", true},
    {"jpeg", "JPEG-Grafikdatei", PictureKind::Jpeg, "TJPEGImage", true},
    {"jpg", "JPEG-Grafikdatei", PictureKind::Jpeg, "TJPEGImage", true},
    {"png", "Portable Network Graphics", PictureKind::Png, "TPngImage", true},
}};

// ASCII only: the registered extensions are ASCII, and a locale-dependent comparison could make
// a Turkish "PNG" or a UTF-8 byte match something it should not.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

}  // namespace

std::span<const PictureKindInfo> RegisteredKinds(KindSet set) {
    const std::span<const PictureKindInfo> all = kKinds;
    return set == KindSet::Converter ? all : all.subspan(kWindowFirst);
}

const PictureKindInfo* FindKind(std::string_view extension, KindSet set) {
    for (const PictureKindInfo& info : RegisteredKinds(set)) {
        if (EqualsIgnoringAsciiCase(info.extension, extension)) {
            return &info;
        }
    }
    return nullptr;
}

const PictureKindInfo& RequireKind(std::string_view extension, KindSet set) {
    const PictureKindInfo* info = FindKind(extension, set);
    if (info == nullptr) {
        // The view need not end in a zero byte, which %s requires, hence the std::string copy.
        throw ConversionError(
            Format("Unbekannte Bilddateierweiterung (.%s)", std::string(extension).c_str()),
            {ErrorReason::UnknownExtension, {}, 0, std::string(extension)});
    }
    return *info;
}

std::vector<std::string> OpenDialogFilters() {
    const std::span<const PictureKindInfo> kinds = RegisteredKinds(KindSet::Window);
    std::string all = "Alle (";
    // Walking backwards gives "Alle (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf)".
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
        if (it != kinds.rbegin()) {
            all += ';';
        }
        all += "*.";
        all += it->extension;
    }
    all += ')';

    std::vector<std::string> filters{all};
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
        // The png entry, for example, becomes "Portable Network Graphics (*.png)".
        filters.push_back(std::string(it->description) + " (*." + std::string(it->extension) + ")");
    }
    return filters;
}

}  // namespace tessaro
