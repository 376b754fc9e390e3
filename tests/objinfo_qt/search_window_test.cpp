// The Search window: suggestions at each keystroke, a chosen suggestion or
// the typed text on OK, and the failure message keeping the window open.
#include "objinfo/ui/search_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "objinfo/objinfo_fixture.h"
#include "objinfo_qt/widgets_app.h"

namespace cv {
namespace {

// Builds fixture catalogues plus two extra names for deep-sky object 2, a SearchIndex over them,
// and the catalogue view the window takes. The index lives in a unique_ptr, so the pointer stored
// in catalogues stays valid as long as this object does.
struct Searchable {
  std::unique_ptr<objinfo_test::FixtureData> data = objinfo_test::LoadFixture();
  std::vector<CommonName> names{{CommonName::Catalogue::kDeepSky, 2, "Andromeda Galaxy"},
                                {CommonName::Catalogue::kDeepSky, 2, "Great Andromeda Nebula"}};
  std::unique_ptr<SearchIndex> index;
  SearchCatalogues catalogues;
  // The index must be built before catalogues takes index.get(), which is why the assignment
  // happens in the body.
  Searchable() {
    SearchSources src{data->catalogues.labels, data->catalogues.brightStars, data->catalogues.deepSkyObjects,
                      &data->details, names, {}};
    index = std::make_unique<SearchIndex>(src);
    catalogues = {data->catalogues.labels, data->catalogues.brightStars, data->catalogues.deepSkyObjects,
                  &data->details, index.get()};
  }
};

TEST(SearchWindow, SuggestsAsTypedAndTakesTheChoice) {
  objinfo_test::WidgetsApp();
  Searchable s;
  SearchWindow w(s.catalogues);
  // keyClicks sends one key event per character, so the suggestions are rebuilt at each keystroke.
  QTest::keyClicks(w.Edit(), "andr");
  QStringList shown = w.SuggestionTexts();
  ASSERT_EQ(shown.size(), 2);  // the name, then the later word
  EXPECT_TRUE(shown[0].startsWith("Andromeda")) << shown.join("|").toStdString();
  // The text accumulates to "andromeda n", which only the second name matches.
  QTest::keyClicks(w.Edit(), "omeda n");  // "andromeda n"
  shown = w.SuggestionTexts();
  ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
  EXPECT_TRUE(shown[0].startsWith("Great Andromeda Nebula")) << shown[0].toStdString();
  // Down selects the suggestion, Return takes it.
  QTest::keyClick(w.Edit(), Qt::Key_Down);
  // accept() is called directly instead of sending Return.
  w.accept();
  ASSERT_TRUE(w.Result().has_value());
  EXPECT_EQ(w.Result()->step, SearchStep::kName);
  // Both names were registered for deep-sky index 2, so the chosen suggestion resolves to that
  // object's position.
  EXPECT_EQ(w.Result()->index, 2);
  EXPECT_EQ(w.Result()->target.ra, s.data->catalogues.deepSkyObjects[2].ra);
}

TEST(SearchWindow, TypedTextGoesThroughTheOldSearchFirst) {
  objinfo_test::WidgetsApp();
  Searchable s;
  SearchWindow w(s.catalogues);
  QTest::keyClicks(w.Edit(), "Orion");
  w.accept();  // no suggestion chosen: the text is searched
  ASSERT_TRUE(w.Result().has_value());
  // "Orion" is resolved by the constellation-label step before any name lookup.
  EXPECT_EQ(w.Result()->step, SearchStep::kConstellationLabel);

  SearchWindow miss(s.catalogues);
  miss.show();
  QTest::keyClicks(miss.Edit(), "no such thing");
  // A zero-delay timer runs only when events are processed, which happens while the failure
  // message is up inside accept(). It checks the text and dismisses the box so accept() can
  // return.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
        EXPECT_EQ(box->text().toStdString(), "Database search was unsuccessful.");
        box->accept();
      }
  });
  miss.accept();
  EXPECT_FALSE(miss.Result().has_value());
  // A failed search leaves no result, and the window stays open.
  EXPECT_TRUE(miss.isVisible()) << "the window stays open to correct the text";
}

}  // namespace
}  // namespace cv
