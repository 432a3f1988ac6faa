# Formats the manual page with every groff warning enabled; any warning, not
# only an error, fails. Without groff there is nothing to check with.
#
#   cmake -DPAGE=<page> -P check_man_page.cmake

find_program(GROFF groff)
if(NOT GROFF)
  message("groff is not installed: the manual page is not checked")
  return()
endif()
execute_process(COMMAND "${GROFF}" -man -ww -z "${PAGE}"
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -man -ww -z ${PAGE} (status ${status}):\n${warnings}")
endif()
