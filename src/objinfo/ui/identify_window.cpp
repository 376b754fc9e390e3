/*
 * Shows, one at a time, the drawn objects found under a chart click, and lets the user act on the
 * one shown. Candidates are 1-based entries of the host's drawn-object table. ShowCandidate turns
 * the current one into texts through IdentifyCandidate and writes them into labels found by their
 * numeric object names. The target marker is drawn by exclusive-or toggling, so markerShown and
 * the stored position in IdentifyShared ensure each drawing is toggled off exactly once. Close
 * hides the window and tells the host; the destructor repeats that cleanup only when Close never
 * ran.
 */
#include "objinfo/ui/identify_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "objinfo/image_files.h"
#include "objinfo/ui/image_viewer.h"
#include "platform/title_width.h"
#include "text/latin1.h"

namespace cv {
namespace {

// Converts Latin-1 text to a QString and turns CR LF pairs into single line feeds, so labels show
// one break each.
QString Ui(const std::string& latin1) {
  QString s = QString::fromStdString(Latin1ToUtf8(latin1));
  s.replace("\r\n", "\n");
  return s;
}

// Every value label the constructor creates. Next blanks them all before the next candidate;
// caption labels have names of their own and are left alone.
constexpr int kTextIds[] = {4, 5, 8, 6, 9, 7, 10, 11, 12, 27, 30, 31};

}  // namespace

IdentifyWindow::IdentifyWindow(IdentifyHost& host, std::vector<int> candidates, QWidget* parent)
    : QDialog(parent), host_(host), candidates_(std::move(candidates)) {
  showImage = [](const std::string& v, const std::string& p, QWidget* w) { return ShowImage(v, p, w); };
  setObjectName("IDENTIFYOBJECT");
  setModal(false);
  // The window is not deleted on close; IdentifyAt schedules the old one for deletion instead.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* grid = new QGridLayout(this);
  // Adds an optional caption in column col and the value label in col + 1, named by its id so
  // SetText and Next can find it.
  auto label = [this](int id, const char* caption, QGridLayout* g, int row, int col) {
    if (caption != nullptr) {
      auto* c = new QLabel(caption, this);
      c->setObjectName(QStringLiteral("caption%1").arg(id));
      g->addWidget(c, row, col);
    }
    auto* l = new QLabel(this);
    l->setObjectName(QString::number(id));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(l, row, col + 1);
    return l;
  };
  // Column -1 puts the designation at column 0; it is then re-added to span all four columns of
  // row 0.
  auto* l4 = label(4, nullptr, grid, 0, -1);
  grid->removeWidget(l4);
  grid->addWidget(l4, 0, 0, 1, 4);
  label(5, "RA:", grid, 1, 0);
  label(8, "Dec:", grid, 2, 0);
  label(6, "Azimuth:", grid, 1, 2);
  label(9, "Altitude:", grid, 2, 2);
  label(7, "Mag:", grid, 3, 0);
  for (int id : {10, 11, 12, 30, 31}) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::number(id));
    l->setMinimumWidth(360);
    grid->addWidget(l, id == 10 ? 4 : id == 11 ? 5 : id == 12 ? 6 : id == 30 ? 7 : 8, 0, 1, 4);
  }
  label(27, nullptr, grid, 3, 1);
  auto* buttons = new QGridLayout;
  grid->addLayout(buttons, 9, 0, 1, 4);
  struct {
    int id;
    const char* text;
  } defs[] = {{1, "Next"}, {2, "Quit"}, {13, "Precess"}, {14, "Image"}, {15, "Center"}, {16, "Center Scope"},
              {17, "Sync"}, {40, "Add to List"}};
  int k = 0;
  for (const auto& d : defs) {
    auto* b = new QPushButton(d.text, this);
    b->setObjectName(QString::number(d.id));
    b->setAutoDefault(false);
    buttons->addWidget(b, k / 4, k % 4);
    ++k;
    const int id = d.id;
    connect(b, &QPushButton::clicked, this, [this, id] {
      switch (id) {
        case 1: Next(); break;
        case 2: Quit(); break;
        case 13: PrecessShown(); break;
        case 14: ShowImageOfObject(); break;
        case 15: Centre(); break;
        case 16: CentreScope(); break;
        case 17: Sync(); break;
        case 40: host_.AddToObservingList(texts_.designation, texts_.raHours, texts_.decDeg); break;
      }
    });
  }
  host_.Shared().identifyDialogOpen = true;
  ShowCandidate();
  // The size must be known before Place. IdentifyAt calls Place again after show, once a frame
  // exists.
  adjustSize();
  Place();
}

IdentifyWindow::~IdentifyWindow() {
  if (!closed_) {
    EraseMarker();
    host_.Shared().identifyDialogOpen = false;
  }
}

void IdentifyWindow::SetText(int id, const std::string& latin1) {
  if (auto* l = findChild<QLabel*>(QString::number(id))) l->setText(Ui(latin1));
}

void IdentifyWindow::Place() {
  if (candidates_.empty()) return;
  const DrawnObjectTable& table = host_.DrawnObjects();
  // Placement follows the first candidate, not the current one. An index outside the table leaves
  // the window where it is.
  const int n = candidates_[0];
  if (n < 1 || n > table.count) return;
  const QPoint object = host_.ChartToScreen(table.entries[n - 1].x, table.entries[n - 1].y);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect r = screen->geometry();
  // Until the window manager has framed the window its frame is unknown: a
  // title bar and borders are allowed for.
  QSize size = frameGeometry().size();
  // A frame no taller than the client area means there is no frame yet. Example: a 300 by 200
  // window is placed as if it were 308 by 232.
  if (size.height() <= height()) size = this->size() + QSize(8, 32);
  const ScreenPoint p = PlaceIdentifyDialog(object.x() - r.x(), object.y() - r.y(), r.width(), r.height(),
                                            size.width(), size.height());
  move(r.x() + p.x, r.y() + p.y);
}

void IdentifyWindow::ShowCandidate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DrawnObjectTable& table = host_.DrawnObjects();
  // current_ is 1-based. With no candidates, or an index outside the table, an empty DrawnObject
  // is identified.
  const int n = candidates_.empty() ? 0 : candidates_[current_ - 1];
  DrawnObject e;
  if (n >= 1 && n <= table.count) e = table.entries[n - 1];
  const int count = static_cast<int>(candidates_.size());
  // The last argument is how many candidates remain after this one: 3 candidates at current 1
  // gives 2.
  texts_ = IdentifyCandidate(host_.Sources(), e, count - current_);
  IdentifyShared& shared = host_.Shared();
  if (texts_.isBrightStar) {
    shared.identifiedStarRa = texts_.raHours;
    shared.identifiedStarDec = texts_.decDeg;
    shared.brightStarSelected = true;
  }
  if (texts_.identifiedNameSet) shared.identifiedName = texts_.identifiedName.substr(0, 25);
  setWindowTitle(Ui(texts_.caption));
  KeepCaptionReadable(*this);
  SetText(4, texts_.designation);
  SetText(5, texts_.ra);
  SetText(8, texts_.dec);
  ShowEquinox(texts_.equinox);
  SetText(6, texts_.azimuth);
  SetText(9, texts_.altitude);
  SetText(7, texts_.magnitude);
  SetText(10, texts_.detail1);
  SetText(11, texts_.detail2);
  SetText(12, texts_.detail3);
  SetText(27, texts_.more);
  SetText(30, texts_.riseLine);
  SetText(31, texts_.setLine);
  if (auto* b = findChild<QPushButton*>("13")) b->setEnabled(texts_.precessAllowed);
  // Cleared first so that a path found for an earlier candidate cannot be shown for this one.
  imagePath_.clear();
  bool image = false;
  if (shared.imageViewerAvailable && !texts_.objectName.empty()) {
    if (const auto path = FindImageFile(host_.ImageDir(), texts_.objectName)) {
      imagePath_ = *path;
      image = true;
    }
  }
  if (auto* b = findChild<QPushButton*>("14")) b->setEnabled(image);
  const TelescopeButtons scope = TelescopeButtonStates(host_.TelescopeMode(), host_.TwoStarAlignment());
  if (auto* b = findChild<QPushButton*>("16")) b->setEnabled(scope.centreScope);
  if (auto* b = findChild<QPushButton*>("17")) b->setEnabled(scope.sync);
  // The position is stored so that EraseMarker can later toggle off exactly this drawing.
  shared.markerShown = true;
  shared.markerX = e.x;
  shared.markerY = e.y;
  host_.ToggleTargetMarker(e.x, e.y);
  QApplication::restoreOverrideCursor();
}

void IdentifyWindow::EraseMarker() {
  IdentifyShared& shared = host_.Shared();
  if (!shared.markerShown) return;
  shared.markerShown = false;
  host_.ToggleTargetMarker(shared.markerX, shared.markerY);
}

void IdentifyWindow::Close() {
  if (closed_) return;
  closed_ = true;
  host_.Shared().identifyDialogOpen = false;
  hide();
  host_.IdentifyClosed();
}

void IdentifyWindow::Next() {
  // At the last candidate, Next closes the window: with 2 candidates and current 2, it quits.
  if (current_ >= static_cast<int>(candidates_.size())) {
    Quit();
    return;
  }
  ++current_;
  for (int id : kTextIds) SetText(id, "");
  EraseMarker();
  if (auto* b = findChild<QPushButton*>("13")) b->setEnabled(true);
  ShowCandidate();
}

void IdentifyWindow::Quit() {
  EraseMarker();
  Close();
}

void IdentifyWindow::PrecessShown() {
  if (auto* b = findChild<QPushButton*>("13")) {
    // Precession happens once per candidate, because the disabled button also stops direct calls.
    // Copies are precessed, so texts_ keeps J2000.0 for Center, Sync and Add to List.
    if (!b->isEnabled()) return;
    b->setEnabled(false);
  }
  precessedRa_ = texts_.raHours;
  precessedDec_ = texts_.decDeg;
  PrecessToDate(precessedRa_, precessedDec_, host_.Sources().universalTime);
  SetText(5, RaText(precessedRa_, texts_.bodyFormat));
  SetText(8, DecText(precessedDec_, texts_.bodyFormat));
  ShowEquinox("of date");
}

void IdentifyWindow::ShowEquinox(const std::string& equinox) {
  if (auto* c = findChild<QLabel*>(QStringLiteral("caption5"))) c->setText(Ui("RA (" + equinox + "):"));
  if (auto* c = findChild<QLabel*>(QStringLiteral("caption8"))) c->setText(Ui("Dec (" + equinox + "):"));
}

void IdentifyWindow::ShowImageOfObject() {
  if (imagePath_.empty()) return;
  if (!showImage(host_.ImageViewer(), imagePath_, this)) {
    // Image display is turned off in the shared state, so later candidates leave Image disabled.
    host_.Shared().imageViewerAvailable = false;
    host_.ImageViewerFailed();
    if (auto* b = findChild<QPushButton*>("14")) b->setEnabled(false);
  }
}

void IdentifyWindow::Centre() {
  // The chart is redrawn for the new centre: the marker goes with it.
  host_.Shared().markerShown = false;
  host_.RequestCentre(texts_.raHours, texts_.decDeg);
  // Close is used, not Quit, because the marker flag was cleared above without toggling.
  Close();
}

void IdentifyWindow::CentreScope() {
  const TelescopeButtons scope = TelescopeButtonStates(host_.TelescopeMode(), host_.TwoStarAlignment());
  // The telescope state is checked again because the method can be called without the button. The
  // window closes only when the host reports success.
  if (!scope.centreScope) return;
  if (host_.CentreScope(texts_.raHours, texts_.decDeg)) Quit();
}

void IdentifyWindow::Sync() {
  const TelescopeButtons scope = TelescopeButtonStates(host_.TelescopeMode(), host_.TwoStarAlignment());
  if (!scope.sync) return;
  if (host_.SyncScope(texts_.raHours, texts_.decDeg)) Quit();
}

// Candidates are collected before any window closes. An open window is quit even when nothing was
// hit, and then no beep sounds; the old window is deleted once control returns to the event loop.
IdentifyWindow* IdentifyAt(int x, int y, IdentifyHost& host, IdentifyWindow* open, QWidget* parent) {
  std::vector<int> candidates = CollectCandidates(host.DrawnObjects(), x, y);
  if (open != nullptr) {
    open->Quit();
    open->deleteLater();
    open = nullptr;
  } else if (candidates.empty()) {
    host.Beep();
  }
  if (candidates.empty()) return nullptr;
  auto* w = new IdentifyWindow(host, std::move(candidates), parent);
  w->show();
  w->Place();
  return w;
}

}  // namespace cv
