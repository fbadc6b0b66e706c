#pragma once

#include <stdexcept>
#include <string>

namespace tessaro {

// Every error the core raises carries the text the user sees, exactly as the program words it.
// The subclasses let callers (the command-line converter's exit codes, tests) tell kinds apart
// without parsing texts.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be created, opened, written or closed. The text names the cause as the system
// describes it.
class IoError : public Error {
public:
    using Error::Error;
};

// A raster or buffer of the requested size cannot be had.
class ResourceError : public Error {
public:
    ResourceError() : Error("Systemressourcen erschöpft") {}
    using Error::Error;
};

// A picture's content does not fit its kind or is damaged ("Bitmap ist ungültig", ...).
class DecodeError : public Error {
public:
    using Error::Error;
};

// The picture kind cannot take or give the requested form ("%s kann nicht zu %s zugewiesen
// werden") or there is no kind for an extension.
class ConversionError : public Error {
public:
    using Error::Error;
};

// Division in the height computation ("Gleitkommadivision durch Null", ...).
class MathError : public Error {
public:
    using Error::Error;
};

// Formats like printf but returns a std::string; for the system's texts with %s and %d.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessaro
