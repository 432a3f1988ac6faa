// Whole runs against faults the operating system really produces: files that
// cannot be connected, a full device, a read-only result file, descriptors
// run out, long working directories. Each run's standard error is checked
// byte for byte, and the input file must come through every run unchanged.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "expected_endings.h"
#include "folder_of_length.h"
#include "gradecheck_run.h"
#include "sanitizer_build.h"

extern char** environ;

namespace {

const std::string valid_case = "TWO\r\n80 4 600\r\n";

struct Expected {
  int number;
  int unit;
  std::string path;                         // as the diagnostic names it
  std::optional<std::string> system_error;  // the system's text above it
  bool routine_names = true;                // false when the run has no descriptor left
                                            // to read its own debug information with
};

// The severe ending of `expected`, with a traceback whose routines are
// named as people write them.
void expect_severe(const RunOutcome& outcome, const Expected& expected) {
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exit_status, expected.number);
  std::vector<std::string> lines;
  if (expected.system_error) lines.push_back("gradecheck: " + *expected.system_error);
  lines.push_back(severe_line(expected.number, expected.unit, expected.path));
  expect_traceback_ending(outcome, lines);
  if (!expected.routine_names) return;

  std::vector<std::string> routines;
  const std::vector<std::string> seen = crlf_lines(outcome.standard_error);
  for (std::size_t at = lines.size() + 1; at < seen.size(); ++at)
    if (const std::optional<FrameLine> frame = parse_frame(seen[at]))
      routines.push_back(frame->routine);
  ASSERT_FALSE(routines.empty()) << outcome.standard_error;
  // Demangled and without parameter lists.
  EXPECT_EQ(routines.front(), "fail_run") << outcome.standard_error;
  EXPECT_NE(std::find(routines.begin(), routines.end(), "main"), routines.end())
      << outcome.standard_error;
  for (std::string routine : routines) {
    for (std::size_t at; (at = routine.find("(anonymous namespace)")) != std::string::npos;)
      routine.erase(at, 21);
    EXPECT_EQ(routine.find('('), std::string::npos) << "parameter list in " << routine;
    EXPECT_FALSE(routine.ends_with(" const")) << routine;
  }
}

// Whether the run left input.txt exactly as the test wrote it.
void expect_input_unchanged(const ScratchDir& dir, const std::string& bytes) {
  EXPECT_EQ(dir.read("input.txt"), bytes);
}

std::string hundred_line_report() {
  std::string report;
  for (int line = 1; line <= 100; ++line)
    report += "earlier report line " + std::to_string(line) + "\r\n";
  return report;
}

// Prepares the folder of one case; false when this machine cannot make the
// fault (a missing privilege), and the case is left out.
using Setup = std::function<bool(const ScratchDir&)>;

bool symlink_result(const ScratchDir& dir, const std::string& target) {
  return symlink(target.c_str(), dir.file("result.txt").c_str()) == 0;
}

bool device_result(const ScratchDir& dir, unsigned major_number, unsigned minor_number) {
  return mknod(dir.file("result.txt").c_str(), S_IFCHR | 0666,
               makedev(major_number, minor_number)) == 0;
}

struct ConnectionCase {
  const char* name;
  Setup setup;
  bool unprivileged;
  int number;
  int unit;
};

TEST(RunFaults, RefusedConnectionsEndWithTheirDiagnostic) {
  const ConnectionCase cases[] = {
      {"result.txt is a directory",
       [](const ScratchDir& dir) { return mkdir(dir.file("result.txt").c_str(), 0777) == 0; },
       false, 9, 6},
      {"result.txt points into a missing directory",
       [](const ScratchDir& dir) { return symlink_result(dir, "missing/dir/file"); }, false, 29, 6},
      {"result.txt points through a regular file",
       [](const ScratchDir& dir) { return symlink_result(dir, "input.txt/report"); }, false, 29, 6},
      {"result.txt points at itself",
       [](const ScratchDir& dir) { return symlink_result(dir, "result.txt"); }, false, 43, 6},
      {"result.txt points at a name too long for the file system",
       [](const ScratchDir& dir) { return symlink_result(dir, std::string(300, 'x')); }, false, 43,
       6},
      {"result.txt is a socket",
       [](const ScratchDir& dir) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = dir.file("result.txt");
         if (path.size() >= sizeof address.sun_path) return false;
         std::strcpy(address.sun_path, path.c_str());
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return bound;
       },
       false, 42, 6},
      // Major 240 is reserved for local use: no driver answers it.
      {"result.txt is a device without a driver",
       [](const ScratchDir& dir) { return device_result(dir, 240, 0); }, false, 42, 6},
      // A minor of the miscellaneous major that no driver registered.
      {"result.txt is a device of an unregistered kind",
       [](const ScratchDir& dir) { return device_result(dir, 10, 250); }, false, 42, 6},
      {"result.txt may be neither written nor read",
       [](const ScratchDir& dir) {
         dir.write("result.txt", "");
         return chmod(dir.file("result.txt").c_str(), 0) == 0;
       },
       true, 9, 6},
      {"no result.txt and a folder that may not be written",
       [](const ScratchDir& dir) { return chmod(dir.path().c_str(), 0555) == 0; }, true, 9, 6},
      {"input.txt is a directory",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.file("input.txt"));
         return mkdir(dir.file("input.txt").c_str(), 0777) == 0;
       },
       false, 9, 5},
      {"input.txt points into a missing directory",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.file("input.txt"));
         return symlink("missing/dir/file", dir.file("input.txt").c_str()) == 0;
       },
       false, 29, 5},
  };
  for (const ConnectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", valid_case);
    if (!c.setup(dir)) {
      std::printf("left out, cannot be set up here: %s (%s)\n", c.name, std::strerror(errno));
      continue;
    }
    const bool input_is_file = std::filesystem::is_regular_file(dir.file("input.txt"));
    RunOptions options;
    options.as_unprivileged_user = c.unprivileged;
    const RunOutcome outcome = run_gradecheck(dir.path(), options);
    const std::string name = c.unit == 5 ? "input.txt" : "result.txt";
    expect_severe(outcome, {c.number, c.unit, dir.file(name), std::nullopt});
    if (input_is_file) {
      expect_input_unchanged(dir, valid_case);
    }
    // The input file is connected first: when it fails, the result file is
    // never touched.
    if (c.unit == 5) {
      EXPECT_FALSE(dir.exists("result.txt"));
    }
  }
}

struct SameFileCase {
  const char* name;
  Setup setup;
  const char* kept;  // the name whose content must come through the run
};

// Linked to each other, the two names are one file: the report would
// overwrite the very input it is made from. Refused as a busy file, before
// anything is read or written.
TEST(RunFaults, InputAndResultThatAreOneFileAreRefused) {
  const SameFileCase cases[] = {
      {"result.txt a hard link to input.txt",
       [](const ScratchDir& dir) {
         return link(dir.file("input.txt").c_str(), dir.file("result.txt").c_str()) == 0;
       },
       "input.txt"},
      {"result.txt a symbolic link to input.txt",
       [](const ScratchDir& dir) { return symlink_result(dir, "input.txt"); }, "input.txt"},
      {"input.txt a symbolic link to result.txt",
       [](const ScratchDir& dir) {
         std::filesystem::rename(dir.file("input.txt"), dir.file("result.txt"));
         return symlink("result.txt", dir.file("input.txt").c_str()) == 0;
       },
       "result.txt"},
      {"result.txt a link to input.txt through a linked folder",
       [](const ScratchDir& dir) {
         return symlink(".", dir.file("here").c_str()) == 0 &&
                symlink_result(dir, "here/input.txt");
       },
       "input.txt"},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", valid_case);
    ASSERT_TRUE(c.setup(dir)) << std::strerror(errno);
    const RunOutcome outcome = run_gradecheck(dir.path());
    expect_severe(outcome, {30, 6, dir.file("result.txt"), std::strerror(EBUSY)});
    EXPECT_EQ(dir.read(c.kept), valid_case);
  }
}

// A dangling input.txt that names result.txt is created as result.txt,
// empty: the same file again, refused before the empty input is read.
TEST(RunFaults, InputCreatedThroughALinkToResultIsRefused) {
  ScratchDir dir;
  ASSERT_EQ(symlink("result.txt", dir.file("input.txt").c_str()), 0);
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_severe(outcome, {30, 6, dir.file("result.txt"), std::strerror(EBUSY)});
  EXPECT_EQ(dir.read("result.txt"), "");
}

struct SmallStackCase {
  const char* name;
  std::string input;
  int exit_status;
  std::vector<std::string> lines;  // standard error above the traceback
};

// The traceback reads the program's debug information, which takes more
// stack than a small RLIMIT_STACK leaves, the more so beside a large
// environment: the failing run must still end with its own status and its
// whole diagnostic.
TEST(RunFaults, FailuresUnderASmallStackEndWithTheirOwnStatusAndTraceback) {
  // The sanitizers' frames and dynamic loading need more stack than the
  // limit leaves, before the run's own work begins.
  if (address_sanitizer) GTEST_SKIP() << "the sanitized program needs a larger stack";
  const SmallStackCase cases[] = {
      {"syntax error", "TWO\n80;4;600\n", 59, {}},
      {"end of file", "TWO\n80 4\n", 24, {}},
      {"math failure",
       "MULTI\n80 -3000 600\n",
       3,
       {"", "run-time error M6203: MATH", "- exp: OVERFLOW error"}},
  };
  // The environment is padded to a size, so the stack left to the run does
  // not depend on the test runner's own: the run's own work fits beside
  // it, the debug information's reading did not.
  std::size_t inherited = 0;
  for (char** entry = environ; *entry != nullptr; ++entry) inherited += std::strlen(*entry) + 1;
  for (const SmallStackCase& c : cases) {
    for (std::size_t environment_bytes : {17000u, 18000u}) {
      SCOPED_TRACE(std::string(c.name) + " beside " + std::to_string(environment_bytes) +
                   " bytes of environment");
      ScratchDir dir;
      dir.write("input.txt", c.input);
      RunOptions options;
      options.stack_limit = 32 * 1024;
      const std::size_t padding = environment_bytes > inherited ? environment_bytes - inherited : 0;
      options.environment.push_back("PADDING=" + std::string(padding, 'p'));
      const RunOutcome outcome = run_gradecheck(dir.path(), options);
      EXPECT_EQ(outcome.signal, 0);
      EXPECT_EQ(outcome.exit_status, c.exit_status);
      std::vector<std::string> lines = c.lines;
      if (lines.empty()) lines.push_back(severe_line(c.exit_status, 5, dir.file("input.txt")));
      expect_traceback_ending(outcome, lines);
    }
  }
}

TEST(RunFaults, RunningProgramAsResultIsAnOpenFailureWithTheSystemsText) {
  ScratchDir dir;
  dir.write("input.txt", valid_case);
  // A copy of a program, running while the test connects to it: Linux
  // refuses to open it for writing.
  std::filesystem::copy_file("/bin/sleep", dir.file("busy"));
  chmod(dir.file("busy").c_str(), 0755);
  const pid_t busy = fork();
  ASSERT_GE(busy, 0);
  if (busy == 0) {
    const std::string program = dir.file("busy");
    execl(program.c_str(), program.c_str(), "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The copy is busy once the exec has replaced the child's image.
  const std::string exe = "/proc/" + std::to_string(busy) + "/exe";
  for (int tries = 0; tries < 10000 &&
                      std::filesystem::read_symlink(exe) != std::filesystem::path(dir.file("busy"));
       ++tries)
    usleep(1000);
  ASSERT_TRUE(symlink_result(dir, "busy"));

  const RunOutcome outcome = run_gradecheck(dir.path());
  kill(busy, SIGKILL);
  waitpid(busy, nullptr, 0);

  expect_severe(outcome, {30, 6, dir.file("result.txt"), "Text file busy"});
  expect_input_unchanged(dir, valid_case);
}

TEST(RunFaults, NoDescriptorLeftForAFile) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer runtime probes memory through a pipe of its own; with no
  // descriptors left it misreports the program's first virtual call.
  GTEST_SKIP() << "needs descriptors the sanitizer runtime takes";
#endif
  // Beyond the three streams, room for no file, or for the input file only.
  // Without a descriptor the traceback cannot read the program either.
  struct Case {
    long open_files_limit;
    int unit;
    const char* name;
  };
  for (const Case& c : {Case{3, 5, "input.txt"}, Case{4, 6, "result.txt"}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", valid_case);
    RunOptions options;
    options.open_files_limit = c.open_files_limit;
    const RunOutcome outcome = run_gradecheck(dir.path(), options);
    expect_severe(outcome, {30, c.unit, dir.file(c.name), std::nullopt,
                            /*routine_names=*/false});
    expect_input_unchanged(dir, valid_case);
    EXPECT_FALSE(dir.exists("result.txt"));
  }
}

TEST(RunFaults, FailedReadLeavesAnEarlierReportUntouched) {
  ScratchDir dir;
  dir.write("result.txt", hundred_line_report());
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_severe(outcome, {24, 5, dir.file("input.txt"), std::nullopt});
  // The missing input file was created empty.
  ASSERT_TRUE(std::filesystem::is_regular_file(dir.file("input.txt")));
  expect_input_unchanged(dir, "");
  EXPECT_EQ(dir.read("result.txt"), hundred_line_report());
}

// A result.txt that is a link to nothing yet is no file the run may create
// as new: the report goes where the link points, as any open would put it.
TEST(RunFaults, DanglingLinkAsResultGetsTheReportAtItsTarget) {
  ScratchDir dir;
  dir.write("input.txt", valid_case);
  ASSERT_TRUE(symlink_result(dir, "report-target.txt"));
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.standard_error, "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("result.txt")));
  ASSERT_TRUE(dir.exists("report-target.txt"));
  EXPECT_EQ(dir.read("report-target.txt").rfind("ENTRY SPEED=   80.0km/h\r\n", 0), 0u);
  EXPECT_EQ(dir.read("report-target.txt").size(), 222u);
}

TEST(RunFaults, TracebackNamesMemberFunctionsWithoutTheirParameters) {
  ScratchDir dir;
  const std::string bad_case = "TWO\n80 4 6x\n";  // reached through member functions
  dir.write("input.txt", bad_case);
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_severe(outcome, {59, 5, dir.file("input.txt"), std::nullopt});
  EXPECT_NE(outcome.standard_error.find(" ListRead::"), std::string::npos);
  expect_input_unchanged(dir, bad_case);
}

TEST(RunFaults, FullDeviceRefusesTheFirstLine) {
  ScratchDir dir;
  dir.write("input.txt", valid_case);
  ASSERT_TRUE(symlink_result(dir, "/dev/full"));
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_severe(outcome, {38, 6, dir.file("result.txt"), "No space left on device"});
  expect_input_unchanged(dir, valid_case);
}

// Sets or clears the immutable attribute, which even root cannot write past.
bool set_immutable(const std::string& path, bool immutable) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

TEST(RunFaults, ReadOnlyResultFileIsRefusedAtTheFirstLineAndKept) {
  // Refused for writing by its mode (EACCES) or as immutable (EPERM); both
  // are connected for reading only, and the case is read first.
  for (const bool immutable : {false, true}) {
    SCOPED_TRACE(immutable ? "immutable" : "mode 0444");
    ScratchDir dir;
    dir.write("input.txt", valid_case);
    dir.write("result.txt", hundred_line_report());
    const std::string result = dir.file("result.txt");
    RunOptions options;
    if (immutable) {
      if (!set_immutable(result, true)) {
        std::printf("left out, no immutable files here: %s\n", std::strerror(errno));
        continue;
      }
    } else {
      ASSERT_EQ(chmod(result.c_str(), 0444), 0);
      options.as_unprivileged_user = true;  // root may write past a mode
    }
    const RunOutcome outcome = run_gradecheck(dir.path(), options);
    if (immutable) set_immutable(result, false);  // or it cannot be removed
    expect_severe(outcome, {47, 6, result, std::nullopt});
    EXPECT_EQ(dir.read("result.txt"), hundred_line_report());
    expect_input_unchanged(dir, valid_case);
  }
}

struct LongFolderCase {
  std::size_t folder_length;
  bool result_is_directory;  // else the input file is missing
  bool full_path_shown;
};

TEST(RunFaults, PathsLongerThan256CharactersAreShownAsThePlainName) {
  // The folder, a slash and the name: 256 characters are still shown.
  const LongFolderCase cases[] = {
      {246, false, true}, {247, false, false}, {300, false, false},
      {245, true, true},  {246, true, false},
  };
  for (const LongFolderCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.folder_length) + (c.result_is_directory ? " result" : " input"));
    ScratchDir dir;
    const std::string folder = make_folder_of_length(dir.path(), c.folder_length);
    ASSERT_EQ(folder.size(), c.folder_length);
    if (c.result_is_directory) {
      ASSERT_EQ(mkdir((folder + "/result.txt").c_str(), 0777), 0);
      std::ofstream(folder + "/input.txt", std::ios::binary) << valid_case;
    }
    const std::string name = c.result_is_directory ? "result.txt" : "input.txt";
    const RunOutcome outcome = run_gradecheck(folder);
    if (c.result_is_directory)
      expect_severe(outcome, {9, 6, c.full_path_shown ? folder + "/" + name : name, std::nullopt});
    else
      expect_severe(outcome, {24, 5, c.full_path_shown ? folder + "/" + name : name, std::nullopt});
    // The plain name was opened in the working directory all the same.
    std::ifstream input(folder + "/input.txt", std::ios::binary);
    ASSERT_TRUE(input);
    const std::string bytes{std::istreambuf_iterator<char>(input), {}};
    EXPECT_EQ(bytes, c.result_is_directory ? valid_case : "");
  }
}

}  // namespace
