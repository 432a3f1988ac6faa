// SVG written as text. Coordinates are pixels with y growing downwards; the
// chart turns data values into them through its two scales. Fonts are named
// by families every renderer has, so text measures about the same anywhere.
#include "study/svg/document.h"

#include <algorithm>
#include <cmath>

#include "study/common/number_text.h"

namespace svg {

namespace {

// Each drawing call appends finished markup to one string, body_, so the order of calls is the
// order of painting and a later shape covers an earlier one. Numbers go through rounded_text, and
// text from callers through escape, before they are joined in. The constructor puts down the title
// and a white background first, and finish wraps what has gathered in the root element. Clipping
// opens a group in the same string, so begin_clip and end_clip must come in pairs before finish
// for the XML to be well formed.
constexpr std::string_view font_family = "DejaVu Sans, Arial, Helvetica, sans-serif";

std::string_view anchor_word(Anchor anchor) {
  switch (anchor) {
    case Anchor::start:
      return "start";
    case Anchor::middle:
      return "middle";
    case Anchor::end:
      return "end";
  }
  // Reached only by a value outside the enumeration; it falls back to SVG's own default anchor.
  return "start";
}

// Starts with a blank so that it can follow an element's name or another attribute directly.
std::string stroke_attributes(const Stroke& stroke) {
  std::string out = " stroke=\"" + escape(stroke.colour) + "\" stroke-width=\"" +
                    rounded_text(stroke.width) + "\"";
  if (!stroke.dash.empty()) out += " stroke-dasharray=\"" + escape(stroke.dash) + "\"";
  return out;
}

std::string point_text(Point p) { return rounded_text(p.x) + "," + rounded_text(p.y); }

}  // namespace

// One pass over the input, so the ampersands it writes are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Bytes of multi-byte UTF-8 characters match no case and pass through whole.
std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Document::Document(double width, double height, std::string_view title)
    : width_(width), height_(height) {
  body_ += "<title>" + escape(title) + "</title>\n";
  // Painted before anything a caller draws, so it lies beneath it all.
  rect({0, 0}, width, height, "#ffffff");
}

void Document::rect(Point corner, double width, double height, const std::string& fill,
                    const Stroke* outline) {
  body_ += "<rect x=\"" + rounded_text(corner.x) + "\" y=\"" + rounded_text(corner.y) +
           "\" width=\"" + rounded_text(width) + "\" height=\"" + rounded_text(height) +
           "\" fill=\"" + escape(fill) + "\"";
  // With no outline the element gets no stroke attribute, and SVG then draws the fill alone.
  if (outline) body_ += stroke_attributes(*outline);
  body_ += "/>\n";
}

void Document::line(Point from, Point to, const Stroke& stroke) {
  body_ += "<line x1=\"" + rounded_text(from.x) + "\" y1=\"" + rounded_text(from.y) + "\" x2=\"" +
           rounded_text(to.x) + "\" y2=\"" + rounded_text(to.y) + "\"" + stroke_attributes(stroke) +
           "/>\n";
}

void Document::polyline(const std::vector<Point>& points, const Stroke& stroke,
                        std::string_view data) {
  if (points.size() < 2) return;
  body_ += "<polyline fill=\"none\" stroke-linejoin=\"round\"" + stroke_attributes(stroke);
  if (!data.empty()) body_ += " data-values=\"" + escape(data) + "\"";
  body_ += " points=\"";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i) body_ += ' ';
    body_ += point_text(points[i]);
  }
  body_ += "\"/>\n";
}

void Document::path(const std::vector<std::vector<Point>>& pieces, const Stroke& stroke,
                    std::string_view data) {
  std::string d;
  for (const std::vector<Point>& piece : pieces) {
    if (piece.size() < 2) continue;
    // Each piece opens with M, which lifts the pen, so no line joins it to the piece before. Two
    // pieces of two points each give the pattern M L M L.
    for (std::size_t i = 0; i < piece.size(); ++i) d += (i ? "L" : "M") + point_text(piece[i]);
  }
  // Empty when every piece had fewer than two points; no element is written then.
  if (d.empty()) return;
  body_ += "<path fill=\"none\" stroke-linejoin=\"round\"" + stroke_attributes(stroke);
  if (!data.empty()) body_ += " data-values=\"" + escape(data) + "\"";
  body_ += " d=\"" + d + "\"/>\n";
}

void Document::circle(Point centre, double radius, const std::string& fill, std::string_view data) {
  body_ += "<circle cx=\"" + rounded_text(centre.x) + "\" cy=\"" + rounded_text(centre.y) +
           "\" r=\"" + rounded_text(radius) + "\" fill=\"" + escape(fill) + "\"";
  if (!data.empty()) body_ += " data-values=\"" + escape(data) + "\"";
  body_ += "/>\n";
}

void Document::text(Point at, std::string_view text, const Font& font, std::string_view tooltip) {
  body_ += "<text x=\"" + rounded_text(at.x) + "\" y=\"" + rounded_text(at.y) + "\" font-size=\"" +
           rounded_text(font.size) + "\" text-anchor=\"" + std::string(anchor_word(font.anchor)) +
           "\" fill=\"" + escape(font.colour) + "\"";
  if (font.bold) body_ += " font-weight=\"bold\"";
  // The stroke is centred on the letters' edges, so a width of 4 shows 2 pixels outside them. The
  // paint-order puts it under the fill; otherwise it would cover the letters.
  if (font.halo)
    body_ +=
        " stroke=\"#ffffff\" stroke-width=\"4\" stroke-linejoin=\"round\" "
        "paint-order=\"stroke\"";
  // The anchor point is given as the centre, since a bare rotate turns about the origin and would
  // carry the text away from its place.
  if (font.rotate != 0)
    body_ += " transform=\"rotate(" + rounded_text(font.rotate) + " " + point_text(at) + ")\"";
  body_ += ">";
  if (!tooltip.empty()) body_ += "<title>" + escape(tooltip) + "</title>";
  body_ += escape(text) + "</text>\n";
}

void Document::begin_clip(Point corner, double width, double height) {
  // Counted up before use, so the first id is clip1 and no two clips in a document share one.
  const std::string id = "clip" + std::to_string(++clips_);
  body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + rounded_text(corner.x) + "\" y=\"" +
           rounded_text(corner.y) + "\" width=\"" + rounded_text(width) + "\" height=\"" +
           rounded_text(height) + "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
}

void Document::end_clip() { body_ += "</g>\n"; }

// Leaves body_ as it is, so drawing may go on and finish be called again. The viewBox equals the
// page size, which makes one unit one pixel.
std::string Document::finish() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         rounded_text(width_) + "\" height=\"" + rounded_text(height_) + "\" viewBox=\"0 0 " +
         rounded_text(width_) + " " + rounded_text(height_) + "\" font-family=\"" +
         std::string(font_family) + "\">\n" + body_ + "</svg>\n";
}

}  // namespace svg
