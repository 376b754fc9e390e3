// The byte image of the settings record: defaults, offsets, and round trips.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "settings/settings_fields.h"
#include "settings/settings_file.h"
#include "test_support.h"

namespace cv {
namespace {

using Bytes6 = std::array<std::uint8_t, 6>;

// The default image written out by hand from the layout: literal offsets,
// literal 6-byte reals, so it shares nothing with the encoder.
class ExpectedImage {
 public:
  // Every byte not set by the calls below is expected to be zero, so the fill makes the unset
  // offsets part of the expectation too.
  ExpectedImage() { bytes_.fill(0); }
  // at() throws std::out_of_range for an offset past the image, so a mistyped offset fails the
  // test instead of writing outside the array.
  void U8(std::size_t off, std::uint8_t v) { bytes_.at(off) = v; }
  void Fill(std::size_t off, std::size_t n, std::uint8_t v) {
    for (std::size_t i = 0; i < n; ++i) U8(off + i, v);
  }
  // Low byte first: 12345 (0x3039) is stored as 0x39 then 0x30, the same two bytes RandomImage
  // puts at the front of a random image.
  void U16(std::size_t off, std::uint16_t v) {
    U8(off, v & 0xFF);
    U8(off + 1, v >> 8);
  }
  // Four bytes, least significant first, each taken by shifting down 8 * i bits.
  void U32(std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(off + i, (v >> (8 * i)) & 0xFF);
  }
  void Real(std::size_t off, Bytes6 b) {
    for (std::size_t i = 0; i < 6; ++i) U8(off + i, b[i]);
  }
  // A length byte followed by the characters, with the rest of the field left zero; the length is
  // cast to one byte, so only strings under 256 characters fit. "Canada:Halifax NS" puts 17 at
  // offset 22.
  void Text(std::size_t off, std::string_view s) {
    U8(off, static_cast<std::uint8_t>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i) U8(off + 1 + i, static_cast<std::uint8_t>(s[i]));
  }
  // Only three bytes are set, so the fourth byte of each 4-byte colour slot is expected to stay
  // zero.
  void Rgb(std::size_t off, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    U8(off, r);
    U8(off + 1, g);
    U8(off + 2, b);
  }
  const SettingsImage& bytes() const { return bytes_; }

 private:
  SettingsImage bytes_;
};

// In a 6-byte real the first byte is the biased exponent and the last byte holds the sign bit and
// the top mantissa bits below an implied leading one. kTen is 0x84 with 0x20 in the last byte:
// 1.25 times 2 to the 3rd, which is 10.
constexpr Bytes6 kOne{0x81, 0, 0, 0, 0, 0};
constexpr Bytes6 kFour{0x83, 0, 0, 0, 0, 0};
constexpr Bytes6 kTen{0x84, 0, 0, 0, 0, 0x20};
constexpr Bytes6 kTwelve{0x84, 0, 0, 0, 0, 0x40};
constexpr Bytes6 kFortyFive{0x86, 0, 0, 0, 0, 0x34};
constexpr Bytes6 kNinety{0x87, 0, 0, 0, 0, 0x34};
constexpr Bytes6 kOneEighty{0x88, 0, 0, 0, 0, 0x34};
constexpr Bytes6 kThirtyFive{0x86, 0, 0, 0, 0, 0x0C};
constexpr Bytes6 kOnePointFive{0x81, 0, 0, 0, 0, 0x40};
constexpr Bytes6 kFiveEighths{0x80, 0, 0, 0, 0, 0x20};
constexpr Bytes6 kYear1993{0x8B, 0, 0, 0, 0x20, 0x79};

// Offsets follow from the field sizes: a 255-character text takes 256 bytes (22 to 277, so the
// next field starts at 278), a 25-character text takes 26, each orbit entry 92 and each colour 4.
SettingsImage ExpectedDefaults() {
  ExpectedImage e;
  e.U16(0, 12345);
  e.U8(2, 1);
  e.Real(3, {0x86, 0x66, 0x66, 0x66, 0x66, 0x32});
  e.Real(9, {0x86, 0x66, 0x66, 0x66, 0x66, 0x7E});
  e.Real(15, kFour);
  e.Text(22, "Canada:Halifax NS");
  e.U16(278, 1994);
  e.U16(280, 1);
  e.U16(282, 1);
  e.U16(284, 21);
  e.U8(288, 1);
  e.U8(289, 1);
  e.Real(290, kTen);
  e.Real(296, kTwelve);
  e.U8(302, 1);
  e.Fill(303, 7, 1);
  e.U16(310, 15015);
  e.Real(314, kFortyFive);
  e.Real(320, kOneEighty);
  e.Real(326, kThirtyFive);
  // Must come before the two single-byte writes below, which set bytes 335 and 339 back to zero
  // inside this run of twelve flags.
  e.Fill(332, 12, 1);
  e.U8(335, 0);  // grid
  e.U8(339, 0);  // boundaries
  e.U16(344, 12);
  e.Real(347, kOne);
  e.Fill(357, 8, 1);  // continuous drawing and the seven label flags
  e.Fill(367, 24, 1);
  e.U8(391, 1);
  e.U8(392, 1);
  e.U16(396, 50);
  e.U8(398, 1);  // highAccuracy on by default: the low-accuracy planets are up to 1 deg off
  e.Fill(399, 5, 1);
  // Fifty entries at a 92-byte stride; the 1-based k puts entry 1 at 404, and the block after them
  // starts at 404 + 92 * 50 = 5004.
  for (int k = 1; k <= 50; ++k) {
    const std::size_t base = 404 + 92 * (k - 1);
    e.Text(base + 2, "Comet/Asteroid " + std::to_string(k));
    e.Real(base + 28, kYear1993);
    e.U16(base + 34, 1);
    e.Real(base + 36, kOne);
    e.Real(base + 48, kOne);
    e.Real(base + 54, kOne);
    e.Real(base + 66, kNinety);
    e.Real(base + 72, kFortyFive);
    e.Real(base + 80, kOne);
    e.Real(base + 86, kOne);
  }
  e.Fill(5004, 3, 1);
  const std::uint8_t rgb[27][3] = {
      {128, 0, 0},     {192, 192, 192}, {128, 128, 0},   {0, 128, 0},     {0, 0, 128},     {128, 128, 0},
      {128, 128, 128}, {255, 0, 0},     {128, 128, 128}, {255, 255, 0},   {0, 0, 255},     {0, 0, 255},
      {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {255, 255, 0},   {255, 255, 0},   {192, 192, 192},
      {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {0, 0, 255},     {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {128, 128, 128}, {255, 255, 255}};
  // 27 colours at 4-byte steps from 5008; entry 3 is {0, 128, 0}, which RecordValues and the
  // tool's dump both check.
  for (int k = 0; k < 27; ++k) e.Rgb(5008 + 4 * k, rgb[k][0], rgb[k][1], rgb[k][2]);
  e.Text(5119, ".\\WINGIF.EXE");
  e.Text(5375, ".\\GIFS\\");
  e.U8(5631, 1);
  e.U8(5632, 1);
  // Four consecutive reals, 6 bytes apart, from 5633 to 5656.
  for (int i = 0; i < 4; ++i) e.Real(5633 + 6 * i, kFiveEighths);
  e.U8(5657, 1);
  e.Text(5658, "Your Title Here!");
  e.Real(5914, kOne);
  e.U8(5920, 1);
  e.U8(5921, 1);
  e.U16(5923, 1);
  e.U32(5927, 32768);
  e.U32(5931, 32768);
  e.U8(5937, 1);
  e.U8(5938, 1);
  e.Text(5940, "Alpha (1) UMi");
  e.Text(5966, "Alpha (13) Aur");
  e.Real(5992, {0x82, 0x5E, 0x33, 0x96, 0xFC, 0x1A});
  e.Real(5998, {0x83, 0x3D, 0x0A, 0xD7, 0xA3, 0x28});
  e.Real(6004, {0x87, 0x48, 0x6C, 0x77, 0x77, 0x32});
  e.Real(6010, {0x86, 0x00, 0x00, 0x00, 0x00, 0x38});
  e.Real(6018, kOne);
  e.Real(6024, kFour);
  e.Real(6030, kOnePointFive);
  e.Real(6036, kOne);
  return e.bytes();
}

// ASSERT_EQ stops at the first mismatch, so the message names the lowest differing offset instead
// of flooding the log.
TEST(SettingsDefaults, ImageIsByteExact) {
  const SettingsImage actual = EncodeSettings(DefaultSettings());
  const SettingsImage expected = ExpectedDefaults();
  for (std::size_t i = 0; i < kSettingsSize; ++i) {
    ASSERT_EQ(actual[i], expected[i]) << "first difference at offset " << i;
  }
}

TEST(SettingsDefaults, RecordValues) {
  const Settings s = DefaultSettings();
  // The array is 0-based, so index 49 is the fiftieth entry and its name ends in 50.
  EXPECT_EQ(s.orbits[49].name.Text(), "Comet/Asteroid 50");
  for (const OrbitEntry& e : s.orbits) {
    EXPECT_EQ(e.enabled, 0);
    EXPECT_EQ(e.isAsteroid, 0);
  }
  EXPECT_NEAR(s.latitude, 44.6, 1e-10);
  EXPECT_NEAR(s.longitude, 63.6, 1e-10);
  EXPECT_NEAR(s.alignStar1Ra, 2.4216667, 1e-6);
  EXPECT_NEAR(s.alignStar1Dec, 89.2333333, 1e-6);
  EXPECT_EQ(s.colours[kColMessierLabels], (ColourRef{0, 128, 0, 0}));
  EXPECT_EQ(s.colours[kColTelescopeField], (ColourRef{255, 255, 255, 0}));
  EXPECT_EQ(s.imageDir.Text(), ".\\GIFS\\");
  // Decoding the default image gives the same record back.
  EXPECT_EQ(DecodeSettings(EncodeSettings(s)), s);
}

// Each row of the field table addresses the bytes at its offset: a value put
// through the row's accessor comes out at exactly those bytes.
TEST(SettingsLayout, EveryRowWritesAtItsOffset) {
  // For each non-orbit row and each of its elements, a default-constructed record is encoded as
  // the baseline, one value is written through the row's accessor, and the record is encoded
  // again; only that element's own bytes may change, and they must change.
  for (const SettingsField& f : SettingsFields()) {
    // Orbit entries are checked field by field in the next test.
    if (f.type == FieldType::kOrbit) continue;
    for (std::size_t i = 0; i < f.count; ++i) {
      // A fresh record per element keeps one write from leaking into the next comparison.
      Settings s;
      void* p = f.at(&s, i);
      // Element i of an array row lies i element sizes past the row's offset.
      const std::size_t off = f.offset + i * FieldTypeSize(f.type);
      const SettingsImage zero = EncodeSettings(s);
      switch (f.type) {
        case FieldType::kU8:
        // The 0xA5 patterns make every byte of an integer value 0xA5, so the must-change check
        // below has something to see in each byte.
        case FieldType::kFlag: *static_cast<std::uint8_t*>(p) = 0xA5; break;
        case FieldType::kU16: *static_cast<std::uint16_t*>(p) = 0xA5A5; break;
        case FieldType::kI16: *static_cast<std::int16_t*>(p) = -23131; break;  // 0xA5A5
        case FieldType::kI32: *static_cast<std::int32_t*>(p) = -1515870811; break;  // 0xA5A5A5A5
        // -1.0 has a nonzero exponent byte, so its encoding cannot equal that of a zero real.
        case FieldType::kReal: *static_cast<double*>(p) = -1.0; break;
        case FieldType::kText25: static_cast<CountedString<25>*>(p)->Set("x"); break;
        case FieldType::kText255: static_cast<CountedString<255>*>(p)->Set("x"); break;
        case FieldType::kColour: *static_cast<ColourRef*>(p) = {1, 2, 3, 4}; break;
        // Orbit rows were skipped above; this case only keeps the switch covering every
        // enumerator.
        case FieldType::kOrbit: break;
      }
      const SettingsImage image = EncodeSettings(s);
      for (std::size_t b = 0; b < kSettingsSize; ++b) {
        // inside spans the element's own bytes, from off up to but not including off + size.
        const bool inside = b >= off && b < off + FieldTypeSize(f.type);
        if (!inside) {
          ASSERT_EQ(image[b], zero[b]) << f.name << "[" << i << "] wrote byte " << b;
        }
      }
      // A nonzero memcmp means at least one byte of the field moved, which catches an accessor
      // pointing at a member the encoder does not write at this offset.
      ASSERT_NE(std::memcmp(image.data() + off, zero.data() + off, FieldTypeSize(f.type)), 0) << f.name;
    }
  }
}

TEST(SettingsLayout, OrbitEntryFieldsAtTheirOffsets) {
  Settings s;
  OrbitEntry& e = s.orbits[2];  // entry 3, at 404 + 2 * 92 = 588
  e.enabled = 1;
  e.isAsteroid = 1;
  e.name.Set("Ceres");
  // 0x0102 has two different bytes, so the checks at +34 and +35 prove the low byte comes first.
  e.month = 0x0102;
  e.epochB1950 = 1;
  e.reserved = 0x5A;
  // -1.0 encodes as exponent 0x81 at +86 and the sign bit 0x80 in the real's last byte at +91.
  e.magG = -1.0;
  const SettingsImage image = EncodeSettings(s);
  EXPECT_EQ(image[588], 1);
  EXPECT_EQ(image[589], 1);
  // The name's length byte comes before its characters.
  EXPECT_EQ(image[590], 5);
  EXPECT_EQ(image[591], 'C');
  EXPECT_EQ(image[588 + 34], 0x02);
  EXPECT_EQ(image[588 + 35], 0x01);
  EXPECT_EQ(image[588 + 78], 1);
  EXPECT_EQ(image[588 + 79], 0x5A);
  EXPECT_EQ(image[588 + 86], 0x81);
  EXPECT_EQ(image[588 + 91], 0x80);
  EXPECT_EQ(image[588 + 92], 0);  // entry 4 untouched
}

// Any image (with the right identifier) decodes and encodes back unchanged:
// spare text bytes, reserved bytes, colour spare bytes, over-long length bytes
// and the meaningless bytes of zero-valued reals included.
TEST(SettingsLayout, RandomImagesRoundTripByteForByte) {
  // The fixed seed makes every image the same on each run, so a failure can be found again by its
  // number n.
  std::mt19937 rng(12345);
  for (int n = 0; n < 300; ++n) {
    SettingsImage image = testing::RandomImage(rng);
    // Make sure zero reals with junk after the exponent byte are common.
    for (std::size_t off : {3u, 9u, 290u, 404u + 28u, 6036u}) image[off] = 0;
    const Settings s = DecodeSettings(image);
    const SettingsImage back = EncodeSettings(s);
    ASSERT_EQ(back, image) << "image " << n;
    // Offset 3 was zeroed above, so the latitude decodes to exactly zero.
    EXPECT_EQ(s.latitude, 0.0);
  }
}

// The dump covers the whole record and never breaks on stored junk.
TEST(SettingsLayout, RandomImagesDumpAndReencode) {
  std::mt19937 rng(777);
  for (int n = 0; n < 200; ++n) {
    const SettingsImage image = testing::RandomImage(rng);
    const Settings s = DecodeSettings(image);
    const std::string dump = DumpSettings(s);
    ASSERT_NE(dump.find("magic = 12345\n"), std::string::npos);
    // Orbit names in the dump are 1-based: index 49 appears as orbits[50].
    ASSERT_NE(dump.find("orbits[50].magG = "), std::string::npos);
    ASSERT_NE(dump.find("fovRectOn = "), std::string::npos);
    // Building the dump must not alter the record: it still encodes to the original image.
    ASSERT_EQ(EncodeSettings(s), image);
  }
}

}  // namespace
}  // namespace cv
