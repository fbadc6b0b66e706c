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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR Orvanta)
set(CPACK_PACKAGE_CONTACT "Orvanta <${TESSARO_SUPPORT_MAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn pictures into coloured character pictures (HTML)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"turn pictures into coloured character pictures (HTML)
 Tessaro writes a picture as an HTML page in which every pixel of a scaled
 copy is one character, chosen by its lightness from a ramp of the printable
 ASCII characters measured in Courier. The page is plain text or coloured,
 each run of equal pixels in its own colour.
 .
 The package holds the desktop program tessaro and the command-line
 converter tessaro-convert for batches and pipelines. Both read PNG, JPEG,
 TIFF and BMP pictures.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSARO_HOMEPAGE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The library dependencies come from what the binaries really link (dpkg-shlibdeps); only what
# no binary links is named here: the Courier font the glyph ramp is measured with, fontconfig's
# configuration that maps "Courier" onto it, and the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
