// The CSV rows of one run (a profile in one direction), written straight
// into the table's text. A run of a million tangents writes four million
// stations and floats, so what every row shares is formed once: the names
// and direction escaped, and the text of the station the last tangent
// ended at, where the next one starts.
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_ROWS_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_ROWS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "study/profile/profile_study.h"

class ProfileRowWriter {
 public:
  // `names` must outlive the writer: its station equations are read for
  // every station.
  ProfileRowWriter(const Profile& names, Direction direction, const StationStyle& stations);

  // Appends the row of `checked` to `out`, as append_profile_row does.
  void append(std::string& out, const CheckedTangent& checked);

 private:
  // The table's text of an internal station; valid until the second call
  // after this one.
  std::string_view station(double internal);
  // The shortest text of a float that recurs (lengths to the metre,
  // critical lengths), remembered in a small table by its bits.
  std::string_view recurring(float value);

  const Profile* names_;
  StationStyle stations_;
  bool plain_;          // decimal stations and no equations: written as read
  std::string prefix_;  // "alignment,profile,direction,"
  struct Station {
    double internal = 0;
    bool known = false;
    std::string text;
  };
  std::array<Station, 2> stations_seen_;
  std::size_t older_ = 0;  // the entry to replace next
  struct Recurring {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;  // 0: empty
    std::array<char, 23> text{};
  };
  std::array<Recurring, 1024> recurring_{};
};

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_ROWS_H_
