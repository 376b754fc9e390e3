// The program's main window: the status panel on the left, the chart area
// with its two scroll bars, the menu and the accelerators. Commands from the
// menu, the keys and the panel go through OnCommand; the menu shows one
// menu-state record (ApplyMenuState). Painting hands the chart to PaintChart;
// the gestures' arithmetic lives in app/gestures.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/gestures.h"
#include "app/navigation.h"
#include "app/resources.h"
#include "app/startup.h"
#include "chart/render_chart.h"
#include "objinfo/search_index.h"
#include "objinfo/ui/identify_window.h"
#include "planning/ui/observing_list_window.h"
#include "session/sky_session.h"
#include "settings/settings_state.h"
#include "telescope/ui/telescope_controller.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QPrinter;
class QScrollBar;
class QWidget;

namespace cv {

class QtCanvas;

// The parsed resources the window is built from.
struct AppResources {
  StringTable texts;
  std::vector<MenuNode> menu;
  std::vector<Accelerator> accelerators;
};

// Parses the resources compiled into the program. False with a reason on a
// damaged resource (a build fault).
bool LoadAppResources(AppResources& out, std::string* error);

// Message boxes of the window; tests replace them.
class MessageSink {
 public:
  enum class Answer { kOk, kYes, kNo, kCancel };
  enum class Icon { kExclamation, kInformation };
  virtual ~MessageSink() = default;
  virtual void Show(QWidget* parent, const std::string& caption, const std::string& text,
                    Icon icon) = 0;
  virtual Answer AskYesNoCancel(QWidget* parent, const std::string& caption,
                                const std::string& text) = 0;
  virtual void Beep() = 0;
};

// The QMessageBox sink; texts are shown with their CR LF line breaks as
// line breaks.
MessageSink& DefaultMessageSink();

// The palette switch of the red scheme: the application palette (windows,
// menus, panel, dialogs) follows the 21 system colours.
class PaletteColourSwitch final : public SystemColourSwitch {
 public:
  PaletteColourSwitch();
  SystemColourSet Current() override;
  void Apply(const SystemColourSet& colours) override;

 private:
  QPalette original_;
  QPalette originalMenu_;
  SystemColourSet originalSet_{};
};

class ChartArea;

class MainWindow final : public QMainWindow, public ChartWindow, public CommandHost, private TelescopeChart {
  Q_OBJECT
 public:
  // The window draws and drives `session`, loaded by RunStartup.
  MainWindow(const AppResources& resources, SkySession& session, ProgramData& data,
             MessageSink& messages = DefaultMessageSink());
  ~MainWindow() override;

  // Panel metrics from the system font.
  const PanelGeometry& Geometry() const { return geometry_; }

  // The one dispatch of command ids (menu, accelerators, panel hot spots).
  void OnCommand(int id);
  // A panel button (178..182, 197 with its new check state; 194, 195).
  void OnPanelButton(int id, bool checked);
  // Recomputes the menu state and applies it.
  void UpdateMenuState();
  // The last menu state applied.
  const MenuState& AppliedMenuState() const { return menuState_; }

  // Window operations used by the commands and gestures.
  void RedrawChart();
  void CentreAtPoint(int x, int y, double fieldSize);
  // What the Observing List window plans with: the loaded catalogues, the
  // orbit entries, the observer and options, the chart's time.
  ObservingListHost ObservingHost();
  void PositionScrollBars();
  void RefreshCaption();

  // The timer's tick (public for tests): the tick of the time control, then
  // the timer re-armed with the period it asks for.
  void Tick();
  const TimerState& Timer() const { return timerState_; }
  int TimerInterval() const { return timer_.interval(); }
  // Free memory probe of the low-memory watch, in KB.
  void SetFreeMemoryProbe(std::function<std::optional<std::int64_t>()> probe) {
    freeMemory_ = std::move(probe);
  }
  // Called once after the first paint that showed a chart.
  void SetFirstChartObserver(std::function<void()> observer) { firstChart_ = std::move(observer); }
  // The clock (injectable for tests).
  void SetClock(std::function<DateTime()> clock) { clock_ = std::move(clock); }

  // Mouse handling of the client area (client coordinates).
  void LeftDown(int x, int y);
  void LeftUp(int x, int y);
  void RightDown(int x, int y);
  void RightUp(int x, int y);
  void MouseMove(int x, int y);
  // Navigation: the wheel zooms about the point under the mouse (notches
  // positive towards the screen: zoom in); a drag with the middle button or
  // Shift and the left button pans; the arrow keys and the scroll bars'
  // arrows step a tenth of the field, the troughs the field; Page Up/Down
  // zoom about the centre.
  void WheelZoom(int x, int y, double notches);
  void ZoomAtCentre(double notches);
  void StepChart(PanStep step, int dx, int dy);
  void PanStart(int x, int y);
  void PanMove(int x, int y);
  void PanEnd(int x, int y);
  bool PanActive() const { return pan_; }

  // The last identification: candidates from the drawn-object table.
  const std::vector<std::uint16_t>& IdentifyList() const { return identifyList_; }
  bool LeftDragActive() const { return leftDrag_; }
  bool RightDragActive() const { return rightDrag_; }

  // ChartWindow.
  PixelRect ChartRect() override;
  DateTime SystemClockUtc() override;
  bool IdentifyWindowOpen() override;
  void CloseIdentifyWindow() override;
  // The Identify Object window open now (null when none).
  IdentifyWindow* Identify() const { return identify_; }
  const IdentifyShared& IdentifyState() const { return identifyShared_; }
  // File dialogs are replaced in tests: the chooser answers instead.
  void SetFileChooser(std::function<std::optional<std::string>(FileDialogKind)> chooser) {
    fileChooser_ = std::move(chooser);
  }
  void SetWaitCursor(bool busy) override;
  void ComputingPositions(bool busy) override;
  Canvas& BeginDrawing(bool direct) override;
  void EndDrawing(bool direct, const PixelRect& copy) override;
  void CancelMouseDrags() override;
  void ShowStatus(const ChartStatus& status) override;
  void DrawTargetMarker(bool atCentre) override;
  void ForgetOverlays() override {}

  // SettingsHost.
  void ShowError(std::string_view text) override;
  void ShowFatalError(std::string_view text) override;
  void EnableUndo(bool enabled) override;
  void SettingsRestored() override;

  // TimeHost.
  void PaintChart(DrawingMode mode, bool centreMark) override;
  void DropIdentifyMarker() override { identifyShared_.markerShown = false; }
  void Beep() override;
  void RefreshMenus() override { UpdateMenuState(); }
  void CheckFreeMemory() override;
  bool TelescopeEnabled() override { return telescope_ && telescope_->Mode() != 0; }
  void TelescopePoll() override {
    if (telescope_) telescope_->Poll();
  }

  // CommandHost.
  void ApplyMenuState(const MenuState& menu) override;
  void SyncDisplayButtons() override;
  void ShowStepText(std::string_view text) override;
  void RefreshDateTimeFields() override;
  void RefreshLocationFields() override;
  void RefreshScrollBars() override { PositionScrollBars(); }
  void RecreateOffscreenImage() override { RecreateOffscreen(); }
  void RebuildCaption() override { RefreshCaption(); }
  void RecheckImageViewer() override;
  void FocusMainWindow() override { setFocus(); }
  void CloseMainWindow() override { close(); }
  void ShowMessage(std::string_view caption, std::string_view text) override;
  std::optional<std::string> ChooseFromList(ListDialogKind kind, const std::vector<std::string>& names,
                                            std::string_view initial) override;
  std::optional<std::string> ChooseFile(FileDialogKind kind) override;
  bool SubsystemAvailable(Subsystem s) override;
  int TelescopeMode() override { return telescope_ ? telescope_->Mode() : 0; }
  bool RunSubsystemCommand(Subsystem s, int commandId) override;
  bool EditOrbitEntry(int entryNumber, OrbitEntry& entry) override;
  std::optional<CentreTarget> ChooseCentreTarget(int commandId) override;
  // The name index of the Search window, built at its first use.
  const SearchIndex& NameIndex();

  // The telescope (menu commands 246..260, the poll, the marker; the
  // Identify window's Center Scope and Sync).
  TelescopeController& Telescope() { return *telescope_; }

  // Shown in tests.
  const ChartState& Chart() const { return *chart_; }
  ChartState& Chart() { return *chart_; }
  const QImage& ChartImage() const { return image_; }
  QAction* Action(int id) const;
  ChartArea* Client() const { return client_; }
  QScrollBar* HorizontalBar() const { return hbar_; }
  QScrollBar* VerticalBar() const { return vbar_; }

  // Paint sequence of the client area (called from its paint event).
  void PaintClient(QPainter& painter, const QRect& region);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // The telescope windows go where the chart area went.
  void FollowWithTelescopeWindows();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenu();
  void BuildMenuLevel(QMenu* menu, const std::vector<MenuNode>& nodes);
  void BuildAccelerators();
  void BuildPanel();
  void LayoutPanel();
  void RecreateOffscreen();
  void ScrollAction(bool horizontal, int code);
  void DoPaint(DrawingMode mode, bool centreMark = false);
  std::string Text(int id) const { return resources_.texts.Text(id); }
  bool ExitPrompt();

  // TelescopeChart.
  bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) override;
  void CentreChart(std::uint16_t ra, std::int16_t dec, bool mark) override;
  void RepaintChart() override;
  double EpochNow() override;
  void SettingsChanged(bool undoable) override;
  void RefreshTelescopeMenus() override { UpdateMenuState(); }
  QWidget* Window() override { return this; }
  QRect ChartAreaGlobal() override;

  const AppResources& resources_;
  SkySession& session_;
  SettingsState& settings_;  // the session's
  ProgramData& data_;
  MessageSink& messages_;
  PanelGeometry geometry_;
  ChartState* chart_;  // the session's
  TimerState timerState_;
  std::unique_ptr<CommandContext> context_;
  MenuState menuState_;
  ChartStatus lastStatus_;
  std::function<std::optional<std::string>(FileDialogKind)> fileChooser_;
  std::unique_ptr<SearchIndex> nameIndex_;
  PaletteColourSwitch palette_;
  // The printer chosen in Printer Setup, kept for Print Chart (made on first use).
  std::unique_ptr<QPrinter> printer_;
  QPrinter& Printer();

  ChartArea* client_ = nullptr;
  std::map<int, QAction*> actions_;
  std::map<int, QPushButton*> buttons_;
  QLabel* location_ = nullptr;
  std::vector<QLabel*> labels_;
  std::map<int, QLabel*> fields_;  // by panel row
  QLabel* stepText_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  QPixmap zoomOut_, zoomIn_, timeChange_;
  std::vector<QPixmap> panelBitmaps_;  // the three as drawn: in the panel's colours
  QColor panelBitmapsColour_;
  int panelBitmapsRed_ = 0;  // the red level of the bitmaps in the red scheme, 0 otherwise
  QCursor* crossCursor_ = nullptr;
  QCursor* solarCursor_ = nullptr;
  bool overChart_ = false;

  QImage image_;  // the chart drawing: off-screen bitmap of the client area
  std::unique_ptr<QtCanvas> canvas_;
  bool inPaint_ = false;
  bool firstPaint_ = true;
  bool lowMemoryArmed_ = true;
  QTimer timer_;
  std::function<std::optional<std::int64_t>()> freeMemory_;
  std::unique_ptr<TelescopeController> telescope_;
  QRect chartAreaGlobal_;  // where the telescope windows were placed against
  std::function<DateTime()> clock_;
  std::function<void()> firstChart_;

  bool Steerable();
  PixelPoint ChartCentrePixel();
  bool pan_ = false;
  QPoint panStart_;
  std::uint16_t panRa_ = 0;
  std::int16_t panDec_ = 0;
  bool leftDrag_ = false, rightDrag_ = false;
  QPoint dragStart_, dragCurrent_;
  std::vector<std::uint16_t> identifyList_;
  // The Identify Object window and what it shares with the chart.
  friend class MainIdentifyHost;
  std::unique_ptr<IdentifyHost> identifyHost_;
  QPointer<IdentifyWindow> identify_;
  IdentifyShared identifyShared_;
  bool closing_ = false;
};

// The client area: paints through the window and forwards the mouse.
class ChartArea final : public QWidget {
  Q_OBJECT
 public:
  explicit ChartArea(MainWindow& window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  MainWindow& window_;
};

}  // namespace cv
