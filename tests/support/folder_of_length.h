// Making a folder whose full path has an exact length, for the rule that a
// path longer than 256 characters is replaced by the plain file name.
#ifndef GRADECHECK_TESTS_SUPPORT_FOLDER_OF_LENGTH_H_
#define GRADECHECK_TESTS_SUPPORT_FOLDER_OF_LENGTH_H_

#include <filesystem>
#include <stdexcept>
#include <string>

// Creates folders below `root` until the path is exactly `length`
// characters long, in components of at most 200 characters (file systems
// limit each to 255), and returns that path.
inline std::string make_folder_of_length(std::string path, std::size_t length) {
  while (path.size() < length) {
    const std::size_t room = length - path.size();  // slash included
    std::size_t component = room - 1;
    // Never leave room for a lone slash.
    if (component > 200) component = room - 201 >= 2 ? 200 : 150;
    path += '/';
    path += std::string(component, 'd');
  }
  if (path.size() != length) throw std::runtime_error("cannot build a path of that length");
  std::filesystem::create_directories(path);
  return path;
}

#endif  // GRADECHECK_TESTS_SUPPORT_FOLDER_OF_LENGTH_H_
