# Runs lintian on the Debian package that check_package.cmake made, as
# Debian's archive would, with the informational and pedantic tags shown;
# any error or warning fails. The package's own overrides (each with its
# reason) are honoured; they are not shown, since lintian then counts the
# tags they override against the package. Without lintian there is nothing
# to check with.
#
#   cmake -DOUTPUT=<folder of the .deb> -P check_lintian.cmake

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed: the package is not checked")
  return()
endif()
file(GLOB package "${OUTPUT}/*.deb")
list(LENGTH package packages)
if(NOT packages EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUTPUT}, found ${packages}: ${package}")
endif()
execute_process(COMMAND "${LINTIAN}" --no-cfg --fail-on error,warning --display-info --pedantic
                        "${package}"
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
message("${tags}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian ${package} (status ${status}):\n${tags}${errors}")
endif()
