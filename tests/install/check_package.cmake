# Makes the Debian package of the build in a folder of its own and checks
# that it holds the program, the compressed manual page, the examples, the
# copyright file and the changelog under /usr, and names its version, its
# maintainer and its section; that the manual page and the changelog name
# the same version, and the page its release date. Without dpkg-deb there is
# no package to make.
#
#   cmake -DBUILD_DIR=<build> -DOUTPUT=<folder> -DVERSION=<version> -DDATE=<YYYY-MM-DD>
#         [-DSTUDY=ON] -P check_package.cmake
# With STUDY on, gradestudy and its page must be in the package too.

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("dpkg-deb is not installed: no Debian package is made")
  return()
endif()
find_program(GZIP gzip REQUIRED)
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUTPUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB package "${OUTPUT}/*.deb")
list(LENGTH package packages)
if(NOT status EQUAL 0 OR NOT packages EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB (status ${status}) made ${packages} packages:\n${log}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${package}" OUTPUT_VARIABLE contents
                COMMAND_ERROR_IS_FATAL ANY)
set(doc usr/share/doc/gradecheck)
set(page usr/share/man/man1/gradecheck.1.gz)
set(expected_paths usr/bin/gradecheck ${page} ${doc}/copyright ${doc}/changelog.gz
                   ${doc}/examples/not-level/input.txt ${doc}/examples/not-level/result.txt
                   usr/share/lintian/overrides/gradecheck)
if(STUDY)
  list(APPEND expected_paths usr/bin/gradestudy usr/share/man/man1/gradestudy.1.gz)
endif()
foreach(path IN LISTS expected_paths)
  string(FIND "${contents}" " ./${path}\n" found)
  if(found LESS 0)
    message(FATAL_ERROR "the package lacks /${path}:\n${contents}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --field "${package}" Version Maintainer Section
                OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
if(NOT fields MATCHES "^Version: ${VERSION}\nMaintainer: [^\n]+ <[^\n]+@[^\n]+>\nSection: science\n")
  message(FATAL_ERROR "the package's fields (expected version ${VERSION}):\n${fields}")
endif()

# What a user reads: the footer of the page and the top of the changelog.
set(tree "${OUTPUT}/tree")
execute_process(COMMAND "${DPKG_DEB}" --extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
function(first_line_matching compressed regex out)
  execute_process(COMMAND "${GZIP}" -dc "${tree}/${compressed}" OUTPUT_VARIABLE text
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "${regex}" line "${text}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
first_line_matching(${page} "\n\\.TH [^\n]*" title)
if(NOT title STREQUAL "\n.TH GRADECHECK 1 \"${DATE}\" \"gradecheck ${VERSION}\" \"User Commands\"")
  message(FATAL_ERROR "the page's title line names another release than ${VERSION} of ${DATE}:"
                      "${title}")
endif()
first_line_matching(${doc}/changelog.gz "^[^\n]*" entry)
if(NOT entry STREQUAL "gradecheck (${VERSION}) unstable; urgency=medium")
  message(FATAL_ERROR "the changelog's latest entry is not version ${VERSION}: ${entry}")
endif()
