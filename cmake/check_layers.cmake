# Fails when a source file includes a header of a layer it may not use, so
# the dependencies keep pointing one way. Run as a script:
#   cmake -DSOURCE_ROOT=<src folder> [-DSTAMP=<file>] -P check_layers.cmake
# The table: for each folder, the include prefixes its files may name. A
# folder's own headers are always allowed. A folder with no row of its own
# but rows for its subfolders (study/) is only their parent: each subfolder
# is a layer, and the folder itself may hold no source.
set(allowed_process "")
set(allowed_model "")
set(allowed_input "process/")
set(allowed_report "process/")
set(allowed_run "input/;report/;model/;process/")
# The companion program stands on the model alone, with the number
# conversion and the report's field where it wants their exact rules, and
# the build's generated release header (version.h, which includes nothing).
# Inside it each folder names only the folders below it; the SVG writer
# knows nothing of gradestudy but the number text it writes coordinates
# with.
set(allowed_study/common "model/;input/number.h")
set(allowed_study/svg "study/common/number_text.h")
set(allowed_study/batch "model/;study/common/")
set(allowed_study/charts "model/;report/format_fixed.h;study/common/;study/svg/")
set(allowed_study/profile "model/;study/common/;study/svg/")
set(allowed_study/commands "study/common/;study/batch/;study/charts/;study/profile/;version.h")
# The ground of the page's run: the POSIX ground's headers, another platform.
set(allowed_process/wasi "process/")
# The page stands on both programs: the run, gradestudy, and the reader
# of input.txt for the values its charts are drawn for.
set(allowed_web "run/;study/;model/;input/;report/;process/;version.h")

if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_ROOT not given")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*")
set(violations "")
foreach(folder IN LISTS entries)
  if(NOT IS_DIRECTORY "${SOURCE_ROOT}/${folder}")
    continue()
  endif()
  file(GLOB sources RELATIVE "${SOURCE_ROOT}"
       "${SOURCE_ROOT}/${folder}/*.h" "${SOURCE_ROOT}/${folder}/*.cpp")
  if(NOT DEFINED allowed_${folder})
    # A parent of layers (its subfolders have rows) may hold no source;
    # any other folder the table does not know is refused.
    get_cmake_property(variables VARIABLES)
    list(FILTER variables INCLUDE REGEX "^allowed_${folder}/")
    if(NOT variables OR sources)
      string(APPEND violations "\n  ${folder}/: a folder the layer table does not know")
    endif()
    continue()
  endif()
  set(allowed ${allowed_${folder}} "${folder}/")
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
