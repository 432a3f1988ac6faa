// The title at the page's top left in bold, each subtitle line below it in
// the regular face, at fixed baselines.
#include "study/charts/chart_page.h"

namespace chart_page {

double begin(svg::Document& document, const std::string& title,
             const std::vector<std::string>& subtitle) {
  document.text({plot_left, 36}, title, svg::Font{22, svg::Anchor::start, true, "#000000", 0});
  double y = 36;
  for (const std::string& line : subtitle) {
    y += 24;
    document.text({plot_left, y}, line, svg::Font{16, svg::Anchor::start, false, "#000000", 0});
  }
  return y + 28;
}

}  // namespace chart_page
