// The profile study as the PVIs arrive: each tangent is checked and its row
// formatted once it is known (its second PVI read, or by the quarter rule
// the PVI after it), the forward run a block of PVIs at a time, the reverse
// run from the profile's PVIs kept aside (spill_bytes.h) until its end. Only the
// summary's counts and first ranges are held, so a profile of any length
// is studied in bounded memory. Expects PVIs that pass the check
// (PviCheck) as they come.
#ifndef GRADECHECK_STUDY_PROFILE_STREAM_H_
#define GRADECHECK_STUDY_PROFILE_STREAM_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/kinds.h"
#include "study/profile/profile_markdown.h"
#include "study/profile/profile_picture.h"
#include "study/profile/profile_rows.h"
#include "study/profile/profile_sink.h"
#include "study/profile/profile_study.h"
#include "study/profile/profile_summary.h"
#include "study/profile/spill_bytes.h"
#include "study/profile/station_text.h"
#include "study/profile/tangents.h"

// What the table is made of: the study's rules, how stations are written
// (in each profile's own unit), and for Markdown the sections' heading;
// CSV rows without one.
struct TableStyle {
  StudyRules rules;
  StationNotation stations = StationNotation::decimal;
  std::optional<MarkdownCase> markdown;
};

class ProfileTableStream : public ProfileSink {
 public:
  // `write` takes the table's rows (the CSV header not included) a piece
  // at a time, in the order of append_profile_table or
  // append_profile_markdown.
  using Write = std::function<void(std::string_view rows)>;
  // A non-null `picture` is also given every PVI and checked tangent.
  ProfileTableStream(std::vector<Direction> directions, HighwayKind kind, float entry_speed,
                     TableStyle style, Write write, ProfilePicture* picture = nullptr);

  void begin_profile(const Profile& heading) override;
  void pvi(const Pvi& pvi) override;
  void end_profile() override;

  // Hands on what is still held; then the summary is complete.
  void finish();
  const std::vector<std::string>& summary() const { return summary_; }

 private:
  void begin_run(Direction direction);
  void row(const Tangent& tangent, RunSummary& summary);
  void flush_if_full();
  void forward_rows();

  // What the runs need of a PVI: the quarter rule reads its curves.
  struct KeptPvi {
    double station;
    double elevation;
    double curve_before;
    double curve_after;
  };

  std::vector<Direction> directions_;
  HighwayKind kind_;
  float entry_speed_;
  TableStyle style_;
  Write write_;
  ProfilePicture* picture_;
  std::string rows_;
  Profile names_;  // the profile's heading; no PVIs
  StationStyle stations_;
  std::optional<ProfileRowWriter> csv_rows_;  // the run's, for CSV
  bool first_section_ = true;
  SpillBytes kept_;  // the profile's PVIs, for the reverse run
  std::vector<std::string> summary_;
  bool forward_ = false;
  bool reverse_ = false;
  TangentCutter forward_cutter_;
  std::vector<KeptPvi> forward_block_;  // read, their rows not yet formed
  SpeedChain chain_;
  RunSummary forward_summary_;
};

#endif  // GRADECHECK_STUDY_PROFILE_STREAM_H_
