# The documents a Debian package must carry, made from the ones the tree
# keeps, so that each is written once:
#   gradecheck_debian_copyright(<out>)   LICENSE in Debian's machine-readable
#                                        copyright format
#   gradecheck_debian_changelog(<out> <maintainer>)   the released sections
#                                        of CHANGELOG.md as a Debian changelog
# Both are made at configure time; a change to LICENSE or CHANGELOG.md makes
# CMake configure again.

set(gradecheck_license "${CMAKE_CURRENT_LIST_DIR}/../LICENSE")
set(gradecheck_changelog "${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${gradecheck_license}" "${gradecheck_changelog}")

# The lines of a text file as a list. A semicolon would split a line and a
# bracket could hide the semicolons between lines, so they are read as
# placeholders (<semicolon>, <open>, <close>), which _gradecheck_write turns
# back.
function(_gradecheck_lines path out)
  file(READ "${path}" text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_gradecheck_write path)
  string(REPLACE ";" "\n" text "${ARGN}")
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  file(WRITE "${path}" "${text}\n")
endfunction()

# The MIT licence is the one Debian calls Expat. The copyright line of LICENSE
# becomes the Copyright field, the text after it the licence's own text.
function(gradecheck_debian_copyright out)
  _gradecheck_lines("${gradecheck_license}" lines)
  set(holder "")
  set(text "")
  foreach(line IN LISTS lines)
    if(holder STREQUAL "")
      if(line MATCHES "^Copyright \\(c\\) (.+)$")
        set(holder "${CMAKE_MATCH_1}")
      endif()
    elseif(line STREQUAL "")
      list(APPEND text " .")
    else()
      list(APPEND text " ${line}")
    endif()
  endforeach()
  if(holder STREQUAL "")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <year> <holder>\"")
  endif()
  list(POP_FRONT text) # the blank line after the copyright line
  _gradecheck_write("${out}"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    "Upstream-Name: ${PROJECT_NAME}" ""
    "Files: *" "Copyright: ${holder}" "License: Expat" "${text}")
endfunction()

# RFC 5322 date of a YYYY-MM-DD day, at <hour> UTC. The day of the week by
# Sakamoto's method: lintian checks it against the date.
function(_gradecheck_debian_date day hour out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" parts "${day}")
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR date "${CMAKE_MATCH_3}")
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${date}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  if(date LESS 10)
    set(date "0${date}")
  endif()
  if(hour LESS 10)
    set(hour "0${hour}")
  endif()
  set(${out} "${weekday_name}, ${date} ${month_name} ${year} ${hour}:00:00 +0000" PARENT_SCOPE)
endfunction()

# One change as the lines of a Debian entry: "  * Added: ...", filled to 78
# columns, continued four blanks in.
function(_gradecheck_debian_item item out)
  string(REPLACE "`" "" item "${item}")
  string(REGEX REPLACE " +" ";" words "${item}")
  set(lines "")
  set(line "  *")
  foreach(word IN LISTS words)
    string(REGEX REPLACE "<[a-z]+>" "-" shown "${line} ${word}")
    string(LENGTH "${shown}" length)
    if(length GREATER 78 AND NOT line STREQUAL "  *" AND NOT line STREQUAL "   ")
      list(APPEND lines "${line}")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  list(APPEND lines "${line}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# CHANGELOG.md reads: "## [X.Y] - YYYY-MM-DD" per release, "### Added" and
# the like per kind of change, "- " per change with its continuation lines
# indented. Unreleased changes and HTML comments stay out of the package.
# CHANGELOG.md gives days, Debian times: a release is dated noon, and one on
# the same day as the release above it an hour before that one, so that each
# entry is older than the one above it.
function(gradecheck_debian_changelog out maintainer)
  _gradecheck_lines("${gradecheck_changelog}" lines)
  list(APPEND lines "## <open>end<close>")
  set(entries "")
  set(version "")
  set(items "")
  set(item "")
  set(newer_day "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## <open>" OR line MATCHES "^### (.+)$" OR line MATCHES "^- ")
      if(NOT item STREQUAL "")
        _gradecheck_debian_item("${item}" item_lines)
        list(APPEND items "${item_lines}")
        set(item "")
      endif()
    endif()
    if(line MATCHES "^## <open>")
      if(NOT version STREQUAL "")
        if(day STREQUAL newer_day AND hour GREATER 0)
          math(EXPR hour "${hour} - 1")
        else()
          set(hour 12)
        endif()
        set(newer_day "${day}")
        _gradecheck_debian_date("${day}" ${hour} when)
        list(APPEND entries "${PROJECT_NAME} (${version}) unstable<semicolon> urgency=medium"
             "" "${items}" "" " -- ${maintainer}  ${when}" "")
      endif()
      set(version "")
      set(items "")
      if(line MATCHES "^## <open>([0-9.]+)<close> - ([0-9-]+)$")
        set(version "${CMAKE_MATCH_1}")
        set(day "${CMAKE_MATCH_2}")
      endif()
    elseif(version STREQUAL "")
      # before the first release, or unreleased
    elseif(line MATCHES "^### (.+)$")
      set(kind "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^- (.+)$")
      set(item "${kind}: ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +([^ ].*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(entries STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no released section \"## [X.Y] - YYYY-MM-DD\"")
  endif()
  list(POP_BACK entries) # the blank line after the last entry
  _gradecheck_write("${out}" "${entries}")
endfunction()
