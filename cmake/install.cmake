# Install rules and packaging of gradecheck: the program, its manual page,
# the example cases, the licence and the changelog, laid out as on any Debian
# system; `cpack -G DEB` makes a package of the same tree.
include(GNUInstallDirs)
include("${CMAKE_CURRENT_LIST_DIR}/man_page.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")

# Named in the package and its changelog. The default names no one: an agency
# that builds the package for its own machines puts its packager here.
set(GRADECHECK_PACKAGE_MAINTAINER "gradecheck packager <packager@agency.example>"
    CACHE STRING "Maintainer named in the Debian package: \"Name <address>\"")

# The program is installed as built, never stripped (so no --strip): the
# traceback under a diagnostic reads its own debug information.
install(TARGETS gradecheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
gradecheck_man_page(gradecheck)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(debian_docs "${PROJECT_BINARY_DIR}/debian")
gradecheck_debian_copyright("${debian_docs}/copyright")
gradecheck_debian_changelog("${debian_docs}/changelog" "${GRADECHECK_PACKAGE_MAINTAINER}")
gradecheck_compressed("${debian_docs}/changelog" debian_changelog)
install(FILES "${debian_docs}/copyright" "${debian_docs}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Only the package carries its lintian overrides (component debian, which a
# plain install leaves out).
install(FILES "${CMAKE_CURRENT_LIST_DIR}/gradecheck.lintian-overrides"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME gradecheck
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gradecheck)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "decide whether a highway upgrade counts as level for heavy trucks")
set(CPACK_PACKAGE_DESCRIPTION
    "gradecheck works out the crawl speed of the design truck on a grade and\n"
    "the critical length, the distance over which a truck loses 5 km/h, and\n"
    "says whether the grade counts as level. It reads one case from input.txt\n"
    "in the current directory and writes its report to result.txt.")
if(GRADECHECK_STUDY)
  list(APPEND CPACK_PACKAGE_DESCRIPTION
       "\ngradestudy, its companion, runs the same model over many cases (CSV)\n"
       "and draws its charts (SVG).")
endif()
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRADECHECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Everything a plain install puts in place, and the debian component.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
# The dependencies follow from how the program is linked; without the tool
# the package names none.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
