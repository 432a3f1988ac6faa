// The profile study as the PVIs arrive: each tangent is checked and its row
// formatted as soon as its second PVI is read, the forward run at once, the
// reverse run from the profile's PVIs kept aside (spill_bytes.h) until its
// end. Only the summary's counts and first ranges are held, so a profile
// of any length is studied in bounded memory. Expects PVIs that pass the
// check (PviCheck) as they come.
#ifndef GRADECHECK_STUDY_PROFILE_STREAM_H_
#define GRADECHECK_STUDY_PROFILE_STREAM_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/kinds.h"
#include "study/profile/profile_sink.h"
#include "study/profile/profile_summary.h"
#include "study/profile/spill_bytes.h"
#include "study/profile/tangents.h"

class ProfileTableStream : public ProfileSink {
 public:
  // `write` takes the table's rows (the header not included) a piece at
  // a time, in the order of append_profile_table.
  using Write = std::function<void(std::string_view rows)>;
  ProfileTableStream(std::vector<Direction> directions, HighwayKind kind, float entry_speed,
                     Write write);

  void begin_profile(std::string_view alignment, std::string_view name) override;
  void pvi(const Pvi& pvi) override;
  void end_profile() override;

  // Hands on what is still held; then the summary is complete.
  void finish();
  const std::vector<std::string>& summary() const { return summary_; }

 private:
  void row(const Tangent& tangent, Direction direction, RunSummary& summary);
  void flush_if_full();

  std::vector<Direction> directions_;
  HighwayKind kind_;
  float entry_speed_;
  Write write_;
  std::string rows_;
  Profile names_;
  std::size_t count_ = 0;
  Pvi last_;
  SpillBytes kept_;  // the profile's PVIs, for the reverse run
  std::vector<std::string> summary_;
  bool forward_ = false;
  bool reverse_ = false;
  RunSummary forward_summary_;
};

#endif  // GRADECHECK_STUDY_PROFILE_STREAM_H_
