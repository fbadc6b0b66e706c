#pragma once

#include <string>

namespace tessaro {

// Formats like printf but returns a std::string; for the system's texts with %s and %d.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The system's description of an errno value ("No such file or directory").
std::string SystemMessage(int error);

}  // namespace tessaro
