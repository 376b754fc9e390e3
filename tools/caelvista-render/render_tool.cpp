#include "render_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "astro/time_scales.h"
#include "chart/catalog_io.h"
#include "chart/catalog_load.h"
#include "chart/palette_canvas.h"
#include "chart/png_writer.h"
#include "chart/render_chart.h"
#include "chart/sao_zones.h"
#include "chart/sine_table.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return true;
}

// "YYYY-MM-DD HH:MM" (or with a 'T' between date and time).
bool ParseDateTime(const std::string& s, DateTime& out) {
  int y, mo, d, h, mi;
  char sep;
  if (std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d", &y, &mo, &d, &sep, &h, &mi) != 6) return false;
  if (sep != ' ' && sep != 'T') return false;
  if (y < -9999 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
      mi > 59)
    return false;
  out = DateTime{static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo),
                 static_cast<std::int16_t>(d), static_cast<std::int16_t>(h),
                 static_cast<std::int16_t>(mi)};
  return true;
}

// The image as the main window: the whole image is the chart area, drawn
// directly; nothing to copy, no cursors, no Identify window.
class ImageChartWindow final : public ChartWindow {
 public:
  ImageChartWindow(PaletteImage& image, PaletteCanvas& canvas) : image_(image), canvas_(canvas) {}
  PixelRect ChartRect() override { return PixelRect{0, 0, image_.Width(), image_.Height()}; }
  DateTime SystemLocalTime() override { return SystemDateTime(); }
  bool IdentifyWindowOpen() override { return false; }
  void CloseIdentifyWindow() override {}
  void SetWaitCursor(bool) override {}
  void ComputingPositions(bool) override {}
  Canvas& BeginDrawing(bool) override { return canvas_; }
  void EndDrawing(bool, const PixelRect&) override {}
  void CancelMouseDrags() override {}
  void ShowStatus(const ChartStatus& s) override { status = s; }
  void DrawTargetMarker(bool) override {}
  void ForgetOverlays() override {}
  ChartStatus status;

 private:
  PaletteImage& image_;
  PaletteCanvas& canvas_;
};

bool WriteObjects(const std::string& path, const DrawnObjectTable& table) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (std::size_t i = 0; i < table.count; ++i) {
    const DrawnObject& e = table.entries[i];
    const bool sao = (e.kind & 0xFF00) == kDrawnSaoStar;
    out << e.x << '\t' << e.y << '\t' << DrawnKindWord(e.kind) << '\t' << e.index << '\t'
        << (sao ? static_cast<int>(e.zone) : 0) << '\n';
  }
  return static_cast<bool>(out.flush());
}

DateTime AddMinutes(const DateTime& t, int minutes) {
  return JulianDayToDateTime(DateTimeToJulianDay(t) + minutes / 1440.0);
}

std::string Reason(int err) { return std::strerror(err); }

// Checks the frames folder before anything is drawn.
bool CheckFramesFolder(const std::string& dir, std::string& error) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    error = "cannot write frames into " + dir + ": " + Reason(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "cannot write frames into " + dir + ": not a folder";
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write frames into " + dir + ": " + Reason(errno);
    return false;
  }
  return true;
}

// One animation step of the window: the time advances by the step, the
// positions are recomputed and a trail point is due.
void AdvanceOneStep(Settings& s, ChartState& state, int stepMinutes) {
  const DateTime next =
      AddMinutes(DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute},
                 stepMinutes);
  s.manualTime = 1;
  s.timeYear = next.year;
  s.timeMonth = next.month;
  s.timeDay = next.day;
  s.timeHour = next.hour;
  s.timeMinute = next.minute;
  state.recomputeNeeded = true;
  state.trails.stepPending = true;
}

bool WritePng(const std::string& path, const PaletteImage& image, const WholeFileWriter& write,
              std::string& error) {
  const std::string png = EncodePalettePng(image);
  if (png.empty()) {
    error = "cannot encode the image for " + path;
    return false;
  }
  return write(path, png, error);
}

}  // namespace

std::string RenderUsage() {
  return "usage: caelvista-render --out FILE.png [--size WxH] [--settings FILE.cfg] [--data DIR]\n"
         "                        [--utc \"YYYY-MM-DD HH:MM\" | --local \"YYYY-MM-DD HH:MM\"]\n"
         "                        [--objects FILE.tsv] [--steps N] [--step-minutes M]\n"
         "                        [--frames DIR]\n";
}

bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--out") {
      if (!value(o.out)) return false;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--data") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--objects") {
      if (!value(o.objectsFile)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      const auto x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1 || o.width > 16384 ||
          o.height > 16384) {
        error = "--size wants WxH, each 1..16384";
        return false;
      }
    } else if (a == "--utc" || a == "--local") {
      if (!value(v)) return false;
      DateTime t;
      if (!ParseDateTime(v, t)) {
        error = a + " wants \"YYYY-MM-DD HH:MM\"";
        return false;
      }
      (a == "--utc" ? o.utc : o.local) = t;
    } else if (a == "--steps") {
      if (!value(v) || !ParseInt(v, o.steps) || o.steps > kMaxRenderSteps) {
        error = "--steps wants 0.." + std::to_string(kMaxRenderSteps);
        return false;
      }
    } else if (a == "--frames") {
      if (!value(o.framesDir)) return false;
      if (o.framesDir.empty()) {
        error = "--frames needs a folder";
        return false;
      }
    } else if (a == "--step-minutes") {
      if (!value(v) || !ParseInt(v, o.stepMinutes) || o.stepMinutes > 525960) {
        error = "--step-minutes wants a whole number of minutes";
        return false;
      }
    } else {
      error = "unknown argument " + a;
      return false;
    }
  }
  if (o.out.empty() && o.framesDir.empty()) {
    error = "--out is required";
    return false;
  }
  if (!o.framesDir.empty() && o.steps < 1) {
    error = "--frames needs --steps 1.." + std::to_string(kMaxRenderSteps);
    return false;
  }
  if (o.utc && o.local) {
    error = "give --utc or --local, not both";
    return false;
  }
  return true;
}

std::string FrameFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", number);
  return name;
}

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : folder) + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + Reason(errno);
    return false;
  }
  int failure = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The file keeps the permissions a newly created file would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (failure == 0 && ::fchmod(fd, 0666 & ~mask) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temp.c_str());
    error = "cannot write " + path + ": " + Reason(failure);
    return false;
  }
  return true;
}

bool WantsPdf(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--pdf") return true;
  return false;
}

void ExecPdfRenderer(char** argv, std::string& error) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    error = "--pdf: cannot find the folder of this program";
    return;
  }
  std::string program(self, static_cast<std::size_t>(n));
  program = program.substr(0, program.find_last_of('/') + 1) + "caelvista-render-pdf";
  if (::access(program.c_str(), X_OK) != 0) {
    error = "--pdf needs " + program + ", which is missing";
    return;
  }
  std::vector<char*> args;
  args.push_back(program.data());
  for (char** a = argv + 1; *a != nullptr; ++a) args.push_back(*a);
  args.push_back(nullptr);
  ::execv(program.c_str(), args.data());
  error = "--pdf: cannot start " + program + ": " + Reason(errno);
}

int RunRender(const RenderOptions& o, std::string& error) {
  return RunRender(o, error, WriteFileWhole);
}

int RunRender(const RenderOptions& o, std::string& error, const WholeFileWriter& write) {
  if (!o.framesDir.empty() && !CheckFramesFolder(o.framesDir, error)) return 1;
  auto settings = std::make_unique<Settings>(DefaultSettings());
  if (!o.settingsFile.empty() && !LoadSettings(o.settingsFile, *settings)) {
    error = "cannot read settings file " + o.settingsFile;
    return 1;
  }
  Settings& s = *settings;
  if (o.utc || o.local) {
    const DateTime local =
        o.local ? *o.local : UniversalToLocal(*o.utc, s.timeZone, s.daylightSaving != 0);
    s.manualTime = 1;
    s.timeYear = local.year;
    s.timeMonth = local.month;
    s.timeDay = local.day;
    s.timeHour = local.hour;
    s.timeMinute = local.minute;
  }
  DrawingCatalogues catalogues;
  if (const char* failed = LoadDrawingCatalogues(o.dataDir, catalogues)) {
    error = std::string("cannot read ") + failed + " in " + o.dataDir;
    return 1;
  }
  // MATH.CVA is read when the data folder holds it; the export never creates
  // it (the table computed in memory holds the same values).
  if (::access(DataFilePath(o.dataDir, kSineTableFile).c_str(), R_OK) == 0)
    LoadSineTable(o.dataDir, SharedSineTable());
  auto sao = std::make_unique<SaoZoneCache>();
  if (OpenSaoCatalogue(o.dataDir, *sao)) AllocateSaoBuffers(*sao);
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  LoadPlanetaryTerms(*terms, o.dataDir);
  auto caches = std::make_unique<EpochCaches>();
  const BodyEngine engine{*terms, *caches};

  PaletteImage image(o.width, o.height, kBlack);
  if (image.Width() == 0) {
    error = "cannot allocate the image";
    return 1;
  }
  PaletteCanvas canvas(image);
  ImageChartWindow window(image, canvas);
  auto state = std::make_unique<ChartState>();
  state->lineHeight = canvas.TextHeight() + 3;
  const ChartCatalogues cats = ChartCatalogues::From(catalogues, sao.get());

  PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
  for (int step = 0; step < o.steps; ++step) {
    AdvanceOneStep(s, *state, o.stepMinutes);
    PaintChart(DrawingMode::kAnimationStep, window, s, *state, cats, &engine, false, nullptr);
    if (!o.framesDir.empty() &&
        !WritePng(o.framesDir + "/" + FrameFileName(step + 1), image, write, error))
      return 1;
  }
  if (!o.out.empty()) {
    if (o.steps > 0) {
      // The screen after the last step is repainted without a new step.
      state->bitmapStale = true;
      PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
    }
    if (!WritePng(o.out, image, write, error)) return 1;
  }
  if (!o.objectsFile.empty() && !WriteObjects(o.objectsFile, state->table)) {
    error = "cannot write " + o.objectsFile;
    return 1;
  }
  return 0;
}

}  // namespace cv
