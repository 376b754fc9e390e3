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
#include "common/instant_place.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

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

bool WritePng(const std::string& path, const PaletteImage& image, std::string& error) {
  const std::string png = EncodePalettePng(image);
  if (png.empty()) {
    error = "cannot encode the image for " + path;
    return false;
  }
  return WriteFileWhole(path, png, error);
}

}  // namespace

void DefineRenderOptions(tool::Cli& cli, RenderOptions& o) {
  cli.AddText("--out", "FILE.png", "the chart as a PNG image", o.out);
  cli.AddValue("--size", "WxH", "image size in pixels, each side 1..16384 (default 1280x800)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 const std::string& v = w[0];
                 const std::size_t x = v.find('x');
                 const auto digits = [](const std::string& t) {
                   return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
                 };
                 if (x == std::string::npos || !digits(v.substr(0, x)) || !digits(v.substr(x + 1))) {
                   error = "wants WxH in whole pixels, as 1280x800";
                   return false;
                 }
                 double width = 0, height = 0;
                 if (!ParseBoundedNumber(v.substr(0, x), 1, kMaxRenderSide, "width", width, error) ||
                     !ParseBoundedNumber(v.substr(x + 1), 1, kMaxRenderSide, "height", height, error))
                   return false;
                 o.width = static_cast<int>(width);
                 o.height = static_cast<int>(height);
                 return true;
               });
  cli.AddInstant(o.instant);
  cli.AddPlace(o.place);
  cli.AddSettings(o.settingsFile);
  cli.AddData(o.dataDir, "folder of the catalogue files (default: current folder)");
  cli.AddText("--objects", "FILE.tsv", "also write what was drawn: x, y, kind, index, SAO zone", o.objectsFile);
  cli.AddInteger("--steps", "N", "animation steps before the final drawing, 0..10000", 0, kMaxRenderSteps, o.steps);
  cli.AddInteger("--step-minutes", "M", "length of one step in minutes, 0..525960 (default 60)", 0, 525960,
                 o.stepMinutes);
  cli.AddText("--frames", "DIR", "time-lapse: frame-0001.png ... after each step, into this folder", o.framesDir);
  cli.AddText("--pdf", "FILE.pdf",
              "the printed page instead, made by caelvista-render-pdf (see its --help for --paper and more)", o.pdf);
  cli.AddCheck([&o] {
    // The instant as the tools that share these options read it.
    o.utc.reset();
    o.local.reset();
    if (o.instant.time) (o.instant.isLocal ? o.local : o.utc) = o.instant.time;
    if (o.out.empty() && o.framesDir.empty() && o.pdf.empty())
      return std::string("give --out FILE.png or --frames DIR");
    if (!o.framesDir.empty() && o.steps < 1) return "--frames needs --steps 1.." + std::to_string(kMaxRenderSteps);
    return std::string();
  });
  cli.AddNote(
      "Draws the chart as the main window does, the whole image being the chart area. Without\n"
      "--settings the default settings are used; the time and place options given replace the\n"
      "settings' own.");
  cli.AddExample("caelvista-render --out sky.png --size 1600x1000 --utc \"2024-03-01 21:00\" --data data");
}

std::string RenderUsage() {
  tool::Cli cli("caelvista-render", "draws the chart into a PNG image");
  RenderOptions unused;
  DefineRenderOptions(cli, unused);
  return cli.Help();
}

bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& options, std::string& error) {
  tool::Cli cli("caelvista-render", "draws the chart into a PNG image");
  DefineRenderOptions(cli, options);
  const tool::ParseOutcome outcome = cli.Parse(args);
  if (!outcome.proceed) error = outcome.text;
  return outcome.proceed;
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
  if (!o.framesDir.empty() && !CheckFramesFolder(o.framesDir, error)) return 1;
  auto settings = std::make_unique<Settings>(DefaultSettings());
  if (!o.settingsFile.empty() && !tool::ReadToolSettings(o.settingsFile, *settings, error)) return 1;
  if (!tool::CheckDataFolder(o.dataDir, error)) return 1;
  Settings& s = *settings;
  tool::ApplyPlace(o.place, s);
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
        !WritePng(o.framesDir + "/" + FrameFileName(step + 1), image, error))
      return 1;
  }
  if (!o.out.empty()) {
    if (o.steps > 0) {
      // The screen after the last step is repainted without a new step.
      state->bitmapStale = true;
      PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
    }
    if (!WritePng(o.out, image, error)) return 1;
  }
  if (!o.objectsFile.empty() && !WriteObjects(o.objectsFile, state->table)) {
    error = "cannot write " + o.objectsFile;
    return 1;
  }
  return 0;
}

}  // namespace cv
