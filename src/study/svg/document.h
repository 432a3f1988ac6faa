// A small SVG writer: a document of shapes and text in pixel coordinates.
// Output is deterministic: the same calls give the same bytes, every
// number written with at most two decimals and a point, whatever the
// locale (rounded_text).
#ifndef GRADECHECK_STUDY_SVG_DOCUMENT_H_
#define GRADECHECK_STUDY_SVG_DOCUMENT_H_

#include <string>
#include <string_view>
#include <vector>

namespace svg {

// `text` with &, <, >, " and ' escaped for XML character data or attributes.
std::string escape(std::string_view text);

struct Point {
  double x = 0;
  double y = 0;
};

struct Stroke {
  std::string colour = "#000000";
  double width = 1;
  std::string dash;  // an SVG stroke-dasharray, "" for a solid line
};

enum class Anchor { start, middle, end };

struct Font {
  double size = 16;
  Anchor anchor = Anchor::start;
  bool bold = false;
  std::string colour = "#000000";
  double rotate = 0;  // degrees, about the text's anchor point
  bool halo = false;  // a white outline behind the letters, over busy ground
};

class Document {
 public:
  // A white page of `width` by `height` pixels with `title` as its <title>.
  Document(double width, double height, std::string_view title);

  void rect(Point corner, double width, double height, const std::string& fill,
            const Stroke* outline = nullptr);
  void line(Point from, Point to, const Stroke& stroke);
  // One polyline through the points; nothing for fewer than two. A
  // non-empty `data` is written as its data-values attribute: what the
  // points stand for, for programs that read the chart back.
  void polyline(const std::vector<Point>& points, const Stroke& stroke, std::string_view data = "");
  // Many lines in one element: a path of the pieces, each a polyline of
  // two points or more (shorter ones are left out). Cheaper than a
  // polyline each where there are thousands. `data` as for polyline.
  void path(const std::vector<std::vector<Point>>& pieces, const Stroke& stroke,
            std::string_view data = "");
  void circle(Point centre, double radius, const std::string& fill, std::string_view data = "");
  // A non-empty `tooltip` is written as the text's <title>, which viewers
  // show on pointing at it.
  void text(Point at, std::string_view text, const Font& font, std::string_view tooltip = "");
  // Drawing between these two is clipped to the rectangle.
  void begin_clip(Point corner, double width, double height);
  void end_clip();

  // The whole document, ending in a line feed.
  std::string finish() const;

 private:
  double width_;
  double height_;
  std::string body_;
  int clips_ = 0;
};

}  // namespace svg

#endif  // GRADECHECK_STUDY_SVG_DOCUMENT_H_
