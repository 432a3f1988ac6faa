// fork/exec with the streams in files of a scratch folder, so a run that
// writes much and reads nothing cannot block on a pipe.
#include "study_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

std::string gradestudy_binary() { return GRADESTUDY_BINARY; }

std::string study_fixture(const std::string& name) {
  return std::string(GRADESTUDY_FIXTURES) + "/" + name;
}

RunOutcome run_gradestudy(const std::vector<std::string>& arguments, const std::string& input,
                          const std::string& directory) {
  const ScratchDir capture;
  capture.write("stdin", input);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(capture.file("stdin").c_str(), O_RDONLY);
    const int out = open(capture.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(capture.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0) _exit(250);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(directory.c_str()) != 0) _exit(251);
    const std::string binary = gradestudy_binary();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(254);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  RunOutcome outcome;
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.standard_output = capture.read("stdout");
  outcome.standard_error = capture.read("stderr");
  return outcome;
}
