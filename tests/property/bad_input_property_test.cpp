// The real program over a few thousand generated input files: random bytes,
// mutated valid cases, huge and tiny numbers, very long lines and values,
// and valid cases of every kind. Whatever the input holds, the run ends in
// one of its endings, with that ending's diagnostic and status, leaves the
// input as it was and the report as whole lines in one of the report orders
// (or, when the case could not be read, the earlier report untouched).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "expected_endings.h"
#include "gradecheck_run.h"
#include "report_shape.h"

// Spawns the built program on generated inputs from a pool of threads and judges each run from
// outside, by its exit status, its logs and its files. A case index alone seeds `Draw`, so
// `generated_input` gives the same bytes whichever worker takes the index. The worker writes those
// bytes and an earlier report into its own scratch directory, `run_in` fills an `Outcome`, and
// `broken_promise` turns that into an empty string or a complaint. Workers share just the index
// counter and, under one lock, the tallies; the test asserts on these after joining them.
extern char** environ;

namespace {

// Only the raw output of the engine is fixed by the standard, so every
// choice below is made from it directly: the same seed gives the same files
// with any standard library.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}
  // `bound` must not be zero, since it is the divisor. The remainder favours low values very
  // slightly, which does not matter for choosing test data.
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(engine_() % bound); }
  // With `percent` at 25 the draws 0 to 24 out of 0 to 99 say yes; 0 never does and 100 always
  // does.
  bool chance(std::size_t percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    // The result refers into `items`, which must not be empty. Callers that pass a temporary
    // vector have to use or copy the item within the same expression.
    return items[below(items.size())];
  }

 private:
  std::mt19937_64 engine_;
};

// Starting points for `mutated_case`. The worker threads read this and `tokens` without a lock,
// which holds only while both stay constant.
const std::vector<std::string> valid_cases = {
    "TWO\r\n80 4 600\r\n",
    "TWO\n100 1 500\n",
    "MULTI\n100 3 800\n",
    "FREEWAY\n110 5 400\n",
    "FREEWAY\n120,0,1000",
    "TWO\n80 2 600\n",
    "TWO\n150 4 600\n",
    "TWO\n60.56 4 600\n",
    "two\n80 4 600\n",
    "'TW\nO'\n80\t4\t600\n",
    "\"MULTI\"\n80,,600\n",
    "TWO\n3*80\n",
    "FREEWAY\n2*,600\n",
    "TWO\n80 4 / 600\n",
    "TWO\n8E1 4.0 6.0D2\n",
    "TWO\n80. .4E1 6+2\n",
    "TWO\n80 t 600\n",
    "TWO\n(80, 1) 4 600\n",
    "MULTI\n80 -3000 600\n",
    "TWO\n1e14 -133 600\n",
    "TWO\n127.16829 4 600\n",
    "TWO\n80 4 123456\n",
    "\n  MULTI  \n80\n4\n\n600\n",
};

// The zero byte is built with a count because a plain literal would end at it and give an empty
// string.
const std::vector<std::string> tokens = {"TWO",
                                         "MULTI",
                                         "FREEWAY",
                                         "'",
                                         "\"",
                                         "''",
                                         ",",
                                         ",,",
                                         "/",
                                         "*",
                                         "2*",
                                         "(",
                                         ")",
                                         "E",
                                         "D",
                                         "q",
                                         "+",
                                         "-",
                                         ".",
                                         "T",
                                         ".f",
                                         "\x1a",
                                         std::string(1, '\0'),
                                         "\t",
                                         "\r\n",
                                         "\r",
                                         "\n",
                                         " ",
                                         "1E38",
                                         "3.4028236E38",
                                         "1E-46",
                                         "99999999999999999999999999999",
                                         "0"};

std::string random_bytes(Draw& draw) {
  std::string bytes;
  // This counts rounds, not bytes: a round may add a whole token, so the result can be longer than
  // 159 bytes. Zero rounds give an empty input file.
  const std::size_t length = draw.below(160);
  for (std::size_t i = 0; i < length; ++i) {
    if (draw.chance(30))
      bytes += draw.pick(tokens);
    else
      bytes += static_cast<char>(draw.below(256));
  }
  return bytes;
}

std::string mutated_case(Draw& draw) {
  std::string bytes = draw.pick(valid_cases);
  const std::size_t mutations = 1 + draw.below(4);
  for (std::size_t m = 0; m < mutations; ++m) {
    // The position may be one past the last byte, so inserts can also append: in the 14 bytes of
    // the second valid case it runs from 0 to 14. The edits that need an existing byte check for
    // that end position and then do nothing, so a mutation can leave the text as it was.
    const std::size_t at = bytes.empty() ? 0 : draw.below(bytes.size() + 1);
    switch (draw.below(5)) {
      case 0:
        bytes.insert(at, draw.pick(tokens));
        break;
      case 1:
        // Asks for one to three bytes; `erase` stops at the end of the string when fewer are left.
        if (at < bytes.size()) bytes.erase(at, 1 + draw.below(3));
        break;
      case 2:
        if (at < bytes.size()) bytes[at] = static_cast<char>(draw.below(256));
        break;
      case 3:
        bytes.insert(at, 1, static_cast<char>('0' + draw.below(10)));
        break;
      case 4:
        // Repeats up to 11 bytes in place. `substr` makes a copy first, so the insert does not
        // read from the string it is shifting.
        if (at < bytes.size()) bytes.insert(at, bytes.substr(at, draw.below(12)));
        break;
    }
  }
  return bytes;
}

std::string huge_number(Draw& draw) {
  // Values on both sides of the limits of float, double and a 32-bit exponent, plus odd spellings.
  // For example, 1e-45 rounds to the smallest float above zero while 7e-46 is just under half of
  // it and rounds to zero; 1E2147483648 has an exponent one past the largest 32-bit integer.
  const std::vector<std::string> forms = {"3.4028235E38",
                                          "3.4028236E38",
                                          "-3.4028235e+38",
                                          "1E39",
                                          "-1D39",
                                          "1e-45",
                                          "7e-46",
                                          "1e-50",
                                          "-0",
                                          "0e0",
                                          "1E2147483648",
                                          "1E-2147483649",
                                          "1E99999999999999999999",
                                          "4.9E-324",
                                          "1.7976931348623157E308",
                                          "1E",
                                          "1E+",
                                          "6+2",
                                          "1-2",
                                          ".1E-0",
                                          "+.5"};
  std::string number;
  switch (draw.below(4)) {
    case 0:
      number = draw.pick(forms);
      break;
    case 1:
      number = std::string(1 + draw.below(400), static_cast<char>('1' + draw.below(9)));
      break;
    case 2:
      number = "0." + std::string(draw.below(400), '0') + "1";
      break;
    case 3:
      // Runs from 9E0, an ordinary number, to sixty nines with exponent 79, near 1E139, which a
      // double holds and a float does not.
      number = std::string(1 + draw.below(60), '9') + "E" + std::to_string(draw.below(80));
      break;
  }
  std::string values[3] = {"80", "4", "600"};
  // Just one of the three values is replaced, so the other two stay ordinary and the outcome hangs
  // on the generated number.
  values[draw.below(3)] = number;
  return draw.pick(std::vector<std::string>{"TWO", "MULTI", "FREEWAY"}) + "\n" + values[0] + " " +
         values[1] + " " + values[2] + "\n";
}

std::string long_lines(Draw& draw) {
  switch (draw.below(6)) {
    case 0:
      return std::string(2049, 'T') + "\n80 4 600\n";
    case 1:
      return std::string(2050, 'T') + "\n80 4 600\n";
    case 2:
      // With its two quotes the first line is 2042 to 2061 bytes long, a range that takes in the
      // two fixed lengths above.
      return "'" + std::string(2040 + draw.below(20), 'x') + "'\n80 4 600\n";
    case 3:
      return "TWO\n" + std::string(8000 + draw.below(70000), ' ') + "80 4 600\n";
    case 4:
      return "TWO\n80 4 " + std::string(9000 + draw.below(30000), '6') + "\n";
    default: {
      // A quoted value that runs over up to 49 further lines, some of them possibly empty. Half
      // the time the closing quote and the numbers are left out, so the file ends inside the
      // quotes.
      std::string bytes = "'TWO";
      for (std::size_t i = draw.below(50); i > 0; --i)
        bytes += "\n" + std::string(draw.below(100), 'a');
      return bytes + (draw.chance(50) ? "'\n80 4 600\n" : "");
    }
  }
}

std::string valid_values(Draw& draw) {
  std::ostringstream text;
  // Speeds go from 0 to 199.9, grades from -10 to 29.99 and lengths from 0 to 19999.9. The
  // stream's default of six significant digits is just enough to write the longest of these
  // unrounded.
  text << draw.pick(std::vector<std::string>{"TWO", "MULTI", "FREEWAY", "'TWO'", "LANE"}) << "\n"
       << static_cast<double>(draw.below(2000)) / 10.0 << " "
       << (static_cast<double>(draw.below(4000)) - 1000.0) / 100.0 << " "
       << static_cast<double>(draw.below(200000)) / 10.0 << "\n";
  return text.str();
}

std::string generated_input(std::uint64_t index) {
  // Adding one keeps index 0 from giving a zero seed. To replay a reported case, call this
  // function with its index; nothing carries over from the cases before it.
  Draw draw(0x6772616465ULL * (index + 1));
  switch (index % 5) {
    case 0:
      return random_bytes(draw);
    case 1:
      return mutated_case(draw);
    case 2:
      return huge_number(draw);
    case 3:
      // Index 1203, for instance, leaves remainder 3 and lands here, where about one case in four
      // gets long lines and the rest are mutations.
      return draw.chance(25) ? long_lines(draw) : mutated_case(draw);
    default:
      return valid_values(draw);
  }
}

// A run that exited has a status of 0 or more, and one that was killed has a nonzero signal. The
// starting values, left as they are, mean that the program never started.
struct Outcome {
  int status = -1;
  int signal = 0;
  std::string standard_output, standard_error;
};

// posix_spawn, so the workers' threads never fork a copy of themselves. A
// run still going after `limit_seconds` is killed and shows as a hang.
Outcome run_in(const ScratchDir& dir, int limit_seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a run that reads it gets end of file at once instead of waiting on
  // a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, dir.file("stdout.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, dir.file("stderr.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The directory changes in the child only. Calling `chdir` here would move all the worker
  // threads at once, since they share one current directory.
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Ignored signals stay ignored across a spawn, so these are put back to their default action;
  // otherwise a run would depend on how the test itself was launched.
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags the mask and the default set prepared above would have no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string binary = gradecheck_binary();
  char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  pid_t pid = -1;
  Outcome outcome;
  if (posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv, environ) != 0) return outcome;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  for (int waited_ms = 0;; ++waited_ms) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // The equality makes the kill happen once, after at least `limit_seconds` of one-millisecond
    // sleeps. The loop then goes on until `waitpid` collects the child, so no zombie is left and
    // the status shows SIGKILL.
    if (waited_ms == limit_seconds * 1000) kill(pid, SIGKILL);
    usleep(1000);
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.standard_output = dir.read("stdout.log");
  outcome.standard_error = dir.read("stderr.log");
  return outcome;
}

bool starts_with(const std::string& text, const std::string& start) {
  // `compare` cuts the range to the length of `text`, so a text shorter than `start` is simply
  // unequal.
  return text.compare(0, start.size(), start) == 0;
}

// Planted as result.txt before each run. Finding exactly these bytes afterwards shows that a
// failed read left the report alone.
const std::string earlier_report = "an earlier report\r\n";

// Empty when the run kept every promise, else what it broke.
std::string broken_promise(const ScratchDir& dir, const std::string& input, const Outcome& run) {
  // These two tests come first because a run that never started or was killed has no exit status
  // for the switch below to judge.
  if (run.status < 0 && run.signal == 0) return "could not be started";
  if (run.signal != 0) return "killed by signal " + std::to_string(run.signal) + " (crash or hang)";
  if (!run.standard_output.empty()) return "wrote to standard output";
  if (dir.read("input.txt") != input) return "changed input.txt";
  // Anything beyond the two files the test wrote and the two logs counts as litter, such as a
  // temporary file not removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename();
    if (name != "input.txt" && name != "result.txt" && name != "stdout.log" && name != "stderr.log")
      return "left a file behind: " + name;
  }
  const std::string report = dir.read("result.txt");
  const std::vector<std::string> errors = crlf_lines(run.standard_error);
  std::vector<std::string> lines;
  const bool whole = split_whole_lines(report, lines);
  switch (run.status) {
    case 0:
      if (!run.standard_error.empty()) return "normal end with diagnostics";
      if (!whole || sequence_of(lines) != Sequence::complete) return "incomplete report";
      return "";
    case 3:
      // The size test has to stand first, as it guards the indexes after it. The expected shape is
      // an empty line, the error line, a line starting with a dash, and the traceback from index 3
      // on.
      if (errors.size() < 4 || !errors[0].empty() ||
          !starts_with(errors[1], "run-time error M620") || !starts_with(errors[2], "- "))
        return "malformed math diagnostic";
      if (const std::string fault = traceback_fault(errors, 3); !fault.empty()) return fault;
      if (!whole || sequence_of(lines) != Sequence::prefix || lines.size() < 3)
        return "report of a math failure is not the lines before it";
      return "";
    case 22:
    case 24:
    case 59:
    case 64:
      // The four reading failures share one form: the line is built from the exit status itself,
      // so a status that disagrees with the printed number is caught too. The traceback follows
      // from index 1.
      if (errors.empty() || errors[0] != severe_line(run.status, 5, dir.file("input.txt")))
        return "malformed reading diagnostic";
      if (const std::string fault = traceback_fault(errors, 1); !fault.empty()) return fault;
      if (report != earlier_report) return "a failed read touched the earlier report";
      return "";
    default:
      return "unexpected exit status " + std::to_string(run.status);
  }
}

std::string printable(const std::string& bytes) {
  std::string shown;
  // The unsigned type matters: a byte such as 0x80 held in a signed char would be negative and
  // print as \xffffff80, too long for the buffer. The backslash is escaped as well, so an escape
  // cannot be confused with input text.
  for (unsigned char c : bytes.substr(0, 200)) {
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  return bytes.size() > 200 ? shown + "... (" + std::to_string(bytes.size()) + " bytes)" : shown;
}

std::size_t case_count() {
  const char* setting = std::getenv("GRADECHECK_PROPERTY_CASES");
  // A setting that does not start with a number reads as 0 cases, and the test then fails on its
  // last two expectations, which need counts above zero.
  return setting != nullptr ? std::strtoul(setting, nullptr, 10) : 3000;
}

TEST(BadInputAtScale, EveryRunEndsOnceAndLeavesTheFilesWhole) {
  const std::size_t cases = case_count();
  // `hardware_concurrency` may return 0 when the count is unknown, so the lower bound also
  // guarantees that there are workers.
  const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::atomic<std::size_t> next{0};
  std::mutex failures_lock;
  std::vector<std::string> failures;
  // One slot for each exit status a process can report, 0 to 255.
  std::vector<std::size_t> by_status(256);

  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      // The atomic increment gives each index to one worker. Every worker stops at the first index
      // it draws at or past `cases`.
      for (std::size_t index; (index = next++) < cases;) {
        const std::string input = generated_input(index);
        ScratchDir dir;
        dir.write("input.txt", input);
        dir.write("result.txt", earlier_report);
        const Outcome run = run_in(dir, 30);
        const std::string broken = broken_promise(dir, input, run);
        // Taken only after the run and its checks, so the slow part stays parallel and the lock
        // covers just the two tallies.
        std::lock_guard<std::mutex> hold(failures_lock);
        // A killed or unstarted run has status -1, which would index far outside the vector; it is
        // reported through `failures` instead.
        if (run.status >= 0) ++by_status[static_cast<std::size_t>(run.status)];
        if (!broken.empty())
          failures.push_back("case " + std::to_string(index) + ": " + broken + "\n  input: " +
                             printable(input) + "\n  stderr: " + printable(run.standard_error));
      }
    });
  }
  // After the joins this thread alone holds the tallies, so the code below reads them without the
  // lock.
  for (std::thread& worker : pool) worker.join();

  std::ostringstream summary;
  for (std::size_t status = 0; status < by_status.size(); ++status)
    if (by_status[status] != 0) summary << " status " << status << ": " << by_status[status];
  std::cout << cases << " inputs;" << summary.str() << "\n";
  // Only the first 20 failures are printed in full, but the expectation below counts them all.
  for (std::size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u);
  // A generator that only ever hit one ending would prove little.
  EXPECT_GT(by_status[0], cases / 20);
  // With the default 3000 cases, each of these two groups needs more than 150 runs.
  EXPECT_GT(by_status[59] + by_status[64] + by_status[24], cases / 20);
}

}  // namespace
