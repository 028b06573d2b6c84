# Installation and the Debian packages.
#
#   <prefix>/lib/tessel/tessel         the program, with its stored defaults
#   <prefix>/lib/tessel/?fon?.2cl      the sixteen soft fonts beside it
#   <prefix>/bin/tessel                a relative link to ../lib/tessel/tessel
#   <prefix>/bin/tessel-render         the page renderer
#   <prefix>/lib/tessel/tessel-render  a relative link to it, where the
#                                      program looks for it (a PDF queue)
#   <prefix>/share/man/man1/           both manual pages
#   <prefix>/share/bash-completion/completions/
#                                      completion for both programs
#   <prefix>/share/doc/tessel/         the licences (cmake --install only)
#
# The program looks for its fonts beside its real file (the link is
# followed), and -Y2 rewrites that file in place, so the program and the
# fonts share one directory of their own.
#
# Two components make two packages: "tessel" (the printer program and its
# fonts) and "render" (tessel-render, which alone needs cairo and libpng).

include(GNUInstallDirs)

set(TESSEL_INSTALL_PROGRAM_DIR lib/tessel CACHE STRING
    "Directory, relative to the prefix, for the program and its font files")
mark_as_advanced(TESSEL_INSTALL_PROGRAM_DIR)
set(tessel_completions_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

install(TARGETS tessel RUNTIME DESTINATION ${TESSEL_INSTALL_PROGRAM_DIR} COMPONENT tessel)

# The generated fonts are installed by name, so a build that failed to make
# one of them stops the install instead of leaving a program without it.
set(tessel_installed_fonts)
foreach(digit RANGE 1 8)
  list(APPEND tessel_installed_fonts ${CMAKE_BINARY_DIR}/${digit}font.2cl
                                     ${CMAKE_BINARY_DIR}/${digit}fons.2cl)
endforeach()
install(FILES ${tessel_installed_fonts} DESTINATION ${TESSEL_INSTALL_PROGRAM_DIR}
        COMPONENT tessel)

# The link is made in the build tree and installed as a link; being
# relative, it holds under any prefix and any DESTDIR.
file(RELATIVE_PATH tessel_link_target /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${TESSEL_INSTALL_PROGRAM_DIR}/tessel)
set(tessel_link ${CMAKE_BINARY_DIR}/install-link/tessel)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ${tessel_link_target} ${tessel_link} SYMBOLIC)
install(FILES ${tessel_link} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tessel)

install(FILES ${PROJECT_SOURCE_DIR}/man/tessel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT tessel)
install(FILES ${PROJECT_SOURCE_DIR}/completion/tessel DESTINATION ${tessel_completions_dir}
        COMPONENT tessel)

# The renderer needs nothing beside it: it reads the font from the stream.
if(TARGET tessel-render)
  install(TARGETS tessel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT render)
  install(FILES ${PROJECT_SOURCE_DIR}/man/tessel-render.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT render)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/tessel-render
          DESTINATION ${tessel_completions_dir} COMPONENT render)
  # tessel runs it for a queue that takes PDF, and looks for it beside its
  # own file, as for the fonts.
  file(RELATIVE_PATH tessel_render_link_target /prefix/${TESSEL_INSTALL_PROGRAM_DIR}
       /prefix/${CMAKE_INSTALL_BINDIR}/tessel-render)
  set(tessel_render_link ${CMAKE_BINARY_DIR}/install-link/tessel-render)
  file(CREATE_LINK ${tessel_render_link_target} ${tessel_render_link} SYMBOLIC)
  install(FILES ${tessel_render_link} DESTINATION ${TESSEL_INSTALL_PROGRAM_DIR} COMPONENT render)
endif()

# An installation from the tree carries the licences as they are: the
# program's, and that of the typeface the fonts are drawn from. The packages
# carry the copyright file that covers both instead.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/tools/fontgen/DEJAVU-LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessel COMPONENT licences)

# Each package's own documentation, as Debian lays it out; the changelog is
# compressed when the package is made (package_files.cmake).
foreach(component tessel render)
  if(component STREQUAL render)
    set(package tessel-render)
    if(NOT TARGET tessel-render)
      continue()
    endif()
  else()
    set(package tessel)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/debian/changelog
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME changelog.Debian
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  # What lintian reports and the packages mean to be, each with its reason.
  install(FILES ${PROJECT_SOURCE_DIR}/debian/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The packages' version is the newest entry of debian/changelog: the
# program's version and the Debian revision.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog tessel_changelog_top LIMIT_COUNT 1)
if(NOT tessel_changelog_top MATCHES "^tessel \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog does not begin with 'tessel (VERSION-REVISION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog names version ${CMAKE_MATCH_1}, "
                      "the project ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# The Debian packages (cpack -G DEB), installed under /usr.
set(CPACK_PACKAGE_NAME tessel)
set(CPACK_PACKAGE_VENDOR "The TESSEL authors")
set(TESSEL_PACKAGE_MAINTAINER "TESSEL maintainers <maintainers@tessel.invalid>" CACHE STRING
    "Maintainer named in the Debian packages")
set(CPACK_PACKAGE_CONTACT ${TESSEL_PACKAGE_MAINTAINER})
set(CPACK_GENERATOR DEB CACHE STRING "Package formats cpack builds by default")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tessel)
if(TARGET tessel-render)
  list(APPEND CPACK_COMPONENTS_ALL render)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tessel)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_TESSEL_PACKAGE_NAME tessel)
set(CPACK_COMPONENT_TESSEL_DESCRIPTION
    "print plain text two columns to a page on a PCL laser printer
TESSEL prints plain text files on a PCL laser printer (HP LaserJet class)
in two columns to a portrait page, in very small type. The page geometry is
computed for the lines and columns asked for, and a soft font of a matching
size is downloaded to the printer. Output goes to the print spooler as a raw
job, to a file or to standard output. The defaults are kept inside the
program itself and can be listed and changed from the command line.")
# libcups asks the scheduler what a queue takes and sends it the job; without
# it, lp sends the jobs raw. tessel loads libcups only when it prints, so
# dpkg-shlibdeps never sees it. tessel-render draws the pages for a queue
# that takes PDF.
set(CPACK_DEBIAN_TESSEL_PACKAGE_RECOMMENDS "cups-client, libcups2, tessel-render")

set(CPACK_DEBIAN_RENDER_PACKAGE_NAME tessel-render)
set(CPACK_DEBIAN_RENDER_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_RENDER_DESCRIPTION
    "draw TESSEL's PCL print jobs as PDF or PNG
The page renderer of TESSEL reads the PCL stream that the tessel text
printer makes and draws its pages as a 300-dpi laser printer does, with the
downloaded soft font's own bitmaps: into a PDF file, to preview a job or to
print it on any printer, or into one PNG picture a page.")

# The shared libraries each program links against, with the versions
# dpkg-shlibdeps reads from the system; without that tool, the names alone.
find_program(TESSEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(TESSEL_DPKG_SHLIBDEPS)
if(TESSEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_TESSEL_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libpaper1")
  set(CPACK_DEBIAN_RENDER_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libcairo2, libpaper1, libpng16-16, libdeflate0")
endif()

# Once staged, the packages' files are made what Debian expects: programs
# stripped, manual pages and changelogs compressed (package_files.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_files.cmake)
set(CPACK_TESSEL_STRIP ${CMAKE_STRIP})
