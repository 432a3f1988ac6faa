// A chart as pixels: rendered by rsvg-convert, decoded with libpng, and
// looked at around a point for a colour.
#ifndef GRADECHECK_TESTS_STUDY_CHART_PIXELS_H_
#define GRADECHECK_TESTS_STUDY_CHART_PIXELS_H_

#include <png.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gradecheck_run.h"

namespace chart_pixels {

struct Image {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(unsigned x, unsigned y) const { return &rgba[(y * width + x) * 4]; }
};

inline bool rsvg_convert_installed() {
  return std::system("command -v rsvg-convert >/dev/null") == 0;
}

// The SVG `svg_name` of the folder rendered to a PNG beside it and decoded;
// empty when either step fails.
inline Image render(const ScratchDir& dir, const std::string& svg_name) {
  const std::string png = dir.file(svg_name + ".png");
  const std::string command = "rsvg-convert -o '" + png + "' '" + dir.file(svg_name) + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Image result;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return result;
  image.format = PNG_FORMAT_RGBA;
  result.width = image.width;
  result.height = image.height;
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) return {};
  return result;
}

struct Rgb {
  int r, g, b;
};

// "#D55E00" and the like.
inline Rgb parse_colour(const std::string& hex) {
  return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
          std::stoi(hex.substr(5, 2), nullptr, 16)};
}

// Whether a pixel of about `colour` lies within `radius` of (x, y).
inline bool colour_near(const Image& image, double x, double y, Rgb colour, int radius = 2) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const long px = std::lround(x) + dx, py = std::lround(y) + dy;
      if (px < 0 || py < 0 || px >= long(image.width) || py >= long(image.height)) continue;
      const unsigned char* p = image.at(unsigned(px), unsigned(py));
      if (std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[2] - colour.b) < 60)
        return true;
    }
  return false;
}

}  // namespace chart_pixels

#endif  // GRADECHECK_TESTS_STUDY_CHART_PIXELS_H_
