#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// The kinds of picture object a file can be read into. The kind decides whether the scaled
// raster can be written back into the displayed picture.
enum class PictureKind { Metafile, Icon, Tiff, Bitmap, Jpeg, Png, Gif, Webp };

// Which program reads: the window knows the nine kinds it always has, the converter besides them
// reads GIF and WebP.
enum class KindSet { Window, Converter };

struct PictureKindInfo {
    std::string_view extension;    // lower case, without the dot
    std::string_view description;  // shown in the open-picture dialog
    PictureKind kind;
    std::string_view className;  // the name error texts use for this kind, e.g. "TIcon"
    bool takesRaster;            // false: writing a scaled raster back is refused
};

// The readable extensions in registration order: the window's nine, or the converter's eleven
// (its two own first, so that the window's keep their order at the end).
std::span<const PictureKindInfo> RegisteredKinds(KindSet set = KindSet::Window);

// The registered kind for an extension given without its dot, compared without regard to case;
// nullptr when there is none.
const PictureKindInfo* FindKind(std::string_view extension, KindSet set = KindSet::Window);

// As FindKind, but a missing kind raises ConversionError "Unbekannte Bilddateierweiterung (.%s)".
const PictureKindInfo& RequireKind(std::string_view extension, KindSet set = KindSet::Window);

// The open-picture dialog's file-type list in Qt's "Description (*.ext)" form: "Alle" with every
// pattern of the window's kinds first, then one entry per kind, last registered first.
std::vector<std::string> OpenDialogFilters();

}  // namespace tessaro
