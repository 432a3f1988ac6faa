// Reading a gradestudy chart back: its drawn series with their pixel
// points and the values they carry.
#ifndef GRADECHECK_TESTS_STUDY_CHART_READING_H_
#define GRADECHECK_TESTS_STUDY_CHART_READING_H_

#include <pugixml.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct DrawnPiece {
  std::string colour;
  std::vector<std::pair<double, double>> pixels;            // from points (or the dot's centre)
  std::vector<std::pair<std::string, std::string>> values;  // data-values, as written
};

inline std::vector<std::pair<std::string, std::string>> split_pairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) {
    const std::size_t comma = pair.find(',');
    pairs.emplace_back(pair.substr(0, comma), pair.substr(comma + 1));
  }
  return pairs;
}

// Every polyline and dot with data-values, in document order.
inline std::vector<DrawnPiece> drawn_pieces(const std::string& svg) {
  pugi::xml_document xml;
  if (!xml.load_string(svg.c_str())) return {};
  std::vector<DrawnPiece> pieces;
  for (const pugi::xpath_node& node : xml.select_nodes("//*[@data-values]")) {
    const pugi::xml_node n = node.node();
    DrawnPiece piece;
    piece.values = split_pairs(n.attribute("data-values").value());
    if (std::string(n.name()) == "circle") {
      piece.colour = n.attribute("fill").value();
      piece.pixels.emplace_back(n.attribute("cx").as_double(), n.attribute("cy").as_double());
    } else {
      piece.colour = n.attribute("stroke").value();
      for (const auto& [x, y] : split_pairs(n.attribute("points").value()))
        piece.pixels.emplace_back(std::stod(x), std::stod(y));
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

struct PlotArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The plot area: the one unfilled rectangle, the frame the axes draw.
inline PlotArea plot_area(const std::string& svg) {
  pugi::xml_document xml;
  xml.load_string(svg.c_str());
  const pugi::xml_node frame = xml.select_node("//rect[@fill='none']").node();
  const double x = frame.attribute("x").as_double(), y = frame.attribute("y").as_double();
  return {x, y, x + frame.attribute("width").as_double(),
          y + frame.attribute("height").as_double()};
}

#endif  // GRADECHECK_TESTS_STUDY_CHART_READING_H_
