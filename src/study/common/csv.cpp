// The reader is a small state machine over a buffer of input: at a field's
// start, inside an unquoted field (scanned a run at a time), inside a quoted
// field, and just after its closing quote. CR LF, a lone CR and a lone LF
// each end a record; the LF of a CR LF may lie in the next buffer. Before
// the state machine, a plain line (whole in the buffer, no quote, no CR) is
// split in place: its fields are the bytes between its commas.
#include "study/common/csv.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The bytes that end a run of an unquoted field, and that make a written
// field need quotes: the same four.
constexpr std::array<bool, 256> special_bytes = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
  return table;
}();

bool is_special(char c) { return special_bytes[static_cast<unsigned char>(c)]; }

// The line ends in [begin, end) of a quoted field, where `after_cr` says
// whether the byte before `begin` was a CR (and is left saying it of the
// last byte), so a CR LF split across two buffers counts once.
std::size_t count_line_ends(const char* begin, const char* end, bool& after_cr) {
  std::size_t count = 0;
  for (const char* at = begin; at != end; ++at) {
    if (*at == '\r') {
      ++count;
      after_cr = true;
      continue;
    }
    if (*at == '\n' && !after_cr) ++count;
    after_cr = false;
  }
  return count;
}

}  // namespace

std::string CsvError::message() const { return "line " + std::to_string(line) + ": " + what; }

CsvReader::CsvReader(std::istream& in, std::size_t max_record_bytes, std::size_t buffer_bytes,
                     CsvPath path)
    : in_(in),
      max_record_bytes_(max_record_bytes),
      path_(path),
      buffer_(std::max<std::size_t>(buffer_bytes, 1)) {}

bool CsvReader::fill() {
  if (eof_) return false;
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (in_.bad()) {
    eof_ = true;
    return fail(line_, "read failed");
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(in_.gcount());
  if (end_ == 0) eof_ = true;
  return end_ != 0;
}

bool CsvReader::fill_after_rest() {
  if (eof_) return false;
  const std::size_t rest = end_ - pos_;
  std::memmove(buffer_.data(), buffer_.data() + pos_, rest);
  pos_ = 0;
  end_ = rest;
  in_.read(buffer_.data() + rest, static_cast<std::streamsize>(buffer_.size() - rest));
  if (in_.bad()) {
    eof_ = true;
    return fail(line_, "read failed");
  }
  const auto got = static_cast<std::size_t>(in_.gcount());
  end_ += got;
  if (got == 0) eof_ = true;
  return got != 0;
}

// The next line, when it is plain: it ends in an LF, or at the end of the
// input, within the buffer (filled further as needed), holds no quote and
// no CR, and is within the record limit. Otherwise nothing is consumed
// and the general reader takes the record from the same place (unless a
// read failed on the way).
bool CsvReader::next_plain_line(CsvRecord& record) {
  const char* line_end;
  for (;;) {
    const char* const begin = buffer_.data() + pos_;
    line_end = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
    if (line_end != nullptr) break;
    if (pos_ == 0 && end_ == buffer_.size()) return false;  // longer than the buffer
    if (!fill_after_rest()) {
      if (error_) return false;
      line_end = buffer_.data() + end_;  // a last line without a line end
      break;
    }
  }
  const char* const begin = buffer_.data() + pos_;
  const auto length = static_cast<std::size_t>(line_end - begin);
  // Contents and separators, as the general reader counts them.
  if (length + 1 > max_record_bytes_) return false;
  if (std::memchr(begin, '"', length) != nullptr || std::memchr(begin, '\r', length) != nullptr)
    return false;

  record.line = line_;
  record.fields.clear();
  const char* field = begin;
  for (;;) {
    const char* const comma = static_cast<const char*>(
        std::memchr(field, ',', static_cast<std::size_t>(line_end - field)));
    if (comma == nullptr) break;
    record.fields.emplace_back(field, static_cast<std::size_t>(comma - field));
    field = comma + 1;
  }
  record.fields.emplace_back(field, static_cast<std::size_t>(line_end - field));
  record.line_bytes = std::string_view(begin, length);
  pos_ += length;
  if (pos_ < end_) {  // the LF
    ++pos_;
    ++line_;
  }
  return true;
}

bool CsvReader::fail(std::size_t line, std::string what) {
  if (!error_) error_ = CsvError{line, std::move(what)};
  return false;
}

bool CsvReader::fail_too_long() {
  return fail(record_line_, "record longer than " + std::to_string(max_record_bytes_) + " bytes");
}

bool CsvReader::append(char c) {
  if (record_.size() + bounds_.size() >= max_record_bytes_) return fail_too_long();
  record_ += c;
  return true;
}

bool CsvReader::append(const char* begin, const char* end) {
  const auto length = static_cast<std::size_t>(end - begin);
  if (record_.size() + bounds_.size() + length > max_record_bytes_) return fail_too_long();
  record_.append(begin, length);
  return true;
}

bool CsvReader::next(CsvRecord& record) {
  if (error_) return false;
  if (pos_ == end_ && !fill()) return false;
  if (path_ == CsvPath::fast && next_plain_line(record)) return true;
  if (error_) return false;
  return next_record(record);
}

// A read that fails is taken for the end of the input where it happens;
// the error it noted then keeps the record from being handed out.
bool CsvReader::next_record(CsvRecord& record) {
  record_.clear();
  bounds_.clear();
  record.line = record_line_ = line_;
  record.line_bytes.reset();

  // What ended the field just read.
  enum class End { comma, line_end, input_end } end = End::input_end;
  do {
    if (pos_ == end_ && !fill()) {
      end = End::input_end;  // after a comma: an empty last field
    } else if (buffer_[pos_] == '"') {
      const std::size_t opened_on = line_;
      bool after_cr = false;
      ++pos_;
      for (;;) {  // inside the quotes
        if (pos_ == end_ && !fill())
          return fail(opened_on, "quoted field not closed before the end of the input");
        const char* const begin = buffer_.data() + pos_;
        const char* const stop = buffer_.data() + end_;
        const char* const quote = std::find(begin, stop, '"');
        if (quote != begin) line_ += count_line_ends(begin, quote, after_cr);
        if (!append(begin, quote)) return false;
        pos_ = static_cast<std::size_t>(quote - buffer_.data());
        if (quote == stop) continue;
        ++pos_;  // the quote: doubled, or the closing one
        if (pos_ == end_ && !fill()) break;
        if (buffer_[pos_] != '"') break;
        after_cr = false;
        if (!append('"')) return false;
        ++pos_;
      }
      // Just past the closing quote.
      if (pos_ == end_ && !fill()) {
        end = End::input_end;
      } else {
        const char c = buffer_[pos_++];
        if (c == ',') {
          end = End::comma;
        } else if (c == '\n') {
          end = End::line_end;
        } else if (c == '\r') {
          if ((pos_ < end_ || fill()) && buffer_[pos_] == '\n') ++pos_;
          end = End::line_end;
        } else {
          return fail(line_, "a closing quote must be followed by a comma or the line end");
        }
      }
    } else {
      for (;;) {  // an unquoted field, a run of ordinary bytes at a time
        if (pos_ == end_ && !fill()) {
          end = End::input_end;
          break;
        }
        const char* const begin = buffer_.data() + pos_;
        const char* const stop = buffer_.data() + end_;
        const char* const special = std::find_if(begin, stop, [](char c) { return is_special(c); });
        if (!append(begin, special)) return false;
        pos_ = static_cast<std::size_t>(special - buffer_.data());
        if (special == stop) continue;
        const char c = *special;
        ++pos_;
        if (c == ',') {
          end = End::comma;
          break;
        }
        if (c == '\n') {
          end = End::line_end;
          break;
        }
        if (c == '"') return fail(line_, "a double quote inside an unquoted field");
        // A CR: the record's end, with the LF after it if there is one.
        if ((pos_ < end_ || fill()) && buffer_[pos_] == '\n') ++pos_;
        end = End::line_end;
        break;
      }
    }
    bounds_.push_back(record_.size());
    // A comma counts towards the limit when it is read, so a record ends
    // over the limit whether a line end or the end of the input follows.
    if (end == End::comma && record_.size() + bounds_.size() > max_record_bytes_)
      return fail_too_long();
  } while (end == End::comma);
  if (error_) return false;
  if (end == End::line_end) ++line_;

  record.fields.clear();
  std::size_t start = 0;
  for (const std::size_t bound : bounds_) {
    record.fields.emplace_back(record_.data() + start, bound - start);
    start = bound;
  }
  return true;
}

void append_csv_field(std::string& out, std::string_view field) {
  if (std::none_of(field.begin(), field.end(), [](char c) { return is_special(c); })) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}
