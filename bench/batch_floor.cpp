// The floor under gradestudy batch: the least work any batch must do on
// the same input. It reads the file in 64 KiB pieces, splits every line at
// its commas (touching each field as a reader must), and writes, per line,
// the line and as many more bytes as the batch writes beyond its input, so
// its output has the batch's size; then fsync and close, as -o does. No
// value is read and no result formed.
//
// Usage: batch_floor INPUT OUTPUT BYTES   (BYTES: the size the output must have)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void write_all(int fd, const std::string& bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, left);
    if (written < 0) {
      std::perror("write");
      std::exit(1);
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: batch_floor INPUT OUTPUT BYTES\n");
    return 2;
  }
  const int in = ::open(argv[1], O_RDONLY);
  const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::perror("open");
    return 1;
  }
  const long long target = std::atoll(argv[3]);
  // First pass over the size alone: how many lines, so each gets its share.
  long long input_bytes = 0, lines = 0;
  std::vector<char> buffer(1 << 16);
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
    input_bytes += got;
    for (const char *at = buffer.data(), *end = at + got;
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
         ++at)
      ++lines;
  }
  ::lseek(in, 0, SEEK_SET);
  const long long extra = target - input_bytes;
  const std::string filler(static_cast<std::size_t>(lines > 0 ? extra / lines : 0), 'x');
  std::string rest(static_cast<std::size_t>(extra - (lines > 0 ? extra / lines * lines : 0)), 'x');

  std::string output, line;
  long long fields = 0;
  for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;) {
    const char* at = buffer.data();
    const char* const end = at + got;
    while (at != end) {
      const char* newline =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      const char* const stop = newline ? newline : end;
      if (!newline) {  // the start of a line the next piece ends
        line.append(at, stop);
        break;
      }
      // A line whole in the piece is used where it lies; one that began in
      // the piece before is completed in `line`.
      const char* first = at;
      const char* last = stop;
      if (!line.empty()) {
        line.append(at, stop);
        first = line.data();
        last = first + line.size();
      }
      at = newline + 1;
      // The fields: each comma found as a reader finds it.
      for (const char* field = first;;) {
        ++fields;
        const char* comma = static_cast<const char*>(
            std::memchr(field, ',', static_cast<std::size_t>(last - field)));
        if (!comma) break;
        field = comma + 1;
      }
      output.append(first, last);
      output += filler;
      output += '\n';
      line.clear();
      if (output.size() >= (1u << 20)) {
        write_all(out, output);
        output.clear();
      }
    }
  }
  output += line;
  output += rest;
  write_all(out, output);
  if (::fsync(out) != 0 || ::close(out) != 0) {
    std::perror("fsync");
    return 1;
  }
  std::fprintf(stderr, "%lld fields\n", fields);
  return 0;
}
