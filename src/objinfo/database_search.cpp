/*
 * Serves the "Center" menu's lists, choices and database search, working from the label table and
 * the star and deep-sky catalogues. Group cuts one fixed range out of the label table, and the
 * list builders and choice resolvers read only that slice. DatabaseSearch tries its steps in a
 * fixed order and returns the first hit: Messier labels, bright-star labels, constellation labels,
 * bright-star catalogue numbers, then deep-sky names. The last two read the detail files through
 * ScanRecords. FindObject runs DatabaseSearch on the Latin-1 form of the typed text, and only on a
 * miss asks the catalogues' name index.
 */
#include "objinfo/database_search.h"

#include <algorithm>

#include "text/latin1.h"
#include "text/text_utils.h"

namespace cv {
namespace {

// Clamps the range to the table. With 100 labels, first 90 and count 20, it returns records
// 90..99. A first at or past the end gives an empty span.
std::span<const LabelRecord> Group(std::span<const LabelRecord> labels, std::size_t first,
                                   std::size_t count) {
  if (labels.size() <= first) return {};
  // Compares the remaining size with count instead of adding first + count, so a large count
  // cannot overflow.
  const std::size_t n = labels.size() - first < count ? labels.size() - first : count;
  return labels.subspan(first, n);
}

std::vector<std::string> Texts(std::span<const LabelRecord> group) {
  std::vector<std::string> items;
  items.reserve(group.size());
  for (const LabelRecord& r : group) items.push_back(r.text.Text());
  return items;
}

// The loop keeps overwriting target, so the last label with the exact text wins. An empty choice
// is refused before the scan, because unused slots can hold empty text.
std::optional<SearchTarget> LastEqual(std::span<const LabelRecord> group, std::string_view choice,
                                      bool mark) {
  if (choice.empty()) return std::nullopt;
  std::optional<SearchTarget> target;
  for (const LabelRecord& r : group)
    if (r.text.Text() == choice) target = SearchTarget{r.ra, r.dec, mark};
  return target;
}

// A whole number of at most 9 digits and nothing else.
std::optional<std::int32_t> WholeNumber(std::string_view s) {
  // Nine digits keep v below 10^9, inside int32, so the loop cannot overflow. "042" gives 42; "",
  // "4a" and a ten-digit text give nothing.
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Reads records 0..count-1 of `file` in order, many per read, calling
// visit(n, bytes) for each record that could be read until visit returns
// true; a block that cannot be read whole is read record by record, so a
// damaged or missing record is skipped and the scan goes on. Returns the
// record visit stopped at, or -1.
template <typename Visit>
int ScanRecords(RecordFile& file, std::size_t count, std::size_t size, Visit visit) {
  // One buffer sized for 256 records is reused for every block and also for the single-record
  // fallback.
  constexpr std::size_t kBlock = 256;
  std::vector<std::uint8_t> buffer(kBlock * size);
  for (std::size_t first = 0; first < count; first += kBlock) {
    // The last block may be partial: a count of 600 reads blocks of 256, 256 and 88.
    const std::size_t n = count - first < kBlock ? count - first : kBlock;
    const std::span<std::uint8_t> block(buffer.data(), n * size);
    if (file.ReadRecords(static_cast<std::int64_t>(first), block)) {
      for (std::size_t k = 0; k < n; ++k)
        if (visit(first + k, block.subspan(k * size, size))) return static_cast<int>(first + k);
      continue;
    }
    // The block read failed, so each record is retried alone into the front of the buffer. A
    // record that still fails is skipped without calling visit.
    for (std::size_t k = 0; k < n; ++k) {
      const std::span<std::uint8_t> one(buffer.data(), size);
      if (file.ReadRecords(static_cast<std::int64_t>(first + k), one) && visit(first + k, one))
        return static_cast<int>(first + k);
    }
  }
  // Also the result when count is 0.
  return -1;
}

// substr clamps to s, so an s shorter than the prefix compares unequal and gives false.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Whether the comma-separated list `names` holds `name` as one element.
bool ListsName(std::string_view names, std::string_view name) {
  // A list without a comma is never matched here; the caller already tests whole-text equality.
  if (names.find(',') == std::string_view::npos) return false;
  std::size_t start = 0;
  // The test is start <= size, so a trailing comma still yields a final empty element for
  // comparison. Elements are compared exactly, untrimmed. For "A,B" and "B", the first pass
  // compares "A" and the second compares "B", which matches.
  while (start <= names.size()) {
    const std::size_t end = names.find(',', start);
    if (names.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == name)
      return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

SearchResult Found(SearchStep step, int index, RaCode ra, DecCode dec, bool mark) {
  return SearchResult{true, step, index, SearchTarget{ra, dec, mark}};
}

// The bright-star catalogue-number step (query longer than 2 characters).
SearchResult CatalogueNumberStep(const std::string& query, const SearchCatalogues& c) {
  // The shortest usable query is a two-letter prefix plus one digit.
  if (query.size() <= 2) return {};
  const std::size_t stars = c.brightStars.size();
  // "SAO" is tested first and needs at least one character after it. A bare "SAO" falls through to
  // the HD and HR tests, which fail, giving an empty result.
  if (StartsWith(query, "SAO") && query.size() > 3) {
    const auto n = WholeNumber(std::string_view(query).substr(3));
    if (!n) return {};
    // The scan is limited to the smaller of the detail count and the loaded records, so the index
    // i it returns is valid in brightStars. Detail record i describes brightStars[i].
    const int i = ScanRecords(c.details->brightStarFile, std::min(kBrightStarDetailCount, stars),
                              kBrightStarDetailSize, [&](std::size_t, std::span<const std::uint8_t> b) {
                                return DecodeBrightStarDetail(b).saoNumber == *n;
                              });
    if (i < 0) return {};
    return Found(SearchStep::kSaoNumber, i, c.brightStars[i].ra, c.brightStars[i].dec, true);
  }
  if (StartsWith(query, "HD")) {
    const auto n = WholeNumber(std::string_view(query).substr(2));
    if (!n) return {};
    const int i = ScanRecords(c.details->brightStarFile, std::min(kBrightStarDetailCount, stars),
                              kBrightStarDetailSize, [&](std::size_t, std::span<const std::uint8_t> b) {
                                return DecodeBrightStarDetail(b).hdNumber == *n;
                              });
    if (i < 0) return {};
    return Found(SearchStep::kHdNumber, i, c.brightStars[i].ra, c.brightStars[i].dec, true);
  }
  if (StartsWith(query, "HR")) {
    const auto n = WholeNumber(std::string_view(query).substr(2));
    // HR numbers start at 1 and map to position - 1. HR1 is record 0 and HR9110 is record 9109.
    // HR0 is refused, as is a number above the catalogue size.
    if (!n || *n < 1 || *n > static_cast<std::int32_t>(kBrightStarCount)) return {};
    const std::size_t i = static_cast<std::size_t>(*n - 1);
    // Guards against a loaded catalogue shorter than kBrightStarCount.
    if (i >= stars) return {};
    return Found(SearchStep::kHrNumber, static_cast<int>(i), c.brightStars[i].ra, c.brightStars[i].dec,
                 true);
  }
  return {};
}

}  // namespace

std::vector<std::string> ConstellationItems(std::span<const LabelRecord> labels) {
  return Texts(Group(labels, kConstellationLabelFirst, kConstellationLabelCount));
}

std::vector<std::string> BrightStarItems(std::span<const LabelRecord> labels) {
  return Texts(Group(labels, kStarNameLabelFirst, kStarNameLabelCount));
}

// Leading spaces are skipped, then digits are read until a non-digit or until n reaches 100000.
// The label " 31" reads as 31 and gives "M031", and text with no digits gives 0.
std::string MessierItemText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000; ++i) n = n * 10 + (text[i] - '0');
  return "M" + ZeroFill(IntToText(n, 3));
}

std::vector<std::string> MessierItems(std::span<const LabelRecord> labels) {
  std::vector<std::string> items;
  for (const LabelRecord& r : Group(labels, kMessierLabelFirst, kMessierLabelCount))
    items.push_back(MessierItemText(r.text.Text()));
  return items;
}

std::optional<SearchTarget> ConstellationChoice(std::span<const LabelRecord> labels,
                                                std::string_view choice) {
  return LastEqual(Group(labels, kConstellationLabelFirst, kConstellationLabelCount), choice, false);
}

std::optional<SearchTarget> BrightStarChoice(std::span<const LabelRecord> labels,
                                             std::string_view choice) {
  return LastEqual(Group(labels, kStarNameLabelFirst, kStarNameLabelCount), choice, true);
}

// Unlike the other two choices, the first label whose item equals the choice wins.
std::optional<SearchTarget> MessierChoice(std::span<const LabelRecord> labels, std::string_view choice) {
  if (choice.empty()) return std::nullopt;
  for (const LabelRecord& r : Group(labels, kMessierLabelFirst, kMessierLabelCount))
    if (MessierItemText(r.text.Text()) == choice) return SearchTarget{r.ra, r.dec, true};
  return std::nullopt;
}

SearchResult DatabaseSearch(std::string_view input, const SearchCatalogues& c) {
  // The input is cut to kSearchInputRoom characters before spaces are squeezed out and letters
  // upper-cased.
  const std::string query = SqueezeUpper(input.substr(0, kSearchInputRoom));
  // A blank query would match the empty texts of unused label slots.
  if (query.empty()) return {};
  // 1. Messier labels: the stored text is a space and the number.
  const auto messier = Group(c.labels, kMessierLabelFirst, kMessierLabelCount);
  // The comparison is exact, so the label " 31" matches the squeezed query "31".
  for (std::size_t i = 0; i < messier.size(); ++i)
    if (messier[i].text.Text() == " " + query)
      return Found(SearchStep::kMessierLabel, static_cast<int>(kMessierLabelFirst + i), messier[i].ra,
                   messier[i].dec, true);
  // Also "M" and the number, as the chart labels show them.
  if (query.size() > 1 && query[0] == 'M') {
    // "M31" and "M031" both give 31. Each label's item, for example "M031", is parsed back to a
    // number and compared. The *n > 0 test keeps "M0" from matching labels with no number, whose
    // items read as M000.
    const auto n = WholeNumber(std::string_view(query).substr(1));
    if (n) {
      for (std::size_t i = 0; i < messier.size(); ++i) {
        const std::string item = MessierItemText(messier[i].text.Text());
        if (*n > 0 && WholeNumber(std::string_view(item).substr(1)) == n)
          return Found(SearchStep::kMessierLabel, static_cast<int>(kMessierLabelFirst + i),
                       messier[i].ra, messier[i].dec, true);
      }
    }
  }
  // 2. Bright-star labels, 3. constellation labels.
  const auto stars = Group(c.labels, kStarNameLabelFirst, kStarNameLabelCount);
  // Star and constellation label texts are squeezed like the query, unlike the Messier texts
  // above.
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (SqueezeUpper(stars[i].text.Text()) == query)
      return Found(SearchStep::kBrightStarLabel, static_cast<int>(kStarNameLabelFirst + i), stars[i].ra,
                   stars[i].dec, true);
  const auto cons = Group(c.labels, kConstellationLabelFirst, kConstellationLabelCount);
  for (std::size_t i = 0; i < cons.size(); ++i)
    if (SqueezeUpper(cons[i].text.Text()) == query)
      return Found(SearchStep::kConstellationLabel, static_cast<int>(kConstellationLabelFirst + i),
                   cons[i].ra, cons[i].dec, false);
  // 4. Catalogue numbers of the bright stars.
  if (c.details != nullptr && c.details->brightStarDetailOpen) {
    // Runs only while the bright-star detail file is open. A miss falls through, so a query such
    // as "HD5" can still match a deep-sky name.
    const SearchResult r = CatalogueNumberStep(query, c);
    if (r.found) return r;
  }
  // 5. Deep-sky names. The first record whose name or other names equal the
  // query wins; when none does, the first record listing the query as one of
  // its comma-separated other names ("NGC 224, UGC 454").
  if (c.details != nullptr && c.details->deepSkyDetailOpen && !query.empty()) {
    // Holds the first record that lists the query. The scan goes on past it, so an exact match on
    // any later record still wins. If record 5 lists the query and record 40 equals it, record 40
    // is returned.
    int listed = -1;
    // Bounded by the loaded deep-sky records as well, so c.deepSky[i] and c.deepSky[listed] are in
    // range.
    const int i = ScanRecords(c.details->deepSkyFile, std::min(kDeepSkyDetailCount, c.deepSky.size()),
                              kDeepSkyDetailSize, [&](std::size_t n, std::span<const std::uint8_t> b) {
                                const DeepSkyDetail d = DecodeDeepSkyDetail(b);
                                const std::string others = SqueezeUpper(d.otherNames.Text());
                                if (SqueezeUpper(d.name.Text()) == query || others == query) return true;
                                if (listed < 0 && ListsName(others, query)) listed = static_cast<int>(n);
                                return false;
                              });
    if (i >= 0) return Found(SearchStep::kDeepSkyName, i, c.deepSky[i].ra, c.deepSky[i].dec, true);
    if (listed >= 0)
      return Found(SearchStep::kDeepSkyName, listed, c.deepSky[listed].ra, c.deepSky[listed].dec, true);
  }
  return {};
}

// The typed text is UTF-8. Allowing 4 bytes per character keeps 255 characters, and DatabaseSearch
// cuts to 255 again after the Latin-1 conversion.
SearchResult FindObject(std::string_view typed, const SearchCatalogues& c) {
  // The typed text is read as far as the dialog has room for.
  typed = typed.substr(0, 4 * kSearchInputRoom);
  SearchResult r = DatabaseSearch(Utf8ToLatin1(typed), c);
  // The name index is consulted only when every database step missed and an index is present.
  if (r.found || c.index == nullptr) return r;
  // The index receives the UTF-8 text, not the Latin-1 form.
  std::optional<SearchObject> o = c.index->Resolve(typed);
  if (!o) return r;
  r.found = true;
  r.step = SearchStep::kName;
  r.index = o->number;
  r.target = SearchTarget{o->ra, o->dec, true};
  r.object = std::move(o);
  return r;
}

// kNone, and any value not listed, gives "none".
const char* SearchStepWord(SearchStep step) {
  switch (step) {
    case SearchStep::kMessierLabel: return "messier";
    case SearchStep::kBrightStarLabel: return "star-label";
    case SearchStep::kConstellationLabel: return "constellation";
    case SearchStep::kSaoNumber: return "sao";
    case SearchStep::kHdNumber: return "hd";
    case SearchStep::kHrNumber: return "hr";
    case SearchStep::kDeepSkyName: return "deepsky";
    case SearchStep::kName: return "name";
    case SearchStep::kNone: break;
  }
  return "none";
}

}  // namespace cv
