/*
 * Reads compiled zone files and answers which local time type applies at a UTC instant, and which
 * UTC instant a local time means. ParseZoneFile checks the header, then reads the 32-bit data of a
 * version 1 file, or skips that block to read a second header, the 64-bit data and the closing
 * rule. ByteReader does no bounds checks itself, so each block is preceded by a Has test over its
 * whole size. ZoneTypeAt searches the transitions and falls back to the rule after the last one;
 * ZoneLocalToUtc is built on ZoneTypeAt.
 */
#include "clock/tzif.h"

#include <algorithm>
#include <array>

namespace cv {

namespace {

// UTC offsets beyond a day are not in use anywhere and would mean a broken file.
constexpr std::int32_t kMaxOffsetSeconds = 26 * 3600;
// Caps the transition count so the resize in ReadData stays bounded whatever the header says.
constexpr std::uint32_t kMaxTransitions = 1u << 16;

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  // Written as a subtraction so n + pos_ cannot overflow; pos_ stays within the size as long as
  // each read is checked first.
  bool Has(std::size_t n) const { return n <= bytes_.size() - pos_; }
  std::size_t Pos() const { return pos_; }
  std::string_view Take(std::size_t n) {
    const std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(bytes_[pos_++]); }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | U8();
    return v;
  }
  std::int64_t I64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | U8();
    // Big-endian; the unsigned value is reinterpreted as two's complement.
    return static_cast<std::int64_t>(v);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

struct Header {
  char version = 0;
  std::uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

bool ReadHeader(ByteReader& r, Header& h, std::string& error) {
  // 44 bytes: the magic, a version byte, 15 reserved bytes and six 4-byte counts.
  if (!r.Has(44) || r.Take(4) != "TZif") {
    error = "not a zone file";
    return false;
  }
  h.version = static_cast<char>(r.U8());
  r.Take(15);
  h.isutcnt = r.U32();
  h.isstdcnt = r.U32();
  h.leapcnt = r.U32();
  h.timecnt = r.U32();
  h.typecnt = r.U32();
  h.charcnt = r.U32();
  // Indicator counts must be zero or equal to the type count.
  if (h.typecnt == 0 || h.typecnt > 256 || h.charcnt == 0 || h.charcnt > 4096 ||
      h.timecnt > kMaxTransitions || h.leapcnt > 1000 ||
      (h.isutcnt != 0 && h.isutcnt != h.typecnt) || (h.isstdcnt != 0 && h.isstdcnt != h.typecnt)) {
    error = "zone file counts out of bounds";
    return false;
  }
  return true;
}

std::size_t DataBytes(const Header& h, std::size_t timeSize) {
  // Per transition a time and a one-byte type index, six bytes per type, the names, leap records
  // of a time and a 4-byte correction, and one byte per indicator.
  return h.timecnt * timeSize + h.timecnt + h.typecnt * 6 + h.charcnt +
         h.leapcnt * (timeSize + 4) + h.isstdcnt + h.isutcnt;
}

bool ReadData(ByteReader& r, const Header& h, std::size_t timeSize, ZoneRules& z,
              std::string& error) {
  if (!r.Has(DataBytes(h, timeSize))) {
    error = "zone file cut short";
    return false;
  }
  z.transitions.resize(h.timecnt);
  for (auto& t : z.transitions) t = timeSize == 8 ? r.I64() : r.I32();
  // Strictly ascending, sorted with no two equal, as ZoneTypeAt's binary search needs.
  if (!std::is_sorted(z.transitions.begin(), z.transitions.end()) ||
      std::adjacent_find(z.transitions.begin(), z.transitions.end()) != z.transitions.end()) {
    error = "zone file transitions out of order";
    return false;
  }
  z.typeIndex.resize(h.timecnt);
  for (auto& i : z.typeIndex) {
    i = r.U8();
    if (i >= h.typecnt) {
      error = "zone file type index out of bounds";
      return false;
    }
  }
  struct RawType {
    std::int32_t offset;
    bool dst;
    std::uint8_t nameAt;
  };
  std::vector<RawType> raw(h.typecnt);
  for (auto& t : raw) {
    t.offset = r.I32();
    const std::uint8_t dst = r.U8();
    t.nameAt = r.U8();
    t.dst = dst != 0;
    // dst must be exactly 0 or 1, and the name must start inside the names block.
    if (t.offset < -kMaxOffsetSeconds || t.offset > kMaxOffsetSeconds || dst > 1 ||
        t.nameAt >= h.charcnt) {
      error = "zone file local time type out of bounds";
      return false;
    }
  }
  const std::string_view names = r.Take(h.charcnt);
  z.types.clear();
  for (const RawType& t : raw) {
    std::string_view name = names.substr(t.nameAt);
    // A name ends at its NUL, or at the end of the block if it has none.
    name = name.substr(0, name.find('\0'));
    z.types.push_back(LocalTimeType{t.offset, t.dst, std::string(name)});
  }
  // Leap records and indicators are passed over unread.
  r.Take(h.leapcnt * (timeSize + 4) + h.isstdcnt + h.isutcnt);
  return true;
}

}  // namespace

std::optional<ZoneRules> ParseZoneFile(std::string_view bytes, std::string& error) {
  if (bytes.size() > kMaxZoneFileBytes) {
    error = "zone file too large";
    return std::nullopt;
  }
  ByteReader r(bytes);
  Header h;
  if (!ReadHeader(r, h, error)) return std::nullopt;
  ZoneRules z;
  // A NUL version byte means version 1, which has only the 32-bit block.
  if (h.version == '\0') {
    if (!ReadData(r, h, 4, z, error)) return std::nullopt;
    return z;
  }
  // Version 2 and later: skip the 32-bit block, read the 64-bit one.
  if (!r.Has(DataBytes(h, 4))) {
    error = "zone file cut short";
    return std::nullopt;
  }
  r.Take(DataBytes(h, 4));
  // The second header gives the counts of the 64-bit block and replaces the first.
  if (!ReadHeader(r, h, error) || !ReadData(r, h, 8, z, error)) return std::nullopt;
  // The closing rule between two line ends.
  if (r.Has(1) && r.U8() == '\n') {
    std::string rule;
    while (r.Has(1)) {
      const char c = static_cast<char>(r.U8());
      if (c == '\n') break;
      rule += c;
      if (rule.size() > 256) {
        error = "zone file rule too long";
        return std::nullopt;
      }
    }
    if (!rule.empty()) {
      std::string ruleError;
      z.rule = ParseTzRule(rule, ruleError);
      if (!z.rule) {
        error = ruleError;
        return std::nullopt;
      }
    }
  }
  return z;
}

LocalTimeType ZoneTypeAt(const ZoneRules& zone, std::int64_t utcSeconds) {
  const auto& t = zone.transitions;
  // With no transitions the rule, if any, governs all time; otherwise the first type does.
  if (t.empty()) return zone.rule ? TzRuleTypeAt(*zone.rule, utcSeconds) : zone.types[0];
  if (utcSeconds < t.front()) return zone.types[0];
  // Past the last transition the rule applies when there is one; without it the last transition's
  // type stays in force.
  if (utcSeconds >= t.back() && zone.rule) return TzRuleTypeAt(*zone.rule, utcSeconds);
  const std::size_t i =
      static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), utcSeconds) - t.begin()) - 1;
  return zone.types[zone.typeIndex[i]];
}

std::int64_t ZoneLocalToUtc(const ZoneRules& zone, std::int64_t localSeconds) {
  // No zone changes its clock twice within two days: the offsets in force a
  // day either side are the only candidates.
  constexpr std::int64_t kDay = 86400;
  // Each of the three offsets is tried as the offset of the local time; a reading is valid when
  // the instant it gives does show that offset.
  const std::int32_t before = ZoneTypeAt(zone, localSeconds - 2 * kDay).utcOffsetSeconds;
  const std::int32_t after = ZoneTypeAt(zone, localSeconds + 2 * kDay).utcOffsetSeconds;
  const std::int32_t here = ZoneTypeAt(zone, localSeconds).utcOffsetSeconds;
  std::optional<std::int64_t> best;
  for (const std::int32_t offset : std::array{before, here, after}) {
    const std::int64_t utc = localSeconds - offset;
    if (ZoneTypeAt(zone, utc).utcOffsetSeconds != offset) continue;
    // The earliest valid UTC wins, so a repeated hour maps to its first occurrence: at 01:30 on a
    // night EDT ends at 06:00 UTC, -4 h gives 05:30 UTC and -5 h gives 06:30 UTC, both valid, and
    // 05:30 is kept.
    if (!best || utc < *best) best = utc;
  }
  // No valid reading means a skipped time, read on the clock before the change: 02:30 when EST
  // jumps to EDT fails both readings, and 02:30 + 5 h is 07:30 UTC, or 03:30 EDT.
  return best ? *best : localSeconds - before;
}

}  // namespace cv
