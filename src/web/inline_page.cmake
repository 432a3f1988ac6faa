# Writes the page: page.html with its style, its script and each module
# (base64) put in place. Run as a script:
#   cmake -DSOURCE_DIR=... -DPAGE=out.html -DBASE64=base64 -DVERSION=1.1
#         -DGRADECHECK_WASM=... -DCASE_VALUES_WASM=... -P inline_page.cmake
function(module_base64 file variable)
  execute_process(COMMAND "${BASE64}" -w 0 "${file}" OUTPUT_VARIABLE text
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot encode ${file}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

module_base64("${GRADECHECK_WASM}" GRADECHECK_WASM)
module_base64("${CASE_VALUES_WASM}" CASE_VALUES_WASM)
if(GRADESTUDY_WASM)
  module_base64("${GRADESTUDY_WASM}" GRADESTUDY_WASM)
endif()
file(READ "${SOURCE_DIR}/page.css" PAGE_CSS)
file(READ "${SOURCE_DIR}/wasi_shim.js" shim)
file(READ "${SOURCE_DIR}/page.js" script)
set(PAGE_JS "${shim}\n${script}")
set(GRADECHECK_VERSION "${VERSION}")
configure_file("${SOURCE_DIR}/page.html" "${PAGE}" @ONLY)
