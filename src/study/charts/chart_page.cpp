// The title at the page's top left in bold, each subtitle line below it in
// the regular face, at fixed baselines.
#include "study/charts/chart_page.h"

namespace chart_page {

double begin(svg::Document& document, const std::string& title,
             const std::vector<std::string>& subtitle,
             const std::vector<svg::LegendEntry>& legend) {
  const double text_width = width - plot_left - 20;
  svg::fitted_text(document, {plot_left, 36}, title,
                   svg::Font{22, svg::Anchor::start, true, "#000000", 0}, text_width);
  double y = 36;
  const svg::Font font{16, svg::Anchor::start, false, "#000000", 0};
  for (const std::string& text : subtitle) {
    for (const std::string& line : svg::wrap_to_width(text, font.size, font.bold, text_width)) {
      y += 24;
      document.text({plot_left, y}, line, font);
    }
  }
  if (!legend.empty()) y += 10 + svg::legend_rows(document, plot_left, y + 8, text_width, legend);
  return y + 28;
}

}  // namespace chart_page
