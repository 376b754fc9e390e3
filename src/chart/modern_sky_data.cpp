/*
 * Loads the modern chart's extra data from the data folder: B-V values of the bright stars,
 * deep-sky sizes and position angles, the record each Messier label names, the bright star each
 * name label stands at, and the Milky Way outline. SAO star colours are read later, one zone at a
 * time on first use. A missing or mismatched file leaves NaN, -1 or empty entries and adds a line
 * to the notes. It also provides the parsers that turn size texts, spectral classes and B-V values
 * into shapes and colours.
 */
#include "chart/modern_sky_data.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>

#include "catalog/sao_zones.h"
#include "catalog/deep_sky_shapes.h"
#include "catalog/detail_records.h"

namespace cv {
namespace {

// A file's bytes, mapped read-only (empty when it cannot be read): the
// detail catalogues are read once, a few fields of each record, so nothing
// is copied.
class MappedFile {
 public:
  // On any failure the object holds a null pointer and size 0, so callers derive a record count of
  // 0. Only regular, non-empty files under 256 MiB are mapped.
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (std::int64_t{256} << 20)) {
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const std::uint8_t*>(p);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::string_view Text() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// A counted string of `room` bytes at `p` (length byte first).
std::string_view Counted(const std::uint8_t* p, std::size_t room) {
  // The length byte is capped at `room`: a length byte of 20 with room 17 gives 17 characters.
  return {reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], room)};
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, const char* name) {
  // An empty folder means the current folder.
  return (dir.empty() ? std::string(".") : dir) + "/" + name;
}

double ToDouble(std::string_view s, bool& ok) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // ok is false on a parse error or a non-finite value. from_chars accepts no leading space or
  // plus sign.
  ok = r.ec == std::errc() && std::isfinite(v);
  return v;
}

constexpr const char* kMilkyWayFile = "milkyway.dat";

}  // namespace

// For example, "12x5'" gives major 12 and minor 5 arcminutes, "2d" gives a round 120 arcminutes,
// and "30\"" gives 0.5. A non-positive value, one over 3000, or text that fails to parse leaves
// the shape empty.
DeepSkyShape ParseDeepSkySize(std::string_view t) {
  DeepSkyShape shape;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  if (t.empty()) return shape;
  double unit = 1.0;  // arcminutes
  if (t.back() == '\'') t.remove_suffix(1);
  else if (t.back() == '"') {
    unit = 1.0 / 60.0;
    t.remove_suffix(1);
  } else if (t.back() == 'd') {
    unit = 60.0;
    t.remove_suffix(1);
  }
  bool ok1 = false, ok2 = true;
  const std::size_t x = t.find_first_of("xX");
  const double a = ToDouble(t.substr(0, x), ok1);
  double b = a;
  if (x != std::string_view::npos) b = ToDouble(t.substr(x + 1), ok2);
  if (!ok1 || !ok2 || a <= 0 || b <= 0 || a > 3000 || b > 3000) return shape;
  shape.major = static_cast<float>(std::max(a, b) * unit);
  shape.minor = static_cast<float>(std::min(a, b) * unit);
  return shape;
}

double BvOfSpectralClass(std::string_view s) {
  // Mean B-V of main-sequence stars at subclass 0 of each class (Allen's
  // Astrophysical Quantities, 4th ed., table 15.7), with the next class at 10.
  static constexpr char kLetters[] = "OBAFGKM";
  static constexpr double kBv[] = {-0.32, -0.30, 0.00, 0.30, 0.58, 0.81, 1.40, 1.80};
  // The first character that is a class letter decides, and the digit after it is the subclass (5
  // if absent). For example, "K3" gives 0.81 + 0.59 × 0.3 ≈ 0.99. The eighth table entry serves as
  // the next class for M.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char* p = std::char_traits<char>::find(kLetters, 7, s[i]);
    if (p == nullptr) continue;
    const std::size_t k = static_cast<std::size_t>(p - kLetters);
    double sub = 5.0;
    if (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') sub = s[i + 1] - '0';
    return kBv[k] + (kBv[k + 1] - kBv[k]) * sub / 10.0;
  }
  return NAN;
}

Colour StarColourOfBv(double bv) {
  // A missing B-V value gives white.
  if (!std::isfinite(bv)) return kWhite;
  bv = std::clamp(bv, -0.4, 2.0);
  // For example, a B-V of 0.65 gives about 5780 K, with channels 255, 242 and 231 before mixing,
  // which become (255, 248, 242).
  const double t = 4600.0 * (1.0 / (0.92 * bv + 1.7) + 1.0 / (0.92 * bv + 0.62));
  // Tint of a black body of temperature t, normalised so that the brightest
  // channel is full: an approximation of the CIE colour-matching result
  // (after T. Helland's fit), soft enough for a chart.
  const double h = t / 100.0;
  double r = 255, g = 0, b = 0;
  if (h <= 66) {
    g = 99.4708025861 * std::log(h) - 161.1195681661;
    b = h <= 19 ? 0 : 138.5177312231 * std::log(h - 10) - 305.0447927307;
  } else {
    r = 329.698727446 * std::pow(h - 60, -0.1332047592);
    g = 288.1221695283 * std::pow(h - 60, -0.0755148492);
    b = 255;
  }
  // The floor of 1 keeps the division finite. Every channel ends at 127 or above.
  const double m = std::max({r, g, b, 1.0});
  // Mixed halfway with white: stars look pale, not painted.
  const auto c = [m](double v) {
    return static_cast<std::uint8_t>(std::clamp(127.5 + 0.5 * 255.0 * std::clamp(v, 0.0, 255.0) / m, 0.0, 255.0));
  };
  return MakeColour(c(r), c(g), c(b));
}

std::vector<std::vector<SkyVector>> ParseMilkyWayOutline(std::string_view text) {
  // Stretches as lists of (ra, dec) keyed by their exact text for joining.
  struct Stretch {
    std::vector<std::pair<double, double>> points;
    bool used = false;
  };
  std::vector<Stretch> stretches;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    const char kind = line.front();
    // Lines starting with M or S begin a new stretch. D continues the last stretch, or starts one
    // if there is none. Other lines and out-of-range points are ignored.
    if (kind != 'M' && kind != 'S' && kind != 'D') continue;
    double ra = 0, dec = 0;
    // The coordinates are copied so that sscanf gets a terminated string.
    const std::string copy(line.substr(1));
    if (std::sscanf(copy.c_str(), "%lf %lf", &ra, &dec) != 2 || !std::isfinite(ra) || !std::isfinite(dec) ||
        ra < 0 || ra > 24 || dec < -90 || dec > 90)
      continue;
    if (kind != 'D' || stretches.empty()) stretches.emplace_back();
    stretches.back().points.emplace_back(ra, dec);
  }
  const auto same = [](std::pair<double, double> a, std::pair<double, double> b) {
    return std::fabs(a.first - b.first) < 1e-6 && std::fabs(a.second - b.second) < 1e-6;
  };
  std::vector<std::vector<SkyVector>> outlines;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (stretches[i].used || stretches[i].points.size() < 2) continue;
    stretches[i].used = true;
    std::vector<std::pair<double, double>> ring = stretches[i].points;
    // Join the stretches that continue the ring at either end until it closes.
    for (bool grew = true; grew && !same(ring.front(), ring.back());) {
      grew = false;
      for (Stretch& s : stretches) {
        if (s.used || s.points.size() < 2) continue;
        if (same(s.points.front(), ring.back())) {
          ring.insert(ring.end(), s.points.begin() + 1, s.points.end());
        } else if (same(s.points.back(), ring.back())) {
          ring.insert(ring.end(), s.points.rbegin() + 1, s.points.rend());
        } else {
          continue;
        }
        s.used = grew = true;
        break;
      }
    }
    // Rings of fewer than 4 points are dropped. A ring that never closed is still kept.
    if (ring.size() < 4) continue;
    std::vector<SkyVector> out;
    out.reserve(ring.size());
    for (const auto& [ra, dec] : ring) out.push_back(SkyVectorOf(ra * M_PI / 12, dec * M_PI / 180));
    outlines.push_back(std::move(out));
  }
  return outlines;
}

void LoadModernSkyData(const std::string& dir, std::span<const BrightStarRecord> stars,
                       std::span<const LabelRecord> labels, ModernSkyData& data, std::string& notes,
                       const std::string& milkyWayElsewhere) {
  data.dataDir = dir;
  // -1 marks a Messier number or star name with no match.
  data.messierObject.fill(-1);
  data.namedStar.fill(-1);
  // Bright stars' B-V.
  const MappedFile ybsc(Join(dir, kBrightStarDetailFile));
  // The count comes from the file size, so a trailing partial record is ignored.
  const std::size_t starCount = ybsc.Size() / kBrightStarDetailSize;
  data.brightStarBv.assign(stars.size(), NAN);
  data.brightStarAt.resize(stars.size());
  for (std::size_t i = 0; i < stars.size(); ++i)
    data.brightStarAt[i] =
        SkyVectorOf(RadiansFromRaCode(stars[i].ra), RadiansFromDecCode(stars[i].dec));
  for (std::size_t i = 0; i < starCount && i < stars.size(); ++i) {
    const std::uint8_t* p = ybsc.Data() + i * kBrightStarDetailSize;
    const BrightStarDetail d = DecodeBrightStarDetail({p, kBrightStarDetailSize});
    // The catalogue's colour index is used when it is finite and strictly between -1 and 3.
    // Otherwise B-V comes from the spectral type, which may give NaN.
    data.brightStarBv[i] = std::isfinite(d.colourIndex) && d.colourIndex > -1 && d.colourIndex < 3
                               ? d.colourIndex
                               : static_cast<float>(BvOfSpectralClass(d.spectralType.Text()));
  }
  if (starCount == 0) notes += "star colours left out: no " + std::string(kBrightStarDetailFile) + "\n";
  // Deep-sky sizes and the Messier objects.
  const MappedFile sac(Join(dir, kDeepSkyDetailFile));
  const std::size_t dsoCount = sac.Size() / kDeepSkyDetailSize;
  data.deepSkyShape.assign(dsoCount, DeepSkyShape{});
  for (std::size_t i = 0; i < dsoCount; ++i) {
    // Only the name (offset 0, 17 bytes of room) and the size (offset 88,
    // 11 bytes) of each record (catalog/detail_records.h).
    const std::uint8_t* p = sac.Data() + i * kDeepSkyDetailSize;
    data.deepSkyShape[i] = ParseDeepSkySize(Counted(p + 88, 11));
    const std::string_view name = Counted(p, 17);
    if (name.size() > 2 && name[0] == 'M' && name[1] == ' ') {
      bool ok = false;
      const double n = ToDouble(name.substr(2), ok);
      // The first record carrying a given Messier number wins. A fractional number is truncated to
      // its index.
      if (ok && n >= 1 && n <= kMessierLabelCount && data.messierObject[static_cast<int>(n) - 1] < 0)
        data.messierObject[static_cast<int>(n) - 1] = static_cast<int>(i);
    }
  }
  if (dsoCount == 0) notes += "deep-sky sizes left out: no " + std::string(kDeepSkyDetailFile) + "\n";
  // Axes and position angles, where the data folder has them: record for
  // record beside the detail catalogue. Without the file the shapes come
  // from the size texts alone, without an angle.
  const std::string shapePath = Join(dir, kDeepSkyShapeFile);
  if (IsFile(shapePath)) {
    const MappedFile file(shapePath);
    std::vector<DeepSkyShapeRecord> shapes;
    // The file is rejected when it fails to decode, is empty, or has a different record count from
    // a present detail catalogue.
    if (!DecodeDeepSkyShapes({file.Data(), file.Size()}, shapes) || shapes.empty() ||
        (dsoCount > 0 && shapes.size() != dsoCount)) {
      notes += "deep-sky position angles left out: " + std::string(kDeepSkyShapeFile) + " does not match " +
               kDeepSkyDetailFile + "\n";
    } else {
      // Without the detail catalogue, the shapes come from this file alone.
      if (data.deepSkyShape.size() < shapes.size()) data.deepSkyShape.resize(shapes.size());
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        const DeepSkyShapeRecord& s = shapes[i];
        DeepSkyShape& shape = data.deepSkyShape[i];
        if (s.majorArcmin > 0) {
          shape.major = static_cast<float>(s.majorArcmin);
          // One axis known: round, as a size text of one figure reads.
          shape.minor = static_cast<float>(s.minorArcmin > 0 ? std::min(s.minorArcmin, s.majorArcmin) : s.majorArcmin);
        }
        // An angle is kept only when some major axis is known, from either source.
        if (std::isfinite(s.positionAngle) && shape.major > 0) shape.pa = static_cast<float>(s.positionAngle);
      }
    }
  }
  // The star each name label stands at: the brightest within 0.2 degree.
  for (std::size_t k = 0; k < kStarNameLabelCount; ++k) {
    const std::size_t li = kStarNameLabelFirst + k;
    if (li >= labels.size()) break;
    const SkyVector at =
        SkyVectorOf(RadiansFromRaCode(labels[li].ra), RadiansFromDecCode(labels[li].dec));
    int best = -1;
    for (std::size_t i = 0; i < stars.size(); ++i) {
      // 0.2 degree is 73 declination codes.
      if (std::abs(static_cast<int>(stars[i].dec) - static_cast<int>(labels[li].dec)) > 74) continue;
      const SkyVector s =
          SkyVectorOf(RadiansFromRaCode(stars[i].ra), RadiansFromDecCode(stars[i].dec));
      if (at[0] * s[0] + at[1] * s[1] + at[2] * s[2] < 0.99999391) continue;  // cos 0.2 degree
      // A lower magnitude code is brighter. On a tie the earlier star stays.
      if (best < 0 || stars[i].magCode < stars[static_cast<std::size_t>(best)].magCode) best = static_cast<int>(i);
    }
    data.namedStar[k] = best;
  }
  data.saoDetailPresent = IsFile(Join(dir, kSaoStarDetailFile));
  // The Milky Way.
  std::string path = Join(dir, kMilkyWayFile);
  if (!IsFile(path)) path = milkyWayElsewhere;
  // The temporary mapping lives until the end of the full expression, so the text view stays valid
  // while it is parsed.
  data.milkyWay = ParseMilkyWayOutline(path.empty() ? std::string_view() : MappedFile(path).Text());
  if (data.milkyWay.empty())
    notes += "Milky Way left out: no outline in " + Join(dir, kMilkyWayFile) +
             (milkyWayElsewhere.empty() ? std::string() : " nor " + milkyWayElsewhere) + "\n";
}

const std::vector<float>& SaoZoneColours(ModernSkyData& data, int zone, std::size_t count) {
  static const std::vector<float> kNone;
  // Zones 1 through 42 are served. Without the detail file, and for other zones, an empty list is
  // returned, and callers take every colour as missing.
  if (zone < 1 || zone > 42 || !data.saoDetailPresent) return kNone;
  std::vector<float>& bv = data.saoBv[static_cast<std::size_t>(zone - 1)];
  if (data.saoRead[static_cast<std::size_t>(zone - 1)]) return bv;
  // The zone is marked read before reading, so a failed read is not retried.
  data.saoRead[static_cast<std::size_t>(zone - 1)] = true;
  std::ifstream in(Join(data.dataDir, kSaoStarDetailFile), std::ios::binary);
  const std::int32_t first = SaoZoneFirstRecord(zone);
  if (!in || first < 0) return bv;
  std::string bytes(count * kSaoStarDetailSize, '\0');
  in.seekg(static_cast<std::streamoff>(first) * kSaoStarDetailSize);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short read fills only the complete records it got. The rest of `count` stays NaN.
  const std::size_t got = static_cast<std::size_t>(in.gcount()) / kSaoStarDetailSize;
  bv.assign(count, NAN);
  for (std::size_t i = 0; i < got; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * kSaoStarDetailSize;
    bv[i] = static_cast<float>(BvOfSpectralClass(DecodeSaoStarDetail({p, kSaoStarDetailSize}).spectralType.Text()));
  }
  return bv;
}

}  // namespace cv
