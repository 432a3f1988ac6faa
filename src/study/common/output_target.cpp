// Links are followed by hand (readlink) rather than by realpath, which
// fails on a dangling link and makes a relative path absolute; the
// system's own stat follows them first, as only it knows the links of
// /proc such as /dev/stdout on a pipe.
#include "study/common/output_target.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "study/common/study_error.h"

namespace {

// The same limit as the system's for a path's links.
constexpr int max_links = 40;

[[noreturn]] void refuse(const std::string& path, int error) {
  throw StudyError(with_system_error("cannot write " + path, error));
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The name the chain of links from `path` ends at: a file, or nothing.
std::string end_of_links(const std::string& path) {
  std::string name = path;
  for (int hop = 0; hop <= max_links; ++hop) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
      if (errno == ENOENT) return name;
      refuse(path, errno);
    }
    if (!S_ISLNK(status.st_mode)) return name;
    char target[PATH_MAX];
    const ssize_t size = ::readlink(name.c_str(), target, sizeof target);
    if (size < 0) refuse(path, errno);
    if (size == 0) refuse(path, ENOENT);
    if (static_cast<std::size_t>(size) == sizeof target) refuse(path, ENAMETOOLONG);
    const std::string_view text(target, static_cast<std::size_t>(size));
    name = text.front() == '/' ? std::string(text) : folder_of(name) + std::string(text);
  }
  refuse(path, ELOOP);
}

}  // namespace

OutputTarget output_target(const std::string& path) {
  OutputTarget target;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
      target.kind = OutputTarget::Kind::direct;
      target.path = path;
      return target;
    }
    target.kind = OutputTarget::Kind::regular;
    target.path = end_of_links(path);
    target.permissions = status.st_mode & 0777;
    target.device = status.st_dev;
    target.inode = status.st_ino;
    return target;
  }
  if (errno != ENOENT) refuse(path, errno);
  target.path = end_of_links(path);
  const std::string folder = folder_of(target.path);
  if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) refuse(path, errno);
  target.device = status.st_dev;
  target.inode = status.st_ino;
  return target;
}

OutputTarget standard_output_target() {
  OutputTarget target;
  target.kind = OutputTarget::Kind::direct;
  struct stat status {};
  if (::fstat(1, &status) == 0 && S_ISREG(status.st_mode)) {
    target.kind = OutputTarget::Kind::regular;
    target.device = status.st_dev;
    target.inode = status.st_ino;
  }
  return target;
}

bool same_replaced_file(const OutputTarget& a, const OutputTarget& b) {
  if (a.kind != b.kind || a.kind == OutputTarget::Kind::direct) return false;
  if (a.device != b.device || a.inode != b.inode) return false;
  if (a.kind == OutputTarget::Kind::regular) return true;
  const auto last_name = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  return last_name(a.path) == last_name(b.path);
}
