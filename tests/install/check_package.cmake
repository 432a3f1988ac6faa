# Makes the Debian package of the build in a folder of its own and checks
# that it holds the program, the manual page and the examples under /usr,
# and names its maintainer and section. Without dpkg-deb there is no package
# to make.
#
#   cmake -DBUILD_DIR=<build> -DOUTPUT=<folder> -P check_package.cmake

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("dpkg-deb is not installed: no Debian package is made")
  return()
endif()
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
foreach(path IN ITEMS usr/bin/gradecheck usr/share/man/man1/gradecheck.1 usr/bin/gradestudy usr/share/man/man1/gradestudy.1
                      usr/share/doc/gradecheck/examples/not-level/input.txt
                      usr/share/doc/gradecheck/examples/not-level/result.txt)
  string(FIND "${contents}" " ./${path}\n" found)
  if(found LESS 0)
    message(FATAL_ERROR "the package lacks /${path}:\n${contents}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --field "${package}" Maintainer Section
                OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
if(NOT fields MATCHES "Maintainer: [^\n]+ <[^\n]+@[^\n]+>\nSection: science\n")
  message(FATAL_ERROR "the package's fields:\n${fields}")
endif()
