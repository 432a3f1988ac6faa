// Names are compared byte for byte: a header written "Grade" or " grade"
// names another column, which the message then shows is missing.
#include "study/common/csv_header.h"

#include "study/common/byte_order_mark.h"

std::optional<std::vector<std::size_t>> find_header_columns(const CsvRecord& header,
                                                            std::span<const std::string_view> names,
                                                            std::string& message) {
  std::vector<std::size_t> at;
  for (const std::string_view name : names) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
      const std::string_view field =
          i == 0 ? without_byte_order_mark(header.fields[i]) : header.fields[i];
      if (field != name) continue;
      if (found) {
        message = "the header names the column " + std::string(name) + " twice";
        return std::nullopt;
      }
      found = i;
    }
    if (!found) {
      message = "the header has no column " + std::string(name);
      return std::nullopt;
    }
    at.push_back(*found);
  }
  return at;
}
