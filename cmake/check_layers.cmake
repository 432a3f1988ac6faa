# Fails when a source file includes a header of a layer it may not use, so
# the dependencies keep pointing one way. Run as a script:
#   cmake -DSOURCE_ROOT=<src folder> [-DSTAMP=<file>] -P check_layers.cmake
# The table: for each folder, the include prefixes its files may name. A
# folder's own headers are always allowed.
set(allowed_process "")
set(allowed_model "")
set(allowed_input "process/")
set(allowed_report "process/")
set(allowed_run "input/;report/;model/;process/")
# The companion program stands on the model alone, with the number
# conversion and the report's field where it wants their exact rules, and
# the build's generated release header (version.h, which includes nothing).
set(allowed_study "model/;input/number.h;report/format_fixed.h;version.h")
# The page stands on both programs: the run, gradestudy, and the reader
# of input.txt for the values its charts are drawn for.
set(allowed_web "run/;study/;model/;input/;report/;process/;version.h")

if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_ROOT not given")
endif()
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*")
set(violations "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_ROOT}/${folder}")
    continue()
  endif()
  if(NOT DEFINED allowed_${folder})
    string(APPEND violations "\n  ${folder}/: a folder the layer table does not know")
    continue()
  endif()
  set(allowed ${allowed_${folder}} "${folder}/")
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}"
       "${SOURCE_ROOT}/${folder}/*.h" "${SOURCE_ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      set(ok FALSE)
      foreach(prefix IN LISTS allowed)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND violations "\n  ${source} includes \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "includes against the layers:${violations}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
