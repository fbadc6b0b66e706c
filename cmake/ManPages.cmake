# Man pages and the changelog are installed compressed with gzip -9n, as Debian's policy asks:
# -n leaves out the name and time stamp, so the same text always gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)

# tessaro_install_gzipped(SOURCE DESTINATION): installs SOURCE (a path) compressed, as its name
# with .gz, into DESTINATION.
function(tessaro_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${GZIP_PROGRAM} -9n -c ${source} > ${compressed}
                     DEPENDS ${source}
                     COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

# tessaro_install_man(PAGE): PAGE is a roff source such as tessaro.1 beside the calling
# CMakeLists.txt, installed into the section its extension names.
function(tessaro_install_man page)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  tessaro_install_gzipped(${CMAKE_CURRENT_SOURCE_DIR}/${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
