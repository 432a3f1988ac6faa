# Install rules and packaging of gradecheck: the program, its manual page
# and the example cases, laid out as on any Debian system; `cpack -G DEB`
# makes a package of the same tree.
include(GNUInstallDirs)

# The program is installed as built, never stripped (so no --strip): the
# traceback under a diagnostic reads its own debug information.
install(TARGETS gradecheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/gradecheck.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(GRADECHECK_PACKAGE_MAINTAINER
    "gradecheck maintainers <maintainers@users.noreply.c-seed-2943acd0.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gradecheck)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "decide whether a highway upgrade counts as level for heavy trucks")
set(CPACK_PACKAGE_DESCRIPTION
    "gradecheck works out the crawl speed of the design truck on a grade and\n"
    "the critical length, the distance over which a truck loses 5 km/h, and\n"
    "says whether the grade counts as level. It reads one case from input.txt\n"
    "in the current directory and writes its report to result.txt.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRADECHECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies follow from how the program is linked; without the tool
# the package names none.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
