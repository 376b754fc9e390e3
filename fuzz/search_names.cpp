// Random text as a name list file and as what the user types into the Search
// window: the list is parsed, an index is built over it and a few labels, and
// the text is suggested, resolved and searched. Nothing may crash, the
// suggestion list keeps its limit, and a found catalogue object has a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "objinfo/database_search.h"
#include "catalog/name_list.h"
#include "objinfo/search_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t half = size / 2;
  const std::vector<cv::CommonName> names = cv::ParseNameList(all.substr(0, half));
  const std::string typed(all.substr(half));

  static std::vector<cv::LabelRecord> labels = [] {
    std::vector<cv::LabelRecord> l(cv::kLabelCount);
    l[0].text.Set("Orion");
    l[cv::kMessierLabelFirst].text.Set(" 1");
    l[cv::kStarNameLabelFirst].text.Set("Vega");
    return l;
  }();
  static const std::vector<cv::BrightStarRecord> stars(20);
  static const std::vector<cv::DeepSkyRecord> deepSky(20, cv::DeepSkyRecord{0, 0, 100, 1});
  cv::SearchSources src;
  src.labels = labels;
  src.brightStars = stars;
  src.deepSky = deepSky;
  src.commonNames = names;
  src.orbitNames = {typed.substr(0, 25)};
  const cv::SearchIndex index(src);

  if (index.Suggest(typed, 7).size() > 7) std::abort();
  const auto o = index.Resolve(typed);
  if (o && o->kind == cv::SearchObjectKind::kBrightStar && o->number >= static_cast<int>(stars.size())) std::abort();
  cv::DetailCatalogues none;
  const cv::SearchCatalogues c{labels, stars, deepSky, &none, &index};
  cv::FindObject(typed, c);
  return 0;
}
