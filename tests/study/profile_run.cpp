// posix_spawn with the working folder and the three streams set up by file
// actions; the output streams go to files so nothing can block on a pipe.
#include "profile_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string profile_fixture(const std::string& name) {
  return std::string(GRADESTUDY_PROFILE_FIXTURES) + "/" + name;
}

StudyRun run_gradestudy(const std::string& directory, const std::vector<std::string>& arguments) {
  // mkdtemp writes the folder's name over the six X's, so this has to be a writable array, not a
  // pointer to a literal.
  char capture[] = "/tmp/gradestudy-streams-XXXXXX";
  if (mkdtemp(capture) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string out_path = std::string(capture) + "/stdout";
  const std::string err_path = std::string(capture) + "/stderr";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child changes folder before it starts the program, so relative names among the arguments
  // resolve in `directory`; the capture paths are absolute and unaffected.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  std::vector<std::string> words{GRADESTUDY_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of `words`, so the loop takes them by reference and `words`
  // must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start gradestudy");

  int status = 0;
  // A signal to the test process can interrupt the wait; only then is it tried again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  StudyRun run;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.standard_output = read_file(out_path);
  run.standard_error = read_file(err_path);
  // rmdir removes only an empty folder, so both files go first, after they have been read.
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  ::rmdir(capture);
  return run;
}
