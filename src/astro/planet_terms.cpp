// Loader of the planetary series files PINDEX.CVA and PTERMS.CVA.
#include "astro/planet_terms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/bounded_read.h"

namespace cv {
namespace {

constexpr const char* kIndexFileName = "PINDEX.CVA";
constexpr const char* kTermsFileName = "PTERMS.CVA";

// A body's terms are read from its first record on, at most the table's
// capacity of them, so nothing past this many records can ever be read.
constexpr std::size_t kReachableTermRecords = 32768 + kPlanetaryTermCapacity;

std::uint16_t ReadU16(const std::string& bytes, std::size_t off) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[off]) |
                                    (static_cast<unsigned char>(bytes[off + 1]) << 8));
}

double ReadDouble(const std::string& bytes, std::size_t off) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[off + i])) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void AppendU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void AppendDouble(std::string& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (std::size_t i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Reads at most `limit` bytes of a file (the rest is ignored); false when it
// cannot be opened or read, or is not a regular file.
bool ReadFilePrefix(const std::string& path, std::size_t limit, std::string& out) {
  return ReadFileBounded(path, {limit, OverLimit::kReadPrefix, kDefaultReadTimeLimit}, out) == ReadFileResult::kOk;
}

void Clear(PlanetaryTerms& terms) {
  terms.index = {};
  terms.termCount = 0;
  terms.planetaryTermsPresent = false;
}

}  // namespace

std::unique_ptr<PlanetaryTerms> MakePlanetaryTerms() { return std::make_unique<PlanetaryTerms>(); }

bool LoadPlanetaryTermsFromBytes(PlanetaryTerms& terms, const std::string& indexBytes,
                                 const std::string& termBytes) {
  Clear(terms);
  if (indexBytes.size() < kPlanetIndexRecordCount * kPlanetIndexRecordSize) return false;

  std::array<PlanetIndexRecord, kPlanetIndexRecordCount> index{};
  int next = 1;  // 1-based slot of the next term in the table
  for (int k = 0; k < kPlanetIndexRecordCount; ++k) {
    const std::size_t base = static_cast<std::size_t>(k) * kPlanetIndexRecordSize;
    PlanetIndexRecord& record = index[static_cast<std::size_t>(k)];
    for (int j = 0; j < kSeriesCoordinates; ++j)
      for (int p = 0; p < kSeriesPowers; ++p) {
        const std::size_t off = base + static_cast<std::size_t>(24 * j + 4 * p);
        SeriesSpan& span = record.series[static_cast<std::size_t>(j)][static_cast<std::size_t>(p)];
        span.first = static_cast<std::int16_t>(ReadU16(indexBytes, off));
        span.count = static_cast<std::int16_t>(ReadU16(indexBytes, off + 2));
      }

    const int start = record.series[0][0].first;
    if (start < 0) return false;  // a seek before the start of the file
    const int offset = next - start - 1;
    std::size_t position = static_cast<std::size_t>(start);
    for (auto& coordinate : record.series)
      for (SeriesSpan& span : coordinate) {
        for (int n = 0; n < span.count; ++n) {
          if (next > kPlanetaryTermCapacity) return false;
          const std::size_t off = position * kPlanetTermRecordSize;
          if (off + kPlanetTermRecordSize > termBytes.size()) return false;  // read past the end
          PlanetaryTerm term{ReadDouble(termBytes, off), ReadDouble(termBytes, off + 8),
                             ReadDouble(termBytes, off + 16)};
          // Not a number is no term: such a file is taken as unreadable.
          if (!std::isfinite(term.a) || !std::isfinite(term.b) || !std::isfinite(term.c)) return false;
          terms.terms[static_cast<std::size_t>(next - 1)] = term;
          ++next;
          ++position;
        }
        span.first = static_cast<std::int16_t>(span.first + offset);
      }
  }
  terms.index = index;
  terms.termCount = next - 1;
  terms.planetaryTermsPresent = true;
  return true;
}

bool LoadPlanetaryTerms(PlanetaryTerms& terms, const std::string& folder) {
  Clear(terms);
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  std::string indexBytes, termBytes;
  if (!ReadFilePrefix(prefix + kIndexFileName, kPlanetIndexRecordCount * kPlanetIndexRecordSize,
                      indexBytes))
    return false;
  if (!ReadFilePrefix(prefix + kTermsFileName, kReachableTermRecords * kPlanetTermRecordSize,
                      termBytes))
    return false;
  return LoadPlanetaryTermsFromBytes(terms, indexBytes, termBytes);
}

std::string EncodePlanetIndex(const std::array<PlanetIndexRecord, kPlanetIndexRecordCount>& index) {
  std::string out;
  out.reserve(kPlanetIndexRecordCount * kPlanetIndexRecordSize);
  for (const PlanetIndexRecord& record : index)
    for (const auto& coordinate : record.series)
      for (const SeriesSpan& span : coordinate) {
        AppendU16(out, static_cast<std::uint16_t>(span.first));
        AppendU16(out, static_cast<std::uint16_t>(span.count));
      }
  return out;
}

std::string EncodePlanetTerm(const PlanetaryTerm& term) {
  std::string out;
  out.reserve(kPlanetTermRecordSize);
  AppendDouble(out, term.a);
  AppendDouble(out, term.b);
  AppendDouble(out, term.c);
  return out;
}

}  // namespace cv
