# The readers of the rarer picture kinds (TIFF, WebP, GIF) are loadable modules, one per kind,
# which the programs load only when such a picture comes. Mapping libtiff (and the six libraries it
# brings), libwebp and giflib at every start cost about 3 ms of a 12 ms converter start, for
# pictures that few runs read.
#
# The modules live in a private directory, ${CMAKE_INSTALL_LIBDIR}/tessaro (on Debian
# /usr/lib/<multiarch>/tessaro), as gdk-pixbuf's loaders or Qt's image plugins do. A program finds
# it from its own place: its directory plus the path from the installed bindir to that directory,
# fixed here. The build tree keeps the same relation: the programs are built in src/cli and
# src/app, the modules at that relative path from there.
#
# A static converter (TESSARO_STATIC_CONVERTER) links every reader in, and no module is built.
if(TESSARO_STATIC_CONVERTER)
  set(TESSARO_READER_MODULES OFF)
else()
  set(TESSARO_READER_MODULES ON)
endif()

set(TESSARO_READER_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tessaro)
file(RELATIVE_PATH TESSARO_READER_MODULE_RELATIVE_DIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/tessaro)
cmake_path(ABSOLUTE_PATH TESSARO_READER_MODULE_RELATIVE_DIR
           BASE_DIRECTORY ${PROJECT_BINARY_DIR}/src/cli NORMALIZE
           OUTPUT_VARIABLE TESSARO_READER_MODULE_BUILD_DIR)
cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${TESSARO_READER_MODULE_BUILD_DIR} NORMALIZE
           tessaro_modules_inside)
if(NOT tessaro_modules_inside)
  message(FATAL_ERROR "The reader modules would be built outside the build tree "
                      "(${TESSARO_READER_MODULE_BUILD_DIR}); choose a libdir nearer the bindir.")
endif()

# A module and the program share C++ types (the reader interface, the errors, the sinks), so a
# program accepts only modules of its own build: same version, compiler, sanitizers and the same
# headers of every type that crosses between them. The digest keeps builds reproducible, unlike a
# random or dated tag.
set(tessaro_module_headers base/Error.h engine/PictureSize.h intake/BudgetError.h
    intake/DecodeBudget.h intake/FrameReader.h intake/KindTable.h intake/PictureReader.h intake/ReaderModuleEntry.h
    intake/RowSink.h)
set(tessaro_header_digests)
foreach(header IN LISTS tessaro_module_headers)
  file(SHA256 ${PROJECT_SOURCE_DIR}/src/${header} digest)
  list(APPEND tessaro_header_digests ${digest})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${header})
endforeach()
string(SHA256 tessaro_header_digest "${tessaro_header_digests}")
string(SUBSTRING ${tessaro_header_digest} 0 16 tessaro_header_digest)
set(tessaro_sanitizers plain)
if(TESSARO_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(tessaro_sanitizers sanitized)
endif()
set(TESSARO_READER_MODULE_TAG
    "${PROJECT_VERSION}/${CMAKE_CXX_COMPILER_ID}-${CMAKE_CXX_COMPILER_VERSION}/${tessaro_sanitizers}/${tessaro_header_digest}")

# tessaro_reader_module(KIND SOURCE READER_LIBRARY): the module tessaro-KIND.so, made of SOURCE
# (which defines the entry) and the reader's library.
function(tessaro_reader_module kind source reader_library)
  set(target tessaro-${kind})
  add_library(${target} MODULE ${source})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                                             ${TESSARO_READER_MODULE_BUILD_DIR}
                                             CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON AUTOMOC OFF)
  target_link_libraries(${target} PRIVATE ${reader_library})
  target_compile_definitions(${target} PRIVATE
                             TESSARO_READER_MODULE_TAG="${TESSARO_READER_MODULE_TAG}")
  # Only the entry is exported: our code linked in from the static libraries stays the module's
  # own, bound inside it, and cannot be taken for (or take the place of) the program's copy.
  target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  if(NOT tessaro_sanitizers STREQUAL "sanitized")
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
  tessaro_warnings(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${TESSARO_READER_MODULE_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY TESSARO_READER_MODULE_TARGETS ${target})
endfunction()
