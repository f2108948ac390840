# What a release ships, described for CPack. On Linux, `cpack -G DEB` in a
# Release build folder makes the Debian package; on Windows (the cross
# build's folder), `cpack -G ZIP` makes the zip of the program.
# scripts/package.sh makes both and checks them.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(TESSARIL_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${TESSARIL_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tessaril developers")
set(CPACK_PACKAGE_CONTACT "The Tessaril developers <tessaril@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "please-wait overlay for the desktop")
set(CPACK_PACKAGE_DESCRIPTION [[
Tessaril covers the primary display with one borderless window that dims
the desktop behind it, while a logo in its middle fades in over two seconds
again and again above the caption AGUARDE, until its X button is pressed,
with the mouse or the keyboard. It then exits with status 0.

It takes no arguments and writes no files. Screen readers find the window,
its caption and its button over AT-SPI 2.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Notes a Windows user opens with a double-click, with the line ends
  # every Notepad reads.
  function(tessaril_windows_text source name)
    file(READ ${source} text)
    string(CONFIGURE "${text}" text @ONLY)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/packaging/${name} "${text}")
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${name} DESTINATION .)
  endfunction()
  tessaril_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
  tessaril_windows_text(${packaging}/windows/README.txt.in README.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  # The manual page, the licence and the release history, as Debian lays
  # them out (compressed to the maximum, without a timestamp).
  find_program(TESSARIL_GZIP gzip REQUIRED)
  set(docs ${PROJECT_BINARY_DIR}/packaging)
  configure_file(${packaging}/tessaril.1.in ${docs}/tessaril.1 @ONLY)
  add_custom_command(OUTPUT ${docs}/tessaril.1.gz ${docs}/changelog.gz
    COMMAND ${TESSARIL_GZIP} -9nkf ${docs}/tessaril.1
    COMMAND ${TESSARIL_GZIP} -9n < ${packaging}/debian/changelog > ${docs}/changelog.gz
    DEPENDS ${docs}/tessaril.1 ${packaging}/debian/changelog VERBATIM)
  add_custom_target(tessaril_docs ALL DEPENDS ${docs}/tessaril.1.gz ${docs}/changelog.gz)
  install(FILES ${docs}/tessaril.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${packaging}/debian/copyright ${docs}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessaril)

  # The release history's newest entry must be this version.
  file(STRINGS ${packaging}/debian/changelog newest LIMIT_COUNT 1)
  if(NOT newest MATCHES "^tessaril \\(${TESSARIL_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog starts with \"${newest}\", not version ${TESSARIL_VERSION}")
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Dependencies from the libraries the binaries link, as dpkg-shlibdeps
  # finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # What the program loads at run time (dlopen), where dpkg-shlibdeps
  # cannot see it: fontconfig while it looks fonts up, FreeType while it
  # draws glyphs, and each display backend's libraries once that backend is
  # tried. The versions are the ones dpkg-shlibdeps gives for the symbols
  # called (from their symbols and shlibs files, Debian bookworm).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfontconfig1 (>= 2.13)" "libfreetype6 (>= 2.2.1)"
    # The Wayland backend.
    "libwayland-client0 (>= 1.20.0)" "libwayland-cursor0 (>= 1.0.2)" "libxkbcommon0 (>= 0.5.0)"
    # The X11 backend.
    "libx11-6" "libx11-xcb1 (>= 2:1.8.4)" "libxau6 (>= 1:1.0.9)" "libxcb1" "libxcb-shm0 (>= 1.10)"
    "libxext6" "libxrandr2 (>= 2:1.5.0)" "libxrender1")
  list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
