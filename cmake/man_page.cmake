# Manual pages as installed: doc/<name>.1 with the release filled in, then
# compressed as Debian wants manual pages. The source page keeps
# placeholders in its .TH line, so it reads as written:
#   .TH NAME 1 "@GRADECHECK_DATE@" "name @PROJECT_VERSION@" "User Commands"
#
#   gradecheck_man_page(<name>)   doc/<name>.1 -> <build>/man/<name>.1(.gz),
#                                 the .gz installed in man1
#   gradecheck_compressed(<file> <target>)   <file>.gz, made by <target>
include_guard(GLOBAL)
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

# gzip -9n: the strongest compression, and neither the name nor the time of
# the file inside, so the same page gives the same bytes on every build.
function(gradecheck_compressed file target)
  add_custom_command(OUTPUT "${file}.gz"
                     COMMAND "${GZIP}" -9n --keep --force "${file}"
                     DEPENDS "${file}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${file}.gz")
endfunction()

function(gradecheck_man_page name)
  set(page "${PROJECT_BINARY_DIR}/man/${name}.1")
  configure_file("${PROJECT_SOURCE_DIR}/doc/${name}.1" "${page}" @ONLY)
  gradecheck_compressed("${page}" man_page_${name})
  install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
