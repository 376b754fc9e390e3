// Text label builder: constellation names and label points, Messier texts,
// the brightest named stars, and the three fixed groups of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_records.h"
#include "catalog_builder/star_test_files.h"
#include "sky_common.h"
#include "sky_labels.h"

namespace cvbuild {
namespace {

using startest::TempFolder;
using startest::WriteText;

TEST(Labels, ReadsConstellationNamesOfOneCulture) {
  TempFolder dir;
  // Each name line holds RA as hhmmss, Dec as a sign and ddmmss, a three-letter abbreviation, then
  // the upper-case name. CRLF endings are accepted. 012000 is 1h20m, giving 1.3333 h, and +423000
  // is 42.5 degrees.
  WriteText(dir.File("cnames.dat"),
            "C Western\r\n"
            "012000+410000And ANDROMEDA\r\n"
            "130000+423000CVn CANES VENATICI\r\n"
            "154000+080000SCp SERPENS CAPUT\r\n"
            "220000-870000Oct OCTANS\r\n"
            "C Chinese\r\n"
            "110000+520000    NORTHERN DIPPER\r\n");
  std::vector<Label> labels;
  std::string error;
  ASSERT_TRUE(ReadConstellationLabels(dir.File("cnames.dat"), "Western", labels, error)) << error;
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].text, "Andromeda");
  EXPECT_DOUBLE_EQ(labels[0].raHours, 1.0 + 20.0 / 60.0);
  EXPECT_DOUBLE_EQ(labels[0].decDeg, 41.0);
  EXPECT_EQ(labels[1].text, "Canes Venatici");
  EXPECT_DOUBLE_EQ(labels[1].decDeg, 42.5);
  EXPECT_EQ(labels[2].text, "Serpens Caput");
  EXPECT_DOUBLE_EQ(labels[3].decDeg, -87.0);
}

TEST(Labels, MalformedNameLinesFail) {
  TempFolder dir;
  std::vector<Label> labels;
  std::string error;
  EXPECT_FALSE(ReadConstellationLabels(dir.File("none.dat"), "Western", labels, error));
  // Rejected in turn: a sign other than + or -, 25 hours, a short RA field, and a file whose only
  // culture is not the one asked for.
  const char* const bad[] = {"C Western\n012000*410000And ANDROMEDA\n",
                             "C Western\n252000+410000And ANDROMEDA\n",
                             "C Western\n0120+410000And ANDROMEDA\n", "C Eastern\n"};
  for (const char* text : bad) {
    WriteText(dir.File("bad.dat"), text);
    EXPECT_FALSE(ReadConstellationLabels(dir.File("bad.dat"), "Western", labels, error)) << text;
  }
}

TEST(Labels, TitleCaseAndMessierText) {
  EXPECT_EQ(TitleCase("CANES VENATICI"), "Canes Venatici");
  EXPECT_EQ(TitleCase("PISCIS AUSTRINUS"), "Piscis Austrinus");
  EXPECT_EQ(TitleCase(""), "");
  // Messier texts carry a leading space and no M. The M is added only when shown, as the encoding
  // test checks with LabelShownText.
  EXPECT_EQ(MessierLabelText(31), " 31");
  EXPECT_EQ(MessierLabelText(1), " 1");
  EXPECT_EQ(MessierLabelText(110), " 110");
}

TEST(Labels, BrightestNamedStarsOncePerNameAndVisibleStar) {
  const std::vector<NamedStar> stars = {
      {7001, 0.03, 18.6156, 38.78, "Vega"},
      {2491, -1.46, 6.7525, -16.72, "Sirius"},
      {5459, -0.01, 14.6600, -60.8353, "Rigil Kentaurus"},
      {2491, -1.46, 6.7525, -16.72, "Dog Star"},      // second name of Sirius
      {9000, 0.03, 1.0, 1.0, "Vega"},                  // the same name again
      {5340, -0.04, 14.261, 19.18, "Arcturus"},
      {5460, 1.33, 14.6600, -60.8356, "Toliman"},     // 1" from Rigil Kentaurus
      {1, 2.0, 1.0, 1.0, "Al Na\xc3\xafr"},            // UTF-8 becomes Latin-1
  };
  // Labels are ordered brightest first: Sirius -1.46, Arcturus -0.04, Rigil Kentaurus -0.01, Vega
  // 0.03. Dog Star is a second name of star 2491, the second Vega repeats a name, and Toliman lies
  // 1" from Rigil Kentaurus, so all three are left out. Al Naïr takes the fifth place, with its
  // UTF-8 ï turned into the Latin-1 byte 0xEF.
  const std::vector<Label> labels = BrightestNamedStars(stars, 5);
  ASSERT_EQ(labels.size(), 5u);
  const char* const expected[] = {"Sirius", "Arcturus", "Rigil Kentaurus", "Vega", "Al Na\xefr"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(labels[i].text, expected[i]) << i;
  EXPECT_DOUBLE_EQ(labels[0].raHours, 6.7525);
  EXPECT_EQ(BrightestNamedStars(stars, 2).size(), 2u);
}

TEST(Labels, EncodesTheThreeGroupsInOrder) {
  // The three groups are encoded back to back: constellations first, then 110 Messier labels with
  // M m at kMessierLabelFirst + m - 1, then the star names from kStarNameLabelFirst.
  std::vector<Label> constellations(cv::kConstellationLabelCount, {1.0, 2.0, "Orion"});
  std::vector<Label> messier;
  for (int m = 1; m <= 110; ++m) messier.push_back({0.7123, 41.269, MessierLabelText(m)});
  std::vector<Label> stars(cv::kStarNameLabelCount, {6.7525, -16.716, "Sirius"});
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeLabels(constellations, messier, stars, bytes, error)) << error;
  ASSERT_EQ(bytes.size(), cv::kLabelCount * cv::kLabelRecordSize);
  auto record = [&](std::size_t i) {
    return cv::DecodeLabelRecord(
        std::span<const std::uint8_t>(bytes).subspan(i * cv::kLabelRecordSize, cv::kLabelRecordSize));
  };
  EXPECT_EQ(record(0).text.Text(), "Orion");
  EXPECT_EQ(record(0).ra, RaHoursToCode(1.0));
  const cv::LabelRecord m31 = record(cv::kMessierLabelFirst + 30);
  EXPECT_EQ(m31.text.Text(), " 31");
  EXPECT_EQ(cv::LabelShownText(cv::kMessierLabelFirst + 30, m31), "M 31");
  EXPECT_EQ(record(cv::kStarNameLabelFirst).text.Text(), "Sirius");
  EXPECT_EQ(record(cv::kStarNameLabelFirst).dec, DecDegreesToCode(-16.716));

  // One star label short makes encoding fail, and the error must mention 75. A short Messier group
  // fails too.
  stars.pop_back();
  EXPECT_FALSE(EncodeLabels(constellations, messier, stars, bytes, error));
  EXPECT_NE(error.find("75"), std::string::npos) << error;
  messier.pop_back();
  EXPECT_FALSE(EncodeLabels(constellations, messier, stars, bytes, error));
}

}  // namespace
}  // namespace cvbuild
