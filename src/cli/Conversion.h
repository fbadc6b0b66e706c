#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Error.h"
#include "cli/OutputPlan.h"
#include "cli/RunDescription.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

// Where a styled page's fonts come from: the text font fontconfig chose for the run, asked for
// once and only when a page shows a character the cell font does not draw (loading fontconfig's
// configuration costs more than writing a page from warm caches), and the cache the made fonts
// are kept in.
class PageFontSource {
  public:
    PageFontSource(std::function<TextFontFile()> find, PageFontCache fontCache)
        : find_(std::move(find)), cache(std::move(fontCache)) {}

    // Safe to call from the run's workers at once.
    const TextFontFile& Text() const {
        std::call_once(found_, [this] { text_ = find_(); });
        return text_;
    }

  private:
    std::function<TextFontFile()> find_;
    mutable std::once_flag found_;
    mutable TextFontFile text_;

  public:
    const PageFontCache cache;
};

// What conversions use beside the run's description: the process's streams, the symbols of
// the symbol look and the fonts of styled pages, each found once for the whole run.
struct RunResources {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::shared_ptr<const SymbolTable> symbols;       // nothing but for the symbol look
    std::shared_ptr<const PageFontSource> pageFonts;  // nothing: styled pages carry no fonts
};

// What became of a picture: where its document went, and, for a styled page that names its text
// font instead of carrying it, why (an Error of reason FontNotEmbedded, not raised: the page is
// written all the same).
struct Converted {
    std::optional<std::string> written;  // the absolute path; nothing for standard output
    std::optional<Error> fontNotEmbedded;
    // A picture that moves whose frames played until one could not be read: shown in part, so
    // the run fails (1) without the picture counting as one that could not be converted at all.
    std::optional<Error> playedInPart;
};

// Why a page names its text font instead of carrying it (an Error of reason FontNotEmbedded), or
// nothing when it carries it.
std::optional<Error> NotEmbedded(const PageFonts& fonts);

// Gives the ramp for the picture being converted; may wait for it to be built.
using RampGetter = std::function<const GlyphRamp&()>;

// Reads one picture ("-": standard input), scales it and writes its document to target, as `run`
// describes. A file appears under its final name only once complete. Returns the absolute path
// of the written file, or nothing for standard output. Throws the engine's and intake's errors
// unchanged.
Converted ConvertPicture(const std::string& input, const Target& target, const RampGetter& ramp,
                         const RunDescription& run, const RunResources& resources);

}  // namespace tessaro::cli
