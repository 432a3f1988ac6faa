# Installs the build into a fresh prefix, then checks that the prefix holds
# the program, the compressed manual page, every example, the copyright file
# and the changelog, and nothing only the Debian package needs; that the
# installed program reproduces each installed example, and that man (or,
# without it, groff) shows the installed page.
#
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DSOURCE_DIR=<source>
#         -DSCRATCH=<folder> [-DSTUDY=ON] -P check_install.cmake
# With STUDY on, gradestudy and its page must be there too.

include("${CMAKE_CURRENT_LIST_DIR}/check_example.cmake")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${log}")
endif()

set(program "${PREFIX}/bin/gradecheck")
set(page "${PREFIX}/share/man/man1/gradecheck.1.gz")
set(doc "${PREFIX}/share/doc/gradecheck")
set(examples "${doc}/examples")
set(expected_paths "${program}" "${page}" "${examples}" "${doc}/copyright" "${doc}/changelog.gz")
if(STUDY)
  list(APPEND expected_paths "${PREFIX}/bin/gradestudy" "${PREFIX}/share/man/man1/gradestudy.1.gz")
endif()
foreach(path IN LISTS expected_paths)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/share/lintian")
  message(FATAL_ERROR "a plain install holds the package's lintian overrides")
endif()

file(GLOB_RECURSE installed RELATIVE "${examples}" "${examples}/*")
file(GLOB_RECURSE expected RELATIVE "${SOURCE_DIR}/examples" "${SOURCE_DIR}/examples/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed examples: ${installed}\nexpected: ${expected}")
endif()
file(GLOB folders LIST_DIRECTORIES true "${examples}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    get_filename_component(name "${folder}" NAME)
    check_example("${program}" "${folder}" "${SCRATCH}/${name}")
  endif()
endforeach()

# As a person would read it; man-db drops the formatting into a pipe.
set(ENV{LC_ALL} C)
set(ENV{MANWIDTH} 80)
find_program(MAN man)
find_program(GROFF groff)
if(MAN)
  set(show "${MAN}" -l -P cat "${page}")
elseif(GROFF)
  find_program(GZIP gzip REQUIRED)
  set(show "${GZIP}" -dc "${page}" COMMAND "${GROFF}" -man -Tascii)
else()
  message("neither man nor groff is installed: the page is not shown")
  return()
endif()
execute_process(COMMAND ${show} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${show} (status ${status}):\n${errors}")
endif()
foreach(heading IN ITEMS NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" DIAGNOSTICS EXAMPLES)
  string(FIND "${text}" "\n${heading}\n" found)
  if(found LESS 0)
    message(FATAL_ERROR "the shown page has no ${heading} section:\n${text}")
  endif()
endforeach()
