// Walks the stack with the compiler's libbacktrace, which reads the
// program's own DWARF line tables, and demangles routine names.
#include "process/traceback.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Frame {
  std::uintptr_t pc = 0;
  std::string routine;
  int line = 0;
  std::string source;
};

struct Walk {
  backtrace_state* state = nullptr;
  std::vector<std::uintptr_t> pcs;
  std::vector<Frame> frames;
  std::uintptr_t current_pc = 0;
  std::string symbol;
};

void ignore_error(void*, const char*, int) {}

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The demangled name without its parameter list, which would swamp the line.
std::string routine_name(const char* mangled) {
  if (mangled == nullptr || *mangled == '\0') return "Unknown";
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  // Qualifiers of a member function follow its parameter list.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view qualifier : {" const", " volatile", " &&", " &"}) {
      if (name.ends_with(qualifier)) {
        name.resize(name.size() - qualifier.size());
        trimmed = true;
      }
    }
  }
  if (!name.empty() && name.back() == ')') {
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        if (i > 0) name.resize(i);
        break;
      }
    }
  }
  return name;
}

// The walk starts on the listing's own stack, a few frames away from the
// listing's caller: enough are collected to reach it and list 20 from it.
constexpr std::size_t max_walked_frames = max_traceback_frames + 24;

int collect_pc(void* data, std::uintptr_t pc) {
  auto* walk = static_cast<Walk*>(data);
  if (pc == static_cast<std::uintptr_t>(-1)) return 1;  // past the outermost frame
  walk->pcs.push_back(pc);
  return walk->pcs.size() >= max_walked_frames ? 1 : 0;
}

int add_line_info(void* data, std::uintptr_t pc, const char* filename, int lineno,
                  const char* function) {
  auto* walk = static_cast<Walk*>(data);
  if (function == nullptr && filename == nullptr) return 0;
  if (walk->frames.size() >= max_traceback_frames) return 1;
  Frame frame;
  frame.pc = pc;
  frame.routine = routine_name(function);
  frame.line = lineno;
  frame.source = filename ? std::string(base_name(filename)) : "Unknown";
  walk->frames.push_back(std::move(frame));
  return 0;
}

void take_symbol(void* data, std::uintptr_t, const char* symname, std::uintptr_t, std::uintptr_t) {
  static_cast<Walk*>(data)->symbol = symname ? symname : "";
}

std::string image_of(std::uintptr_t pc) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) == 0 || info.dli_fname == nullptr ||
      *info.dli_fname == '\0')
    return program_invocation_short_name;
  return std::string(base_name(info.dli_fname));
}

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size() + 1), ' ');
  return text;
}

std::string frame_line(const Frame& frame) {
  char pc[32];
  std::snprintf(pc, sizeof pc, "%016" PRIxPTR, frame.pc);
  std::string line = padded(image_of(frame.pc), 18);
  line += padded(pc, 18);
  line += padded(frame.routine, 24);
  line += padded(frame.line > 0 ? std::to_string(frame.line) : "Unknown", 10);
  line += frame.source;
  line += "\r\n";
  return line;
}

}  // namespace

// libbacktrace walks the loaded modules through this name (renamed in its
// archive at build time) to read each one's debug information. Only the
// program itself is passed on: a shared library's debug information may be
// large and compressed, and its frames are named from dladdr instead.
extern "C" int traceback_dl_iterate_phdr(int (*callback)(dl_phdr_info*, std::size_t, void*),
                                         void* data) {
  struct Filter {
    int (*callback)(dl_phdr_info*, std::size_t, void*);
    void* data;
  } filter{callback, data};
  return dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t size, void* passed) {
        const auto* own = static_cast<const Filter*>(passed);
        const bool program = info->dlpi_name == nullptr || *info->dlpi_name == '\0';
        return program ? own->callback(info, size, own->data) : 0;
      },
      &filter);
}

namespace {

// The listing of the calls above `caller`, the return address into the
// listing's caller; empty when the walk does not get there.
std::string listing_above(std::uintptr_t caller) {
  Walk walk;
  walk.state = backtrace_create_state(nullptr, 0, ignore_error, nullptr);
  if (walk.state == nullptr) return {};
  backtrace_simple(walk.state, 0, collect_pc, ignore_error, &walk);
  // The walk gives each return address less one, inside its call.
  const auto first = std::find_if(walk.pcs.begin(), walk.pcs.end(), [caller](std::uintptr_t pc) {
    return pc == caller - 1 || pc == caller;
  });
  if (first == walk.pcs.end()) return {};
  walk.pcs.erase(walk.pcs.begin(), first);
  for (std::uintptr_t pc : walk.pcs) {
    if (walk.frames.size() >= max_traceback_frames) break;
    const std::size_t before = walk.frames.size();
    backtrace_pcinfo(walk.state, pc, add_line_info, ignore_error, &walk);
    if (walk.frames.size() != before) continue;
    walk.symbol.clear();
    backtrace_syminfo(walk.state, pc, take_symbol, ignore_error, &walk);
    Dl_info info{};
    if (walk.symbol.empty() && dladdr(reinterpret_cast<void*>(pc), &info) &&
        info.dli_sname != nullptr)
      walk.symbol = info.dli_sname;
    walk.frames.push_back({pc, routine_name(walk.symbol.c_str()), 0, "Unknown"});
  }
  std::string listing = padded("Image", 18) + padded("PC", 18) + padded("Routine", 24) +
                        padded("Line", 10) + "Source\r\n";
  for (const Frame& frame : walk.frames) listing += frame_line(frame);
  return listing;
}

// Reading the debug information takes more stack than a failing run may
// have left (a small RLIMIT_STACK, a large environment): the listing is made
// in a handler on a stack of the program's own, and the walk goes on from
// the handler's signal frame into the calls of the run. The signal is one
// the run has no use for, raised and handled right here.
constexpr int listing_signal = SIGURG;
alignas(64) char listing_stack[512 * 1024];

struct ListingRequest {
  std::uintptr_t caller = 0;
  std::string* listing = nullptr;
};
ListingRequest request;

void make_listing(int) { *request.listing = listing_above(request.caller); }

}  // namespace

__attribute__((noinline)) std::string traceback_listing() {
  std::string listing;
  request = {reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)), &listing};
  const stack_t own{listing_stack, 0, sizeof listing_stack};
  stack_t stack_before{};
  if (sigaltstack(&own, &stack_before) != 0) return {};
  struct sigaction on_own_stack {};
  on_own_stack.sa_handler = make_listing;
  on_own_stack.sa_flags = SA_ONSTACK;
  sigfillset(&on_own_stack.sa_mask);
  struct sigaction action_before {};
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, listing_signal);
  sigset_t mask_before;
  if (sigaction(listing_signal, &on_own_stack, &action_before) == 0) {
    pthread_sigmask(SIG_UNBLOCK, &only, &mask_before);
    raise(listing_signal);
    pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
    sigaction(listing_signal, &action_before, nullptr);
  }
  sigaltstack(&stack_before, nullptr);
  return listing;
}
