# The converter is a short-lived process run once per picture, often thousands of times in a
# batch or a pipeline. By default it links the shared picture and font libraries like every other
# program: these are the decoders of untrusted pictures, and a security update of any of them must
# reach the installed converter without rebuilding it. What static linking saved at start-up
# (2-7 ms of mapping and relocating 23 libraries) is won back by caching the measured ramp (see
# cli/RampCache), which cost more than that.
#
# TESSARO_STATIC_CONVERTER links it from the static archives of the same Debian packages instead,
# so that it maps only the C library: for those who build their own copy for a batch farm. One
# exception: HarfBuzz's subsetter, which cuts the fonts a styled page embeds, stays shared, since
# Debian ships no archive of libharfbuzz-subset (nor of libharfbuzz); such a converter maps it,
# libharfbuzz and what they bring (GLib, graphite2). Their calls into FreeType reach the copy
# linked into the program, which defines every FreeType symbol they ask for. The
# desktop program always keeps the shared libraries: Qt itself loads libpng, FreeType and
# fontconfig, and a second copy inside the program would shadow them.
#
# Each group of libraries is an INTERFACE target that chooses per linking program: a program with
# the property TESSARO_STATIC_LIBRARIES set gets the archives, every other the shared libraries.
option(TESSARO_STATIC_CONVERTER
       "Link the converter with the static archives of its picture and font libraries" OFF)

# Every archive the converter takes, in one group: the archives depend on each other in both
# directions (libtiff on libjpeg and libwebp, FreeType on libpng), and the group lets the linker
# resolve them in any order. EXTRA names libraries that ship no pkg-config file (giflib).
add_library(tessaro_static_archives INTERFACE)
if(TESSARO_STATIC_CONVERTER)
  pkg_check_modules(TESSARO_STATIC REQUIRED
                    libpng libjpeg libtiff-4 zlib libwebp libwebpdemux freetype2 fontconfig
                    libbrotlienc)
  set(archives)
  foreach(lib IN LISTS TESSARO_STATIC_STATIC_LIBRARIES ITEMS gif)
    # The C library's parts stay shared.
    if(lib MATCHES "^(c|m|dl|rt|pthread)$")
      continue()
    endif()
    find_library(TESSARO_ARCHIVE_${lib} NAMES lib${lib}.a
                 HINTS ${TESSARO_STATIC_STATIC_LIBRARY_DIRS} REQUIRED)
    list(APPEND archives ${TESSARO_ARCHIVE_${lib}})
  endforeach()
  list(REMOVE_DUPLICATES archives)
  string(JOIN "," group ${archives})
  target_link_libraries(tessaro_static_archives INTERFACE "$<LINK_GROUP:RESCAN,${group}>" m)
endif()

# tessaro_library_group(NAME <imported targets of the shared libraries>)
function(tessaro_library_group name)
  add_library(${name} INTERFACE)
  set(wants_static "$<BOOL:$<TARGET_PROPERTY:TESSARO_STATIC_LIBRARIES>>")
  target_link_libraries(${name} INTERFACE "$<$<NOT:${wants_static}>:${ARGN}>"
                                          "$<${wants_static}:tessaro_static_archives>")
endfunction()

# The common kinds' libraries, linked by the programs themselves, and the rarer kinds' (TIFF with
# zlib for its deflated strips, WebP, GIF), linked by their readers: by the reader modules
# (cmake/ReaderModules.cmake) or, in a static converter, by the programs.
tessaro_library_group(tessaro_picture_libraries PNG::PNG JPEG::JPEG)
tessaro_library_group(tessaro_tiff_libraries TIFF::TIFF ZLIB::ZLIB)
tessaro_library_group(tessaro_webp_libraries PkgConfig::WEBP)
tessaro_library_group(tessaro_gif_libraries GIF::GIF)
tessaro_library_group(tessaro_font_libraries Freetype::Freetype Fontconfig::Fontconfig)
# The compression of the fonts a page embeds; HarfBuzz's subsetter is linked shared by every
# program (see above), by the fonts library itself.
pkg_check_modules(BROTLI_ENCODE REQUIRED IMPORTED_TARGET libbrotlienc)
tessaro_library_group(tessaro_page_font_libraries PkgConfig::BROTLI_ENCODE)

# Marks `target` as a program that takes the archives, with the C++ runtime linked in as well.
# Under the sanitizers (our preset, or the fuzz preset's flags) the C++ runtime stays shared: their
# own operator new and delete must win.
function(tessaro_link_static_libraries target)
  if(NOT TESSARO_STATIC_CONVERTER)
    return()
  endif()
  set_target_properties(${target} PROPERTIES TESSARO_STATIC_LIBRARIES ON)
  if(NOT TESSARO_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
