#include "intake/KindTable.h"

#include <algorithm>
#include <array>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BmpReader.h"
#include "intake/IcoReader.h"
#include "intake/JpegReader.h"
#include "intake/MetafileReader.h"
#include "intake/PngReader.h"
#include "intake/TiffReader.h"

namespace tessaro {
namespace {

constexpr std::array<PictureKindInfo, 9> kKinds{{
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
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::span<const PictureKindInfo> RegisteredKinds() {
    return kKinds;
}

const PictureKindInfo* FindKind(std::string_view extension) {
    for (const PictureKindInfo& info : kKinds) {
        if (EqualsIgnoringAsciiCase(info.extension, extension)) {
            return &info;
        }
    }
    return nullptr;
}

const PictureKindInfo& RequireKind(std::string_view extension) {
    const PictureKindInfo* info = FindKind(extension);
    if (info == nullptr) {
        throw ConversionError(
            Format("Unbekannte Bilddateierweiterung (.%s)", std::string(extension).c_str()),
            {ErrorReason::UnknownExtension, {}, 0, std::string(extension)});
    }
    return *info;
}

void ReadTagged(const PictureKindInfo& kind, PictureReader& reader, std::FILE* file,
                RowSink& sink) {
    try {
        reader.Read(file, sink);
    } catch (const DecodeError& e) {
        if (e.Reason() != ErrorReason::Unspecified) throw;
        throw DecodeError(e.what(),
                          {ErrorReason::DamagedPicture, {}, 0, std::string(kind.extension)});
    }
}

std::vector<std::string> OpenDialogFilters() {
    std::string all = "Alle (";
    for (auto it = kKinds.rbegin(); it != kKinds.rend(); ++it) {
        if (it != kKinds.rbegin()) {
            all += ';';
        }
        all += "*.";
        all += it->extension;
    }
    all += ')';

    std::vector<std::string> filters{all};
    for (auto it = kKinds.rbegin(); it != kKinds.rend(); ++it) {
        filters.push_back(std::string(it->description) + " (*." + std::string(it->extension) + ")");
    }
    return filters;
}

namespace {

std::unique_ptr<PictureReader> NewReader(const PictureKindInfo& info) {
    switch (info.kind) {
        case PictureKind::Metafile:
            return std::make_unique<MetafileReader>(info.extension == "emf");
        case PictureKind::Icon:
            return std::make_unique<IcoReader>();
        case PictureKind::Tiff:
            return std::make_unique<TiffReader>();
        case PictureKind::Bitmap:
            return std::make_unique<BmpReader>();
        case PictureKind::Jpeg:
            return std::make_unique<JpegReader>();
        case PictureKind::Png:
            return std::make_unique<PngReader>();
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<PictureReader> MakeReader(std::string_view extension, const DecodeBudget& budget) {
    const PictureKindInfo* info = FindKind(extension);
    if (info == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PictureReader> reader = NewReader(*info);
    if (reader) {
        reader->SetBudget(budget);
    }
    return reader;
}

}  // namespace tessaro
