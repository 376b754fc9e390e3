/*
 * Draws the chart headlessly into a palette image or, for the modern look, a 32-bit image, and
 * writes the results as PNG files. RunRender checks the frames folder, loads the session and
 * applies the look. It then picks the image type and passes a ChartPicture and two callbacks
 * (encode and write-final) to StepAndWrite. StepAndWrite redraws, runs each animation step and
 * queues one frame PNG per step to FrameWriter's threads, then writes the final image and the
 * object table. Every file goes through a WholeFileWriter, so a different writer can be passed in.
 * A --pdf run is handed to the sibling program through exec.
 */
#include "render_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "canvas/palette_canvas.h"
#include "canvas/png_writer.h"
#include "canvas/smooth_raster.h"
#include "common/atomic_file.h"
#include "session/sky_session.h"

namespace cv {
namespace {

// The errno must be read right after the call that failed, before another call can change it.
std::string Reason(int err) { return std::strerror(err); }

// Checks the frames folder before anything is drawn.
bool CheckFramesFolder(const std::string& dir, std::string& error) {
  // stat follows symbolic links, so a link to a folder passes the check. X_OK is needed alongside
  // W_OK, because creating entries in a folder requires search permission.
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

// Writes the frames of a time-lapse on a few threads while the next frames
// are drawn: each whole-file write waits for the disk (flush and rename),
// and those waits overlap instead of adding up. After a failed write no new
// write starts; the first failure (by frame number) is the one reported.
class FrameWriter {
 public:
  // The workers start at once and block on work_ until a job or closing_ arrives. write_ is held
  // by reference, so the writer passed in must outlive this object.
  FrameWriter(const WholeFileWriter& write, int threads) : write_(write) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  // Joins the threads even when the caller returns early. A second Finish finds no joinable
  // threads and returns the stored result again.
  ~FrameWriter() {
    std::string ignored;
    Finish(ignored);
  }
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Queues frame `number`; waits while many frames are queued. False once a
  // write has failed.
  bool Queue(int number, std::string path, std::string bytes) {
    std::unique_lock lock(mutex_);
    // Blocks while kMaxQueued jobs wait, unless a write has failed. A worker's failure wakes every
    // waiter through space_.notify_all.
    space_.wait(lock, [this] { return jobs_.size() < kMaxQueued || failedFrame_ != 0; });
    if (failedFrame_ != 0) return false;
    // Frame numbers must be at least 1, because failedFrame_ == 0 means that no write has failed.
    jobs_.push_back(Job{number, std::move(path), std::move(bytes)});
    work_.notify_one();
    return true;
  }

  // Waits for every queued write. False with the message of the first
  // failed frame.
  bool Finish(std::string& error) {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
    // failedFrame_ is read without the lock only after every thread has been joined.
    if (failedFrame_ == 0) return true;
    error = failure_;
    return false;
  }

 private:
  struct Job {
    int number;
    std::string path, bytes;
  };
  // Bounds memory to eight encoded PNGs waiting, plus one being written by each thread.
  static constexpr std::size_t kMaxQueued = 8;

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        // A worker exits once the queue is empty and closing, or as soon as a failure is recorded.
        if (jobs_.empty() || failedFrame_ != 0) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        space_.notify_one();
      }
      std::string reason;
      if (write_(job.path, job.bytes, reason)) continue;
      std::lock_guard lock(mutex_);
      // Writes can finish out of order, so the lowest frame number wins. For example, if frame 5
      // fails first and frame 3 fails afterwards, frame 3's message replaces frame 5's.
      if (failedFrame_ == 0 || job.number < failedFrame_) {
        failedFrame_ = job.number;
        failure_ = "cannot write " + job.path + ": " + reason;
      }
      // Dropping the queued jobs means no new write starts after a failure. Only writes already in
      // progress can still report.
      jobs_.clear();
      space_.notify_all();
    }
  }

  const WholeFileWriter& write_;
  std::mutex mutex_;
  std::condition_variable work_, space_;
  std::deque<Job> jobs_;
  bool closing_ = false;
  int failedFrame_ = 0;
  std::string failure_;
  std::vector<std::thread> threads_;
};

// Frames in flight while the disk catches up.
constexpr int kFrameWriterThreads = 4;

bool WritePng(const std::string& path, const PaletteImage& image, const WholeFileWriter& write,
              std::string& error) {
  // An empty encoding counts as a failure and is reported before anything is written.
  const std::string png = EncodePalettePng(image);
  if (png.empty()) {
    error = "cannot encode the image for " + path;
    return false;
  }
  std::string reason;
  if (write(path, png, reason)) return true;
  error = "cannot write " + path + ": " + reason;
  return false;
}

// A PNG of the 32-bit image.
bool WriteRgbPng(const std::string& path, const SmoothImage& image, const WholeFileWriter& write,
                 std::string& error) {
  const std::string png = EncodeRgbPng(image.Data(), image.width, image.height, image.width);
  if (png.empty()) {
    error = "cannot encode the image for " + path;
    return false;
  }
  std::string reason;
  if (write(path, png, reason)) return true;
  error = "cannot write " + path + ": " + reason;
  return false;
}

// The steps, the time-lapse frames, the final image and the objects table,
// whatever image the picture draws into: `encode` gives the image's PNG bytes,
// `writeOut` writes the final image.
int StepAndWrite(const RenderOptions& o, SkySession& session, ChartPicture& drawing,
                 const std::function<std::string()>& encode,
                 const std::function<bool(const std::string&, std::string&)>& writeOut, std::string& error,
                 const WholeFileWriter& write) {
  // Paints the starting time, which is never saved as a frame itself. Frame n is the image after n
  // steps, so --steps 3 writes frame-0001 to frame-0003.
  drawing.Redraw();
  std::unique_ptr<FrameWriter> frames;
  if (!o.framesDir.empty()) frames = std::make_unique<FrameWriter>(write, kFrameWriterThreads);
  for (int step = 0; step < o.steps; ++step) {
    if (!drawing.Step(o.stepMinutes)) {
      // Queued frames are finished first. Then the step message overwrites any write error, so a
      // step outside the years is the reported cause.
      if (frames) frames->Finish(error);
      error = StepOutsideYearsMessage(step + 1);
      return 1;
    }
    if (!frames) continue;
    const std::string path = o.framesDir + "/" + FrameFileName(step + 1);
    std::string png = encode();
    if (png.empty()) {
      frames->Finish(error);
      error = "cannot encode the image for " + path;
      return 1;
    }
    // False means an earlier write failed. The loop stops, and the Finish below reports that
    // failure.
    if (!frames->Queue(step + 1, path, std::move(png))) break;
  }
  if (frames && !frames->Finish(error)) return 1;
  if (!o.out.empty()) {
    // The screen after the last step is repainted without a new step.
    if (o.steps > 0) drawing.Redraw();
    if (!writeOut(o.out, error)) return 1;
  }
  std::string reason;
  if (!o.objectsFile.empty() && !WriteDrawnObjects(o.objectsFile, session.Chart(), &reason)) {
    error = "cannot write " + o.objectsFile + ": " + reason;
    return 1;
  }
  return 0;
}

// The modern look: the same drawing and steps, into a 32-bit image.
int RunModernRender(const RenderOptions& o, SkySession& session, std::string& error, const WholeFileWriter& write) {
  SmoothImage image(o.width, o.height);
  // A null buffer means the allocation failed.
  if (image.Data() == nullptr) {
    error = "cannot allocate the image";
    return 1;
  }
  SmoothRaster canvas(image);
  ChartPicture drawing(session, canvas, image.width, image.height);
  return StepAndWrite(
      o, session, drawing, [&image] { return EncodeRgbPng(image.Data(), image.width, image.height, image.width); },
      [&](const std::string& path, std::string& e) { return WriteRgbPng(path, image, write, e); }, error, write);
}

}  // namespace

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

// Pads to four digits, so file names sort by frame number only up to 9999. Frame 12345 becomes
// frame-12345.png.
std::string FrameFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", number);
  return name;
}

// Matches only the exact word "--pdf". A form such as "--pdf=x" does not count.
bool WantsPdf(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--pdf") return true;
  return false;
}

void ExecPdfRenderer(char** argv, std::string& error) {
  char self[4096];
  // readlink does not write a terminating NUL, so the string is built from its returned length.
  // The last byte is kept free.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    error = "--pdf: cannot find the folder of this program";
    return;
  }
  std::string program(self, static_cast<std::size_t>(n));
  // Keeps the folder including its trailing slash and swaps in the sibling program's name.
  program = program.substr(0, program.find_last_of('/') + 1) + "caelvista-render-pdf";
  if (::access(program.c_str(), X_OK) != 0) {
    error = "--pdf needs " + program + ", which is missing";
    return;
  }
  std::vector<char*> args;
  args.push_back(program.data());
  // argv[0] is replaced by the full path. All other arguments, including --pdf, pass through
  // unchanged.
  for (char** a = argv + 1; *a != nullptr; ++a) args.push_back(*a);
  args.push_back(nullptr);
  ::execv(program.c_str(), args.data());
  // execv returns only when it fails, so reaching this line always means an error.
  error = "--pdf: cannot start " + program + ": " + Reason(errno);
}

int RunRender(const RenderOptions& o, std::string& error) {
  return RunRender(o, error, [](const std::string& path, std::string_view bytes, std::string& e) {
    return WriteFileAtomically(path, bytes, &e);
  });
}

int RunRender(const RenderOptions& o, std::string& error, const WholeFileWriter& write) {
  // The frames folder is checked before the session loads, so a bad folder fails before any
  // drawing.
  if (!o.framesDir.empty() && !CheckFramesFolder(o.framesDir, error)) return 1;
  SkySession session;
  if (!session.Load(SessionOf(o), error)) return 1;

  ApplyLook(o, session);
  if (session.Chart().look == ChartLook::kModern) return RunModernRender(o, session, error, write);
  PaletteImage image(o.width, o.height, kBlack);
  // A width of 0 signals that the palette image could not be allocated.
  if (image.Width() == 0) {
    error = "cannot allocate the image";
    return 1;
  }
  PaletteCanvas canvas(image);
  ChartPicture drawing(session, canvas, image.Width(), image.Height());
  return StepAndWrite(
      o, session, drawing, [&image] { return EncodePalettePng(image); },
      [&](const std::string& path, std::string& e) { return WritePng(path, image, write, e); }, error, write);
}

}  // namespace cv
