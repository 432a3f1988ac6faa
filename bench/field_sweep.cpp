// Every float through the report's number fields, in two writers: the
// report's format_fixed_into (its 64-bit short path, and std::to_chars for
// the rest) and the exact decimal expansion of exact_expansion_field.cpp,
// which shares no code with either path. Prints, for each field, how many bit patterns were
// compared and how many fields differed, with the first few differences in
// full, and the wall time. Exit status 1 on any difference.
//
// Usage (field_sweep.sh builds and runs it): field_sweep THREADS
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "report/format_fixed.h"

std::string exact_expansion_field(float value, int width, int decimals);

namespace {

struct Field {
  int width;
  int decimals;
};

// The fields of gradecheck's report lines, and the 60-wide fields that
// gradestudy trims into its figures.
constexpr std::array<Field, 6> fields = {{{7, 1}, {7, 2}, {6, 2}, {8, 1}, {60, 1}, {60, 2}}};

constexpr std::uint64_t patterns = std::uint64_t{1} << 32;
constexpr std::uint64_t chunk = std::uint64_t{1} << 20;

struct Tally {
  std::array<std::atomic<std::uint64_t>, fields.size()> compared{};
  std::array<std::atomic<std::uint64_t>, fields.size()> differing{};
};

std::mutex print_lock;

void report_difference(std::uint32_t bits, Field field, const char* report,
                       const std::string& exact) {
  const std::lock_guard<std::mutex> hold(print_lock);
  std::printf("  bits 0x%08x in %d/%d: format_fixed \"%.*s\", exact expansion \"%s\"\n", bits,
              field.width, field.decimals, field.width, report, exact.c_str());
  std::fflush(stdout);
}

void sweep(std::atomic<std::uint64_t>& next_chunk, Tally& tally) {
  char report[64];
  std::array<std::uint64_t, fields.size()> compared{};
  std::array<std::uint64_t, fields.size()> differing{};
  for (;;) {
    const std::uint64_t first = next_chunk.fetch_add(chunk);
    if (first >= patterns) break;
    for (std::uint64_t n = first; n < first + chunk; ++n) {
      const auto bits = static_cast<std::uint32_t>(n);
      const float value = std::bit_cast<float>(bits);
      for (std::size_t f = 0; f < fields.size(); ++f) {
        const Field field = fields[f];
        format_fixed_into(value, field.width, field.decimals, report);
        const std::string exact = exact_expansion_field(value, field.width, field.decimals);
        ++compared[f];
        if (exact.compare(0, exact.npos, report, static_cast<std::size_t>(field.width)) != 0 &&
            ++differing[f] <= 5)
          report_difference(bits, field, report, exact);
      }
    }
  }
  for (std::size_t f = 0; f < fields.size(); ++f) {
    tally.compared[f] += compared[f];
    tally.differing[f] += differing[f];
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  if (threads < 1) {
    std::fprintf(stderr, "field_sweep: THREADS must be at least 1\n");
    return 2;
  }
  std::atomic<std::uint64_t> next_chunk{0};
  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i)
    workers.emplace_back(sweep, std::ref(next_chunk), std::ref(tally));
  for (std::thread& worker : workers) worker.join();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

  bool all_same = true;
  std::printf("%-8s  %-14s  %s\n", "field", "patterns", "differing");
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string name =
        std::to_string(fields[f].width) + "/" + std::to_string(fields[f].decimals);
    std::printf("%-8s  %-14llu  %llu\n", name.c_str(),
                static_cast<unsigned long long>(tally.compared[f].load()),
                static_cast<unsigned long long>(tally.differing[f].load()));
    all_same = all_same && tally.compared[f] == patterns && tally.differing[f] == 0;
  }
  std::printf("wall time %.1f s on %d threads\n", wall.count(), threads);
  return all_same ? 0 : 1;
}
