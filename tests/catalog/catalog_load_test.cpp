/*
 * Checks the five resident catalogue loaders against files written into a temporary folder: which
 * file sizes load, which fail, and that a failure leaves the output vector as it was. A table
 * pairs each catalogue file with its record size, record count and a loader wrapped by Counting,
 * so one loop can run every size case over all five. The table's order is also the order
 * LoadDrawingCatalogues looks for files, which the first-missing-file test depends on. The
 * remaining tests pin each record type's byte layout on one example and check how label texts are
 * shown per label group.
 */
#include "catalog/catalog_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "catalog_fixture.h"

namespace cv {
namespace {

using testing::MakeRecords;
using testing::TempDataFolder;
using testing::WriteBytes;

// One resident catalogue: its file, layout, and a loader that reports how
// many records it loaded (or -1 when it failed), starting from a marker
// vector so an untouched output is visible.
struct Catalogue {
  // Name of the catalogue file inside the data folder; the tests write to it through
  // TempDataFolder::File.
  const char* file;
  std::size_t recordSize;
  // Number of records the loader must return; records times recordSize is the smallest file that
  // loads.
  std::size_t count;
  std::function<long(const std::string&)> load;
};

// Turns a typed loader into one signature for the table: -1 means it failed and left the three
// marker records, -2 means it failed but changed the output, and otherwise the result is the
// loaded record count.
template <typename Record, typename Loader>
std::function<long(const std::string&)> Counting(Loader loader) {
  return [loader](const std::string& folder) -> long {
    // Three records differ from every catalogue's count, so a result of 3 could only come from an
    // untouched vector.
    std::vector<Record> out(3);  // marker: a failed load leaves these three
    const bool ok = loader(folder, out);
    if (!ok) return out.size() == 3 ? -1 : -2;
    return static_cast<long>(out.size());
  };
}

// Keep these rows in start-up order: AllFiveReportTheFirstMissingFile expects the name of row k to
// be reported once rows 0 to k-1 have been written.
const Catalogue kCatalogues[] = {
    {kBrightStarFile, kBrightStarRecordSize, kBrightStarCount, Counting<BrightStarRecord>(LoadBrightStars)},
    {kDeepSkyFile, kDeepSkyRecordSize, kDeepSkyCount, Counting<DeepSkyRecord>(LoadDeepSkyObjects)},
    {kFigureFile, kFigureVertexSize, kFigureVertexCount, Counting<FigureVertex>(LoadConstellationFigures)},
    {kBoundaryFile, kBoundarySegmentSize, kBoundarySegmentCount, Counting<BoundarySegment>(LoadBoundaries)},
    {kLabelFile, kLabelRecordSize, kLabelCount, Counting<LabelRecord>(LoadLabels)},
};

// Seeded, so each case writes the same bytes on every run; the seed only changes which bytes.
std::vector<std::uint8_t> Garbage(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

TEST(CatalogLoad, RecordCountIsExactShorterFailsLongerIsAccepted) {
  for (const auto& c : kCatalogues) {
    TempDataFolder dir;
    EXPECT_EQ(c.load(dir.Path()), -1) << c.file << ": missing file must fail";

    // For example a record size of 5 and 9110 records would give 45550 bytes; one byte fewer must
    // fail.
    const std::size_t full = c.recordSize * c.count;
    WriteBytes(dir.File(c.file), Garbage(full - 1, 1));
    EXPECT_EQ(c.load(dir.Path()), -1) << c.file << ": one byte short must fail, output untouched";

    // An empty file exists but holds no records, so it is refused like a missing one.
    WriteBytes(dir.File(c.file), {});
    EXPECT_EQ(c.load(dir.Path()), -1) << c.file << ": empty file must fail";

    // Any bytes decode: the contents are not validated.
    WriteBytes(dir.File(c.file), Garbage(full, 2));
    EXPECT_EQ(c.load(dir.Path()), static_cast<long>(c.count)) << c.file << ": exact size";

    // Seven extra records and three stray bytes are ignored: only the first count records are
    // read.
    WriteBytes(dir.File(c.file), Garbage(full + c.recordSize * 7 + 3, 3));
    EXPECT_EQ(c.load(dir.Path()), static_cast<long>(c.count)) << c.file << ": longer file";
  }
}

// Start-up names the first missing file; the catalogues appear one by one in
// start-up order, so each step names the next.
TEST(CatalogLoad, AllFiveReportTheFirstMissingFile) {
  // One folder for the whole loop, so each pass finds every file written by the passes before it.
  TempDataFolder dir;
  for (const auto& c : kCatalogues) {
    DrawingCatalogues cats;
    const char* failed = LoadDrawingCatalogues(dir.Path(), cats);
    ASSERT_NE(failed, nullptr);
    EXPECT_STREQ(failed, c.file);
    // Written after the check, so the next pass sees this catalogue present and must name the next
    // one.
    WriteBytes(dir.File(c.file), Garbage(c.recordSize * c.count, 4));
  }
  DrawingCatalogues cats;
  EXPECT_EQ(LoadDrawingCatalogues(dir.Path(), cats), nullptr);
  EXPECT_EQ(cats.labels.size(), kLabelCount);
  EXPECT_EQ(cats.brightStars.size(), kBrightStarCount);
}

TEST(CatalogLoad, FindsLowerCaseFileNames) {
  TempDataFolder dir;
  // All-zero bytes of the right size; only the lower-case file name matters here.
  WriteBytes(dir.File("ybsc1.cva"), std::vector<std::uint8_t>(kBrightStarRecordSize * kBrightStarCount));
  std::vector<BrightStarRecord> stars;
  EXPECT_TRUE(LoadBrightStars(dir.Path(), stars));
}

TEST(CatalogLoad, RecordsDecodeFieldByFieldInFileOrder) {
  TempDataFolder dir;
  WriteBytes(dir.File(kBrightStarFile),
             MakeRecords<kBrightStarRecordSize>(kBrightStarCount, [](std::size_t i) {
               // RA counts down and Dec counts up, so each record's fields differ from its
               // neighbours' and a shifted or reversed read would show.
               return EncodeBrightStarRecord({static_cast<RaCode>(65519 - i),
                                              static_cast<DecCode>(-32760 + static_cast<int>(i)),
                                              static_cast<std::uint8_t>(i % 256)});
             }));
  std::vector<BrightStarRecord> stars;
  ASSERT_TRUE(LoadBrightStars(dir.Path(), stars));
  // The first two records and the last one cover the start of the file, the step between records
  // and its end.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, kBrightStarCount - 1}) {
    EXPECT_EQ(stars[i].ra, 65519 - i) << i;
    EXPECT_EQ(stars[i].dec, -32760 + static_cast<int>(i)) << i;
    EXPECT_EQ(stars[i].magCode, i % 256) << i;
  }

  WriteBytes(dir.File(kDeepSkyFile), MakeRecords<kDeepSkyRecordSize>(kDeepSkyCount, [](std::size_t i) {
               return EncodeDeepSkyRecord({static_cast<RaCode>(i), static_cast<DecCode>(-static_cast<int>(i)),
                                           kDeepSkyMagnitudeUnknown, static_cast<std::uint8_t>(i % 8)});
             }));
  std::vector<DeepSkyRecord> objects;
  ASSERT_TRUE(LoadDeepSkyObjects(dir.Path(), objects));
  // The expected 200 is what kDeepSkyMagnitudeUnknown decodes back as.
  EXPECT_EQ(objects.back(), (DeepSkyRecord{static_cast<RaCode>(kDeepSkyCount - 1),
                                           static_cast<DecCode>(-static_cast<int>(kDeepSkyCount - 1)), 200,
                                           static_cast<std::uint8_t>((kDeepSkyCount - 1) % 8)}));
}

// The byte layout of every record type, pinned on one example each.
TEST(CatalogRecords, EncodeAtStatedOffsetsAndDecodeBack) {
  using Bytes = std::vector<std::uint8_t>;
  auto bytes = [](const auto& a) { return Bytes(a.begin(), a.end()); };

  const BrightStarRecord star{0x1234, -2, 160};
  // Little-endian: 0x1234 gives 34 12, -2 as a 16-bit value gives FE FF, and the magnitude code is
  // one byte.
  EXPECT_EQ(bytes(EncodeBrightStarRecord(star)), (Bytes{0x34, 0x12, 0xFE, 0xFF, 160}));
  EXPECT_EQ(DecodeBrightStarRecord(EncodeBrightStarRecord(star)), star);
  EXPECT_EQ(DecodeSaoStarRecord(EncodeSaoStarRecord(star)), star);
  // The three codes lie on -2 + code / 20: 160 gives 6.0, 255 gives 10.75 and 0 gives -2.0.
  EXPECT_DOUBLE_EQ(StarMagnitude(160), 6.0);
  EXPECT_DOUBLE_EQ(StarMagnitude(255), 10.75);
  EXPECT_DOUBLE_EQ(StarMagnitude(0), -2.0);

  const DeepSkyRecord dso{65519, 32760, 87, 5};
  // 65519 is 0xFFEF and 32760 is 0x7FF8, each written low byte first.
  EXPECT_EQ(bytes(EncodeDeepSkyRecord(dso)), (Bytes{0xEF, 0xFF, 0xF8, 0x7F, 87, 5}));
  EXPECT_EQ(DecodeDeepSkyRecord(EncodeDeepSkyRecord(dso)), dso);

  const FigureVertex penUp{kFigurePenUp, 0};
  EXPECT_EQ(bytes(EncodeFigureVertex(penUp)), (Bytes{0xFF, 0xFF, 0, 0}));
  EXPECT_TRUE(IsPenUp(DecodeFigureVertex(EncodeFigureVertex(penUp))));
  // 65519 is the largest RA used elsewhere in these tests and must not read as the pen-up mark.
  EXPECT_FALSE(IsPenUp(FigureVertex{65519, 0}));

  const BoundarySegment seg{1, -1, 2, -32760};
  // -1 gives FF FF and -32760 is 0x8008, giving 08 80.
  EXPECT_EQ(bytes(EncodeBoundarySegment(seg)), (Bytes{1, 0, 0xFF, 0xFF, 2, 0, 0x08, 0x80}));
  EXPECT_EQ(DecodeBoundarySegment(EncodeBoundarySegment(seg)), seg);

  LabelRecord label;
  label.ra = 2730;
  label.dec = 364;
  label.text.Set("Andromeda");
  const auto encoded = EncodeLabelRecord(label);
  // 2730 is 0x0AAA; byte 4 holds the text length and the text starts at byte 5.
  EXPECT_EQ(encoded[0], 0xAA);
  EXPECT_EQ(encoded[1], 0x0A);
  EXPECT_EQ(encoded[4], 9);
  EXPECT_EQ(encoded[5], 'A');
  // The 25-byte text room runs from byte 5 to byte 29, so with nine letters its last byte is zero
  // padding.
  EXPECT_EQ(encoded[29], 0);
  EXPECT_EQ(DecodeLabelRecord(encoded), label);
}

TEST(CatalogRecords, LabelTextsByGroupAndDamagedLengths) {
  LabelRecord r;
  r.text.Set("31");
  // Only labels in the Messier group get an M in front of their text; the other groups show the
  // text as stored.
  EXPECT_EQ(LabelShownText(kMessierLabelFirst + 30, r), "M31");
  EXPECT_EQ(LabelShownText(kConstellationLabelFirst, r), "31");
  EXPECT_EQ(LabelShownText(kStarNameLabelFirst, r), "31");

  r.text.Set("");
  EXPECT_EQ(LabelShownText(kMessierLabelFirst, r), "M");
  // One past the Messier range is outside the group, so the empty text stays empty.
  EXPECT_EQ(LabelShownText(kMessierLabelFirst + kMessierLabelCount, r), "");
  EXPECT_EQ(LabelShownText(0, r), "");

  // A length byte above the 25-byte room reads no further than the room.
  std::array<std::uint8_t, kLabelRecordSize> raw{};
  // Length 255 with every room byte set to x.
  raw[4] = 255;
  for (std::size_t i = 5; i < raw.size(); ++i) raw[i] = 'x';
  EXPECT_EQ(LabelShownText(0, DecodeLabelRecord(raw)), std::string(25, 'x'));
}

}  // namespace
}  // namespace cv
