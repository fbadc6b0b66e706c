// The text font's file as fontconfig chooses it: the matcher measures the ASCII symbols in it and
// a styled page embeds it, so the two are one lookup and cannot choose differently.
#include "base/Error.h"
#include "engine/Documents.h"
#include "engine/FreeTypeHandles.h"

namespace tessaro {
namespace {

TextFontFile Matched(const char* family) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern ||
        !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family)))
        throw ResourceError();
    FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    TextFontFile font;
    font.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.faceIndex) != FcResultMatch)
        font.faceIndex = 0;
    FcChar8* name = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
        font.family = reinterpret_cast<const char*>(name);
    return font;
}

}  // namespace

TextFontFile MatchedTextFont() {
    TextFontFile font = Matched("DejaVu Sans Mono");
    return font.path.empty() ? Matched("monospace") : font;
}

}  // namespace tessaro
