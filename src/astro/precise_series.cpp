// Reader, writer and evaluation of the precise series file PRECISE.CVA.
#include "astro/precise_series.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <tuple>

#include "astro/astro_math.h"

namespace cv {
namespace {

// The first 8 bytes of every file must equal this signature. ParsePreciseSeries checks it before
// anything else.
constexpr char kMagic[8] = {'C', 'V', 'P', 'R', 'E', 'C', '0', '1'};
constexpr std::uint32_t kFormatVersion = 1;
// Larger than any file the limits on the counts allow; a longer file is not ours.
constexpr std::uint64_t kMaxFileSize = 64ull << 20;

// Assembles a 4-byte little-endian unsigned integer byte by byte, so the result does not depend on
// the host byte order. The caller guarantees that off + 4 is within b.
std::uint32_t ReadU32(const std::string& b, std::size_t off) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[off + i])) << (8 * i);
  return v;
}

// Little-endian 8-byte IEEE double. The bits are copied into the double rather than cast, and the
// host is assumed to use IEEE doubles.
double ReadDouble(const std::string& b, std::size_t off) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[off + i])) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// These writers are the inverses of ReadU32 and ReadDouble. EncodePreciseSeries output parses back
// byte for byte.
void AppendU32(std::string& out, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendDouble(std::string& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (std::size_t i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Sets the message and returns false. The callers here ignore that return value and return nullptr
// themselves.
bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// Reads the series records of one kind into spans; `key` gives the record's
// (body, coordinate, power) and whether it is allowed.
struct RawRecord {
  // a, b and c are the first three bytes of a series record, whose meaning depends on its kind:
  // (body, coordinate, power) for planets, and (coordinate, power, 0) for the Moon. zero must be 0
  // in both kinds.
  int a, b, c, zero;
  std::uint32_t count;
};

// Reads eight bytes from off: four single bytes, then the term count as a little-endian uint32.
RawRecord RecordAt(const std::string& bytes, std::size_t off) {
  return {static_cast<unsigned char>(bytes[off]), static_cast<unsigned char>(bytes[off + 1]),
          static_cast<unsigned char>(bytes[off + 2]), static_cast<unsigned char>(bytes[off + 3]),
          ReadU32(bytes, off + 4)};
}

// sum over p of T^p * series(coordinate, p) of one planet.
double PlanetCoordinate(const PreciseSeries& s, int body, int j, double tau) {
  // Sums tau^p times the term sum A cos(B + C tau) of series p. The factor advances even past
  // empty series, so powers stay aligned. With L0 and L2 present and L1 empty, L2 is still
  // multiplied by tau^2.
  double sum = 0.0, factor = 1.0;
  for (const PreciseSpan& span : s.planets[static_cast<std::size_t>(body)][static_cast<std::size_t>(j)]) {
    if (span.count > 0) {
      const PlanetaryTerm* term = s.planetTerms.data() + span.first;
      const PlanetaryTerm* end = term + span.count;
      double part = 0.0;
      for (; term != end; ++term) part += term->a * std::cos(term->b + term->c * tau);
      sum += part * factor;
    }
    factor *= tau;
  }
  return sum;
}

// Works like PlanetCoordinate, but with sine terms whose phase is a quartic in t. The powers of t
// are formed once, outside the term loop.
double LunarCoordinate(const PreciseSeries& s, int j, double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  double sum = 0.0, factor = 1.0;
  for (const PreciseSpan& span : s.moon[static_cast<std::size_t>(j)]) {
    if (span.count > 0) {
      const LunarTerm* term = s.lunarTerms.data() + span.first;
      const LunarTerm* end = term + span.count;
      double part = 0.0;
      for (; term != end; ++term) {
        const auto& f = term->phase;
        part += term->a * std::sin(f[0] + f[1] * t + f[2] * t2 + f[3] * t3 + f[4] * t4);
      }
      sum += part * factor;
    }
    factor *= t;
  }
  return sum;
}

}  // namespace

// This is the reflected CRC-32 with polynomial 0xEDB88320, initial value all ones and final
// inversion, as zlib uses. The byte table is built once, on the first call.
std::uint32_t Crc32(const char* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i)
    c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The checks run in order: signature, header length, version, count limits, exact size and
// checksum. Only after all of these pass are records and terms read. Every failure returns nullptr
// with a one-line reason in error.
std::unique_ptr<PreciseSeries> ParsePreciseSeries(const std::string& bytes, std::string& error) {
  error.clear();
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    Fail(error, "not a precise series file (no CVPREC01 signature)");
    return nullptr;
  }
  if (bytes.size() < kPreciseHeaderSize) {
    Fail(error, "truncated: " + std::to_string(bytes.size()) + " bytes, shorter than the header");
    return nullptr;
  }
  if (const std::uint32_t version = ReadU32(bytes, 8); version != kFormatVersion) {
    Fail(error, "format version " + std::to_string(version) + " is not known (expected 1)");
    return nullptr;
  }
  const std::uint32_t p = ReadU32(bytes, 12), np = ReadU32(bytes, 16), m = ReadU32(bytes, 20),
                      nm = ReadU32(bytes, 24);
  // Bounding the four counts first keeps the size computed below small. There are at most 8 * 3 *
  // 6 = 144 planet records.
  if (p > 8u * kSeriesCoordinates * kSeriesPowers || m > kSeriesCoordinates * kLunarPowers ||
      np > kPreciseMaxTerms || nm > kPreciseMaxTerms) {
    Fail(error, "damaged header (series or term counts out of range)");
    return nullptr;
  }
  // The size is computed in 64 bits so that the products of the counts with the record sizes
  // cannot wrap.
  const std::uint64_t expected = kPreciseHeaderSize + kPreciseSeriesRecordSize * (p + m) +
                                 std::uint64_t{kPlanetTermRecordSize} * np +
                                 std::uint64_t{kPreciseLunarTermSize} * nm;
  // The file length must equal the expected size exactly. A short file fails here, and a long one
  // fails below.
  if (bytes.size() < expected) {
    Fail(error, "truncated: " + std::to_string(bytes.size()) + " of " + std::to_string(expected) +
                    " bytes");
    return nullptr;
  }
  if (bytes.size() > expected) {
    Fail(error, "damaged: " + std::to_string(bytes.size() - expected) +
                    " bytes after the last term");
    return nullptr;
  }
  // The checksum covers everything from byte 32 on: w1, the records and the terms. It is stored at
  // bytes 28..31.
  if (Crc32(bytes.data() + 32, bytes.size() - 32) != ReadU32(bytes, 28)) {
    Fail(error, "damaged: checksum mismatch");
    return nullptr;
  }

  auto s = std::make_unique<PreciseSeries>();
  for (std::size_t i = 0; i < 5; ++i) s->w1[i] = ReadDouble(bytes, 32 + 8 * i);
  std::size_t off = kPreciseHeaderSize;
  // Planet records.
  std::uint64_t first = 0;
  // Records must come in strictly increasing (body, coordinate, power) order. This rejects
  // duplicates and lets each span's first be the running total of the counts before it. For
  // records (1,0,0) with 10 terms and (1,0,1) with 5, the firsts are 0 and 10.
  std::tuple<int, int, int> previous{0, -1, -1};
  for (std::uint32_t r = 0; r < p; ++r, off += kPreciseSeriesRecordSize) {
    const RawRecord rec = RecordAt(bytes, off);
    // The body must be 1..8 and the count nonzero. Because b and c come from unsigned bytes, only
    // their upper bounds need a test.
    if (rec.a < 1 || rec.a > 8 || rec.b >= kSeriesCoordinates || rec.c >= kSeriesPowers ||
        rec.zero != 0 || rec.count == 0 || !(std::make_tuple(rec.a, rec.b, rec.c) > previous)) {
      Fail(error, "damaged planet series record " + std::to_string(r));
      return nullptr;
    }
    previous = {rec.a, rec.b, rec.c};
    s->planets[static_cast<std::size_t>(rec.a)][static_cast<std::size_t>(rec.b)]
              [static_cast<std::size_t>(rec.c)] = {static_cast<std::uint32_t>(first), rec.count};
    first += rec.count;
  }
  // The counts must add up to the header's np. This keeps every span within planetTerms and leaves
  // no term outside a series.
  if (first != np) {
    Fail(error, "damaged: the planet series count " + std::to_string(first) + " terms, the header " +
                    std::to_string(np));
    return nullptr;
  }
  // Lunar records.
  first = 0;
  // In lunar records, a is the coordinate and b the power. The ordering starts below (0, 0).
  std::tuple<int, int> previousLunar{-1, -1};
  for (std::uint32_t r = 0; r < m; ++r, off += kPreciseSeriesRecordSize) {
    const RawRecord rec = RecordAt(bytes, off);
    if (rec.a >= kSeriesCoordinates || rec.b >= kLunarPowers || rec.c != 0 || rec.zero != 0 ||
        rec.count == 0 || !(std::make_tuple(rec.a, rec.b) > previousLunar)) {
      Fail(error, "damaged lunar series record " + std::to_string(r));
      return nullptr;
    }
    previousLunar = {rec.a, rec.b};
    s->moon[static_cast<std::size_t>(rec.a)][static_cast<std::size_t>(rec.b)] = {
        static_cast<std::uint32_t>(first), rec.count};
    first += rec.count;
  }
  if (first != nm) {
    Fail(error, "damaged: the lunar series count " + std::to_string(first) + " terms, the header " +
                    std::to_string(nm));
    return nullptr;
  }
  static const char* const kBodies[9] = {"",        "Mercury", "Venus",  "the Earth", "Mars",
                                         "Jupiter", "Saturn",  "Uranus", "Neptune"};
  // Each planet needs its L0, B0 and R0 series. The higher powers may be absent.
  for (int b = 1; b <= 8; ++b)
    for (int j = 0; j < kSeriesCoordinates; ++j)
      if (s->planets[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)][0].count == 0) {
        // "LBR"[j] picks the coordinate letter for the message.
        Fail(error, std::string("incomplete: no ") + "LBR"[j] + "0 series for " + kBodies[b]);
        return nullptr;
      }
  for (int j = 0; j < kSeriesCoordinates; ++j)
    if (s->moon[static_cast<std::size_t>(j)][0].count == 0) {
      Fail(error, std::string("incomplete: no ") + "LBR"[j] + "0 series for the Moon");
      return nullptr;
    }

  // Terms.
  s->planetTerms.resize(np);
  // Terms are read in file order, which is the same order in which the spans' firsts were counted.
  for (PlanetaryTerm& term : s->planetTerms) {
    term = {ReadDouble(bytes, off), ReadDouble(bytes, off + 8), ReadDouble(bytes, off + 16)};
    off += kPlanetTermRecordSize;
  }
  s->lunarTerms.resize(nm);
  for (LunarTerm& term : s->lunarTerms) {
    term.a = ReadDouble(bytes, off);
    for (std::size_t i = 0; i < 5; ++i) term.phase[i] = ReadDouble(bytes, off + 8 + 8 * i);
    off += kPreciseLunarTermSize;
  }
  // Not-a-number or infinite values, or amplitudes beyond any real term, mean
  // a damaged file whatever its checksum says.
  bool finite = true;
  // Each value must be finite and within its bound. w1 and planet amplitudes must be below 1e6,
  // lunar amplitudes below 1e7, and planet frequencies and lunar phase coefficients below 1e8.
  // Once one value fails, finite stays false.
  for (double v : s->w1) finite = finite && std::isfinite(v) && std::fabs(v) < 1e6;
  for (const PlanetaryTerm& t : s->planetTerms)
    finite = finite && std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) &&
             std::fabs(t.a) < 1e6 && std::fabs(t.c) < 1e8;
  for (const LunarTerm& t : s->lunarTerms) {
    finite = finite && std::isfinite(t.a) && std::fabs(t.a) < 1e7;
    for (double f : t.phase) finite = finite && std::isfinite(f) && std::fabs(f) < 1e8;
  }
  if (!finite) {
    Fail(error, "damaged: a value that is not a number or out of range");
    return nullptr;
  }
  return s;
}

// The old series is dropped first, so any failure leaves terms.precise empty. An absent file
// returns false with an empty message. Every other failure sets message to the path and the
// reason.
bool LoadPreciseSeries(PlanetaryTerms& terms, const std::string& folder, std::string& message) {
  terms.precise.reset();
  message.clear();
  const std::string path =
      (folder.empty() ? std::string() : folder + "/") + kPreciseSeriesFileName;
  // The file is opened at its end so that tellg gives its size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;  // absent: today's series, without a word
  const std::streamoff size = in.tellg();
  // The size cap is checked before the buffer is allocated.
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileSize) {
    message = path + ": not a precise series file (size)";
    return false;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  // The read must fill the whole buffer.
  if (!in || in.gcount() != size) {
    message = path + ": cannot be read";
    return false;
  }
  std::string why;
  std::unique_ptr<PreciseSeries> s = ParsePreciseSeries(bytes, why);
  if (!s) {
    message = path + ": " + why;
    return false;
  }
  terms.precise = std::move(s);
  return true;
}

// The series records come in (body, coordinate, power) order, and the terms are copied span by
// span in that same order. This is the order the parser demands. The written file numbers its
// terms contiguously, whatever the spans' firsts in s.
std::string EncodePreciseSeries(const PreciseSeries& s) {
  std::string body;
  for (double v : s.w1) AppendDouble(body, v);
  std::uint32_t p = 0, m = 0;
  std::vector<const PlanetaryTerm*> planetOrder;
  for (int b = 1; b <= 8; ++b)
    for (int j = 0; j < kSeriesCoordinates; ++j)
      for (int k = 0; k < kSeriesPowers; ++k) {
        const PreciseSpan& span =
            s.planets[static_cast<std::size_t>(b)][static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
        // Empty series get no record. The parser rejects a count of 0.
        if (span.count == 0) continue;
        body.push_back(static_cast<char>(b));
        body.push_back(static_cast<char>(j));
        body.push_back(static_cast<char>(k));
        body.push_back(0);
        AppendU32(body, span.count);
        ++p;
      }
  for (int j = 0; j < kSeriesCoordinates; ++j)
    for (int k = 0; k < kLunarPowers; ++k) {
      const PreciseSpan& span = s.moon[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
      if (span.count == 0) continue;
      body.push_back(static_cast<char>(j));
      body.push_back(static_cast<char>(k));
      body.push_back(0);
      body.push_back(0);
      AppendU32(body, span.count);
      ++m;
    }
  std::uint32_t np = 0, nm = 0;
  // The terms are copied in the same nesting as the records. Spans with count 0 contribute
  // nothing.
  for (int b = 1; b <= 8; ++b)
    for (const auto& coordinate : s.planets[static_cast<std::size_t>(b)])
      for (const PreciseSpan& span : coordinate)
        for (std::uint32_t i = 0; i < span.count; ++i, ++np) {
          const PlanetaryTerm& t = s.planetTerms[span.first + i];
          AppendDouble(body, t.a);
          AppendDouble(body, t.b);
          AppendDouble(body, t.c);
        }
  for (const auto& coordinate : s.moon)
    for (const PreciseSpan& span : coordinate)
      for (std::uint32_t i = 0; i < span.count; ++i, ++nm) {
        const LunarTerm& t = s.lunarTerms[span.first + i];
        AppendDouble(body, t.a);
        for (double f : t.phase) AppendDouble(body, f);
      }
  // The header is assembled last, once the body and its CRC are known. The body begins with w1,
  // which matches the parser's checksum from byte 32.
  std::string out(kMagic, 8);
  AppendU32(out, kFormatVersion);
  AppendU32(out, p);
  AppendU32(out, np);
  AppendU32(out, m);
  AppendU32(out, nm);
  AppendU32(out, Crc32(body.data(), body.size()));
  return out + body;
}

// A body outside 1..8 gives a zero position. The series take tau in Julian millennia, so t
// (centuries) is divided by 10.
SphericalPosition PreciseHeliocentric(const PreciseSeries& s, int body, double t) {
  SphericalPosition out{};
  if (body < 1 || body > 8) return out;
  const double tau = t / 10.0;
  // The series' equinox of date moves at the precession rate of 1976; the
  // IAU 2000 correction of -0.29965"/century brings it to the equinox of
  // the modern precession, as the Moon's p_A below and the ephemerides the
  // places are checked against.
  out.longitude = NormalizeRadians(PlanetCoordinate(s, body, 0, tau) -
                                   0.29965 * t * kRadiansPerArcsecond);
  // Latitude and radius get no equinox correction; it applies to longitude only.
  out.latitude = PlanetCoordinate(s, body, 1, tau);
  out.distance = PlanetCoordinate(s, body, 2, tau);
  return out;
}

SphericalPosition PreciseLunar(const PreciseSeries& s, double t) {
  // p_A, arcseconds: the theory's expression with the IAU 2000 correction of
  // -0.29965"/century to the rate.
  const double pA = t * (5028.79695 + t * (1.1120 + t * (0.000077 - t * 0.00002353)));
  // w1 is a quartic in t, evaluated by Horner's rule from the five stored coefficients.
  const double w1 = s.w1[0] + t * (s.w1[1] + t * (s.w1[2] + t * (s.w1[3] + t * s.w1[4])));
  SphericalPosition out;
  // The sum w1 + series is taken in radians, while pA is in arcseconds and is converted before it
  // is added. The result is reduced to [0, 2pi).
  out.longitude = NormalizeRadians(w1 + LunarCoordinate(s, 0, t) + pA * kRadiansPerArcsecond);
  out.latitude = LunarCoordinate(s, 1, t);
  out.distance = LunarCoordinate(s, 2, t);
  return out;
}

}  // namespace cv
