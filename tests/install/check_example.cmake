# Runs gradecheck on a copy of one example folder's input.txt and compares
# what the run leaves with what the folder keeps: result.txt byte for byte,
# the exit status (the folder's exit-status, else 0) and standard error (its
# diagnostic.txt, else nothing). Standard error is compared above the
# traceback, whose addresses differ from build to build, and with the
# folder's full path written as $PWD.
#
#   cmake -DGRADECHECK=<program> -DEXAMPLE=<folder> -DSCRATCH=<folder>
#         -P check_example.cmake
# or, included, check_example(<program> <folder> <scratch folder>).

function(read_bytes path out)
  file(READ "${path}" bytes HEX)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

function(check_example program example scratch)
  get_filename_component(name "${example}" NAME)
  file(REMOVE_RECURSE "${scratch}")
  file(MAKE_DIRECTORY "${scratch}")
  # Only the case: a result.txt copied in would survive a run that writes none.
  file(COPY_FILE "${example}/input.txt" "${scratch}/input.txt")
  execute_process(COMMAND "${program}" WORKING_DIRECTORY "${scratch}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)

  set(expected_status 0)
  if(EXISTS "${example}/exit-status")
    file(STRINGS "${example}/exit-status" expected_status LIMIT_COUNT 1)
  endif()
  if(NOT status STREQUAL expected_status)
    message("${name}: standard error of the run:\n${errors}")
    message(SEND_ERROR "${name}: exit status ${status}, expected ${expected_status}")
  endif()
  if(NOT output STREQUAL "")
    message(SEND_ERROR "${name}: standard output is not empty:\n${output}")
  endif()

  read_bytes("${scratch}/result.txt" result)
  read_bytes("${example}/result.txt" expected_result)
  if(NOT result STREQUAL expected_result)
    file(READ "${scratch}/result.txt" shown)
    message("${name}: the run's result.txt:\n${shown}")
    message(SEND_ERROR "${name}: ${scratch}/result.txt differs from ${example}/result.txt")
  endif()

  set(expected_errors "")
  if(EXISTS "${example}/diagnostic.txt")
    file(READ "${example}/diagnostic.txt" expected_errors)
  endif()
  string(FIND "${errors}" "\nImage " traceback)
  if(traceback GREATER_EQUAL 0)
    math(EXPR kept "${traceback} + 1")
    string(SUBSTRING "${errors}" 0 ${kept} errors)
  endif()
  file(REAL_PATH "${scratch}" scratch_path)
  string(REPLACE "${scratch_path}" [[$PWD]] errors "${errors}")
  if(NOT errors STREQUAL expected_errors)
    message("${name}: standard error above the traceback:\n${errors}"
            "expected:\n${expected_errors}")
    message(SEND_ERROR "${name}: standard error differs from ${example}/diagnostic.txt")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  check_example("${GRADECHECK}" "${EXAMPLE}" "${SCRATCH}")
endif()
