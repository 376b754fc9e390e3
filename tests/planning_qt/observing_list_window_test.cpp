// The Observing List window driven headless: names added through the
// search, a line that names nothing kept, reorder and remove acting on the
// list's own order, sorting by a column's numbers, a double click centring
// on the catalogue place, and the list saved and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <filesystem>

#include "astro_orbits/earth_series_fixture.h"
#include "common/sky_codes.h"
#include "planning/ui/observing_list_window.h"

namespace cv {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // The booklet tests of this program may have made it already.
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  return *qApp;
}

struct Fixture {
  std::vector<LabelRecord> labels = std::vector<LabelRecord>(kLabelCount);
  std::vector<DeepSkyRecord> deepSky;
  std::unique_ptr<PlanetaryTerms> terms = testing::EarthOnlyTerms();
  double centredRa = -1, centredDec = -99;
  std::string chosen;

  Fixture() {
    // M 13 (16 h 41.7 m, +36 28') and M 31 (0 h 42.7 m, +41 16').
    const auto set = [&](int m, double ra, double dec, std::uint8_t mag, std::uint8_t category) {
      LabelRecord& l = labels[kMessierLabelFirst + static_cast<std::size_t>(m - 1)];
      l.ra = static_cast<RaCode>(ra * kRaCodesPerHour);
      l.dec = static_cast<DecCode>(dec * kDecCodesPerDegree);
      l.text.Set(" " + std::to_string(m));
      deepSky.push_back({l.ra, l.dec, mag, category});
    };
    set(13, 16.695, 36.467, 58, DeepSkyCategory::kGlobularCluster);
    set(31, 0.712, 41.269, 44, DeepSkyCategory::kGalaxy);
  }

  ObservingListHost Host() {
    ObservingListHost h;
    h.names = [this] { return NameSources{SearchCatalogues{labels, {}, deepSky, nullptr}, {}}; };
    h.sky = [this] {
      PlanningSky sky;
      sky.terms = terms.get();
      sky.options.highAccuracy = true;
      sky.observer = {45.0, 0.0, 0.0, false};
      return sky;
    };
    h.localNow = [] { return DateTime{2024, 9, 1, 22, 0}; };
    h.centre = [this](double ra, double dec) {
      centredRa = ra;
      centredDec = dec;
    };
    h.chooseFile = [this](bool) { return chosen; };
    return h;
  }
};

std::vector<std::string> Column(QTableWidget* t, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < t->rowCount(); ++r) out.push_back(t->item(r, column)->text().toStdString());
  return out;
}

TEST(ObservingListWindow, AddReorderSortCentreSaveAndOpen) {
  App();
  Fixture f;
  ObservingListWindow w(f.Host());
  auto* table = w.findChild<QTableWidget*>(QStringLiteral("table"));
  ASSERT_NE(table, nullptr);
  for (const char* name : {"M 31", "nothing at all", "M 13"}) w.AddName(name);
  ASSERT_EQ(w.Rows().size(), 3u);
  EXPECT_EQ(Column(table, 1)[1], "not found");
  EXPECT_EQ(Column(table, 1)[0], "galaxy");

  // Sorted by transit: M 13 (about 18:55 local on 1 September at 0 deg
  // west) before M 31 (about 02:55); the line that names nothing last.
  table->sortItems(4, Qt::AscendingOrder);
  EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"M 13", "M 31", "nothing at all"}));
  // Moving acts on the list's order and shows it again.
  w.MoveRow(2, -1);
  EXPECT_EQ(w.Lines()[1].text, "M 13");
  EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"M 31", "M 13", "nothing at all"}));
  w.RemoveRow(2);
  ASSERT_EQ(w.Lines().size(), 2u);

  // A double click centres on the catalogue place.
  emit table->cellDoubleClicked(1, 3);
  EXPECT_NEAR(f.centredRa, 16.695, 1e-3);
  EXPECT_NEAR(f.centredDec, 36.467, 1e-2);

  const std::string path = (std::filesystem::temp_directory_path() / "caelvista-list-window.txt").string();
  std::string error;
  ASSERT_TRUE(w.SaveList(path, error)) << error;
  ObservingListWindow other(f.Host());
  ASSERT_TRUE(other.OpenList(path, error)) << error;
  ASSERT_EQ(other.Lines().size(), 2u);
  EXPECT_EQ(other.Lines()[1].text, "M 13");
  EXPECT_FALSE(other.OpenList(path + ".missing", error));
  EXPECT_EQ(other.Lines().size(), 2u);  // a failed open keeps the list
  std::filesystem::remove(path);

  // An object added from Identify with its place is planned there even when
  // its designation names nothing the search finds.
  ListLine identified;
  identified.text = "Alpha (3) Lyr";
  identified.hasPlace = true;
  identified.raHours = 18.6156;
  identified.decDeg = 38.7837;
  other.AddLine(identified);
  ASSERT_EQ(other.Rows().size(), 3u);
  EXPECT_TRUE(other.Rows()[2].found);
  EXPECT_TRUE(other.Rows()[2].plan.computed);
  // Vega at 45 N culminates at 90 - |45 - 38.78| = 83.8 degrees.
  EXPECT_NEAR(other.Rows()[2].plan.transitAltitudeDeg, 83.8, 0.3);
}

}  // namespace
}  // namespace cv
