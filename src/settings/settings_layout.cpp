// The settings record as laid out in the file, and its byte image.
//
// The tables below are the one statement of the layout: offsets are those of
// the file, checked at compile time to be packed without gaps and to add up to
// 6045 bytes (92 per orbit entry). EncodeSettings and DecodeSettings walk them
// field by field; the settings tool names fields by them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "common/byte_io.h"
#include "common/float48.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace cv {

namespace {

// Splits a pointer-to-member type into its record class and its member's declared type. Only the
// pointer-to-member form is defined, so any other argument fails to compile.
template <class T>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
};

// A std::array member counts as N elements of its element type, and any other member counts as one
// element. A row's count and the per-element size step in the walkers both come from this.
template <class V>
struct ElementOf {
  using Type = V;
  static constexpr bool kArray = false;
  static constexpr std::size_t kCount = 1;
};
template <class V, std::size_t N>
struct ElementOf<std::array<V, N>> {
  using Type = V;
  static constexpr bool kArray = true;
  static constexpr std::size_t kCount = N;
};

// This is false only for each instantiation, so the static_assert in TypeFor fires only when a
// member type has no file mapping.
template <class>
struct Unsupported : std::false_type {};

// Every std::uint8_t becomes kU8 here; only FlagField marks a byte as kFlag. Adding a member of a
// new C++ type needs a branch here and a case in FieldTypeSize and in both record walkers.
template <class V>
constexpr FieldType TypeFor() {
  if constexpr (std::is_same_v<V, std::uint8_t>) return FieldType::kU8;
  else if constexpr (std::is_same_v<V, std::uint16_t>) return FieldType::kU16;
  else if constexpr (std::is_same_v<V, std::int16_t>) return FieldType::kI16;
  else if constexpr (std::is_same_v<V, std::int32_t>) return FieldType::kI32;
  else if constexpr (std::is_same_v<V, double>) return FieldType::kReal;
  else if constexpr (std::is_same_v<V, CountedString<25>>) return FieldType::kText25;
  else if constexpr (std::is_same_v<V, CountedString<255>>) return FieldType::kText255;
  else if constexpr (std::is_same_v<V, ColourRef>) return FieldType::kColour;
  else if constexpr (std::is_same_v<V, OrbitEntry>) return FieldType::kOrbit;
  else static_assert(Unsupported<V>::value, "no file type for this member type");
}

// Casts the untyped record to the member's class, so it must be given a record of the type its
// table describes. `index` is used only for array members and is not checked against the length.
template <auto Member>
void* At(void* record, std::size_t index) {
  using Traits = MemberTraits<decltype(Member)>;
  auto& member = static_cast<typename Traits::Class*>(record)->*Member;
  if constexpr (ElementOf<typename Traits::Value>::kArray) {
    return &member[index];
  } else {
    return &member;
  }
}

// Type and array length come from the member itself, so a row cannot disagree
// with the record's declaration.
template <auto Member>
constexpr SettingsField Field(std::string_view name, std::size_t offset, bool internal = false) {
  using Element = ElementOf<typename MemberTraits<decltype(Member)>::Value>;
  // The offset is the one hand-written value in a row; PackedWithoutGaps checks it at compile
  // time.
  return {name, offset, TypeFor<typename Element::Type>(), Element::kCount, internal, &At<Member>};
}

// A flag: one byte (or an array of them) holding 0 or 1.
template <auto Member>
constexpr SettingsField FlagField(std::string_view name, std::size_t offset) {
  using Element = ElementOf<typename MemberTraits<decltype(Member)>::Value>;
  static_assert(std::is_same_v<typename Element::Type, std::uint8_t>, "a flag is one byte");
  return {name, offset, FieldType::kFlag, Element::kCount, false, &At<Member>};
}

// Each row's name is the member identifier as spelled, which is the name the dump and the field
// setter use.
#define CV_FIELD(member, offset) Field<&Settings::member>(#member, offset)
#define CV_FLAG(member, offset) FlagField<&Settings::member>(#member, offset)
#define CV_ORBIT_FLAG(member, offset) FlagField<&OrbitEntry::member>(#member, offset)
#define CV_ORBIT_FIELD(member, offset) Field<&OrbitEntry::member>(#member, offset)

// Offsets are relative to the start of one orbit entry. For example, name at 2 takes 26 bytes and
// ends at 28, where year starts. The internal reserved byte at 79 keeps magH at 80, and magG ends
// at 92.
constexpr SettingsField kOrbitTable[] = {
    CV_ORBIT_FLAG(enabled, 0),
    CV_ORBIT_FLAG(isAsteroid, 1),
    CV_ORBIT_FIELD(name, 2),
    CV_ORBIT_FIELD(year, 28),
    CV_ORBIT_FIELD(month, 34),
    CV_ORBIT_FIELD(day, 36),
    CV_ORBIT_FIELD(meanAnomaly, 42),
    CV_ORBIT_FIELD(distance, 48),
    CV_ORBIT_FIELD(eccentricity, 54),
    CV_ORBIT_FIELD(argPerihelion, 60),
    CV_ORBIT_FIELD(ascendingNode, 66),
    CV_ORBIT_FIELD(inclination, 72),
    CV_ORBIT_FLAG(epochB1950, 78),
    Field<&OrbitEntry::reserved>("reserved", 79, /*internal=*/true),
    CV_ORBIT_FIELD(magH, 80),
    CV_ORBIT_FIELD(magG, 86),
};

// Row order is file order, and the orbits row must stay at index 66 because of the static_assert
// below. For example, deepSkyClassShown at 303 spans 7 flags and ends at 310, where centreRa
// starts. The orbits row at 404 takes 50 entries of 92 bytes and ends at 5004, where refraction
// starts.
constexpr SettingsField kSettingsTable[] = {
    CV_FIELD(magic, 0),
    CV_FLAG(locationByCity, 2),
    CV_FIELD(latitude, 3),
    CV_FIELD(longitude, 9),
    CV_FIELD(timeZone, 15),
    CV_FLAG(viewFrozen, 21),
    CV_FIELD(cityName, 22),
    CV_FIELD(timeYear, 278),
    CV_FIELD(timeMonth, 280),
    CV_FIELD(timeDay, 282),
    CV_FIELD(timeHour, 284),
    CV_FIELD(timeMinute, 286),
    CV_FLAG(manualTime, 288),
    CV_FLAG(fineGrid, 289),
    CV_FIELD(starMagLimit, 290),
    CV_FIELD(deepSkyMagLimit, 296),
    CV_FLAG(autoStellarLimit, 302),
    CV_FLAG(deepSkyClassShown, 303),
    CV_FIELD(centreRa, 310),
    CV_FIELD(centreDec, 312),
    CV_FIELD(centreAlt, 314),
    CV_FIELD(centreAz, 320),
    CV_FIELD(fieldSize, 326),
    CV_FLAG(showStars, 332),
    CV_FLAG(showDeepSky, 333),
    CV_FLAG(showSolarSystem, 334),
    CV_FLAG(showGrid, 335),
    CV_FLAG(showLines, 336),
    CV_FLAG(showLabels, 337),
    CV_FLAG(lineConstellations, 338),
    CV_FLAG(lineBoundaries, 339),
    CV_FLAG(lineEcliptic, 340),
    CV_FLAG(lineHorizon, 341),
    CV_FLAG(pointZenith, 342),
    CV_FLAG(pointPoles, 343),
    CV_FIELD(timeStepIndex, 344),
    CV_FIELD(manualStepUnit, 346),
    CV_FIELD(manualStepValue, 347),
    CV_FLAG(animating, 353),
    CV_FIELD(animationDelay, 354),
    CV_FLAG(timeReverse, 356),
    CV_FLAG(continuousDrawing, 357),
    CV_FLAG(labelConstellations, 358),
    CV_FLAG(labelBrightStars, 359),
    CV_FLAG(labelSolarSystem, 360),
    CV_FLAG(labelMessier, 361),
    CV_FLAG(labelHorizon, 362),
    CV_FLAG(labelEcliptic, 363),
    CV_FLAG(labelGrid, 364),
    CV_FLAG(clock24h, 365),
    CV_FLAG(daylightSaving, 366),
    CV_FLAG(planetShown, 367),
    CV_FLAG(planetLabel, 375),
    CV_FLAG(planetAsPoint, 383),
    CV_FLAG(showSun, 391),
    CV_FLAG(showMoon, 392),
    CV_FIELD(lockMode, 393),
    CV_FIELD(lockObject, 394),
    CV_FLAG(trailsOn, 395),
    CV_FIELD(maxTrails, 396),
    CV_FLAG(highAccuracy, 398),
    CV_FLAG(precessToDisplay, 399),
    CV_FLAG(nutation, 400),
    CV_FLAG(aberration, 401),
    CV_FLAG(lightTime, 402),
    CV_FLAG(parallax, 403),
    CV_FIELD(orbits, 404),
    CV_FLAG(refraction, 5004),
    CV_FLAG(scrollRaDec, 5005),
    CV_FLAG(historyRaDec, 5006),
    CV_FIELD(colourScheme, 5007),
    CV_FIELD(colours, 5008),
    CV_FLAG(flipHorizontal, 5116),
    CV_FLAG(flipVertical, 5117),
    CV_FLAG(labelsWhenZoomedOut, 5118),
    CV_FIELD(imageViewer, 5119),
    CV_FIELD(imageDir, 5375),
    CV_FLAG(chartLegendBox, 5631),
    CV_FLAG(chartTitleBox, 5632),
    CV_FIELD(chartBorders, 5633),
    CV_FLAG(chartStandardTitle, 5657),
    CV_FIELD(chartTitle, 5658),
    CV_FIELD(chartSymbolScale, 5914),
    CV_FLAG(scopeShowPosition, 5920),
    CV_FLAG(scopeShowCoordinates, 5921),
    CV_FLAG(scopeControlPanel, 5922),
    CV_FIELD(commPort, 5923),
    CV_FIELD(scopeUpdateDelay, 5925),
    CV_FIELD(encoderAzResolution, 5927),
    CV_FIELD(encoderAltResolution, 5931),
    CV_FLAG(encoderAzReverse, 5935),
    CV_FLAG(encoderAltReverse, 5936),
    CV_FLAG(encoderClockOn, 5937),
    CV_FLAG(trackTelescope, 5938),
    CV_FLAG(encoderTestMode, 5939),
    CV_FIELD(alignStar1Name, 5940),
    CV_FIELD(alignStar2Name, 5966),
    CV_FIELD(alignStar1Ra, 5992),
    CV_FIELD(alignStar2Ra, 5998),
    CV_FIELD(alignStar1Dec, 6004),
    CV_FIELD(alignStar2Dec, 6010),
    CV_FIELD(encoderAltAlignAngle, 6016),
    CV_FIELD(fovCircle1, 6018),
    CV_FIELD(fovCircle2, 6024),
    CV_FIELD(fovRectWidth, 6030),
    CV_FIELD(fovRectHeight, 6036),
    CV_FLAG(fovCircle1On, 6042),
    CV_FLAG(fovCircle2On, 6043),
    CV_FLAG(fovRectOn, 6044),
};

#undef CV_FIELD
#undef CV_ORBIT_FIELD

// Every row starts where the previous one ends, the first at 0, the last
// ending at `total`.
constexpr bool PackedWithoutGaps(std::span<const SettingsField> table, std::size_t total) {
  // `next` is where the following row must begin. For example, cityName at 22 takes 256 bytes, so
  // the next row must start at 278.
  std::size_t next = 0;
  for (const SettingsField& f : table) {
    if (f.offset != next) return false;
    // Array rows take their element size times their count.
    next += FieldTypeSize(f.type) * f.count;
  }
  return next == total;
}

// Counts reals element by element, so an array of reals adds its full length.
constexpr std::size_t CountReals(std::span<const SettingsField> table) {
  std::size_t n = 0;
  for (const SettingsField& f : table) {
    if (f.type == FieldType::kReal) n += f.count;
  }
  return n;
}

static_assert(PackedWithoutGaps(kSettingsTable, kSettingsSize), "settings layout must add up to 6045 bytes");
static_assert(PackedWithoutGaps(kOrbitTable, kOrbitEntrySize), "orbit entry layout must add up to 92 bytes");
// These tie the real-count constants to the tables, so the walkers' running real index agrees with
// the number of reals in each record.
static_assert(CountReals(kSettingsTable) == kSettingsRealCount);
static_assert(CountReals(kOrbitTable) == kOrbitRealCount);
// Checks that row 66 is the orbits array with kOrbitCount entries; inserting or removing a row
// before it fails this check.
static_assert(kSettingsTable[66].type == FieldType::kOrbit && kSettingsTable[66].count == kOrbitCount);

// One record (Settings or OrbitEntry) read from or written to `image`
// starting at `base`. `spare` receives or supplies the meaningless bytes of
// the record's zero-valued reals, one slot per real in table order.
void DecodeRecord(std::span<const SettingsField> table, void* record, std::span<const std::uint8_t> image,
                  std::size_t base, std::span<ZeroRealSpare> spare) {
  // Counts reals in table order to select spare slots. Each orbit entry is walked by a separate
  // call with its own spare array, so its count starts again at 0.
  std::size_t realIndex = 0;
  for (const SettingsField& f : table) {
    for (std::size_t i = 0; i < f.count; ++i) {
      // For example, orbit entry 2 starts at 404 + 2 * 92 = 588, and in the nested call its year
      // real is read at 588 + 28 = 616.
      const std::size_t off = base + f.offset + i * FieldTypeSize(f.type);
      void* p = f.at(record, i);
      switch (f.type) {
        case FieldType::kU8:
        // Flags are copied as stored, so a byte other than 0 or 1 keeps its value.
        case FieldType::kFlag: *static_cast<std::uint8_t*>(p) = GetU8(image, off); break;
        case FieldType::kU16: *static_cast<std::uint16_t*>(p) = GetU16(image, off); break;
        case FieldType::kI16: *static_cast<std::int16_t*>(p) = GetI16(image, off); break;
        case FieldType::kI32: *static_cast<std::int32_t*>(p) = GetI32(image, off); break;
        case FieldType::kReal: {
          // The six bytes are kept so that, when byte 0 is 0, the remaining five can be saved
          // before the conversion to double discards them.
          const Float48 bytes = GetFloat48Bytes(image, off);
          *static_cast<double*>(p) = Float48ToDouble(bytes);
          ZeroRealSpare& slot = spare[realIndex++];
          // The slot holds the five trailing bytes only when byte 0 is 0; for every other real it
          // is cleared, so no earlier bytes are carried over.
          for (std::size_t k = 0; k < slot.size(); ++k) slot[k] = bytes[0] == 0 ? bytes[k + 1] : 0;
          break;
        }
        case FieldType::kText25: *static_cast<CountedString<25>*>(p) = GetCounted<25>(image, off); break;
        case FieldType::kText255: *static_cast<CountedString<255>*>(p) = GetCounted<255>(image, off); break;
        case FieldType::kColour: {
          auto& c = *static_cast<ColourRef*>(p);
          // The four bytes are taken one by one in file order: red, green, blue, then the spare
          // byte.
          c.red = image[off];
          c.green = image[off + 1];
          c.blue = image[off + 2];
          c.spare = image[off + 3];
          break;
        }
        case FieldType::kOrbit: {
          auto& entry = *static_cast<OrbitEntry*>(p);
          // The entry's own start becomes the base, and its reals use the entry's own spare slots
          // rather than those of Settings.
          DecodeRecord(kOrbitTable, &entry, image, off, entry.zeroRealSpare);
          break;
        }
      }
    }
  }
}

void EncodeRecord(std::span<const SettingsField> table, const void* record, std::span<std::uint8_t> image,
                  std::size_t base, std::span<const ZeroRealSpare> spare) {
  // The accessors are shared with the decoder; nothing is written through them here.
  void* rec = const_cast<void*>(record);
  std::size_t realIndex = 0;
  for (const SettingsField& f : table) {
    for (std::size_t i = 0; i < f.count; ++i) {
      const std::size_t off = base + f.offset + i * FieldTypeSize(f.type);
      const void* p = f.at(rec, i);
      switch (f.type) {
        case FieldType::kU8:
        case FieldType::kFlag: PutU8(image, off, *static_cast<const std::uint8_t*>(p)); break;
        case FieldType::kU16: PutU16(image, off, *static_cast<const std::uint16_t*>(p)); break;
        case FieldType::kI16: PutI16(image, off, *static_cast<const std::int16_t*>(p)); break;
        case FieldType::kI32: PutI32(image, off, *static_cast<const std::int32_t*>(p)); break;
        case FieldType::kReal: {
          // The double is converted afresh on every encode; the saved bytes only matter when the
          // result has byte 0 equal to 0.
          Float48 bytes = DoubleToFloat48(*static_cast<const double*>(p));
          const ZeroRealSpare& slot = spare[realIndex++];
          // For a zero-valued real, the five trailing bytes saved by the decoder are written back,
          // so decoding then encoding reproduces the file bytes. A value that has become non-zero
          // ignores the slot.
          if (bytes[0] == 0) {
            for (std::size_t k = 0; k < slot.size(); ++k) bytes[k + 1] = slot[k];
          }
          PutFloat48Bytes(image, off, bytes);
          break;
        }
        case FieldType::kText25: PutCounted(image, off, *static_cast<const CountedString<25>*>(p)); break;
        case FieldType::kText255: PutCounted(image, off, *static_cast<const CountedString<255>*>(p)); break;
        case FieldType::kColour: {
          const auto& c = *static_cast<const ColourRef*>(p);
          image[off] = c.red;
          image[off + 1] = c.green;
          image[off + 2] = c.blue;
          image[off + 3] = c.spare;
          break;
        }
        case FieldType::kOrbit: {
          const auto& entry = *static_cast<const OrbitEntry*>(p);
          // The entry is encoded at its own offset with its own spare slots, the mirror of the
          // nested decode.
          EncodeRecord(kOrbitTable, &entry, image, off, entry.zeroRealSpare);
          break;
        }
      }
    }
  }
}

}  // namespace

// Both spans view the static tables, so they stay valid for the whole run of the program.
std::span<const SettingsField> SettingsFields() { return kSettingsTable; }
std::span<const SettingsField> OrbitFields() { return kOrbitTable; }

SettingsImage EncodeSettings(const Settings& s) {
  // Starts at all zeros, but the packed layout check means every one of the 6045 bytes is written
  // by some row.
  SettingsImage image{};
  EncodeRecord(kSettingsTable, &s, image, 0, s.zeroRealSpare);
  return image;
}

Settings DecodeSettings(std::span<const std::uint8_t, kSettingsSize> image) {
  // Every table field and every spare slot is overwritten from the image; any member not named in
  // a table keeps its default value.
  Settings s;
  DecodeRecord(kSettingsTable, &s, image, 0, s.zeroRealSpare);
  return s;
}

}  // namespace cv
