#include "app/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPrinter>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "app/list_select.h"
#include "astro/coordinates.h"
#include "astro/time_scales.h"
#include "clock/site_clock.h"
#include "chart/chart_view.h"
#include "chart/modern_chart.h"
#include "chart/projection.h"
#include "chart/trails.h"
#include "catalog/name_list.h"
#include "chart/ui/print_chart.h"
#include "common/command_ids.h"
#include "objinfo/image_files.h"
#include "objinfo/ui/centre_dialogs.h"
#include "objinfo/ui/info_window.h"
#include "objinfo/ui/settings_dialog.h"
#include "places/orbit_file.h"
#include "planning/ui/observing_list_window.h"
#include "platform/large_image.h"
#include "platform/qt_canvas.h"
#include "settings/engine_options.h"
#include "text/latin1.h"
#include "text/angle_format.h"

namespace cv {

// The chart centre is held in the catalogues' frame: its RA and Dec in the
// panel say so.
constexpr const char* kCentreEquinox = " J2000";

namespace {
double NormalizeHoursForCentre(double h) { return h - 24.0 * std::floor(h / 24.0); }
}  // namespace
namespace {

QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Message texts keep CR LF between lines; a message box wants LF.
QString MessageText(const std::string& text) {
  QString t = FromUtf8(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

class QtMessageSink final : public MessageSink {
 public:
  void Show(QWidget* parent, const std::string& caption, const std::string& text,
            Icon icon) override {
    QMessageBox box(icon == Icon::kExclamation ? QMessageBox::Warning : QMessageBox::Information,
                    FromUtf8(caption), MessageText(text), QMessageBox::Ok, parent);
    box.exec();
  }
  Answer AskYesNoCancel(QWidget* parent, const std::string& caption,
                        const std::string& text) override {
    QMessageBox box(QMessageBox::Warning, FromUtf8(caption), MessageText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("EXITPROMPT"));
    const int r = box.exec();
    return r == QMessageBox::Yes ? Answer::kYes : r == QMessageBox::No ? Answer::kNo : Answer::kCancel;
  }
  void Beep() override { QApplication::beep(); }
};

QByteArray ReadResource(const char* path) {
  QFile f(QString::fromLatin1(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QPixmap Bitmap(const char* name) { return QPixmap(QStringLiteral(":/resources/%1.xpm").arg(QLatin1String(name))); }

// The panel's bitmaps are drawn on the button-face grey; on the panel that
// grey becomes the panel's own colour, and in the red scheme every other
// colour a red of the same brightness scaled to the panel text's red, so
// nothing white, blue or brighter than the text lights up the panel at night.
constexpr QRgb kBitmapFace = 0xFFC0C0C0;

QPixmap PanelBitmap(const QPixmap& bitmap, const QColor& panel, int redLevel) {
  const bool red = redLevel > 0;
  QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = row[x];
      if (c == kBitmapFace) row[x] = panel.rgba();
      else if (red) row[x] = qRgba(std::max({qRed(c), qGreen(c), qBlue(c)}) * redLevel / 255, 0, 0, qAlpha(c));
    }
  }
  return QPixmap::fromImage(image);
}

QColor ToQColor(Colour c) { return QColor(c.red, c.green, c.blue); }
Colour FromQColor(const QColor& c) {
  return MakeColour(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                    static_cast<std::uint8_t>(c.blue()));
}

}  // namespace

bool LoadAppResources(AppResources& out, std::string* error) {
  const QByteArray strings = ReadResource(":/resources/strings.txt");
  const QByteArray menu = ReadResource(":/resources/menu.txt");
  const QByteArray accel = ReadResource(":/resources/accelerators.txt");
  if (strings.isEmpty() || menu.isEmpty() || accel.isEmpty()) {
    if (error) *error = "the program's resources are missing";
    return false;
  }
  std::string why;
  if (!ParseStringTable(std::string_view(strings.constData(), static_cast<std::size_t>(strings.size())), out.texts, &why) ||
      !ParseMenu(std::string_view(menu.constData(), static_cast<std::size_t>(menu.size())), out.menu, &why) ||
      !ParseAccelerators(std::string_view(accel.constData(), static_cast<std::size_t>(accel.size())), out.accelerators, &why)) {
    if (error) *error = "damaged resource: " + why;
    return false;
  }
  return true;
}

MessageSink& DefaultMessageSink() {
  static QtMessageSink sink;
  return sink;
}

// ---- Palette switch ------------------------------------------------------

PaletteColourSwitch::PaletteColourSwitch()
    : original_(QApplication::palette()), originalMenu_(QApplication::palette("QMenu")) {
  originalSet_ = Current();
}

SystemColourSet PaletteColourSwitch::Current() {
  const QPalette p = QApplication::palette();
  const QPalette m = QApplication::palette("QMenu");
  SystemColourSet s{};
  auto c = [&](const QPalette& pal, QPalette::ColorRole role) { return FromQColor(pal.color(QPalette::Active, role)); };
  s[0] = c(p, QPalette::Button);            // scroll bar
  s[1] = c(p, QPalette::Window);            // desktop
  s[2] = c(p, QPalette::Highlight);         // active caption
  s[3] = c(p, QPalette::Mid);               // inactive caption
  s[4] = c(m, QPalette::Window);            // menu
  s[5] = c(p, QPalette::Base);              // window
  s[6] = c(p, QPalette::Shadow);            // window frame
  s[7] = c(m, QPalette::WindowText);        // menu text
  s[8] = c(p, QPalette::Text);              // window text
  s[9] = c(p, QPalette::HighlightedText);   // caption text
  s[10] = c(p, QPalette::Window);           // active border
  s[11] = c(p, QPalette::Window);           // inactive border
  s[12] = c(p, QPalette::Dark);             // workspace
  s[13] = c(p, QPalette::Highlight);
  s[14] = c(p, QPalette::HighlightedText);
  s[15] = c(p, QPalette::Button);           // button face
  s[16] = c(p, QPalette::Dark);             // button shadow
  s[17] = FromQColor(p.color(QPalette::Disabled, QPalette::Text));  // grey text
  s[18] = c(p, QPalette::ButtonText);
  s[19] = c(p, QPalette::WindowText);       // inactive caption text
  s[20] = c(p, QPalette::Light);            // button highlight
  return s;
}

void PaletteColourSwitch::Apply(const SystemColourSet& s) {
  if (s == originalSet_) {
    QApplication::setPalette(original_);
    QApplication::setPalette(originalMenu_, "QMenu");
    QApplication::setPalette(originalMenu_, "QMenuBar");
    return;
  }
  QPalette p;
  auto set = [&](QPalette& pal, QPalette::ColorRole role, int index) {
    pal.setColor(QPalette::All, role, ToQColor(s[static_cast<std::size_t>(index)]));
  };
  set(p, QPalette::Window, 15);
  set(p, QPalette::WindowText, 18);
  set(p, QPalette::Base, 5);
  set(p, QPalette::AlternateBase, 5);
  set(p, QPalette::Text, 8);
  set(p, QPalette::Button, 15);
  set(p, QPalette::ButtonText, 18);
  set(p, QPalette::Highlight, 13);
  set(p, QPalette::HighlightedText, 14);
  set(p, QPalette::Dark, 16);
  set(p, QPalette::Mid, 16);
  set(p, QPalette::Shadow, 6);
  set(p, QPalette::Light, 20);
  set(p, QPalette::Midlight, 20);
  set(p, QPalette::ToolTipBase, 5);
  set(p, QPalette::ToolTipText, 8);
  set(p, QPalette::PlaceholderText, 17);
  // Roles the table has no entry for take the window text, so no default
  // white or blue shows through in the red scheme.
  set(p, QPalette::BrightText, 8);
  set(p, QPalette::Link, 8);
  set(p, QPalette::LinkVisited, 8);
  // Greyed text in the colour of its background or of the normal text (the
  // red table makes it black on black buttons) is drawn half-way between
  // text and background instead, so greyed buttons and items stay legible
  // and still look greyed.
  auto greyed = [&](int text, int background) {
    const Colour g = s[17], t = s[static_cast<std::size_t>(text)], b = s[static_cast<std::size_t>(background)];
    if (g != t && g != b) return ToQColor(g);
    return QColor((t.red + b.red + 1) / 2, (t.green + b.green + 1) / 2, (t.blue + b.blue + 1) / 2);
  };
  p.setColor(QPalette::Disabled, QPalette::Text, greyed(8, 5));
  p.setColor(QPalette::Disabled, QPalette::WindowText, greyed(18, 15));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, greyed(18, 15));
  QPalette menu = p;
  set(menu, QPalette::Window, 4);
  set(menu, QPalette::Button, 4);
  set(menu, QPalette::Base, 4);
  set(menu, QPalette::WindowText, 7);
  set(menu, QPalette::ButtonText, 7);
  set(menu, QPalette::Text, 7);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    menu.setColor(QPalette::Disabled, role, greyed(7, 4));
  QApplication::setPalette(p);
  QApplication::setPalette(menu, "QMenu");
  QApplication::setPalette(menu, "QMenuBar");
}

// ---- Client area ---------------------------------------------------------

ChartArea::ChartArea(MainWindow& window) : QWidget(&window), window_(window) {
  setObjectName(QStringLiteral("chartArea"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  window_.PaintClient(painter, event->rect());
}

// The middle button, or the left with Shift, drags the chart.
static bool PansChart(const QMouseEvent* e) {
  return e->button() == Qt::MiddleButton ||
         (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier));
}

void ChartArea::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (PansChart(e)) {
    window_.PanStart(p.x(), p.y());
    return;
  }
  if (e->button() == Qt::LeftButton) window_.LeftDown(p.x(), p.y());
  if (e->button() == Qt::RightButton) window_.RightDown(p.x(), p.y());
}

void ChartArea::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (window_.PanActive() && (e->button() == Qt::MiddleButton || e->button() == Qt::LeftButton)) {
    window_.PanEnd(p.x(), p.y());
    return;
  }
  if (e->button() == Qt::LeftButton) window_.LeftUp(p.x(), p.y());
  if (e->button() == Qt::RightButton) window_.RightUp(p.x(), p.y());
}

void ChartArea::wheelEvent(QWheelEvent* e) {
  const QPoint p = e->position().toPoint();
  window_.WheelZoom(p.x(), p.y(), e->angleDelta().y() / 120.0);
  e->accept();
}

void ChartArea::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  window_.MouseMove(p.x(), p.y());
}

// ---- Main window ---------------------------------------------------------

// What the Identify Object window asks of the main window.
class MainIdentifyHost final : public IdentifyHost {
 public:
  explicit MainIdentifyHost(MainWindow& w) : w_(w) {}
  IdentifySources Sources() override { return w_.session_.IdentifyFrom(); }
  const DrawnObjectTable& DrawnObjects() override { return w_.chart_->table; }
  IdentifyShared& Shared() override {
    w_.identifyShared_.imageViewerAvailable = w_.data_.imageViewerAvailable;
    return w_.identifyShared_;
  }
  // The marker is drawn over the chart by the paint of the client area while
  // it is shown; a change only asks for that paint.
  void ToggleTargetMarker(int, int) override { w_.client_->update(); }
  void AddToObservingList(const std::string& designation, double raHours, double decDeg) override {
    ListLine line;
    line.text = Latin1ToUtf8(designation);
    line.hasPlace = true;
    line.raHours = raHours;
    line.decDeg = decDeg;
    ShowObservingList(&w_, [this] { return w_.ObservingHost(); })->AddLine(line);
  }
  void RequestCentre(double raHours, double decDeg) override {
    w_.timerState_.centrePending = true;
    w_.timerState_.centreRaHours = raHours;
    w_.timerState_.centreDecDeg = decDeg;
  }
  int TelescopeMode() override { return w_.TelescopeMode(); }
  bool TwoStarAlignment() override { return w_.telescope_ && w_.telescope_->Session().Alignment().twoStar; }
  bool CentreScope(double raHours, double decDeg) override {
    if (!w_.telescope_) return false;
    if (w_.telescope_->Mode() == 1) {  // the pending centre's position, without its flag
      w_.timerState_.centreRaHours = raHours;
      w_.timerState_.centreDecDeg = decDeg;
    }
    return w_.telescope_->CenterScope(raHours, decDeg);
  }
  bool SyncScope(double raHours, double decDeg) override {
    return w_.telescope_ && w_.telescope_->Sync(raHours, decDeg);
  }
  QPoint ChartToScreen(int x, int y) override { return w_.client_->mapToGlobal(QPoint(x, y)); }
  std::string ImageViewer() override { return EffectiveImageViewer(w_.settings_.settings.imageViewer.Text()); }
  std::string ImageDir() override { return EffectiveImageDir(w_.settings_.settings.imageDir.Text()); }
  void Beep() override { w_.Beep(); }
  void ImageViewerFailed() override { w_.data_.imageViewerAvailable = false; }
  void IdentifyClosed() override { w_.client_->update(); }

 private:
  MainWindow& w_;
};

MainWindow::MainWindow(const AppResources& resources, SkySession& session, ProgramData& data,
                       MessageSink& messages)
    : resources_(resources), session_(session), settings_(session.State()), data_(data), messages_(messages),
      chart_(&session.Chart()) {
  setObjectName(QStringLiteral("MainWindow"));
  // The program sets the icon once for all its windows; a window made on its
  // own (tests, tools) takes it here.
  if (QApplication::windowIcon().isNull()) setWindowIcon(QIcon(QStringLiteral(":/resources/caelvista.xpm")));
  identifyHost_ = std::make_unique<MainIdentifyHost>(*this);
  freeMemory_ = [] { return ReadFreeMemoryKb(); };
  clock_ = [] { return SystemUniversalTime(); };
  context_ = std::make_unique<CommandContext>(CommandContext{settings_, *chart_, timerState_});
  context_->engine = &session_.Engine();
  context_->planetaryTermsPresent = session_.PlanetaryTermsPresent();
  context_->locationFile = data_.dataFilePaths.empty() ? std::string("LOCATION.CVA") : data_.dataFilePaths[0];
  context_->currentDir = data_.dataFolder.empty() ? std::filesystem::current_path() : std::filesystem::path(data_.dataFolder);

  // Panel metrics from the system font.
  const QFontMetrics fm(font());
  geometry_.lineHeight = fm.height() + 3;
  // 25 average characters: room for four-digit years, longitudes with E/W and
  // the centre's equinox.
  geometry_.panelWidth = 25 * fm.averageCharWidth();
  geometry_.smallScreen = data_.smallScreen;

  telescope_ = std::make_unique<TelescopeController>(settings_.settings, static_cast<TelescopeChart&>(*this));
  BuildMenu();
  AddObservingListCommands(this, menuBar()->actions().isEmpty() ? nullptr : menuBar()->actions().first()->menu(),
                           [this] { return ObservingHost(); });
  crossCursor_ = new QCursor(Bitmap("WHITECROSS"), 15, 15);
  solarCursor_ = new QCursor(Bitmap("SSCURSOR"), 15, 15);

  client_ = new ChartArea(*this);
  setCentralWidget(client_);
  BuildPanel();
  BuildAccelerators();

  // Set-up: scroll ranges, bitmaps, location, buttons, time step, clock, timer.
  hbar_->setRange(0, kHorizontalScrollMax);
  vbar_->setRange(kVerticalScrollMin, kVerticalScrollMax);
  const bool large = geometry_.LargeBitmaps();
  zoomOut_ = Bitmap(large ? "ZOUT-L" : "ZOUT");
  zoomIn_ = Bitmap(large ? "ZIN-L" : "ZIN");
  timeChange_ = Bitmap("TIMECHANGE");
  UpdateMenuState();  // also fills the time-step text
  RefreshLocationFields();
  SyncDisplayButtons();
  PositionScrollBars();
  timerState_.lastTickTime = clock_();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.start(kFirstTickMs);
  RefreshCaption();
}

MainWindow::~MainWindow() {
  // Shut-down: drawing objects, cursors, the off-screen bitmap, the system
  // colours, the open catalogue files.
  timer_.stop();
  delete identify_.data();
  telescope_.reset();  // panels closed, the telescope stopped, the port closed
  canvas_.reset();
  image_ = QImage();
  delete crossCursor_;
  delete solarCursor_;
  RestoreSystemColours(chart_->colours, &palette_);
  CloseSaoCatalogue(*session_.Data().sao);
  session_.Data().details = DetailCatalogues{};
}

QPrinter& MainWindow::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

QAction* MainWindow::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::BuildMenu() {
  // Menus marked for the right end (Help) go into a second bar in the menu
  // bar's right corner, drawn in the same style.
  QMenuBar* rightEnd = nullptr;
  for (const MenuNode& top : resources_.menu) {
    if (top.rightAligned && rightEnd == nullptr) {
      rightEnd = new QMenuBar(menuBar());
      rightEnd->setObjectName(QStringLiteral("rightEndMenus"));
      menuBar()->setCornerWidget(rightEnd, Qt::TopRightCorner);
    }
    QMenu* menu = (top.rightAligned ? rightEnd : menuBar())->addMenu(FromUtf8(top.text));
    BuildMenuLevel(menu, top.children);
  }
}

void MainWindow::BuildMenuLevel(QMenu* menu, const std::vector<MenuNode>& nodes) {
  for (const MenuNode& node : nodes) {
    switch (node.kind) {
      case MenuNode::Kind::kSeparator:
        menu->addSeparator();
        break;
      case MenuNode::Kind::kSubmenu:
        BuildMenuLevel(menu->addMenu(FromUtf8(node.text)), node.children);
        break;
      case MenuNode::Kind::kItem: {
        QAction* a = menu->addAction(FromUtf8(node.text));
        a->setObjectName(QString::number(node.id));
        a->setProperty("commandId", node.id);
        a->setData(FromUtf8(node.text));
        if (!node.help.empty()) {  // the item's help, shown while it is hovered
          a->setStatusTip(FromUtf8(node.help));
          a->setToolTip(QStringLiteral("<p>") + a->statusTip().toHtmlEscaped() + QStringLiteral("</p>"));
          menu->setToolTipsVisible(true);
        }
        const int id = node.id;
        // A click toggles a checkable action by itself; the check mark is the
        // menu state's alone, so it is put back before the command runs.
        connect(a, &QAction::triggered, this, [this, a, id] {
          a->setChecked(menuState_.Item(id).checked);
          OnCommand(id);
        });
        actions_[id] = a;
        break;
      }
    }
  }
}

void MainWindow::BuildAccelerators() {
  for (const Accelerator& acc : resources_.accelerators) {
    if (acc.character != 0) continue;  // typed characters: keyPressEvent
    QString key = FromUtf8(acc.key);
    key.replace(QStringLiteral("Insert"), QStringLiteral("Ins"));
    key.replace(QStringLiteral("Delete"), QStringLiteral("Del"));
    auto* shortcut = new QShortcut(QKeySequence::fromString(key, QKeySequence::PortableText), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setObjectName(QStringLiteral("accel-%1").arg(acc.id));
    const int id = acc.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Arrow keys pan by a tenth of the field, Page Up and Page Down zoom; the
  // accelerator table leaves these keys free.
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Left: StepChart(PanStep::kLine, -1, 0); return;
      case Qt::Key_Right: StepChart(PanStep::kLine, 1, 0); return;
      case Qt::Key_Up: StepChart(PanStep::kLine, 0, -1); return;
      case Qt::Key_Down: StepChart(PanStep::kLine, 0, 1); return;
      case Qt::Key_PageUp: ZoomAtCentre(1); return;
      case Qt::Key_PageDown: ZoomAtCentre(-1); return;
      default: break;
    }
  }
  const QString text = event->text();
  if (text.size() == 1 && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
    for (const Accelerator& acc : resources_.accelerators) {
      if (acc.character != 0 && text.at(0) == QLatin1Char(acc.character)) {
        OnCommand(acc.id);
        return;
      }
    }
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::BuildPanel() {
  using namespace text_id;
  location_ = new QLabel(client_);
  location_->setObjectName(QStringLiteral("row0"));
  const std::pair<int, int> labelRows[] = {{1, kLat},  {2, kLong},  {3, kLmt},  {5, kUtc},
                                           {7, kRa},   {8, kDec},   {9, kAzim}, {10, kAlt},
                                           {11, kField}, {12, kMag}};
  for (const auto& [row, id] : labelRows) {
    auto* l = new QLabel(FromUtf8(Text(id)), client_);
    l->setProperty("row", row);
    labels_.push_back(l);
  }
  const char* initial[] = {"", "+00\xB0" "00'", "000\xB0" "00' W", "0000/00/00", "00:00", "0000/00/00", "00:00",
                           "00:00.0", "+00\xB0" "00'", "000\xB0" "00'", "+00\xB0" "00'", "00.0", "00.0"};
  for (int row = 1; row <= 12; ++row) {
    auto* f = new QLabel(QString::fromLatin1(initial[row]), client_);
    f->setObjectName(QStringLiteral("row%1").arg(row));
    fields_[row] = f;
  }
  const std::pair<int, const char*> displayButtons[] = {{178, "Stars"}, {179, "Deep Sky"},
                                                        {180, "Solar System"}, {181, "Grid"},
                                                        {182, "Lines"}, {197, "Labels"}};
  for (const auto& [id, label] : displayButtons) {
    if (geometry_.smallScreen && (id == 181 || id == 182 || id == 197)) continue;
    auto* b = new QPushButton(QString::fromLatin1(label), client_);
    b->setObjectName(QString::number(id));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    const int bid = id;
    connect(b, &QPushButton::clicked, this, [this, bid](bool checked) { OnPanelButton(bid, checked); });
    buttons_[id] = b;
  }
  for (const auto& [id, label] : {std::pair<int, const char*>{194, "+"}, {195, "-"}}) {
    auto* b = new QPushButton(QString::fromLatin1(label), client_);
    b->setObjectName(QString::number(id));
    b->setFocusPolicy(Qt::NoFocus);
    const int bid = id;
    connect(b, &QPushButton::clicked, this, [this, bid] { OnPanelButton(bid, false); });
    buttons_[id] = b;
  }
  stepText_ = new QLabel(client_);
  stepText_->setObjectName(QStringLiteral("timeStep"));
  stepText_->setAlignment(Qt::AlignCenter);
  hbar_ = new QScrollBar(Qt::Horizontal, client_);
  hbar_->setObjectName(QStringLiteral("152"));
  vbar_ = new QScrollBar(Qt::Vertical, client_);
  vbar_->setObjectName(QStringLiteral("153"));
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->setSingleStep(kScrollLineStep);
    bar->setFocusPolicy(Qt::NoFocus);
    const bool horizontal = bar == hbar_;
    connect(bar, &QScrollBar::actionTriggered, this, [this, horizontal](int action) {
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: ScrollAction(horizontal, 0); break;
        case QAbstractSlider::SliderSingleStepAdd: ScrollAction(horizontal, 1); break;
        case QAbstractSlider::SliderPageStepSub: ScrollAction(horizontal, 2); break;
        case QAbstractSlider::SliderPageStepAdd: ScrollAction(horizontal, 3); break;
        case QAbstractSlider::SliderMove: ScrollAction(horizontal, 5); break;
        default: break;
      }
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this, horizontal] { ScrollAction(horizontal, 4); });
  }
  LayoutPanel();
}

void MainWindow::LayoutPanel() {
  const PanelGeometry& g = geometry_;
  const int w = g.panelWidth;
  const int fieldLeft = g.FieldLeft();
  location_->setGeometry(2, g.RowY(0), w - 4, g.lineHeight - 2);
  for (QLabel* l : labels_) {
    const int row = l->property("row").toInt();
    l->setGeometry(2, g.RowY(row), fieldLeft - 2, g.lineHeight - 2);
  }
  for (auto& [row, f] : fields_) f->setGeometry(fieldLeft + 1, g.RowY(row), w - 5 - (fieldLeft + 1), g.lineHeight - 2);
  const int buttonRows[][2] = {{178, 15}, {179, 16}, {180, 17}, {181, 18}, {182, 19}, {197, 20}};
  for (const auto& br : buttonRows) {
    if (auto it = buttons_.find(br[0]); it != buttons_.end())
      it->second->setGeometry(2, g.RowY(br[1]), w - 3, g.lineHeight - 1);
  }
  const int yr = g.RowY(g.TimeRow());
  const int side = g.lineHeight + 5;
  buttons_[194]->setGeometry(w - side - 2, yr + 30 - side, side, side);
  buttons_[195]->setGeometry(w - side - 2, yr + 30, side, side);
  stepText_->setGeometry(26, yr + 30 - g.lineHeight / 2, w * 55 / 100 - 1, g.lineHeight);
  const int cw = client_->width(), ch = client_->height();
  const int vw = vbar_->sizeHint().width(), hh = hbar_->sizeHint().height();
  hbar_->setGeometry(w - 1, ch - hh, std::max(0, cw - vw - (w - 1)), hh);
  vbar_->setGeometry(cw - vw, 0, vw, std::max(0, ch - hh));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutPanel();
  // The off-screen image is made again at the next drawing, for the size the
  // window has then: while a window is being shown or maximized several
  // sizes pass by, and an image of 1920 x 1080 costs milliseconds to make.
  if (image_.size() != client_->size() + QSize(1, 1)) {
    canvas_.reset();
    image_ = QImage();
    chart_->bitmapStale = true;
  }
  chart_->redrawDue = true;
  setFocus();
  FollowWithTelescopeWindows();
}

void MainWindow::RecreateOffscreen() {
  canvas_.reset();
  const QSize size = client_ ? client_->size() : QSize(1, 1);
  image_ = MakeScreenImage(size.width() + 1, size.height() + 1, QImage::Format_RGB32);
  if (image_.isNull()) image_ = QImage(1, 1, QImage::Format_RGB32);
  image_.fill(Qt::black);
  canvas_ = std::make_unique<QtCanvas>(image_);
  chart_->lineHeight = canvas_->TextHeight() + 3;
  chart_->drawDirect = settings_.settings.continuousDrawing != 0;
  chart_->bitmapStale = true;
}

PixelRect MainWindow::ChartRect() {
  const int cw = client_ ? client_->width() : 0, ch = client_ ? client_->height() : 0;
  return PixelRect{geometry_.panelWidth, 0, cw - (vbar_ ? vbar_->width() : 0), ch - (hbar_ ? hbar_->height() : 0)};
}

DateTime MainWindow::SystemClockUtc() { return clock_(); }

void MainWindow::SetWaitCursor(bool busy) {
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void MainWindow::ComputingPositions(bool busy) {
  if (busy) QApplication::setOverrideCursor(*solarCursor_);
  else QApplication::restoreOverrideCursor();
}

Canvas& MainWindow::BeginDrawing(bool) {
  if (!canvas_ || image_.size() != client_->size() + QSize(1, 1)) RecreateOffscreen();
  chart_->look = settings_.look;
  if (chart_->look == ChartLook::kModern && !chart_->modern) {
    // The modern look's extra data, read the first time it is drawn.
    chart_->modern = std::make_shared<ModernSky>();
    PrepareModernSky(*chart_->modern, data_.dataFolder, session_.DrawingSources());
  }
  return *canvas_;
}

void MainWindow::EndDrawing(bool, const PixelRect&) {
  canvas_->Flush();
  if (!inPaint_) client_->update();
}

void MainWindow::CancelMouseDrags() {
  leftDrag_ = rightDrag_ = false;
}

void MainWindow::ShowStatus(const ChartStatus& s) {
  lastStatus_ = s;
  const Settings& st = settings_.settings;
  auto time = [&](const DateTime& t, bool clock24) {
    const double hours = t.hour + t.minute / 60.0;
    return clock24 ? FormatTime24(hours) : FormatTime12(hours, Text(text_id::kAm), Text(text_id::kPm));
  };
  fields_[3]->setText(FromLatin1(FormatDateYmd(s.local.year, s.local.month, s.local.day)));
  fields_[4]->setText(FromLatin1(time(s.local, st.clock24h == 1)));
  fields_[5]->setText(FromLatin1(FormatDateYmd(s.universal.year, s.universal.month, s.universal.day)));
  fields_[6]->setText(FromLatin1(time(s.universal, true)));
  fields_[7]->setText(FromLatin1(FormatRaHm(s.centreRa / 2730.0) + kCentreEquinox));
  fields_[8]->setText(FromLatin1(FormatSignedDm(s.centreDec / 364.0) + kCentreEquinox));
  fields_[9]->setText(FromLatin1(FormatAzimuthDm(s.centreAz)));
  fields_[10]->setText(FromLatin1(FormatSignedDm(s.centreAlt)));
  if (s.drawn) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04.1f", std::isfinite(s.shownField) ? s.shownField : 0.0);
    fields_[11]->setText(QString::fromLatin1(buf));
    std::snprintf(buf, sizeof buf, "%04.1f", std::isfinite(s.magnitudeLimit) ? s.magnitudeLimit : 0.0);
    fields_[12]->setText(QString::fromLatin1(buf));
  }
  PositionScrollBars();
}

void MainWindow::PositionScrollBars() {
  const ScrollPositions p = ScrollPositionsFor(settings_.settings);
  const QSignalBlocker bh(hbar_), bv(vbar_);
  hbar_->setValue(p.horizontal);
  vbar_->setValue(p.vertical);
}

void MainWindow::RefreshLocationFields() {
  const Settings& s = settings_.settings;
  location_->setText(s.locationByCity ? FromLatin1(s.cityName.Text()) : FromUtf8(Text(text_id::kByLatLong)));
  fields_[1]->setText(FromLatin1(FormatSignedDm(s.latitude)));
  fields_[2]->setText(FromLatin1(FormatLongitudeDm(s.longitude)));
}

void MainWindow::ShowStepText(std::string_view text) {
  stepText_->setText(FromUtf8(std::string(text)));
}

void MainWindow::RefreshDateTimeFields() {
  ChartStatus s = lastStatus_;
  s.drawn = false;  // field and magnitude stay as drawn
  ShowStatus(s);
}

void MainWindow::RecheckImageViewer() {
  // A bare program name is looked up on PATH (the default viewer is xdg-open).
  data_.imageViewerAvailable = ImageViewerReady(settings_.settings);
}

void MainWindow::SyncDisplayButtons() {
  const Settings& s = settings_.settings;
  const std::pair<int, std::uint8_t> flags[] = {{178, s.showStars}, {179, s.showDeepSky},
                                                {180, s.showSolarSystem}, {181, s.showGrid},
                                                {182, s.showLines}, {197, s.showLabels}};
  for (const auto& [id, on] : flags) {
    auto it = buttons_.find(id);
    if (it == buttons_.end()) continue;
    it->second->setChecked(on != 0);
    // On in bold and underlined: readable in every scheme, where the pressed
    // shade alone may differ by a faint step (or none in the red scheme).
    QFont f = it->second->font();
    f.setBold(on != 0);
    f.setUnderline(on != 0);
    it->second->setFont(f);
  }
}

void MainWindow::RefreshCaption() {
  setWindowTitle(FromUtf8(Text(text_id::kCaptionBase) + " - [" + SettingsPathForCaption(settings_) + "]"));
}

// ---- Commands ------------------------------------------------------------

void MainWindow::OnCommand(int id) { cv::OnCommand(id, *context_, *this); }

void MainWindow::OnPanelButton(int id, bool checked) { cv::OnPanelButton(id, checked, *context_, *this); }

void MainWindow::UpdateMenuState() { RefreshMenuState(*context_, *this); }

void MainWindow::ApplyMenuState(const MenuState& menu) {
  menuState_ = menu;
  for (const auto& [id, action] : actions_) {
    const MenuItemState& item = menu.Item(id);
    action->setEnabled(item.enabled);
    // Only a checked item shows a check box, as a plain item shows none.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setText(item.text.empty() ? action->data().toString() : FromUtf8(item.text));
  }
}

// The seam of the other subsystems: their windows are wired here as they
// become part of the program. Until then their commands are greyed.
bool MainWindow::SubsystemAvailable(Subsystem s) {
  return s == Subsystem::kSettingsDialogs || s == Subsystem::kCentreLists || s == Subsystem::kInfoDialogs ||
         s == Subsystem::kImageViewer || s == Subsystem::kPrinting || (s == Subsystem::kTelescope && telescope_);
}

bool MainWindow::RunSubsystemCommand(Subsystem s, int commandId) {
  const DialogContext context{SiteClockTime(settings_.settings, *this), chart_->universalTime, 1};
  switch (s) {
    case Subsystem::kSettingsDialogs:
    case Subsystem::kImageViewer:
      if (HasSettingsDialogCommand(commandId))
        return RunSettingsDialog(commandId, settings_, *this, context, this);
      break;
    case Subsystem::kInfoDialogs:
      if (HasInfoDialog(commandId)) {
        RunInfoDialog(commandId, settings_.settings,
                      session_.PlanetaryTermsPresent() ? session_.Data().terms.get() : nullptr,
                      session_.Data().caches.get(), chart_->universalTime, chart_->localTime, this);
        return true;
      }
      break;
    case Subsystem::kPrinting:
      if (commandId == cmd::kPrinterSetup) return RunPrinterSetup(this, Printer());
      if (commandId == cmd::kPrintChart) {
        // The page prints what the screen last computed; nothing is recomputed.
        const PrintJob job{settings_.settings, session_.PageFrom()};
        return RunPrintChart(this, Printer(), job);
      }
      // Chart Setup: the values of the printed page.
      if (HasSettingsDialogCommand(commandId))
        return RunSettingsDialog(commandId, settings_, *this, context, this);
      break;
    case Subsystem::kTelescope:
      if (telescope_) {
        // The alignment star commands take the last bright star identified.
        if (identifyShared_.brightStarSelected) {
          telescope_->SetIdentifiedBrightStar(identifyShared_.identifiedName, identifyShared_.identifiedStarRa,
                                              identifyShared_.identifiedStarDec);
        }
        telescope_->OnCommand(commandId);
        return true;
      }
      break;
    default: break;
  }
  Beep();
  return false;
}

// ---- TelescopeChart --------------------------------------------------------

bool MainWindow::ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) {
  return ChartPixelOf(*chart_, ChartRect(), settings_.settings, session_.Data().sines, ra, dec, x, y);
}

ObservingListHost MainWindow::ObservingHost() {
  ObservingListHost host;
  // The settings' 50 entries and the orbit file beside the settings file
  // (orbits.orb, any number of entries: what caelvista-elements imports).
  auto orbits = std::make_shared<std::vector<OrbitEntry>>();
  host.names = [this, orbits] {
    orbits->assign(settings_.settings.orbits.begin(), settings_.settings.orbits.end());
    const std::filesystem::path beside =
        std::filesystem::path(settings_.settingsPath).parent_path() / "orbits.orb";
    std::vector<OrbitEntry> more;
    std::vector<OrbitRecordProblem> problems;
    std::string error;
    if (std::filesystem::exists(beside) && LoadOrbitCatalogue(beside.string(), more, problems, error))
      orbits->insert(orbits->end(), more.begin(), more.end());
    return NameSources{SearchCatalogues{session_.Data().catalogues.labels, session_.Data().catalogues.brightStars,
                                        session_.Data().catalogues.deepSkyObjects, &session_.Data().details},
                       *orbits};
  };
  host.sky = [this] {
    PlanningSky sky;
    sky.terms = session_.Data().terms.get();
    sky.options = SolarSystemOptionsFrom(settings_.settings);
    sky.options.highAccuracy = true;  // the series when loaded
    sky.observer = SiteObserver(settings_.settings);
    sky.refraction = settings_.settings.refraction != 0;
    return sky;
  };
  host.localNow = [this] {
    const Settings& s = settings_.settings;
    return SiteUniversalToLocal(s, chart_->universalTime);
  };
  host.centre = [this](double raHours, double decDeg) {
    CentreChart(static_cast<std::uint16_t>(std::lround(NormalizeHoursForCentre(raHours) * 2730.0) % 65520),
                static_cast<std::int16_t>(std::lround(decDeg * 364.0)), true);
  };
  host.chooseFile = [this](bool save) {
    const QString path = save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save Observing List"), QString(),
                                                             QStringLiteral("Observing lists (*.txt);;All files (*)"))
                              : QFileDialog::getOpenFileName(this, QStringLiteral("Open Observing List"), QString(),
                                                             QStringLiteral("Observing lists (*.txt);;All files (*)"));
    return path.toStdString();
  };
  return host;
}

void MainWindow::CentreChart(std::uint16_t ra, std::int16_t dec, bool mark) {
  Settings& s = settings_.settings;
  s.centreRa = static_cast<std::uint16_t>(ra % 65520);
  s.centreDec = static_cast<std::int16_t>(std::clamp<std::int32_t>(dec, -32760, 32760));
  DoPaint(DrawingMode::kRedraw, mark);
}

void MainWindow::RepaintChart() {
  if (client_) client_->update();
}

double MainWindow::EpochNow() { return DecimalYear(chart_->universalTime); }

void MainWindow::SettingsChanged(bool undoable) {
  if (undoable) SaveUndo(settings_, *this);
  MarkSettingsChanged(settings_);
}

QRect MainWindow::ChartAreaGlobal() {
  if (!client_) return geometry();
  const PixelRect r = ChartRect();
  chartAreaGlobal_ = QRect(client_->mapToGlobal(QPoint(r.left, r.top)), client_->mapToGlobal(QPoint(r.right, r.bottom)));
  return chartAreaGlobal_;
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FollowWithTelescopeWindows();
}

void MainWindow::FollowWithTelescopeWindows() {
  if (!telescope_ || !client_) return;
  const QRect before = chartAreaGlobal_;
  telescope_->FollowChartArea(before, ChartAreaGlobal());
}

bool MainWindow::EditOrbitEntry(int entryNumber, OrbitEntry& entry) {
  if (entryNumber < 1 || entryNumber > static_cast<int>(kOrbitCount)) return false;
  auto copy = std::make_unique<Settings>(settings_.settings);
  copy->orbits[entryNumber - 1] = entry;
  SettingsDialog dialog(cmd::kDefineOrbits, *copy, DialogContext{SiteClockTime(settings_.settings, *this), chart_->universalTime, entryNumber},
                        this);
  if (dialog.exec() != QDialog::Accepted) return false;
  entry = dialog.Result().orbits[entryNumber - 1];
  return true;
}

std::optional<CentreTarget> MainWindow::ChooseCentreTarget(int commandId) {
  std::optional<SearchTarget> target;
  if (commandId == cmd::kDatabaseSearch) {
    SkyData& sky = session_.Data();
    const SearchCatalogues c{sky.catalogues.labels, sky.catalogues.brightStars,
                             sky.catalogues.deepSkyObjects, &sky.details, &NameIndex()};
    const std::optional<SearchResult> found = RunDatabaseSearch(c, this);
    if (!found || !found->found) return std::nullopt;
    if (found->object && found->object->moving) {
      CentreTarget t;
      switch (found->object->kind) {
        case SearchObjectKind::kSun: t.body = 0; break;
        case SearchObjectKind::kMoon: t.body = 1; break;
        case SearchObjectKind::kPlanet: t.body = 2; break;
        default: t.body = 3; break;
      }
      t.bodyNumber = found->object->number;
      return t;
    }
    target = found->target;
  } else {
    target = RunCentreList(commandId, session_.Data().catalogues.labels, this);
  }
  if (!target) return std::nullopt;
  return CentreTarget{target->ra / 2730.0, target->dec / 364.0, target->mark};
}

const SearchIndex& MainWindow::NameIndex() {
  if (!nameIndex_) {
    std::vector<CommonName> names;
    LoadNameList(data_.dataFolder.empty() ? std::string(".") : data_.dataFolder, names);
    SkyData& sky = session_.Data();
    SearchSources src;
    src.labels = sky.catalogues.labels;
    src.brightStars = sky.catalogues.brightStars;
    src.deepSky = sky.catalogues.deepSkyObjects;
    src.details = &sky.details;
    src.commonNames = names;
    nameIndex_ = std::make_unique<SearchIndex>(src);
  }
  // The comet/asteroid entries as the settings hold them now.
  std::vector<std::string> orbits;
  for (const OrbitEntry& e : settings_.settings.orbits) orbits.push_back(e.enabled != 0 ? e.name.Text() : std::string());
  nameIndex_->SetOrbitNames(orbits);
  return *nameIndex_;
}

// ---- Identify Object -----------------------------------------------------

bool MainWindow::IdentifyWindowOpen() { return identify_ != nullptr && identifyShared_.identifyDialogOpen; }

void MainWindow::CloseIdentifyWindow() {
  if (identify_ == nullptr) return;
  identify_->Quit();
  identify_->deleteLater();
  identify_ = nullptr;
}

void MainWindow::DrawTargetMarker(bool atCentre) {
  if (atCentre) {
    const PixelRect r = ChartRect();
    identifyShared_.markerShown = true;
    identifyShared_.markerX = (r.left + r.right) / 2;
    identifyShared_.markerY = (r.top + r.bottom) / 2;
  }
  // Inside the paint of the client area the overlay follows the chart; a
  // drawing outside it asks for that paint.
  if (identifyShared_.markerShown && !inPaint_) client_->update();
}

std::optional<std::string> MainWindow::ChooseFromList(ListDialogKind kind, const std::vector<std::string>& names,
                                                      std::string_view initial) {
  const ListDialogSpec form = kind == ListDialogKind::kByCityTown
                                  ? CityTownList(names, std::string(initial))
                                  : CometAsteroidList(names);
  const std::vector<std::string> shown = ListBoxItems(form);
  QStringList items;
  for (const std::string& n : shown) items << FromLatin1(n);
  const int row = InitialListRow(shown, form.initial);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(this, FromUtf8(form.title), QString(), items,
                                               std::max(0, row), false, &ok);
  if (!ok) return std::nullopt;
  const int index = static_cast<int>(items.indexOf(chosen));
  return ListChoiceOnOk(shown, index);
}

std::optional<std::string> MainWindow::ChooseFile(FileDialogKind kind) {
  if (fileChooser_) return fileChooser_(kind);
  const QString dir = QString::fromStdString(context_->currentDir.string());
  const bool orbit = kind == FileDialogKind::kOrbitLoad || kind == FileDialogKind::kOrbitSave;
  const QString mask = orbit ? QStringLiteral("*.orb") : QStringLiteral("*.cfg");
  const bool save = kind == FileDialogKind::kSettingsSave || kind == FileDialogKind::kOrbitSave;
  const QString name = save ? QFileDialog::getSaveFileName(this, QString(), dir, mask)
                            : QFileDialog::getOpenFileName(this, QString(), dir, mask);
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

void MainWindow::ShowMessage(std::string_view caption, std::string_view text) {
  messages_.Show(this, std::string(caption), std::string(text), MessageSink::Icon::kExclamation);
}

void MainWindow::Beep() { messages_.Beep(); }

// ---- SettingsHost --------------------------------------------------------

void MainWindow::ShowError(std::string_view text) {
  messages_.Show(this, Text(text_id::kErrorCaption), std::string(text), MessageSink::Icon::kExclamation);
}

void MainWindow::ShowFatalError(std::string_view text) {
  ShowError(text);
  QApplication::exit(0);
}

void MainWindow::EnableUndo(bool enabled) {
  if (QAction* a = Action(150)) a->setEnabled(enabled);
}

void MainWindow::SettingsRestored() {
  // The Undo command refreshes the buttons, menus and chart itself.
  chart_->recomputeNeeded = true;
  chart_->colours.gdiObjectsStale = true;
}

// ---- Drawing -------------------------------------------------------------

void MainWindow::DoPaint(DrawingMode mode, bool centreMark) {
  if (!client_) return;
  session_.Paint(*this, mode, centreMark, &palette_);
  client_->update();
}

void MainWindow::PaintChart(DrawingMode mode, bool centreMark) { DoPaint(mode, centreMark); }

void MainWindow::RedrawChart() { DoPaint(DrawingMode::kRedraw); }

void MainWindow::CentreAtPoint(int x, int y, double fieldSize) {
  Settings& s = settings_.settings;
  const PixelRect rect = ChartRect();
  if (s.viewFrozen || x < rect.left) return;
  std::int32_t ra = 0, dec = 0;
  ChartSkyAt(*chart_, rect, s, session_.Data().sines, x, y, ra, dec);
  s.centreRa = static_cast<std::uint16_t>(((ra % 65520) + 65520) % 65520);
  s.centreDec = static_cast<std::int16_t>(std::clamp<std::int32_t>(dec, -32760, 32760));
  s.fieldSize = fieldSize;
  DoPaint(DrawingMode::kRedraw);
}

// ---- Wheel, drag and key navigation ---------------------------------------

bool MainWindow::Steerable() {
  return chart_->chartValid && !leftDrag_ && !rightDrag_ && !settings_.settings.viewFrozen;
}

PixelPoint MainWindow::ChartCentrePixel() {
  const ChartView view = MakeChartView(ChartRect(), settings_.settings);
  return {view.centreX, view.centreY};
}

void MainWindow::WheelZoom(int x, int y, double notches) {
  if (!Steerable() || notches == 0 || !InChartArea(ChartRect(), x, y)) return;
  Settings& s = settings_.settings;
  const double oldField = ClampFieldSize(s.fieldSize);
  const double newField = ZoomedField(oldField, notches);
  if (newField == oldField) return;
  SaveUndo(settings_, *this);
  const PixelPoint c = ZoomAboutPixel(ChartCentrePixel(), {x, y}, oldField, newField);
  CentreAtPoint(c.x, c.y, newField);
}

void MainWindow::ZoomAtCentre(double notches) {
  if (!Steerable()) return;
  Settings& s = settings_.settings;
  const double oldField = ClampFieldSize(s.fieldSize);
  const double newField = ZoomedField(oldField, notches);
  if (newField == oldField) return;
  SaveUndo(settings_, *this);
  s.fieldSize = newField;
  RedrawChart();
}

void MainWindow::StepChart(PanStep step, int dx, int dy) {
  if (!Steerable()) return;
  const PixelRect rect = ChartRect();
  SaveUndo(settings_, *this);
  const PixelPoint c = PanByStep(ChartCentrePixel(), rect.bottom - rect.top, step, dx, dy);
  CentreAtPoint(c.x, c.y, settings_.settings.fieldSize);
}

void MainWindow::PanStart(int x, int y) {
  if (!Steerable() || !InChartArea(ChartRect(), x, y)) return;
  SaveUndo(settings_, *this);
  pan_ = true;
  panStart_ = QPoint(x, y);
  panRa_ = settings_.settings.centreRa;
  panDec_ = settings_.settings.centreDec;
  client_->setCursor(Qt::ClosedHandCursor);
}

void MainWindow::PanMove(int x, int y) {
  if (!pan_ || !chart_->chartValid) return;
  // Each step starts from the view where the drag began, so the sky point
  // first grabbed stays under the mouse.
  Settings& s = settings_.settings;
  s.centreRa = panRa_;
  s.centreDec = panDec_;
  const PixelPoint c = PanByDrag(ChartCentrePixel(), {panStart_.x(), panStart_.y()}, {x, y});
  CentreAtPoint(c.x, c.y, s.fieldSize);
}

void MainWindow::PanEnd(int x, int y) {
  if (!pan_) return;
  PanMove(x, y);
  pan_ = false;
  overChart_ = !overChart_;  // the next move sets the cursor again
  MouseMove(x, y);
}

void MainWindow::PaintClient(QPainter& painter, const QRect& region) {
  RefreshCaption();
  const Settings& s = settings_.settings;
  DrawingMode mode = DrawingMode::kRepaint;
  bool redrawBranch = false;
  if (firstPaint_ && s.manualTime == 0 && s.lockMode == 1) {
    mode = DrawingMode::kClockUpdate;
  } else if (chart_->redrawDue || chart_->colours.systemColoursChanged) {
    mode = DrawingMode::kRedraw;
    redrawBranch = true;
  }
  inPaint_ = true;
  session_.Paint(*this, mode, false, &palette_);
  inPaint_ = false;
  chart_->redrawDue = false;
  if (redrawBranch) chart_->colours.systemColoursChanged = false;
  if (chart_->colours.systemColoursChanged) {
    // The palette just changed: the chart is drawn again with the new colours.
    QMetaObject::invokeMethod(client_, qOverload<>(&QWidget::update), Qt::QueuedConnection);
  }
  firstPaint_ = false;
  if (firstChart_ && chart_->chartValid) {
    QMetaObject::invokeMethod(this, std::exchange(firstChart_, nullptr), Qt::QueuedConnection);
  }

  // The panel, then the chart from the off-screen image.
  const int w = geometry_.panelWidth;
  painter.fillRect(QRect(0, 0, w - 1, client_->height()), client_->palette().window());
  painter.drawImage(QPoint(w - 1, 0), image_, QRect(w - 1, 0, image_.width() - (w - 1), image_.height()));
  const int y14 = geometry_.RowY(14);
  const bool large = geometry_.LargeBitmaps();
  const QColor panel = client_->palette().color(QPalette::Window);
  const int red = chart_->colours.sysColoursRed ? client_->palette().color(QPalette::WindowText).red() : 0;
  if (panelBitmaps_.empty() || panelBitmapsColour_ != panel || panelBitmapsRed_ != red) {
    panelBitmaps_ = {PanelBitmap(zoomOut_, panel, red), PanelBitmap(zoomIn_, panel, red),
                     PanelBitmap(timeChange_, panel, red)};
    panelBitmapsColour_ = panel;
    panelBitmapsRed_ = red;
  }
  painter.drawPixmap(20, y14 - (large ? 16 : 12), panelBitmaps_[0]);
  painter.drawPixmap(w - (large ? 52 : 45), y14 - (large ? 16 : 12), panelBitmaps_[1]);
  painter.drawPixmap(1, geometry_.RowY(geometry_.TimeRow()) + 5, panelBitmaps_[2]);
  // The target marker, inverting what lies below.
  if (identifyShared_.markerShown) {
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 1));
    const PixelRect r = ChartRect();
    painter.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    for (const MarkerSegment& m : TargetMarkerSegments(identifyShared_.markerX, identifyShared_.markerY))
      painter.drawLine(m.x1, m.y1, m.x2, m.y2);
    painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  // The telescope marker, clipped to the chart area.
  if (telescope_) {
    const PixelRect chart = ChartRect();
    painter.save();
    painter.setClipRect(QRect(chart.left, chart.top, chart.right - chart.left, chart.bottom - chart.top));
    telescope_->PaintMarker(painter);
    painter.restore();
  }
  // The rubber band or the separation line, inverting what lies below.
  if (leftDrag_ || rightDrag_) {
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 1));
    if (leftDrag_) painter.drawRect(QRect(dragStart_, dragCurrent_).normalized());
    else painter.drawLine(dragStart_, dragCurrent_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

// ---- Timer ---------------------------------------------------------------

void MainWindow::Tick() {
  const int period = OnTimer(settings_, *chart_, timerState_, *this, *this);
  if (!closing_) timer_.start(period);
}

void MainWindow::CheckFreeMemory() {
  // A single warning when free memory falls below the threshold; it is armed
  // again only when memory rises above it. Exactly the threshold does neither.
  const auto kb = freeMemory_ ? freeMemory_() : std::nullopt;
  if (!kb) return;
  if (*kb > kLowMemoryWarningKb) {
    lowMemoryArmed_ = true;
  } else if (*kb < kLowMemoryWarningKb && lowMemoryArmed_) {
    lowMemoryArmed_ = false;
    messages_.Show(this, Text(text_id::kWarningCaption),
                   JoinLines(resources_.texts, {text_id::kLowMemory1, text_id::kLowMemory2, text_id::kLowMemory3}),
                   MessageSink::Icon::kExclamation);
  }
}

// ---- Mouse ---------------------------------------------------------------

void MainWindow::MouseMove(int x, int y) {
  if (pan_) {
    PanMove(x, y);
    return;
  }
  const bool chartSide = x >= geometry_.panelWidth;
  if (chartSide != overChart_) {
    overChart_ = chartSide;
    client_->setCursor(chartSide ? *crossCursor_ : QCursor(Qt::ArrowCursor));
  }
  if (leftDrag_ || rightDrag_) {
    int cx = x, cy = y;
    ClampToChart(ChartRect(), cx, cy);
    dragCurrent_ = QPoint(cx, cy);
    client_->update();
  }
}

void MainWindow::LeftDown(int x, int y) {
  if (rightDrag_ || !chart_->chartValid) return;
  for (const PanelAction& a : PanelHotSpots(geometry_, x, y)) {
    if (a.kind == PanelAction::Kind::kCommand) {
      OnCommand(a.command);
    } else {
      SaveUndo(settings_, *this);
      double& field = settings_.settings.fieldSize;
      field = a.kind == PanelAction::Kind::kZoomOut ? field * 2 : field / 2;
      RedrawChart();
    }
  }
  if (InChartArea(ChartRect(), x, y)) {
    leftDrag_ = true;
    dragStart_ = dragCurrent_ = QPoint(x, y);
  }
}

void MainWindow::LeftUp(int x, int y) {
  if (!leftDrag_ || !chart_->chartValid) return;
  leftDrag_ = false;
  client_->update();
  const int x0 = dragStart_.x(), y0 = dragStart_.y();
  if (IsZoomDrag(x0, y0, x, y)) {
    SaveUndo(settings_, *this);
    const PixelRect rect = ChartRect();
    const ZoomRequest z = ZoomFromDrag(settings_.settings.fieldSize, x0, y0, x, y, rect.bottom - rect.top);
    CentreAtPoint(z.centreX, z.centreY, z.fieldSize);
    return;
  }
  // Identification: the candidates under the release point go to the
  // Identify Object window; with none, a beep.
  identifyList_ = CollectIdentifyList(chart_->table, x, y);
  IdentifyWindow* open = identify_;
  identify_ = nullptr;
  identify_ = IdentifyAt(x, y, *identifyHost_, open, this);
}

void MainWindow::RightDown(int x, int y) {
  if (leftDrag_ || !chart_->chartValid) return;
  if (!InChartArea(ChartRect(), x, y)) return;
  rightDrag_ = true;
  dragStart_ = dragCurrent_ = QPoint(x, y);
}

void MainWindow::RightUp(int x, int y) {
  if (!rightDrag_ || !chart_->chartValid) return;
  rightDrag_ = false;
  client_->update();
  const int x0 = dragStart_.x(), y0 = dragStart_.y();
  const PixelRect rect = ChartRect();
  Settings& s = settings_.settings;
  if (!IsRightDrag(x0, y0, x, y)) {
    if (!InChartArea(rect, x, y)) return;
    if (!s.animating || s.lockMode <= 1) {
      SaveUndo(settings_, *this);
      CentreAtPoint(x, y, s.fieldSize);
    } else {
      Beep();
    }
    return;
  }
  if (!InChartArea(rect, x0, y0) || !InChartArea(rect, x, y) || s.viewFrozen) return;
  std::int32_t ra0 = 0, dec0 = 0, ra1 = 0, dec1 = 0;
  ChartSkyAt(*chart_, rect, s, session_.Data().sines, x0, y0, ra0, dec0);
  ChartSkyAt(*chart_, rect, s, session_.Data().sines, x, y, ra1, dec1);
  const std::string text = SeparationMessage(ra0, dec0, ra1, dec1, Text(text_id::kSeparationIs),
                                             Text(text_id::kRa), Text(text_id::kDec));
  messages_.Show(this, Text(text_id::kSeparationCaption), QString::fromLatin1(text.c_str()).toStdString(),
                 MessageSink::Icon::kInformation);
}

// ---- Scroll bars ---------------------------------------------------------

void MainWindow::ScrollAction(bool horizontal, int code) {
  setFocus();
  // The arrows step a tenth of the field, the troughs the whole field.
  if (code >= 0 && code <= 3) {
    const int sign = code % 2 == 0 ? -1 : 1;
    StepChart(code <= 1 ? PanStep::kLine : PanStep::kPage, horizontal ? sign : 0, horizontal ? 0 : sign);
    return;
  }
  Settings& s = settings_.settings;
  QScrollBar* bar = horizontal ? hbar_ : vbar_;
  const int pos = bar->sliderPosition();
  if (s.scrollRaDec == 1) {
    if (horizontal) {
      if (code <= 4) SaveUndo(settings_, *this);
      s.centreRa = CentreRaFromScroll(pos);
    } else {
      s.centreDec = CentreDecFromScroll(pos);
    }
    if (code <= 4) {
      RedrawChart();
    } else {
      fields_[7]->setText(FromLatin1(FormatRaHm(s.centreRa / 2730.0) + kCentreEquinox));
      fields_[8]->setText(FromLatin1(FormatSignedDm(s.centreDec / 364.0) + kCentreEquinox));
    }
    return;
  }
  const double az = AzimuthFromScroll(hbar_->sliderPosition());
  const double alt = AltitudeFromScroll(vbar_->sliderPosition());
  if (code <= 4) {
    SaveUndo(settings_, *this);
    const EquatorialCoords eq = HorizontalToEquatorial(az, alt, chart_->universalTime, s.latitude,
                                                       s.longitude, HorizonOptionsFrom(s));
    const long ra = std::lround(eq.ra * 2730.0);
    s.centreRa = static_cast<std::uint16_t>(((ra % 65520) + 65520) % 65520);
    s.centreDec = static_cast<std::int16_t>(std::clamp<long>(std::lround(eq.dec * 364.0), -32760, 32760));
    RedrawChart();
  } else if (horizontal) {
    fields_[9]->setText(FromLatin1(FormatAzimuthDm(az)));
  } else {
    fields_[10]->setText(FromLatin1(FormatSignedDm(alt)));
  }
}

// ---- Closing -------------------------------------------------------------

bool MainWindow::ExitPrompt() {
  if (!settings_.settingsChanged) return true;
  const std::string text = Text(text_id::kSettingsChanged) + "\r\n\r\n" + Text(text_id::kExitQuestion1) +
                           "\r\n" + Text(text_id::kExitQuestion2);
  switch (messages_.AskYesNoCancel(this, Text(text_id::kExitCaption), text)) {
    case MessageSink::Answer::kYes:
      SaveCommand(settings_, *this);
      return true;
    case MessageSink::Answer::kNo:
      return true;
    default:
      return false;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ExitPrompt()) {
    event->ignore();
    return;
  }
  closing_ = true;
  timer_.stop();
  RestoreSystemColours(chart_->colours, &palette_);
  event->accept();
}

}  // namespace cv
