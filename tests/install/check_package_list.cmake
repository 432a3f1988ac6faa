# The packages README.md names, between its "packages" comments, are those
# tools/setup.sh installs, in the same order: a newcomer who installs the
# README's list by hand gets what the test command would install.
#
#   cmake -DSOURCE_DIR=<source> -P check_package_list.cmake

find_program(BASH bash REQUIRED)
execute_process(COMMAND "${BASH}" "${SOURCE_DIR}/tools/setup.sh" --list
                OUTPUT_VARIABLE installed OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(installed UNIX_COMMAND "${installed}")

file(READ "${SOURCE_DIR}/README.md" readme)
if(NOT readme MATCHES "<!-- packages: tools/setup.sh -->(.*)<!-- end of packages -->")
  message(FATAL_ERROR "README.md has no list between <!-- packages: tools/setup.sh --> "
                      "and <!-- end of packages -->")
endif()
string(REGEX MATCHALL "`[^`]+`" quoted "${CMAKE_MATCH_1}")
set(listed "")
foreach(words IN LISTS quoted)
  string(REPLACE "`" "" words "${words}")
  separate_arguments(words UNIX_COMMAND "${words}")
  list(APPEND listed ${words})
endforeach()
if(NOT listed STREQUAL installed)
  string(REPLACE ";" " " listed "${listed}")
  string(REPLACE ";" " " installed "${installed}")
  message(FATAL_ERROR "README.md lists:  ${listed}\ntools/setup.sh installs: ${installed}")
endif()
