/*
 * Hands out bytes from a reading function, keeping those peeked at so that a later read delivers
 * them first. The function is called again only once the peeked bytes are used up, which keeps the
 * order.
 */
#include "study/profile/byte_source.h"

#include <algorithm>
#include <cstring>

ByteSource ByteSource::of(std::string_view bytes) {
  // The function holds a view and its own position, not a copy, so the bytes must outlive the
  // source.
  return ByteSource([bytes, at = std::size_t{0}](char* into, std::size_t count) mutable {
    const std::size_t n = std::min(count, bytes.size() - at);
    std::memcpy(into, bytes.data() + at, n);
    at += n;
    return n;
  });
}

std::string_view ByteSource::peek(std::size_t count) {
  while (peeked_.size() < count) {
    const std::size_t had = peeked_.size();
    peeked_.resize(count);
    // One call may bring fewer bytes than asked, so the loop goes on until count is reached or 0
    // marks the end.
    const std::size_t got = read_(peeked_.data() + had, count - had);
    peeked_.resize(had + got);
    if (got == 0) break;
  }
  return std::string_view(peeked_).substr(taken_, count);
}

std::size_t ByteSource::read(char* into, std::size_t count) {
  if (taken_ < peeked_.size()) {
    const std::size_t n = std::min(count, peeked_.size() - taken_);
    std::memcpy(into, peeked_.data() + taken_, n);
    taken_ += n;
    if (taken_ == peeked_.size()) {
      peeked_.clear();
      peeked_.shrink_to_fit();
      taken_ = 0;
    }
    // May be fewer than count though more bytes follow; the caller has to read again.
    return n;
  }
  return read_(into, count);
}
