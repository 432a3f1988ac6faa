# The release this tree makes. Its version is the project version (the
# project() call in CMakeLists.txt, the one place it is written); its date is
# the one CHANGELOG.md gives that version, so a build on any day stamps the
# same date on the manual pages and the Debian changelog. A version without
# its changelog entry stops the configuration: every release says what it
# changed.
#
# Sets GRADECHECK_DATE (YYYY-MM-DD), and defines gradecheck_version, an
# interface library whose users may include "version.h":
#   GRADECHECK_VERSION       "1.1"
#   GRADECHECK_RELEASE_DATE  "YYYY-MM-DD"

set(GRADECHECK_CHANGELOG "${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${GRADECHECK_CHANGELOG}")
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
file(STRINGS "${GRADECHECK_CHANGELOG}" release_heading
     REGEX "^## \\[${version_pattern}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT release_heading MATCHES "([0-9-]+)$")
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" "
                      "for the project version ${PROJECT_VERSION}")
endif()
set(GRADECHECK_DATE "${CMAKE_MATCH_1}")

configure_file("${CMAKE_CURRENT_LIST_DIR}/version.h.in"
               "${PROJECT_BINARY_DIR}/generated/version.h" @ONLY)
add_library(gradecheck_version INTERFACE)
target_include_directories(gradecheck_version INTERFACE "${PROJECT_BINARY_DIR}/generated")
