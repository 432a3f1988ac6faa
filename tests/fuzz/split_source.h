// A ByteSource that hands out its bytes in pieces of varied size, the way
// a pipe or a slow disk would: where the pieces end is drawn from the
// bytes themselves, so every input has its own split and a finding
// replays exactly.
#ifndef GRADECHECK_TESTS_FUZZ_SPLIT_SOURCE_H_
#define GRADECHECK_TESTS_FUZZ_SPLIT_SOURCE_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "study/profile/byte_source.h"

inline ByteSource split_source(std::string_view bytes) {
  std::uint64_t state = 1469598103934665603u;  // FNV-1a of the bytes
  for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211u;
  const std::size_t longest = 1 + state % 97;
  std::size_t at = 0;
  return ByteSource([bytes, state, longest, at](char* into, std::size_t count) mutable {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const std::size_t piece = std::min({count, bytes.size() - at, 1 + state % longest});
    std::memcpy(into, bytes.data() + at, piece);
    at += piece;
    return piece;
  });
}

#endif  // GRADECHECK_TESTS_FUZZ_SPLIT_SOURCE_H_
