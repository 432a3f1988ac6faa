// gradestudy's outputs against what a path may really name (devices, FIFOs,
// links, files of their own mode, one file under two names), standard
// streams left closed, output that cannot be written, names cut inside a
// character, and real signals at several points of a run. Every run is of
// the real binary.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "study_run.h"

// Runs the real binary as a child process and compares what it leaves behind (exit status or
// signal, the two output streams, the files in a scratch folder) with what is expected.
// StudyProcess spawns the child and collects its outcome; run_study wraps it for runs that need no
// signal and no input. Tables of cases drive three parameterized suites, where a row's own
// function lays out the folder before the run. The tests share the helpers that look for dot files
// and for file kinds, and a process must be waited for before its outcome or its folder is judged.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// One row in and the row expected from it, compared byte for byte by the target tests, so a change
// to a column, a rounding or a message column changes cases_result too.
const std::string cases_csv = "type,entry_speed,grade,grade_length\nTWO,80,4,600\n";
const std::string cases_result =
    "type,entry_speed,grade,grade_length,kind,crawl_speed,critical_length,outcome,message\n"
    "TWO,80,4,600,two_lane,55.539764,137.99051,not_level,\n";

// gradestudy started in the background with chosen standard streams: a
// file for input, a file, a device or nothing (closed) for output.
class StudyProcess {
 public:
  // The file actions take effect in the child in the order they are added. The three streams are
  // opened before the change of folder, so a relative input or output path is taken from the
  // test's own working directory, not from `directory`; the command's arguments are resolved after
  // the change.
  StudyProcess(const std::vector<std::string>& arguments, const std::string& directory,
               const std::string& input = "/dev/null", const std::string& output = "",
               bool output_closed = false) {
    // An empty `output` means the capture file, which wait() reads back. With another path, or
    // with the stream closed, no capture file named stdout is made and the outcome's
    // standard_output is not filled from one.
    const std::string out = output.empty() ? capture_.file("stdout") : output;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    // Closing leaves descriptor 1 free in the child, which is not the same as sending it to
    // /dev/null: the next open there may be given number 1.
    if (output_closed)
      posix_spawn_file_actions_addclose(&actions, 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0666);
    const std::string err = capture_.file("stderr");
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const std::string binary = gradestudy_binary();
    // posix_spawn wants pointers to non-const characters but does not write through them, so the
    // casts are harmless. The pointers borrow from `binary` and `arguments`, which must outlive
    // the spawn; hence the named local for the binary's path.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns its error number instead of setting errno. Passing environ gives the
    // child the test's environment, and the null attributes leave its signal dispositions as
    // inherited.
    const int failed = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("posix_spawn failed");
  }
  ~StudyProcess() {
    // A test that returns early, after a failed assertion for instance, still has its child killed
    // and reaped here. The check matters because wait() sets pid_ to -1, and kill(-1) would signal
    // every process the user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  void send(int signal_number) const { ::kill(pid_, signal_number); }
  // Blocks until the child ends, then turns its status into an exit status or a signal and reads
  // the captured streams. Call it once per process: afterwards pid_ is -1, and waitpid(-1) would
  // wait for whichever child came first.
  RunOutcome wait() {
    int status = 0;
    // A signal caught by the test process can interrupt the wait with EINTR, which says nothing
    // about the child, so the wait is begun again.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    RunOutcome outcome;
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    // The file is missing when standard output was closed or sent elsewhere, so reading it
    // unconditionally would treat a normal case as a failure. Standard error is opened in the
    // capture folder on every run and needs no such check.
    if (capture_.exists("stdout")) outcome.standard_output = capture_.read("stdout");
    outcome.standard_error = capture_.read("stderr");
    return outcome;
  }

 private:
  // Kept apart from the folder the command runs in, so the captured streams do not turn up among
  // the files a test inspects there. It is a member because the destructor's wait() still reads
  // from it.
  ScratchDir capture_;
  pid_t pid_ = -1;
};

RunOutcome run_study(const std::vector<std::string>& arguments, const std::string& directory,
                     const std::string& output = "", bool output_closed = false) {
  // The temporary StudyProcess lives to the end of the full expression, so wait() has copied the
  // streams into the outcome before the capture folder goes.
  return StudyProcess(arguments, directory, "/dev/null", output, output_closed).wait();
}

// symlink_status looks at the name itself; status would follow the link and report its target. A
// dangling link therefore counts as a link here.
bool is_link(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// stat follows links, so a link to /dev/null gives S_IFCHR, the opposite of is_link's view. A
// missing file or a dangling link gives 0, which equals none of the file kinds compared below.
mode_t kind_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & S_IFMT;
}

// Names beginning with '.': the temporaries an output leaves when it fails.
std::vector<std::string> hidden_entries(const std::string& folder) {
  std::vector<std::string> names;
  // The iterator does not descend into subfolders and leaves out "." and "..". A case whose output
  // lands in a subfolder has to ask about that folder separately.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

// ---- A path that names a device, a FIFO, a link, a file of its own mode

struct TargetCase {
  // Also the suffix of the generated test name, so it must be unique within the suite and made of
  // letters, digits and underscores.
  const char* name;
  std::function<void(const ScratchDir&)> prepare;  // makes "out" and what it leads to
  int exit_status;
  const char* standard_error;
  // Runs after the status and standard error have been compared, for what is particular to the
  // row: the kind of "out", its contents or its mode.
  std::function<void(const ScratchDir&, const RunOutcome&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, in
// place of a dump of the struct's bytes.
void PrintTo(const TargetCase& row, std::ostream* out) { *out << row.name; }

class OutputTargets : public testing::TestWithParam<TargetCase> {};

TEST_P(OutputTargets, AreWrittenWithoutReplacingWhatCannotBeReplaced) {
  const TargetCase& row = GetParam();
  ScratchDir dir;
  dir.write("cases.csv", cases_csv);
  row.prepare(dir);
  // GTEST_SKIP returns only from the function it stands in, here make_device. Without this check
  // the test would go on and run the command with no device in place.
  if (IsSkipped()) return;
  const RunOutcome outcome = run_study({"batch", "cases.csv", "-o", "out"}, dir.path());
  EXPECT_EQ(outcome.exit_status, row.exit_status);
  EXPECT_EQ(outcome.standard_error, row.standard_error);
  row.check(dir, outcome);
  EXPECT_TRUE(hidden_entries(dir.path()).empty());
}

// A device node of the test's own (as /dev/null and /dev/full are), so
// the old behaviour, which renamed a file over it, harms nothing outside.
void make_device(const ScratchDir& dir, const std::string& name, unsigned minor) {
  // On Linux, major 1 holds the memory devices: minor 3 behaves as /dev/null and minor 7 as
  // /dev/full. Making a node takes a privilege that ordinary users lack, so those rows skip, while
  // the rows that link to the system's devices still run.
  if (::mknod(dir.file(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
    GTEST_SKIP() << "mknod needs CAP_MKNOD";
}

INSTANTIATE_TEST_SUITE_P(
    Batch, OutputTargets,
    testing::Values(
        TargetCase{"a_null_device_stays_a_device",
                   [](const ScratchDir& d) { make_device(d, "out", 3); }, 0, "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_EQ(kind_of(d.file("out")), S_IFCHR);
                   }},
        TargetCase{"a_link_to_dev_null_stays_a_link",
                   [](const ScratchDir& d) { fs::create_symlink("/dev/null", d.file("out")); }, 0,
                   "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_TRUE(is_link(d.file("out")));
                     // Looks at the target as well as the link: a rename that followed the link
                     // would leave "out" a link but put a regular file where the device was.
                     EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);
                   }},
        TargetCase{"a_full_device_is_a_write_error",
                   [](const ScratchDir& d) { make_device(d, "out", 7); }, 2,
                   "gradestudy: cannot write out: No space left on device\n",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_EQ(kind_of(d.file("out")), S_IFCHR);
                   }},
        TargetCase{
            "a_link_to_dev_full_is_a_write_error",
            [](const ScratchDir& d) { fs::create_symlink("/dev/full", d.file("out")); }, 2,
            "gradestudy: cannot write out: No space left on device\n",
            [](const ScratchDir& d, const RunOutcome&) { EXPECT_TRUE(is_link(d.file("out"))); }},
        TargetCase{"a_link_to_standard_output_writes_there",
                   [](const ScratchDir& d) { fs::create_symlink("/dev/stdout", d.file("out")); }, 0,
                   "",
                   [](const ScratchDir& d, const RunOutcome& outcome) {
                     // The link holds just the text /dev/stdout, which is resolved when the child
                     // opens it and so leads to the child's descriptor 1. That is the capture
                     // file, which is why the table comes back in standard_output.
                     EXPECT_EQ(outcome.standard_output, cases_result);
                     EXPECT_TRUE(is_link(d.file("out")));
                   }},
        TargetCase{"a_link_has_the_file_it_names_replaced_in_that_folder",
                   [](const ScratchDir& d) {
                     fs::create_directory(d.file("kept"));
                     d.write("kept/results.csv", "old");
                     fs::create_symlink("kept/results.csv", d.file("out"));
                   },
                   0, "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_TRUE(is_link(d.file("out")));
                     EXPECT_EQ(d.read("kept/results.csv"), cases_result);
                     // The target's folder is looked at too, since a temporary made next to the
                     // real file would escape the test's own check of the outer folder.
                     EXPECT_TRUE(hidden_entries(d.file("kept")).empty());
                   }},
        TargetCase{"a_chain_of_relative_links_is_followed_to_its_end",
                   [](const ScratchDir& d) {
                     fs::create_directories(d.file("a/b"));
                     d.write("a/b/results.csv", "old");
                     // A relative link is read from the folder that holds it: "out" leads to
                     // a/link, whose text b/results.csv then means a/b/results.csv. Taken from the
                     // working directory it would mean b/results.csv, in a folder that does not
                     // exist.
                     fs::create_symlink("b/results.csv", d.file("a/link"));
                     fs::create_symlink("a/link", d.file("out"));
                   },
                   0, "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_TRUE(is_link(d.file("a/link")));
                     EXPECT_EQ(d.read("a/b/results.csv"), cases_result);
                   }},
        TargetCase{"a_dangling_link_gets_its_file_made",
                   [](const ScratchDir& d) {
                     // The folder exists but the file does not, so the link's target can be
                     // created, and "out" must still be a link afterwards.
                     fs::create_directory(d.file("kept"));
                     fs::create_symlink("kept/new.csv", d.file("out"));
                   },
                   0, "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_TRUE(is_link(d.file("out")));
                     EXPECT_EQ(d.read("kept/new.csv"), cases_result);
                   }},
        TargetCase{"a_file_of_mode_0600_keeps_it",
                   [](const ScratchDir& d) {
                     d.write("out", "old");
                     // A new file made with 0666 under the common umask 022 would get 0644, so
                     // finding 0600 afterwards shows that the old file's mode was carried over.
                     fs::permissions(d.file("out"), fs::perms(0600));
                   },
                   0, "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_EQ(d.read("out"), cases_result);
                     EXPECT_EQ(fs::status(d.file("out")).permissions(), fs::perms(0600));
                   }},
        TargetCase{"a_file_of_mode_0604_through_a_link_keeps_it",
                   [](const ScratchDir& d) {
                     d.write("real", "old");
                     // 0604 lets others read but not the group, which neither a private temporary
                     // (0600) nor the common umask (0644) yields. The mode must come from the file
                     // behind the link, not from a default.
                     fs::permissions(d.file("real"), fs::perms(0604));
                     fs::create_symlink("real", d.file("out"));
                   },
                   0, "",
                   [](const ScratchDir& d, const RunOutcome&) {
                     EXPECT_EQ(d.read("real"), cases_result);
                     EXPECT_EQ(fs::status(d.file("real")).permissions(), fs::perms(0604));
                   }}),
    [](const auto& each) { return std::string(each.param.name); });

// A FIFO with its reader: the test holds it open for reading (and writing,
// so the open never waits), and the bytes must come through it.
TEST(OutputTargets, AFifoIsWrittenToItsReaderAndStaysAFifo) {
  ScratchDir dir;
  dir.write("cases.csv", cases_csv);
  ASSERT_EQ(::mkfifo(dir.file("out").c_str(), 0644), 0);
  // On Linux a FIFO opened for both reading and writing does not wait for a partner. Holding the
  // read end also lets the child open the FIFO for writing and write without SIGPIPE, and
  // O_NONBLOCK makes a later read of an empty FIFO fail at once rather than hang.
  const int reader = ::open(dir.file("out").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The child runs to its end before anything is read. That works because the short table fits in
  // the FIFO's buffer; an output larger than the buffer would leave both sides waiting.
  const RunOutcome outcome = run_study({"batch", "cases.csv", "-o", "out"}, dir.path());
  std::string received(1 << 16, '\0');
  const ssize_t got = ::read(reader, received.data(), received.size());
  ::close(reader);
  // A failed read gives -1, which becomes an empty string, so the comparison below reports missing
  // output instead of converting a negative size.
  received.resize(got > 0 ? std::size_t(got) : 0);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
  EXPECT_EQ(received, cases_result);
  EXPECT_EQ(kind_of(dir.file("out")), S_IFIFO);
}

// ---- One file under two names: the table and the picture of a profile

struct TwiceCase {
  const char* name;
  std::function<void(const ScratchDir&)> prepare;
  // Appended after the common profile arguments. The row with redirected output gives no -o, so
  // there the table goes to standard output.
  std::vector<std::string> outputs;    // the options naming the outputs
  bool table_to_standard_output_file;  // standard output is the file "x"
  const char* standard_error;
};

void PrintTo(const TwiceCase& row, std::ostream* out) { *out << row.name; }

class OneFileTwice : public testing::TestWithParam<TwiceCase> {};

// Refusal must come before any output is touched: the test notes whether "x" exists and what it
// holds, runs the command, and expects both unchanged as well as status 2 and the exact message.
TEST_P(OneFileTwice, IsRefusedWithNothingWritten) {
  const TwiceCase& row = GetParam();
  ScratchDir dir;
  row.prepare(dir);
  std::vector<std::string> arguments{
      "profile", study_fixture("profile/metric-road.xml"), "--type", "TWO", "--entry-speed", "80"};
  arguments.insert(arguments.end(), row.outputs.begin(), row.outputs.end());
  const bool x_was_there = dir.exists("x");
  const std::string x_before = x_was_there ? dir.read("x") : "";
  const RunOutcome outcome =
      run_study(arguments, dir.path(), row.table_to_standard_output_file ? dir.file("x") : "");
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.standard_error, row.standard_error);
  // In the redirected row the spawn itself opens "x" with O_TRUNC, so its old text is gone before
  // the command starts. Its contents then say nothing about the command and are not compared.
  if (!row.table_to_standard_output_file) {
    ASSERT_EQ(dir.exists("x"), x_was_there);
    if (x_was_there) {
      EXPECT_EQ(dir.read("x"), x_before);
    }
  }
  EXPECT_TRUE(hidden_entries(dir.path()).empty());
}

const auto nothing = [](const ScratchDir&) {};
const auto old_x = [](const ScratchDir& d) { d.write("x", "old"); };

INSTANTIATE_TEST_SUITE_P(
    Profile, OneFileTwice,
    testing::Values(
        TwiceCase{"the_same_new_name",
                  nothing,
                  {"-o", "x", "--svg", "x"},
                  false,
                  "gradestudy: --svg x is the file of the table (x): give each its own\n"},
        TwiceCase{"the_same_file",
                  old_x,
                  {"-o", "x", "--svg", "x"},
                  false,
                  "gradestudy: --svg x is the file of the table (x): give each its own\n"},
        TwiceCase{"another_path_to_a_new_name",
                  nothing,
                  {"-o", "x", "--svg", "./x"},
                  false,
                  "gradestudy: --svg ./x is the file of the table (x): give each its own\n"},
        TwiceCase{"a_hard_link",
                  [](const ScratchDir& d) {
                    d.write("x", "old");
                    // Two hard links are equal names for one file, and neither path resolves to
                    // the other. Comparing resolved paths would miss this; the device and inode
                    // numbers match.
                    fs::create_hard_link(d.file("x"), d.file("y"));
                  },
                  {"-o", "x", "--svg", "y"},
                  false,
                  "gradestudy: --svg y is the file of the table (x): give each its own\n"},
        TwiceCase{"a_symbolic_link",
                  [](const ScratchDir& d) {
                    d.write("x", "old");
                    // Here the table's name is the link and the picture's is the real file, the
                    // reverse of the dangling case below, so the order of the two options is
                    // covered both ways.
                    fs::create_symlink("x", d.file("y"));
                  },
                  {"-o", "y", "--svg", "x"},
                  false,
                  "gradestudy: --svg x is the file of the table (y): give each its own\n"},
        TwiceCase{"a_dangling_link_to_the_other_name",
                  [](const ScratchDir& d) { fs::create_symlink("x", d.file("y")); },
                  {"-o", "x", "--svg", "y"},
                  false,
                  "gradestudy: --svg y is the file of the table (x): give each its own\n"},
        TwiceCase{"standard_output_redirected_to_it",
                  old_x,
                  {"--svg", "x"},
                  true,
                  "gradestudy: --svg x is the file of the table (standard output): give "
                  "each its own\n"}),
    [](const auto& each) { return std::string(each.param.name); });

// ---- Standard streams: closed, or full

// With standard output closed, the first file opened would take its
// number, and the table would be written into the picture.
TEST(StandardStreams, AClosedStandardOutputIsNoPlaceForAFile) {
  ScratchDir dir;
  const RunOutcome outcome =
      run_study({"profile", study_fixture("profile/metric-road.xml"), "--type", "TWO",
                 "--entry-speed", "80", "--svg", "picture.svg"},
                dir.path(), "", true);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
  const std::string picture = dir.read("picture.svg");
  // These words belong to the table. Finding them in the picture would mean that the two outputs
  // shared a descriptor.
  EXPECT_EQ(picture.find("alignment,profile"), std::string::npos);
  // "</svg>" is six characters and the final newline one more, so its last occurrence must start 7
  // before the end. Text after the closing tag would move it.
  EXPECT_EQ(picture.rfind("</svg>"), picture.size() - 7) << "ends as an SVG";
}

TEST(StandardStreams, HelpAndVersionThatCannotBeWrittenFail) {
  // The first element spells out its type so that the bare lists after it are taken as vectors of
  // the same kind.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                    {"--version"},
                                                    {"batch", "--help"},
                                                    {"chart", "critical", "--help"}}) {
    ScratchDir dir;
    // /dev/full can be opened, but writes to it fail with ENOSPC, so the error appears when the
    // text is written out and not at the open. The expected status is 1 here, against 2 for an
    // output named with -o.
    const RunOutcome outcome = run_study(arguments, dir.path(), "/dev/full");
    EXPECT_EQ(outcome.exit_status, 1) << arguments.front();
    EXPECT_EQ(outcome.standard_error,
              "gradestudy: cannot write standard output: No space left on device\n");
  }
}

// Runs a fixture by name and again through "-", and expects the same table and the same messages.
// The format must therefore be found without a file name to go by, for XML and CSV alike.
TEST(StandardStreams, ProfileReadsStandardInputForADash) {
  ScratchDir dir;
  const std::vector<std::string> options{"--type", "FREEWAY", "--entry-speed", "110"};
  for (const char* fixture :
       {"profile/metric-road.xml", "profile/road.csv", "profile/survey-feet.xml"}) {
    std::vector<std::string> from_file{"profile", study_fixture(fixture)};
    std::vector<std::string> from_input{"profile", "-"};
    from_file.insert(from_file.end(), options.begin(), options.end());
    from_input.insert(from_input.end(), options.begin(), options.end());
    const RunOutcome by_name = run_study(from_file, dir.path());
    const RunOutcome by_input = StudyProcess(from_input, dir.path(), study_fixture(fixture)).wait();
    EXPECT_EQ(by_input.exit_status, 0) << fixture << by_input.standard_error;
    EXPECT_EQ(by_input.standard_output, by_name.standard_output) << fixture;
    std::string expected_error = by_name.standard_error;
    const std::string path = study_fixture(fixture);
    // Messages that quote the path must say "standard input" instead, so the first occurrence of
    // the path is swapped in the expected text. Where no path is mentioned, the two texts must
    // match as they are.
    if (expected_error.find(path) != std::string::npos)
      expected_error.replace(expected_error.find(path), path.size(), "standard input");
    EXPECT_EQ(by_input.standard_error, expected_error) << fixture;
  }
  const RunOutcome broken = StudyProcess({"profile", "-", "--type", "TWO", "--entry-speed", "80"},
                                         dir.path(), study_fixture("profile/broken.xml"))
                                .wait();
  EXPECT_EQ(broken.exit_status, 2);
  // rfind with position 0 tests for a prefix: the message must begin with these words, whatever
  // the parser reports after them.
  EXPECT_EQ(broken.standard_error.rfind("gradestudy: standard input:", 0), 0u)
      << broken.standard_error;
}

// ---- Signals at several points of a run

// Waits until `test` holds, for at most ten seconds.
bool eventually(const std::function<bool()>& test) {
  // 1000 tries 10 ms apart make the ten seconds, not counting the time of the tests themselves. A
  // timeout returns false, so the caller's assertion fails instead of the run hanging.
  for (int i = 0; i < 1000; ++i) {
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool has_temporary_of(const std::string& folder, const std::string& name, bool with_bytes) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename();
    // Matches a dot, the output's name and another dot at the start: for z.csv, a name such as
    // ".z.csv.1" counts and "z.csv" does not. With `with_bytes` an empty temporary is not enough,
    // which tells a file just made from one already written to.
    if (file.rfind("." + name + ".", 0) == 0 && (!with_bytes || fs::file_size(entry.path()) > 0))
      return true;
  }
  return false;
}

enum class Point {
  before_the_first_row,        // a batch waiting for its input
  after_a_megabyte_written,    // a batch with part of its output on disk
  waiting_for_a_fifos_reader,  // a profile's picture, its table made
};

struct SignalCase {
  Point point;
  int signal_number;
};

void PrintTo(const SignalCase& row, std::ostream* out) {
  *out << int(row.point) << "/" << strsignal(row.signal_number);
}

class Interrupted : public testing::TestWithParam<SignalCase> {};

// Brings a run to a known point, sends the signal and expects three things: death by that very
// signal rather than an exit status, no dot files, and no output under its final name.
TEST_P(Interrupted, RunsLeaveNoTemporaryAndEndByTheSignal) {
  const SignalCase& row = GetParam();
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("input.fifo").c_str(), 0644), 0);
  // Used at the third point alone. Nobody opens it for reading, so the profile blocks in its open
  // for writing, with the table's temporary already made.
  ASSERT_EQ(::mkfifo(dir.file("picture.svg").c_str(), 0644), 0);
  int feed = -1;
  std::string output = "z.csv";
  std::unique_ptr<StudyProcess> run;
  if (row.point == Point::waiting_for_a_fifos_reader) {
    output = "table.csv";
    run = std::make_unique<StudyProcess>(
        std::vector<std::string>{"profile", study_fixture("profile/metric-road.xml"), "--type",
                                 "TWO", "--entry-speed", "80", "-o", "table.csv", "--svg",
                                 "picture.svg"},
        dir.path());
    // The table's temporary is the sign that the run has got past its start; a signal sent before
    // that would find nothing to clean up and prove nothing.
    ASSERT_TRUE(eventually([&] { return has_temporary_of(dir.path(), output, false); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // into the open
  } else {
    run = std::make_unique<StudyProcess>(
        std::vector<std::string>{"batch", "input.fifo", "-o", "z.csv"}, dir.path());
    // Opening a FIFO for writing waits until a reader has it open, so this returns once the batch
    // has opened its input.
    feed = ::open(dir.file("input.fifo").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    std::string rows = "type,entry_speed,grade,grade_length\n";
    if (row.point == Point::after_a_megabyte_written)
      for (int i = 0; i < 30000; ++i) rows += "TWO,80,4,600\n";
    // 30000 rows of 13 bytes and a 36-byte header make 390036 bytes, far more than the 64 KiB a
    // FIFO holds by default on Linux. The write thus returns only after the child has taken most
    // of the rows, and their results come to well over a megabyte.
    ASSERT_EQ(::write(feed, rows.data(), rows.size()), ssize_t(rows.size()));
    const bool with_bytes = row.point == Point::after_a_megabyte_written;
    ASSERT_TRUE(eventually([&] { return has_temporary_of(dir.path(), output, with_bytes); }));
  }
  run->send(row.signal_number);
  const RunOutcome outcome = run->wait();
  // Held open until the child is gone. Closing it earlier would give the batch the end of its
  // input, and it could finish normally before the signal arrived.
  if (feed >= 0) ::close(feed);
  EXPECT_EQ(outcome.signal, row.signal_number) << outcome.standard_error;
  EXPECT_TRUE(hidden_entries(dir.path()).empty());
  // At the third point the table was complete but the picture was not, so this also checks that
  // the table does not appear under its name before the picture is done.
  EXPECT_FALSE(dir.exists(output));
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(SignalCase{Point::before_the_first_row, SIGINT},
                                         SignalCase{Point::before_the_first_row, SIGTERM},
                                         SignalCase{Point::before_the_first_row, SIGHUP},
                                         SignalCase{Point::after_a_megabyte_written, SIGINT},
                                         SignalCase{Point::after_a_megabyte_written, SIGTERM},
                                         SignalCase{Point::after_a_megabyte_written, SIGHUP},
                                         SignalCase{Point::waiting_for_a_fifos_reader, SIGINT},
                                         SignalCase{Point::waiting_for_a_fifos_reader, SIGTERM},
                                         SignalCase{Point::waiting_for_a_fifos_reader, SIGHUP}));

// A reader gone from standard output: the table's write raises SIGPIPE
// while the picture's temporary is made.
TEST(Interrupted, AClosedPipeLeavesNoTemporaryOfThePicture) {
  ScratchDir dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  // The child opens the pipe's write end through /proc, as its output.
  const RunOutcome outcome = run_study(
      {"profile", study_fixture("profile/metric-road.xml"), "--type", "TWO", "--entry-speed", "80",
       "--svg", "picture.svg"},
      dir.path(), "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(ends[1]));
  ::close(ends[1]);
  // The read end was closed before the child started, so its first write to the pipe raises
  // SIGPIPE. The test keeps the write end open throughout, since the /proc path exists only as
  // long as that descriptor does.
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_TRUE(hidden_entries(dir.path()).empty());
  EXPECT_FALSE(dir.exists("picture.svg"));
}

// ---- Names cut inside a character; points beyond what a chart can hold

bool valid_utf8(const std::string& text) {
  // Walks from character to character. The lead byte gives the length: 0xC3 shifted right by 5 is
  // 6, so two bytes. A byte that cannot lead gives 0 and fails, as does a character that runs past
  // the end or lacks a continuation byte of the form 10xxxxxx.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80         ? 1
                               : (c >> 5) == 6  ? 2
                               : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// 39 bytes, then a character of two: the cut at 40 bytes falls inside it.
const std::string long_name =
    "Ortsumfahrung Bad Kreuznach Abschnitt S\xC3\xBC"
    "d";

TEST(CutNames, AreCutBeforeACharacterTheyWouldSplit) {
  ScratchDir dir;
  dir.write("cases.csv", "type,entry_speed,grade,grade_length\n" + long_name + ",80,4,600\n");
  // The long name stands where a type is expected, so the row fails and the message quoting it
  // lands in the table on standard output. CSV doubles the quotes inside a field, hence the
  // doubled ones in the expected text.
  const RunOutcome batch = run_study({"batch", "cases.csv"}, dir.path());
  EXPECT_EQ(batch.exit_status, 1);
  EXPECT_TRUE(valid_utf8(batch.standard_output));
  EXPECT_NE(batch.standard_output.find(
                "\"type \"\"Ortsumfahrung Bad Kreuznach Abschnitt S\"\"... is not"),
            std::string::npos)
      << batch.standard_output;

  std::ifstream fixture(study_fixture("profile/metric-road.xml"), std::ios::binary);
  std::string xml((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
  // Seven characters are replaced because the quotes belong to the match. Should the fixture lose
  // that name, find gives npos and replace throws, so the test cannot pass on unchanged input.
  xml.replace(xml.find("\"HR-CL\""), 7, "\"" + long_name + "\"");
  dir.write("road.xml", xml);
  const RunOutcome profile = run_study({"profile", "road.xml", "--type", "TWO", "--entry-speed",
                                        "80", "-o", "table.csv", "--svg", "road.svg"},
                                       dir.path());
  EXPECT_EQ(profile.exit_status, 0) << profile.standard_error;
  EXPECT_TRUE(valid_utf8(profile.standard_error)) << profile.standard_error;
  EXPECT_NE(profile.standard_error.find("alignment \"Ortsumfahrung Bad Kreuznach Abschnitt S\"..."),
            std::string::npos)
      << profile.standard_error;
  EXPECT_TRUE(valid_utf8(dir.read("road.svg")));
}

TEST(ChartPoints, MoreThanAMillionAreAUsageError) {
  struct PointsCase {
    std::string speeds;
    std::string grades;
    const char* standard_error;  // empty: drawn
  };
  std::string ten = "60", eleven, thousand = "1";
  // Builds 60 to 150 in steps of 10, ten speeds. At 0 to 99.999 by 0.001 there are 100000 grades,
  // so ten speeds give exactly 1000000 points, which is still drawn, and the eleventh makes
  // 1100000, which is refused.
  for (int i = 1; i < 10; ++i) ten += "," + std::to_string(60 + 10 * i);
  eleven = ten + ",160";
  for (int i = 2; i <= 1000; ++i) thousand += "," + std::to_string(i);
  const PointsCase cases[] = {
      {ten, "0:99.999:0.001", ""},
      {eleven, "0:99.999:0.001",
       "gradestudy: --entry-speed and --grades: 11 speeds at 100000 grades are more than "
       "1000000 points\n"},
      {thousand, "1:100:0.001",
       "gradestudy: --entry-speed and --grades: 1000 speeds at 99001 grades are more than "
       "1000000 points\n"},
  };
  for (const PointsCase& c : cases) {
    ScratchDir dir;
    const RunOutcome outcome = run_study({"chart", "critical", "--type", "TWO", "--entry-speed",
                                          c.speeds, "--grades", c.grades, "-o", "chart.svg"},
                                         dir.path());
    EXPECT_EQ(outcome.standard_error, c.standard_error);
    // A message in the row means a refusal: status 2 and no chart file. An empty one means status
    // 0 and a chart. The folder is new for each case, so a chart from the case before cannot be
    // mistaken for this one's.
    EXPECT_EQ(outcome.exit_status, *c.standard_error ? 2 : 0);
    EXPECT_EQ(dir.exists("chart.svg"), !*c.standard_error);
  }
}

}  // namespace
