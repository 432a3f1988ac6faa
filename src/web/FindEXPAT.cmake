# expat for the page's build: Debian has no WebAssembly build of the
# library, and the page reads XML through the browser's DOMParser instead
# (dom_xml.cpp in place of the profile library's expat_xml.cpp), so the
# target stands for nothing.
if(NOT TARGET EXPAT::EXPAT)
  add_library(EXPAT::EXPAT INTERFACE IMPORTED)
endif()
set(EXPAT_FOUND TRUE)
