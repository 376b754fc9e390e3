/*
 * Tests StartImageViewer and the Identify window's image button, using a shell script as the
 * viewer that records its arguments to a file. The test polls that file because the viewer is
 * started as its own process. The first test checks that an awkward path arrives as a single
 * argument and that a missing or empty viewer path returns false. The second checks which image
 * file the button passes, and that a failed start disables the button and clears
 * host.shared.imageViewerAvailable for later windows.
 */
#include "objinfo/ui/image_viewer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart_host.h"
#include "objinfo/image_files.h"

namespace cv {
namespace {

// A viewer script that writes each argument it gets on its own line.
std::string FakeViewer(const std::string& dir, const std::string& record) {
  // The script's own name contains a space, so the viewer path must also survive without being
  // split.
  const std::string path = dir + "/fake viewer.sh";
  // printf '%s\n' writes each argument on its own line into the quoted record path, so any
  // splitting or quote loss shows up as extra or altered lines.
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << "'\n";
  // Adding owner execute permission lets the script be run directly.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  return path;
}

// Polls every 20 ms for up to 5000 ms. On timeout it returns an empty string, so the caller's
// comparison fails instead of hanging.
std::string WaitForFile(const std::string& path) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    // An empty file counts as not yet written, because the script may have created it without
    // finishing.
    if (!s.str().empty()) return s.str();
    QThread::msleep(20);
  }
  return "";
}

TEST(ImageViewerQt, PathWithSpacesAndQuoteArrivesAsOneArgument) {
  objinfo_test::WidgetsApp();
  cv::testing::TempDataFolder dir;
  const std::string record = dir.File("args.txt");
  const std::string viewer = FakeViewer(dir.Path(), record);
  // The name holds spaces, an apostrophe and double quotes, which is each kind of character a
  // shell would treat specially.
  const std::string image = dir.Path() + "/My Sky's \"best\" M31.GIF";
  std::ofstream(image) << "GIF89a";
  ASSERT_TRUE(StartImageViewer(viewer, image));
  // Exactly one line equal to the full path proves it arrived as one untouched argument.
  EXPECT_EQ(WaitForFile(record), image + "\n");
  EXPECT_FALSE(StartImageViewer(dir.File("no such viewer"), image));
  EXPECT_FALSE(StartImageViewer("", image));
}

TEST(ImageViewerQt, IdentifyImageButtonStartsTheViewerOrDisablesItself) {
  objinfo_test::ChartHost host;
  cv::testing::TempDataFolder dir;
  const std::string record = dir.File("args.txt");
  host.settings.imageViewer.Set(FakeViewer(dir.Path(), record));
  host.settings.imageDir.Set(dir.Path() + "/");
  std::ofstream(dir.Path() + "/M31.BMP") << "BM";
  std::ofstream(dir.Path() + "/M31.GIF") << "GIF89a";
  // The shared flag is computed from the configured viewer, and the button's enabled state follows
  // it.
  host.shared.imageViewerAvailable = ImageViewerAvailable(host.ImageViewer());
  ASSERT_TRUE(host.shared.imageViewerAvailable);
  // M31 of the fixture sky, drawn when the chart is centred on it.
  host.Redraw(fixture::RaH(0, 42, 44), fixture::DecD(1, 41, 16, 9), 30);
  const DrawnObject* m31 = host.Find(kDrawnDeepSky, 2);
  ASSERT_NE(m31, nullptr);
  IdentifyWindow* w = IdentifyAt(m31->x, m31->y, host, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  QPushButton* image = w->findChild<QPushButton*>("14");
  ASSERT_TRUE(image->isEnabled());
  image->click();
  // Both M31.GIF and M31.BMP exist, and the GIF is the one passed.
  EXPECT_EQ(WaitForFile(record), dir.Path() + "/M31.GIF\n");  // GIF before BMP
  // A viewer that cannot start: the button goes off for the rest of the run.
  host.settings.imageViewer.Set(dir.File("gone"));
  // The hook is pointed straight at StartImageViewer, so the button sees the real failure of the
  // missing viewer.
  w->showImage = [](const std::string& v, const std::string& p, QWidget*) { return StartImageViewer(v, p); };
  image->click();
  EXPECT_FALSE(image->isEnabled());
  EXPECT_FALSE(host.shared.imageViewerAvailable);
  w->findChild<QPushButton*>("2")->click();
  // A new window for the same object reads the cleared shared flag, so its button starts disabled.
  IdentifyWindow* next = IdentifyAt(m31->x, m31->y, host, nullptr, nullptr);
  EXPECT_FALSE(next->findChild<QPushButton*>("14")->isEnabled());
  delete next;
  delete w;
}

}  // namespace
}  // namespace cv
