# Installation and the Debian package.
#
#   <prefix>/lib/tessel/tessel         the program, with its stored defaults
#   <prefix>/lib/tessel/?fon?.2cl      the sixteen soft fonts beside it
#   <prefix>/bin/tessel                a relative link to ../lib/tessel/tessel
#   <prefix>/share/man/man1/tessel.1   the manual page
#   <prefix>/share/doc/tessel/         the licence of the fonts' source
#   <prefix>/bin/tessel-render         the page renderer, and its manual page
#
# The program looks for its fonts beside its real file (the link is
# followed), and -Y2 rewrites that file in place, so the program and the
# fonts share one directory of their own.

include(GNUInstallDirs)

set(TESSEL_INSTALL_PROGRAM_DIR lib/tessel CACHE STRING
    "Directory, relative to the prefix, for the program and its font files")
mark_as_advanced(TESSEL_INSTALL_PROGRAM_DIR)

install(TARGETS tessel RUNTIME DESTINATION ${TESSEL_INSTALL_PROGRAM_DIR})

# The generated fonts are installed by name, so a build that failed to make
# one of them stops the install instead of leaving a program without it.
set(tessel_installed_fonts)
foreach(digit RANGE 1 8)
  list(APPEND tessel_installed_fonts ${CMAKE_BINARY_DIR}/${digit}font.2cl
                                     ${CMAKE_BINARY_DIR}/${digit}fons.2cl)
endforeach()
install(FILES ${tessel_installed_fonts} DESTINATION ${TESSEL_INSTALL_PROGRAM_DIR})

# The link is made in the build tree and installed as a link; being
# relative, it holds under any prefix and any DESTDIR.
file(RELATIVE_PATH tessel_link_target /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${TESSEL_INSTALL_PROGRAM_DIR}/tessel)
set(tessel_link ${CMAKE_BINARY_DIR}/install-link/tessel)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ${tessel_link_target} ${tessel_link} SYMBOLIC)
install(FILES ${tessel_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/man/tessel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The renderer needs nothing beside it: it reads the font from the stream.
if(TARGET tessel-render)
  install(TARGETS tessel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/tessel-render.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The fonts are drawn from DejaVu Sans Mono, whose licence travels with them.
install(FILES ${PROJECT_SOURCE_DIR}/tools/fontgen/DEJAVU-LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (cpack -G DEB), installed under /usr.
set(CPACK_PACKAGE_NAME tessel)
set(CPACK_PACKAGE_VENDOR "TESSEL developers")
set(CPACK_PACKAGE_CONTACT "TESSEL developers <tessel@localhost>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "print plain text two columns to a page on a PCL laser printer")
set(CPACK_PACKAGE_DESCRIPTION
    "TESSEL prints plain text files on a PCL laser printer (HP LaserJet class)
in two columns to a portrait page, in very small type. The page geometry is
computed for the lines and columns asked for, and a soft font of a matching
size is downloaded to the printer. Output goes to the print spooler as a raw
job, to a file or to standard output. The defaults are kept inside the
program itself and can be listed and changed from the command line.
tessel-render draws a job's pages as the printer would, into a PDF file
(to preview it, or to print it on any printer) or PNG pictures.")
set(CPACK_GENERATOR DEB CACHE STRING "Package formats cpack builds by default")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
# The shared libraries the program links against, with the versions
# dpkg-shlibdeps reads from the system; without that tool, the names alone.
find_program(TESSEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(TESSEL_DPKG_SHLIBDEPS)
if(TESSEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libcairo2, libpaper1, libpng16-16, zlib1g")
endif()
# Debian keeps manual pages compressed; the package gets a compressed copy.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake)
# The package carries the program without its debugging information; the
# stored defaults lie in a note section, which stripping keeps.
set(CPACK_STRIP_FILES ON)
