/*
 * Gives the Qt main window's side of TelescopeHost: message boxes, modal dialogs, port opening and
 * the three tool windows, each routed through a test hook when one is set. The TelescopeSession,
 * built in the constructor with this controller as its host, decides when a window opens or
 * closes. Each Show* call deletes the window it may have and builds a fresh one, with
 * closingByProgram_ raised around the delete so that a finished signal from that window is not
 * reported to the session as a user close. Windows are placed at a corner of the chart area and
 * follow it through FollowChartArea, and PaintMarker draws the session's marker over the chart.
 */
#include "telescope/ui/telescope_controller.h"

#include <QMessageBox>
#include <QPainter>
#include <QDialog>
#include <QRect>

#include "telescope/ui/telescope_windows.h"

namespace cv {

namespace {

// The program's texts break lines with LF CR; a message box wants one break.
QString MessageText(std::string_view text) {
  std::string s(text);
  // Each LF CR pair becomes a single LF, e.g. "a\n\rb" gives "a\nb"; the rest is decoded as
  // Latin-1 by ScopeText.
  for (std::size_t p; (p = s.find("\n\r")) != std::string::npos;) s.replace(p, 2, "\n");
  return ScopeText(s);
}

}  // namespace

// The cast selects the private TelescopeHost base, so the session reaches the chart, windows and
// dialogs only through the host interface.
TelescopeController::TelescopeController(Settings& settings, TelescopeChart& chart)
    : settings_(settings), chart_(chart), session_(std::make_unique<TelescopeSession>(settings, static_cast<TelescopeHost&>(*this))) {}

TelescopeController::~TelescopeController() {
  // Raised before Shutdown so that windows closed during shutdown are not taken for user closes.
  closingByProgram_ = true;
  // Whatever windows remain are then deleted; a QPointer is null once its window is gone, and
  // deleting null does nothing.
  session_->Shutdown();
  delete coordinates_;
  delete control_;
  delete center_;
}

double TelescopeController::TickMs() {
  // Measured from start_, the controller's construction, on a steady clock, so a change of the
  // computer's clock does not disturb the poll cadence.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

std::unique_ptr<SerialLink> TelescopeController::OpenPort(int commPort) {
  if (hooks_.openPort) return hooks_.openPort(commPort);
  auto link = std::make_unique<TtySerialLink>();
  // A port that cannot be opened gives null, as the host interface requires.
  if (!link->Open(PortPathForCommPort(commPort), nullptr)) return nullptr;
  return link;
}

void TelescopeController::ShowWarning(std::string_view text) {
  if (hooks_.message) {
    // The hook gets warning = true and no box is shown.
    hooks_.message(std::string(kErrorCaption), std::string(text), true);
    return;
  }
  QMessageBox::warning(chart_.Window(), QString::fromLatin1(kErrorCaption.data(), kErrorCaption.size()),
                       MessageText(text));
}

void TelescopeController::ShowInformation(std::string_view caption, std::string_view text) {
  if (hooks_.message) {
    hooks_.message(std::string(caption), std::string(text), false);
    return;
  }
  QMessageBox::information(chart_.Window(), ScopeText(std::string(caption)), MessageText(text));
}

bool TelescopeController::AskYesNo(std::string_view caption, std::string_view text) {
  if (hooks_.ask) return hooks_.ask(std::string(caption), std::string(text));
  // Only Yes counts; No, or a closed box, gives false.
  return QMessageBox::question(chart_.Window(), ScopeText(std::string(caption)), MessageText(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Room for the window frame and the scroll bar, which the window system adds
// only once the window is shown.
constexpr int kFrameAllowance = 40;

void TelescopeController::PlaceBottomLeft(QWidget* w) {
  // The size is fixed first so that the height used below matches the window's content.
  w->adjustSize();
  const QRect r = chart_.ChartAreaGlobal();
  // Example: a chart area with its bottom at 700 and a window 60 high gives y = 700 - 60 - 40 =
  // 600, with x four pixels in from the area's left edge.
  w->move(r.left() + 4, r.bottom() - w->height() - kFrameAllowance);
}

void TelescopeController::PlaceBottomRight(QWidget* w) {
  w->adjustSize();
  const QRect r = chart_.ChartAreaGlobal();
  w->move(r.right() - w->width() - kFrameAllowance, r.bottom() - w->height() - kFrameAllowance);
}

void TelescopeController::FollowChartArea(const QRect& before, const QRect& after) {
  // Without two valid rects, or with no change, nothing moves. Example: the area widens by 100
  // pixels to the right, so its bottom-right corner moves by (100, 0) and the panels follow, while
  // the coordinates window stays because the bottom-left corner did not move.
  if (!before.isValid() || !after.isValid() || before == after) return;
  const QPoint left = after.bottomLeft() - before.bottomLeft();
  const QPoint right = after.bottomRight() - before.bottomRight();
  if (coordinates_) coordinates_->move(coordinates_->pos() + left);
  for (QWidget* panel : {static_cast<QWidget*>(control_), static_cast<QWidget*>(center_)}) {
    if (panel) panel->move(panel->pos() + right);
  }
}

void TelescopeController::ShowCoordinatesWindow(bool open) {
  closingByProgram_ = true;
  delete coordinates_;
  closingByProgram_ = false;
  if (!open) return;
  coordinates_ = new ScopeCoordinatesWindow(chart_.Window());
  connect(coordinates_, &QDialog::finished, this, [this] {
    if (!closingByProgram_) session_->CoordinatesClosedByUser();
  });
  coordinates_->SetLines("RA:", "Dec:");
  // An INDI mount's two status lines are there from the start, so the
  // window is placed at its full height.
  if (session_->Mode() == TelescopeMode::kIndi) coordinates_->SetStatus(" ", " ");
  PlaceBottomLeft(coordinates_);
  coordinates_->show();
}

void TelescopeController::SetCoordinateLines(const std::string& line1, const std::string& line2) {
  if (coordinates_) coordinates_->SetLines(line1, line2);
}

void TelescopeController::ShowControlPanel(bool open) {
  closingByProgram_ = true;
  delete control_;
  closingByProgram_ = false;
  if (!open) return;
  const bool indi = session_->Mode() == TelescopeMode::kIndi;
  control_ = new TelescopeControlWindow(
      chart_.Window(),
      [this](int id, bool pulse) {
        session_->ControlPanelButton(id, pulse);
        // After each button the panel is redrawn from the session's panel state; the QPointer
        // check covers the window being destroyed during the call.
        if (control_) control_->Show(session_->Panel());
      },
      indi);
  if (indi) {
    control_->setWindowTitle("Telescope Control - " + QString::fromStdString(session_->MountStatus().device));
    control_->ShowMount(session_->MountStatus(), IndiActivityText(session_->MountStatus()));
  }
  connect(control_, &QDialog::finished, this, [this] {
    if (!closingByProgram_) session_->ControlPanelClosedByUser();
  });
  // The panel starts from a default state until the first button click redraws it from the
  // session.
  control_->Show(ControlPanelState{});
  PlaceBottomRight(control_);
  control_->show();
}

std::unique_ptr<IndiMount> TelescopeController::RunIndiConnect(IndiAddress& address, bool reconnect) {
  IndiConnectDialog dialog(chart_.Window(), address, reconnect);
  const bool ok = hooks_.indiConnect ? hooks_.indiConnect(dialog) : dialog.exec() == QDialog::Accepted;
  // The address is written back even on Cancel, so what was typed and checked is kept for the next
  // connection.
  address = dialog.Address();
  if (!ok) return nullptr;
  return dialog.TakeMount();
}

void TelescopeController::SetMountStatus(const std::string& activity, const std::string& message) {
  // An empty message becomes a single space: SetStatus hides a label with empty text, and the
  // space keeps the second status line showing and the window's height steady.
  if (coordinates_) coordinates_->SetStatus(activity, message.empty() ? " " : message);
  if (control_) control_->ShowMount(session_->MountStatus(), activity);
}

void TelescopeController::ShowCenterScopePanel(bool open) {
  closingByProgram_ = true;
  delete center_;
  closingByProgram_ = false;
  if (!open) return;
  center_ = new CenterScopeWindow(chart_.Window(), [this] { session_->CenterScopeStar(); });
  connect(center_, &QDialog::finished, this, [this] {
    if (!closingByProgram_) session_->CenterScopeClosedByUser();
  });
  PlaceBottomRight(center_);
  center_->show();
}

void TelescopeController::SetCenterScopeLines(const std::string& line1, const std::string& line2) {
  if (center_) center_->SetLines(line1, line2);
}

AltAlignChoice TelescopeController::RunAltAlign(int currentAngle) {
  if (hooks_.altAlign) return hooks_.altAlign(currentAngle);
  AltAlignDialog dialog(chart_.Window(), currentAngle);
  // A cancelled dialog gives the default choice, whose result is kCancel.
  if (dialog.exec() != QDialog::Accepted) return AltAlignChoice{};
  return dialog.Choice();
}

void TelescopeController::RunAlignTelescope(const std::string& starName) {
  if (hooks_.alignTelescope) {
    hooks_.alignTelescope(starName);
    return;
  }
  AlignTelescopeDialog dialog(chart_.Window(), starName);
  // The result is ignored: the call only has to return once the user continues or closes the
  // dialog.
  dialog.exec();
}

bool TelescopeController::RunGeneralDialog(Settings& copy) {
  // The dialog is built before the hook is consulted, so a test drives the real dialog and its
  // accept writes into the copy.
  GeneralDialog dialog(chart_.Window(), copy);
  if (hooks_.runDialog) return hooks_.runDialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

bool TelescopeController::RunEncoderSettingsDialog(Settings& copy) {
  EncoderSettingsDialog dialog(chart_.Window(), copy, [this] { chart_.Beep(); });
  if (hooks_.runDialog) return hooks_.runDialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

void TelescopeController::PaintMarker(QPainter& painter, const QColor& night) {
  const TelescopeMarker& m = session_->Marker();
  if (!m.shown) return;
  // A circle of radius 15 and four ticks from 7 to 25 pixels out, inverted
  // against the chart so it shows on any colour (at night in the dim red).
  painter.save();
  // With no night colour the white pen is XORed onto the chart, inverting whatever lies beneath so
  // the marker shows on any colour.
  if (!night.isValid()) painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(night.isValid() ? night : QColor(Qt::white), 1));
  painter.setBrush(Qt::NoBrush);
  // Example: a marker at (200, 150) has its circle in the box 185..215 by 135..165, and the left
  // tick runs from x 175 to 193, leaving a clear gap of 7 pixels around the centre.
  painter.drawEllipse(QRect(m.x - 15, m.y - 15, 30, 30));
  painter.drawLine(m.x - 25, m.y, m.x - 7, m.y);
  painter.drawLine(m.x + 7, m.y, m.x + 25, m.y);
  painter.drawLine(m.x, m.y - 25, m.x, m.y - 7);
  painter.drawLine(m.x, m.y + 7, m.x, m.y + 25);
  painter.restore();
}

}  // namespace cv
