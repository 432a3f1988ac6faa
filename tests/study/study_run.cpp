// posix_spawn with the streams in files of a scratch folder, so a run that
// writes much and reads nothing cannot block on a pipe.
#include "study_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

// Starts a program, waits for it to end and returns its exit status or signal with what it wrote.
// The input is written to a file before the start and both outputs are read back after the wait,
// under a ScratchDir of the call's own. The other functions give the binary, a fixture's path and
// the entries of a folder that a run may have left.
extern char** environ;

std::string gradestudy_binary() { return GRADESTUDY_BINARY; }

std::string study_fixture(const std::string& name) {
  return std::string(GRADESTUDY_FIXTURES) + "/" + name;
}

std::vector<std::string> folder_entries(const std::string& path) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, as an empty one does.
  if (DIR* dir = opendir(path.c_str())) {
    // The second character decides for names with a leading dot: .cache passes, while "." ends
    // there.
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.' || (entry->d_name[1] != 0 && entry->d_name[1] != '.'))
        names.push_back(entry->d_name);
    closedir(dir);
  }
  // readdir promises no order, so tests could not compare the list unsorted.
  std::sort(names.begin(), names.end());
  return names;
}

RunOutcome run_program(const std::string& binary, const std::vector<std::string>& arguments,
                       const std::string& input, const std::string& directory) {
  const ScratchDir capture;
  capture.write("stdin", input);
  const std::string in = capture.file("stdin"), out = capture.file("stdout"),
                    err = capture.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // The child carries out the actions in the order added, so the capture files are opened before
  // the folder changes.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The pointers refer to the caller's strings, which outlive the call; the list must end in a
  // null.
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("posix_spawn " + binary + " failed");
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  RunOutcome outcome;
  // An ended child either exited or was killed by a signal, so one of the two fields keeps its
  // initial value.
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.standard_output = capture.read("stdout");
  outcome.standard_error = capture.read("stderr");
  return outcome;
}

RunOutcome run_gradestudy(const std::vector<std::string>& arguments, const std::string& input,
                          const std::string& directory) {
  return run_program(gradestudy_binary(), arguments, input, directory);
}
