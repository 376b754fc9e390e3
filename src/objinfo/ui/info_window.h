// The information dialogs: Julian Date/Sidereal Time (JDLST), Sun and Moon
// Data (SUNMOON), About and the two credits boxes. Texts by control id.
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "common/datetime.h"
#include "settings/settings.h"

namespace cv {

// A modal box of texts: `texts` by control id, each with its label.
class InfoDialog : public QDialog {
 public:
  InfoDialog(const QString& resource, const QString& caption,
             const std::vector<std::pair<QString, int>>& labelledIds,
             const std::map<int, std::string>& texts, QWidget* parent = nullptr);
};

// Command ids of the information dialogs.
namespace InfoCommand {
inline constexpr int kAbout = 101;
inline constexpr int kCredits = 197;
inline constexpr int kOtherCredits = 234;
inline constexpr int kJulianDate = 240;
inline constexpr int kSunMoon = 242;
}  // namespace InfoCommand

bool HasInfoDialog(int commandId);

// Builds the dialog of an information command (null for other ids). `ut`
// is the current instant, `localDate` its local date; terms and caches may
// be null (without the series the Sun lines stay empty).
InfoDialog* MakeInfoDialog(int commandId, const Settings& settings, const PlanetaryTerms* terms,
                           EpochCaches* caches, const DateTime& ut, const DateTime& localDate,
                           QWidget* parent);

// Shows it modally.
void RunInfoDialog(int commandId, const Settings& settings, const PlanetaryTerms* terms, EpochCaches* caches,
                   const DateTime& ut, const DateTime& localDate, QWidget* parent);

}  // namespace cv
