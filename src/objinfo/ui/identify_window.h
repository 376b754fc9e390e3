// The modeless Identify Object window (IDENTIFYOBJECT): the texts of the
// current candidate by control id, stepping with "Next", "Precess",
// "Image", "Center", and the telescope buttons behind the host. The main
// window implements IdentifyHost and calls IdentifyAt on a click.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "objinfo/identify.h"

class QLabel;
class QPushButton;

namespace cv {

// Program-wide values the Identify window writes (read by the alignment-star
// commands and the chart's marker redraw).
struct IdentifyShared {
  bool identifyDialogOpen = false;
  std::string identifiedName;  // at most 25 characters
  double identifiedStarRa = 0, identifiedStarDec = 0;
  bool brightStarSelected = false;  // once true, stays true
  bool markerShown = false;
  int markerX = 0, markerY = 0;
  bool imageViewerAvailable = false;  // cleared for the run after a failed start
};

// What the main window provides.
class IdentifyHost {
 public:
  virtual ~IdentifyHost() = default;
  // Catalogues, settings, body positions and the chart's instant.
  virtual IdentifySources Sources() = 0;
  virtual const DrawnObjectTable& DrawnObjects() = 0;
  virtual IdentifyShared& Shared() = 0;
  // Draws the target marker at (x, y) in exclusive-or mode: a second call
  // erases it.
  virtual void ToggleTargetMarker(int x, int y) = 0;
  // "Center": the pending centre (hours, degrees J2000.0); the timer serves it.
  virtual void RequestCentre(double raHours, double decDeg) = 0;
  // The telescope layer: mode 0 none, 1 LX200, 2 encoder interface.
  virtual int TelescopeMode() { return 0; }
  virtual bool TwoStarAlignment() { return false; }
  virtual bool CentreScope(double /*raHours*/, double /*decDeg*/) { return false; }
  virtual bool SyncScope(double /*raHours*/, double /*decDeg*/) { return false; }
  // "Add to List": the object shown (its designation, J2000.0 place) goes
  // to the observing list.
  virtual void AddToObservingList(const std::string& /*designation*/, double /*raHours*/, double /*decDeg*/) {}
  // The chart window's screen position of a chart pixel.
  virtual QPoint ChartToScreen(int x, int y) { return QPoint(x, y); }
  // The image viewer program and folder (settings imageViewer, imageDir).
  virtual std::string ImageViewer() = 0;
  virtual std::string ImageDir() = 0;
  virtual void Beep() {}
  // The viewer could not be started: image display is off for the run
  // (until Show Images Setup is confirmed again).
  virtual void ImageViewerFailed() {}
  // The window closed (by Quit, Center, Next past the last, a telescope
  // success or the next click); the host forgets its pointer.
  virtual void IdentifyClosed() {}
};

class IdentifyWindow : public QDialog {
 public:
  IdentifyWindow(IdentifyHost& host, std::vector<int> candidates, QWidget* parent = nullptr);
  ~IdentifyWindow() override;

  // The buttons (also reachable by clicking the buttons by id).
  void Next();
  void Quit();
  void PrecessShown();
  // The captions of the RA and Dec fields name the equinox shown.
  void ShowEquinox(const std::string& equinox);
  void ShowImageOfObject();
  void Centre();
  void CentreScope();
  void Sync();

  int Current() const { return current_; }
  // Moves the window to the screen corner opposite the object (its frame
  // included once it is shown).
  void Place();
  const CandidateTexts& Texts() const { return texts_; }
  // Starts the viewer; replaceable for tests (default: ShowImage).
  std::function<bool(const std::string& viewer, const std::string& path, QWidget* owner)> showImage;

 private:
  void ShowCandidate();
  void SetText(int id, const std::string& latin1);
  void EraseMarker();
  void Close();

  IdentifyHost& host_;
  std::vector<int> candidates_;
  int current_ = 1;
  CandidateTexts texts_;
  double precessedRa_ = 0, precessedDec_ = 0;
  std::string imagePath_;
  bool closed_ = false;
};

// A click on the chart at (x, y): collects the candidates; with some, closes
// an open window (as its "Quit") and opens a new one, returned; with none,
// closes the open window or, when none is open, beeps. `open` is the window
// currently open (or null); the result is the window open afterwards.
IdentifyWindow* IdentifyAt(int x, int y, IdentifyHost& host, IdentifyWindow* open, QWidget* parent);

}  // namespace cv
