/*
 * Tests the Identify window on a fixture chart drawn by ChartHost. Each test finds a drawn object,
 * calls IdentifyAt at its screen position and reads the window's labels and buttons by their
 * numeric object names. It also checks what the window and its buttons write into host.shared and
 * into the host's records of marker toggles, centre requests, beeps and closes. Each test owns the
 * window IdentifyAt returns and deletes it at the end.
 */
#include "objinfo/ui/identify_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "chart_host.h"
#include "text/latin1.h"

namespace cv {
namespace {

using objinfo_test::Centre;
using objinfo_test::ChartHost;

// When no label has that id, Text returns a placeholder naming the id. A missing control then
// fails the comparison with a readable message instead of dereferencing null.
QString Text(const QWidget& w, int id) {
  const auto* l = w.findChild<QLabel*>(QString::number(id));
  return l ? l->text() : QString("<no control %1>").arg(id);
}
// Returns nullptr for an unknown id, and the tests dereference the result directly, so every id
// they use must exist.
QPushButton* Button(const QWidget& w, int id) { return w.findChild<QPushButton*>(QString::number(id)); }

TEST(IdentifyWindow, BrightStarFromAClickOnTheDrawnChart) {
  ChartHost host;
  const DrawnObject* star = host.Find(kDrawnBrightStar, fixture::StarIndex("Betelgeuse"));
  ASSERT_NE(star, nullptr);
  // The click is offset by (+3, -3) pixels from the drawn point, so a click near the star, and not
  // only on it, must still pick it.
  IdentifyWindow* w = IdentifyAt(star->x + 3, star->y - 3, host, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(host.shared.identifyDialogOpen);
  EXPECT_EQ(w->objectName(), "IDENTIFYOBJECT");
  EXPECT_EQ(w->windowTitle(), "Yale Bright Star: HR9");
  EXPECT_EQ(Text(*w, 4), "Alpha (58) Ori");
  EXPECT_EQ(Text(*w, 5), "05:55.2");
  EXPECT_EQ(Text(*w, 8), "+07°24'");
  EXPECT_EQ(Text(*w, 7), "0.5");
  EXPECT_EQ(Text(*w, 10), "SAO# 113271   HD# 39801");
  EXPECT_EQ(Text(*w, 11), "Spectral Type: M1-M2Ia-Iab\nB-V: 1.85");
  EXPECT_TRUE(Text(*w, 30).startsWith("Rises at ")) << Text(*w, 30).toStdString();
  EXPECT_EQ(host.shared.identifiedName, "Alpha (58) Ori");
  EXPECT_TRUE(host.shared.brightStarSelected);
  EXPECT_NEAR(host.shared.identifiedStarRa, 5.9194, 1e-3);
  // The marker is drawn at the star; no telescope: both telescope buttons off.
  ASSERT_EQ(host.markerToggles.size(), 1u);
  // The marker sits at the star's drawn coordinates, not at the offset click point.
  EXPECT_EQ(host.markerToggles[0], std::make_pair(int{star->x}, int{star->y}));
  EXPECT_FALSE(Button(*w, 16)->isEnabled());
  EXPECT_FALSE(Button(*w, 17)->isEnabled());
  EXPECT_FALSE(Button(*w, 14)->isEnabled());  // no image viewer
  // Precess once: J2000 -> 2024 moves Betelgeuse about +1.3 min in RA.
  ASSERT_TRUE(Button(*w, 13)->isEnabled());
  Button(*w, 13)->click();
  EXPECT_FALSE(Button(*w, 13)->isEnabled());
  EXPECT_EQ(Text(*w, 5), "05:56.5");
  // "Center": the pending centre gets the catalogue position; the window goes.
  Button(*w, 15)->click();
  EXPECT_TRUE(host.centreRequested);
  // 5.9194 h is about 5h 55.2m, the unprecessed catalogue RA, so the earlier precession changed
  // only the displayed text.
  EXPECT_NEAR(host.centreRa, 5.9194, 1e-3);
  EXPECT_FALSE(host.shared.identifyDialogOpen);
  EXPECT_FALSE(host.shared.markerShown);
  EXPECT_EQ(host.closed, 1);
  delete w;
}

TEST(IdentifyWindow, NextStepsThroughOverlappingObjectsAndCloses) {
  ChartHost host;
  host.Redraw(fixture::RaH(3, 47, 0), fixture::DecD(1, 24, 7, 0), 10);
  // M45's cluster symbol and the Pleiades stars overlap near Alcyone.
  const DrawnObject* m45 = host.Find(kDrawnDeepSky, 0);
  ASSERT_NE(m45, nullptr);
  // The expected count comes from the same candidate collection IdentifyAt uses at that point.
  // With 3 candidates, label 27 reads "2 more".
  const auto candidates = CollectCandidates(host.state->table, m45->x, m45->y);
  ASSERT_GE(candidates.size(), 1u);
  IdentifyWindow* w = IdentifyAt(m45->x, m45->y, host, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  const int count = static_cast<int>(candidates.size());
  EXPECT_EQ(Text(*w, 27), QString("%1 more").arg(count - 1));
  bool sawDeepSky = false;
  // Current() counts from 1. Next is clicked only before the last candidate, so the loop visits
  // each candidate once without closing the window.
  for (int k = 1; k <= count; ++k) {
    EXPECT_EQ(w->Current(), k);
    if (w->Texts().kind == ObjectKind::kDeepSky) {
      sawDeepSky = true;
      EXPECT_EQ(w->windowTitle(), "Open Cluster");
      EXPECT_EQ(Text(*w, 4), "M 45");
      EXPECT_EQ(Text(*w, 12), "");
    }
    if (k < count) Button(*w, 1)->click();
  }
  EXPECT_TRUE(sawDeepSky);
  // Every step erased the marker before drawing the next one.
  EXPECT_EQ(host.markerToggles.size(), static_cast<std::size_t>(2 * count - 1));
  // On the last candidate Next only erases the marker and closes the window, which gives 2 x count
  // toggles.
  Button(*w, 1)->click();  // "Next" on the last closes
  EXPECT_FALSE(host.shared.identifyDialogOpen);
  EXPECT_EQ(host.markerToggles.size(), static_cast<std::size_t>(2 * count));
  delete w;
}

TEST(IdentifyWindow, SaoStarGalaxyAndEmptyClicks) {
  ChartHost host;
  host.Redraw(fixture::RaH(3, 42, 0), fixture::DecD(1, 24, 0, 0), 4);
  const DrawnObject* sao = host.Find(kDrawnSaoStar, 0);
  ASSERT_NE(sao, nullptr) << "no SAO star drawn";
  IdentifyWindow* w = IdentifyAt(sao->x, sao->y, host, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Several SAO stars may share the spot; the first is position 0 of zone 14.
  EXPECT_EQ(w->windowTitle(), "SAO Catalog Star: SAO76131");
  EXPECT_EQ(Text(*w, 11), "Spectral Type: B8");
  // A click on empty sky closes the open window; the next one beeps.
  EXPECT_EQ(IdentifyAt(-500, -500, host, w, nullptr), nullptr);
  EXPECT_FALSE(host.shared.identifyDialogOpen);
  EXPECT_EQ(host.beeps, 0);
  EXPECT_EQ(IdentifyAt(-500, -500, host, nullptr, nullptr), nullptr);
  EXPECT_EQ(host.beeps, 1);
}

TEST(IdentifyWindow, BodiesSunMoonAndPlanet) {
  struct {
    Centre centre;
    std::uint16_t kind;
    int index;
    const char* caption;
    const char* detailStart;
  } cases[] = {{Centre::kMoon, kDrawnSunMoon, 1, "Moon", "Distance: "},
               {Centre::kSun, kDrawnSunMoon, 0, "Sun", "Distance: 0.98AU  Size: 32."},
               {Centre::kPlanet, kDrawnBody, 4, "Saturn", "Distance: "}};
  // Each case gets its own host centred on that body with field 4, so the body is drawn near the
  // middle.
  for (const auto& c : cases) {
    ChartHost host(c.centre, 4);
    const DrawnObject* body = host.Find(c.kind, c.index);
    ASSERT_NE(body, nullptr) << c.caption << " not drawn";
    IdentifyWindow* w = IdentifyAt(body->x, body->y, host, nullptr, nullptr);
    ASSERT_NE(w, nullptr) << c.caption;
    EXPECT_EQ(w->windowTitle(), c.caption);
    EXPECT_TRUE(Text(*w, 10).startsWith(c.detailStart)) << Text(*w, 10).toStdString();
    // Bodies show RA as hh:mm:ss (8 characters), unlike the hh:mm.m form of catalogue stars.
    EXPECT_EQ(Text(*w, 5).size(), 8) << "hh:mm:ss " << Text(*w, 5).toStdString();
    EXPECT_FALSE(Button(*w, 13)->isEnabled());  // "Precess To Sky Display" is off
    // The Sun (index 0 of the Sun/Moon kind) has no magnitude to show.
    if (c.kind == kDrawnSunMoon && c.index == 0) {
      EXPECT_EQ(Text(*w, 7), "n/a");
    }
    if (c.kind == kDrawnSunMoon && c.index == 1) {
      // Between the new Moon's faintest (about -3) and the full Moon's -12.9.
      const double v = Text(*w, 7).toDouble();
      EXPECT_LT(v, -2.0) << Text(*w, 7).toStdString();
      EXPECT_GT(v, -13.0) << Text(*w, 7).toStdString();
    }
    if (c.kind == kDrawnSunMoon && c.index == 1) {
      EXPECT_TRUE(Text(*w, 11).startsWith("Age: ")) << Text(*w, 11).toStdString();
    }
    // Quit must also clear the shared marker flag, not just the open-dialog flag.
    Button(*w, 2)->click();  // "Quit"
    EXPECT_FALSE(host.shared.identifyDialogOpen);
    EXPECT_FALSE(host.shared.markerShown);
    delete w;
  }
}

TEST(IdentifyWindow, TelescopeButtonsFollowTheMode) {
  ChartHost host;
  // With a telescope mode set, both telescope buttons 16 and 17 turn on.
  host.telescopeMode = 1;
  const DrawnObject* star = host.Find(kDrawnBrightStar, fixture::StarIndex("Rigel"));
  ASSERT_NE(star, nullptr);
  IdentifyWindow* w = IdentifyAt(star->x, star->y, host, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Button(*w, 16)->isEnabled());
  EXPECT_TRUE(Button(*w, 17)->isEnabled());
  // A failed goto keeps the window open.
  Button(*w, 16)->click();
  EXPECT_TRUE(host.shared.identifyDialogOpen);
  delete w;
}

}  // namespace
}  // namespace cv
