// Measuring runs of bytes of one kind sixteen at a time: blanks inside a
// line, blank or empty lines, the zeros and digits of a long number. Files
// padded with millions of such bytes are read about as fast as they can be
// copied.
#ifndef GRADECHECK_INPUT_BYTE_RUNS_H_
#define GRADECHECK_INPUT_BYTE_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byte_runs {

using Block = unsigned char __attribute__((vector_size(16)));

// Whether every lane of a comparison's result is set.
template <typename Mask>
bool all_lanes(Mask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

inline Block load(const char* bytes) {
  Block block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

// How many bytes from `bytes` on, at most `size`, satisfy `in_run`. The
// predicate is written once for both a Block (giving a mask of lanes) and a
// single unsigned char, e.g. [](auto c) { return (c == ' ') | (c == '\t'); }.
template <typename InRun>
std::size_t run_length(const char* bytes, std::size_t size, InRun in_run) {
  // Most runs in a file are short or absent: one byte tells.
  if (size == 0 || !in_run(static_cast<unsigned char>(bytes[0]))) return 0;
  std::size_t count = 0;
  for (; count + 4 * sizeof(Block) <= size; count += 4 * sizeof(Block)) {
    const auto mask = in_run(load(bytes + count)) & in_run(load(bytes + count + 16)) &
                      in_run(load(bytes + count + 32)) & in_run(load(bytes + count + 48));
    if (!all_lanes(mask)) break;
  }
  for (; count + sizeof(Block) <= size; count += sizeof(Block))
    if (!all_lanes(in_run(load(bytes + count)))) break;
  for (; count < size; ++count)
    if (!in_run(static_cast<unsigned char>(bytes[count]))) break;
  return count;
}

inline std::size_t blank_run(const char* bytes, std::size_t size) {
  return run_length(bytes, size, [](auto c) { return (c == ' ') | (c == '\t'); });
}

inline std::size_t zero_run(const char* bytes, std::size_t size) {
  return run_length(bytes, size, [](auto c) { return c == '0'; });
}

inline std::size_t digit_run(const char* bytes, std::size_t size) {
  return run_length(bytes, size, [](auto c) { return (c >= '0') & (c <= '9'); });
}

// How many bytes from `bytes` on can only belong to line ends and, with
// `blanks`, to blanks and tabs: line feeds, and carriage returns right
// before a line feed. A carriage return in the last byte stops the count,
// since what follows it is not known yet.
inline std::size_t line_end_run(const char* bytes, std::size_t size, bool blanks) {
  std::size_t count = 0;
  const char blank = blanks ? ' ' : '\n';
  const char tab = blanks ? '\t' : '\n';
  for (; count + sizeof(Block) < size; count += sizeof(Block)) {
    const Block here = load(bytes + count);
    const Block next = load(bytes + count + 1);
    if (!all_lanes((here == blank) | (here == tab) | (here == '\n') |
                   ((here == '\r') & (next == '\n'))))
      break;
  }
  for (; count < size; ++count) {
    const char c = bytes[count];
    const bool line_end_cr = c == '\r' && count + 1 < size && bytes[count + 1] == '\n';
    if (c != blank && c != tab && c != '\n' && !line_end_cr) break;
  }
  return count;
}

}  // namespace byte_runs

#endif  // GRADECHECK_INPUT_BYTE_RUNS_H_
