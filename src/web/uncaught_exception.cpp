// Throwing in gradestudy's module. WebAssembly as Debian builds it has no
// exception handling: a throw cannot unwind, and no catch is ever reached.
// So a throw ends the module there and then, as gradestudy's main ends the
// process for a failure that reaches it: "gradestudy: <what>" on standard
// error and the failure's exit status. The page runs every command in a
// fresh instance, so nothing is left half done behind it.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <typeinfo>

#include "study/common/study_error.h"

namespace {

void write_all(const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

extern "C" void* __cxa_allocate_exception(std::size_t size) noexcept {
  return std::malloc(size);  // never freed: the module ends at the throw
}

extern "C" [[noreturn]] void __cxa_throw(void* thrown, std::type_info* type, void (*)(void*)) {
  std::cout.flush();
  std::string line = "gradestudy: ";
  int status = exit_failure;
  const StudyError* error = nullptr;
  if (*type == typeid(StudyError)) error = static_cast<const StudyError*>(thrown);
  if (error) {
    line += error->what();
    status = error->exit_status();
  } else {
    line += "failed: ";
    line += type->name();
  }
  line += '\n';
  write_all(line);
  std::_Exit(status);
}
