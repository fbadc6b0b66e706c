# Release builds take the hardening Debian builds its packages with, so the project's own code is
# protected as much as the libraries it links: stack protector, checked string and memory
# functions, format-string warnings that stop the build, a read-only relocation table bound at
# start, and position-independent programs. dpkg-buildflags gives the same flags and more when a
# package is built; CMake takes CFLAGS, CXXFLAGS and LDFLAGS from the environment by itself, and
# CPPFLAGS (which it does not know) is added here. Debug and sanitizer builds stay without them:
# FORTIFY needs optimisation, and the sanitizers check the same faults more closely.
#
# A FORTIFY level the environment already chooses (-D_FORTIFY_SOURCE=3) is left as it is.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Kept from the first configure, as CMake keeps CFLAGS, so a later re-run without them changes
# nothing.
set(TESSARO_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING "Preprocessor flags (CPPFLAGS at the first configure)")
if(NOT TESSARO_CPPFLAGS STREQUAL "")
  separate_arguments(tessaro_cppflags UNIX_COMMAND "${TESSARO_CPPFLAGS}")
  add_compile_options(${tessaro_cppflags})
endif()

set(tessaro_sanitized OFF)
if(TESSARO_SANITIZE OR TESSARO_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(tessaro_sanitized ON)
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT tessaro_sanitized)
  set(tessaro_hardening -fstack-protector-strong -Wformat -Werror=format-security)
  if(NOT "${TESSARO_CPPFLAGS} ${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    list(APPEND tessaro_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  add_compile_options(${tessaro_hardening})
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
