#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace tessaro {

// One error vocabulary for every layer: an Error carries the desktop program's text (what()) and
// an ErrorReason with the details a message needs, so each audience words it from one place:
// the window shows what(), the converter's English comes from cli/Describe.
//
// cli::UsageError stays outside it on purpose: it is no failure of the work but a command line
// the converter refuses before any of it starts, so no layer below the converter can raise it.

// The specific fault, for a caller that words errors itself (the converter) or reacts to one
// fault (tests). Unspecified is an error that only has its text.
enum class ErrorReason {
    Unspecified,
    UnknownExtension,  // subject: the extension, without its dot
    MissingExtension,  // the name has no extension to tell the kind by
    CannotOpen,        // path, systemError
    CannotCreate,      // path, systemError
    CannotWrite,       // path (empty: standard output), systemError
    CannotClose,       // path, systemError
    DamagedPicture,    // subject: the kind's extension
    UnsupportedDepth,  // subject: the format (JPEG); needed: the bits per sample not read
    PictureTooLarge,   // declared size beyond the picture limit
    OutOfResources,    // an allocation or buffer that cannot be had
    MemoryBudgetOver,  // needed, allowed: bytes of working memory over the budget
    ScanBudgetOver,    // needed, allowed: JPEG scan blocks over the budget
    CellBudgetOver,    // needed, allowed: characters of the converter's document over the budget
    FrameBudgetOver,   // needed, allowed: an animation's canvas pixels, summed over its frames
    FrameMissing,      // needed: the frame asked for (1 the first); allowed: the frames there are
    PageBudgetOver,    // needed, allowed: bytes an animated page could take over its limit
    CannotScaleKind,   // subject: the kind's extension (icon, metafile)
    CannotCopyKind,    // subject: the kind's extension (metafile)
    NegativeWidth,
    DivisionByZero,
    InvalidOperation,
    NoFont,             // no Courier-compatible font to measure the ramp
    FontUnusable,       // path: the font file that cannot be read or scaled; subject: the character
                        // that cannot be drawn
    FontNotEmbedded,    // a styled page names its text font instead of carrying it; path: the
                        // font file (empty: fontconfig offered none); subject: its family; found:
                        // "licence" (its licence forbids it) or "cff" (CFF outlines); neither:
                        // the file cannot be read (systemError) or is no font
    TransferFailed,     // an update-check request that did not end in success
    TransferCancelled,  // an update-check request its caller ended
    DecoderUnavailable,  // subject: the kind's name (TIFF); path: the decoder module's file;
                         // cause: the loader's text, or found: the kind the module reads
};

// The facts behind an error, beside its text.
struct ErrorDetail {
    ErrorReason reason = ErrorReason::Unspecified;
    std::string path;           // the file concerned, as the caller named it
    int systemError = 0;        // errno of the failing call, 0 when none
    std::string subject;        // the extension, kind or object the reason speaks of
    std::uint64_t needed = 0;   // what the work would take, in the reason's unit
    std::uint64_t allowed = 0;  // what its limit allows
    // These two are initialized so that the braced details that stop at subject need not name them.
    std::string cause{};  // the fault in the words of code that gives no errno (the loader)
    std::string found{};  // what stood where the subject was expected
};

// Every error the core raises carries the text the desktop program shows, exactly as it words
// it (what()), and the detail a caller that speaks another language words its own text from.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& text, ErrorDetail detail = {})
        : std::runtime_error(text), detail_(std::move(detail)) {}

    ErrorReason Reason() const { return detail_.reason; }
    const std::string& Path() const { return detail_.path; }
    int SystemError() const { return detail_.systemError; }
    const std::string& Subject() const { return detail_.subject; }
    std::uint64_t Needed() const { return detail_.needed; }
    std::uint64_t Allowed() const { return detail_.allowed; }
    const std::string& Cause() const { return detail_.cause; }
    const std::string& Found() const { return detail_.found; }
    const ErrorDetail& Detail() const { return detail_; }

  private:
    ErrorDetail detail_;
};

// The subclasses below add no data: they stay because callers catch one family by type (a write
// that fails mid-document, a damaged icon entry tried as the next one, a picture kind the window
// cannot scale).

// A file could not be created, opened, written or closed. The text names the cause as the system
// describes it.
class IoError : public Error {
  public:
    explicit IoError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail)) {}
};

// A raster or buffer of the requested size cannot be had.
class ResourceError : public Error {
  public:
    static constexpr const char* kText = "Systemressourcen erschöpft";
    ResourceError() : ResourceError(kText, {ErrorReason::OutOfResources, {}, 0, {}}) {}
    explicit ResourceError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail)) {}
};

// A picture's content does not fit its kind or is damaged ("Bitmap ist ungültig", ...).
class DecodeError : public Error {
  public:
    explicit DecodeError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail)) {}
};

// The picture kind cannot take or give the requested form ("%s kann nicht zu %s zugewiesen
// werden") or there is no kind for an extension.
class ConversionError : public Error {
  public:
    explicit ConversionError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail)) {}
};

// Division in the height computation ("Gleitkommadivision durch Null", ...).
class MathError : public Error {
  public:
    explicit MathError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail)) {}
};

}  // namespace tessaro
