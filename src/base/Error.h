#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tessaro {

// What sort of failure an error is; the subclasses below are these kinds as types, so callers can
// catch one kind without inspecting fields.
enum class ErrorKind { General, Io, Resource, Decode, Conversion, Math };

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
    PictureTooLarge,   // declared size beyond the picture limit
    OutOfResources,    // an allocation or buffer that cannot be had
    MemoryBudgetOver,  // decoding needs more working memory than the budget allows
    ScanBudgetOver,    // a JPEG needs more scan work than the budget allows
    CellBudgetOver,    // the scaled picture would have more cells than the budget allows
    CannotScaleKind,   // subject: the kind's extension (icon, metafile)
    CannotCopyKind,    // subject: the kind's extension (metafile)
    NegativeWidth,
    DivisionByZero,
    InvalidOperation,
    NoFont,        // no Courier-compatible font to measure the ramp
    FontUnusable,  // subject: the font file or the character that failed
    DecoderUnavailable,  // subject: the kind's extension; path: the decoder module's file
};

// The facts behind an error, beside its text.
struct ErrorDetail {
    ErrorReason reason = ErrorReason::Unspecified;
    std::string path;     // the file concerned, as the caller named it
    int systemError = 0;  // errno of the failing call, 0 when none
    std::string subject;  // the extension, kind or object the reason speaks of
};

// Every error the core raises carries the text the desktop program shows, exactly as it words
// it (what()), and the detail a caller that speaks another language words its own text from.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& text, ErrorDetail detail = {},
                   ErrorKind kind = ErrorKind::General)
        : std::runtime_error(text), kind_(kind), detail_(std::move(detail)) {}

    ErrorKind Kind() const { return kind_; }
    ErrorReason Reason() const { return detail_.reason; }
    const std::string& Path() const { return detail_.path; }
    int SystemError() const { return detail_.systemError; }
    const std::string& Subject() const { return detail_.subject; }
    const ErrorDetail& Detail() const { return detail_; }

  private:
    ErrorKind kind_;
    ErrorDetail detail_;
};

// A file could not be created, opened, written or closed. The text names the cause as the system
// describes it.
class IoError : public Error {
  public:
    explicit IoError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail), ErrorKind::Io) {}
};

// A raster or buffer of the requested size cannot be had.
class ResourceError : public Error {
  public:
    static constexpr const char* kText = "Systemressourcen erschöpft";
    ResourceError() : ResourceError(kText, {ErrorReason::OutOfResources, {}, 0, {}}) {}
    explicit ResourceError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail), ErrorKind::Resource) {}
};

// A picture's content does not fit its kind or is damaged ("Bitmap ist ungültig", ...).
class DecodeError : public Error {
  public:
    explicit DecodeError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail), ErrorKind::Decode) {}
};

// The picture kind cannot take or give the requested form ("%s kann nicht zu %s zugewiesen
// werden") or there is no kind for an extension.
class ConversionError : public Error {
  public:
    explicit ConversionError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail), ErrorKind::Conversion) {}
};

// Division in the height computation ("Gleitkommadivision durch Null", ...).
class MathError : public Error {
  public:
    explicit MathError(const std::string& text, ErrorDetail detail = {})
        : Error(text, std::move(detail), ErrorKind::Math) {}
};

}  // namespace tessaro
