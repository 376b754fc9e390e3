#include "session/sky_session.h"

#include <cstdio>
#include <cmath>

#include "chart/modern_chart.h"

#include <unistd.h>

#include <ostream>

#include "astro/precise_series.h"
#include "astro/time_scales.h"
#include "catalog/catalog_io.h"
#include "common/atomic_file.h"
#include "clock/site_clock.h"
#include "session/time_steps.h"
#include "settings/settings_file.h"

namespace cv {

namespace {

bool LoadDrawing(const std::string& folder, DrawingCatalogues& out, std::string& error) {
  if (const char* failed = LoadDrawingCatalogues(folder, out)) {
    error = std::string("cannot read ") + failed + " in " + folder;
    return false;
  }
  return true;
}

}  // namespace

bool LoadSearchCatalogues(const std::string& folder, SkyData& data, std::string& error) {
  if (!LoadDrawing(folder, data.catalogues, error)) return false;
  OpenDetailCatalogues(folder, data.details);
  return true;
}

SkySession::SkySession() : engine_{*data_.terms, *data_.caches} {}

SkySession::~SkySession() = default;

bool SkySession::Load(const SessionDescription& d, std::string& error) {
  Settings& s = S();
  s = DefaultSettings();
  if (!d.settingsFile.empty() && !ReadSessionSettings(d.settingsFile, s, error)) return false;
  if (!CheckDataFolder(d.dataFolder, error)) return false;
  ApplyPlace(d.place, s);
  if (d.utc || d.local)
    SetManualTime(s, d.local ? *d.local : SiteUniversalToLocal(s, *d.utc));
  SyncDaylightSaving(s);
  const std::string& folder = d.dataFolder;
  if (!LoadDrawing(folder, data_.catalogues, error)) return false;
  if (::access(DataFilePath(folder, kSineTableFile).c_str(), R_OK) == 0) LoadSineTable(folder, data_.sines);
  OpenDetailCatalogues(folder, data_.details);
  data_.extendedStars = OpenSaoCatalogue(folder, *data_.sao);
  if (data_.extendedStars)
    AllocateSaoBuffers(*data_.sao);
  else
    CloseSaoDetail(data_.details);
  LoadPlanetaryTerms(*data_.terms, folder);
  // The precise series as the program takes them: optional, a file that
  // cannot be used named on standard error.
  std::string refused;
  if (!LoadPreciseSeries(*data_.terms, folder, refused) && !refused.empty())
    std::fprintf(stderr, "%s; the shorter series are used\n", refused.c_str());
  return true;
}

ChartCatalogues SkySession::DrawingSources() const {
  return ChartCatalogues::From(data_.catalogues, data_.extendedStars ? data_.sao.get() : nullptr,
                               &data_.sines);
}

IdentifySources SkySession::IdentifyFrom() {
  IdentifySources src;
  src.settings = &S();
  src.brightStars = data_.catalogues.brightStars;
  src.deepSky = data_.catalogues.deepSkyObjects;
  src.sao = data_.extendedStars ? data_.sao.get() : nullptr;
  src.details = &data_.details;
  src.bodies = &chart_->bodies;
  src.terms = PlanetaryTermsPresent() ? data_.terms.get() : nullptr;
  src.caches = data_.caches.get();
  src.universalTime = chart_->universalTime;
  src.localTime = chart_->localTime;
  return src;
}

PageSources SkySession::PageFrom() const {
  return PageSources{*chart_, DrawingSources(), PlanetaryTermsPresent()};
}

void SkySession::Paint(ChartWindow& window, DrawingMode mode, bool centreMark,
                       SystemColourSwitch* systemColours) {
  PaintChart(mode, window, S(), *chart_, DrawingSources(), &engine_, centreMark, systemColours);
}

bool SkySession::AdvanceAnimation() { return AdvanceAnimationTime(*settings_, *chart_); }

ChartPicture::ChartPicture(SkySession& session, Canvas& canvas, int width, int height)
    : session_(session), window_(canvas, width, height) {
  session_.Chart().lineHeight = canvas.TextHeight() + 3;
}

void ChartPicture::Redraw() {
  session_.Chart().bitmapStale = true;
  session_.Paint(window_, DrawingMode::kRedraw, false);
}

bool ChartPicture::Step(int minutes) {
  Settings& s = session_.S();
  s.manualTime = 1;
  s.manualStepUnit = 1;
  s.manualStepValue = minutes;
  if (!session_.AdvanceAnimation()) return false;
  session_.Paint(window_, DrawingMode::kAnimationStep, false);
  return true;
}

bool ChartPicture::Steps(int count, int minutes, std::string& error) {
  for (int step = 1; step <= count; ++step) {
    if (!Step(minutes)) {
      error = StepOutsideYearsMessage(step);
      return false;
    }
  }
  return true;
}

std::string StepOutsideYearsMessage(int step) {
  return "step " + std::to_string(step) + " would leave the years " + std::to_string(kFirstYear) + ".." +
         std::to_string(kLastYear);
}

bool WriteDrawnObjects(const std::string& path, const ChartState& state, std::string* error) {
  const DrawnObjectTable& table = state.table;
  return WriteFileAtomically(path, [&](std::ostream& out) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const DrawnObject& e = table.entries[i];
      const bool sao = (e.kind & 0xFF00) == kDrawnSaoStar;
      out << e.x << '\t' << e.y << '\t' << DrawnKindWord(e.kind) << '\t' << e.index << '\t'
          << (sao ? static_cast<int>(e.zone) : 0) << '\n';
    }
    if (state.look == ChartLook::kModern && state.modern)
      for (const DrawnLabel& l : state.modern->labels)
        out << std::lround(l.box.x) << '\t' << std::lround(l.box.y) << '\t' << "label" << '\t' << l.kind << ':'
            << l.index << '\t' << std::lround(l.box.w) << '\t' << std::lround(l.box.h) << '\n';
    return static_cast<bool>(out);
  }, error);
}

}  // namespace cv
