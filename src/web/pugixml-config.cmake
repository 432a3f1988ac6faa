# pugixml for the page's build: Debian has no WebAssembly build of the
# library, so gradestudy's profile library gets its header alone here, and
# src/web takes the LandXML reader, the one file that uses it, out again.
if(NOT TARGET pugixml::pugixml)
  add_library(pugixml::pugixml INTERFACE IMPORTED)
endif()
set(pugixml_FOUND TRUE)
