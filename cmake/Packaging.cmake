# Desktop integration files and the Debian package. The programs install their own binaries and
# man page (and the converter its bash completion) next to where they are built; this adds what a desktop needs to find and show them.
install(FILES data/tessaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/io.github.orvanta.Tessaro.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/tessaro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES data/icons/tessaro-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tessaro.png)
endforeach()

# What Debian's policy asks of every package: a machine-readable copyright file and the changelog,
# compressed, under /usr/share/doc/<package>/.
set(TESSARO_PACKAGE_MAINTAINER "Orvanta <orvanta@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
set(tessaro_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tessaro)
install(FILES data/copyright DESTINATION ${tessaro_doc_dir})
configure_file(data/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
tessaro_install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/changelog ${tessaro_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR Orvanta)
set(CPACK_PACKAGE_CONTACT "${TESSARO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack puts the summary on the Description line itself and indents every line of the body by one
# space (an empty line becomes " ."), so the body is written here without either; list items are
# indented once more, which keeps them as they are. CPack strips the last line, so that one must
# not be indented.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn pictures into character pictures: HTML pages or terminal text")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tessaro scales a picture to a width in characters and writes it as an HTML
page in which every pixel becomes one character, chosen by its lightness
from a ramp of the printable ASCII characters measured in Courier. The page
is plain, or coloured with each run of equal pixels in its own colour.

The package holds two programs:
 * tessaro, the desktop program, reads PNG, JPEG, TIFF, BMP and ICO
   pictures and EMF and WMF metafiles, and writes HTML pages; its preview
   shows a page as it will be saved and copies it to the clipboard.
 * tessaro-convert, the command-line converter for batches and pipelines,
   reads PNG, JPEG, TIFF, BMP, ICO, GIF and WebP pictures, from files or
   standard input, and writes HTML pages, text coloured with ANSI escape
   sequences for a terminal, or bare text.

Both come with man pages; the converter also with bash completion.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSARO_HOMEPAGE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The binaries go into the package stripped; their debug symbols go into tessaro-dbgsym (a .ddeb
# beside the .deb), found by build ID as Debian's own -dbgsym packages are.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The library dependencies come from what the binaries really link (dpkg-shlibdeps); only what
# no binary links is named here: the Courier font the glyph ramp is measured with, fontconfig's
# configuration that maps "Courier" onto it, and the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
