/*
 * Runs the observing-list window: a table of the list's planned rows, a one-line night summary,
 * and an altitude plot of the selected rows. The window owns lines_, the list as it is in the
 * file, and every change to it goes through Replan. Replan asks the host for the sky and the local
 * time, plans the night and the rows, rewrites the summary and calls Rebuild. Rebuild fills the
 * table from rows_ and tags each cell with the index of its line in lines_, because rows_ skips
 * comments and the table may be sorted. Selection, removal, moves and centring all map back
 * through that index. The free functions keep one window per owner and add its commands to a menu.
 */
#include "planning/ui/observing_list_window.h"

#include <QAbstractItemView>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "astro/precession.h"
#include "common/command_ids.h"
#include "astro/time_scales.h"
#include "objinfo/identify.h"

namespace cv {
namespace {

// Cells carry two data roles: the row's index in lines_, and the number its column sorts by.
constexpr int kListIndexRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

// A cell that sorts by its number (times, altitudes, magnitudes) when it
// has one; cells without a number sort after those with one.
class SortItem final : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  // Two numbers compare numerically, and a cell with a number sorts before one without. Two cells
  // without numbers compare by text, for example "-" against "up".
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortRole), b = other.data(kSortRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    if (a.isValid() != b.isValid()) return a.isValid();
    return text() < other.text();
  }
};

// Passes the byte count, so the whole string is converted rather than stopping at the first NUL.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The local clock is UT minus this many days. Example: a time zone of 5 with daylight saving gives
// 4/24 day, so 02:00 UT shows as 22:00.
double ClockWestDays(const Observer& o) { return (o.timeZone - (o.daylightSaving ? 1.0 : 0.0)) / 24.0; }

// "21:14" local clock time of a UT Julian Day.
QString Clock(const Observer& o, const std::optional<double>& jd) {
  // "-" stands for a time the plan does not have, such as no rise.
  if (!jd) return QStringLiteral("-");
  const DateTime t = JulianDayToDateTime(*jd - ClockWestDays(o));
  return QStringLiteral("%1:%2").arg(t.hour, 2, 10, QLatin1Char('0')).arg(t.minute, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The altitude of the selected objects over the night: local time across,
// altitude 0..90 up; daylight, the twilights and the dark hours shaded; the
// Moon's curve dashed.
class AltitudePlot final : public QWidget {
 public:
  // Curves are given later through Set; until then the plot draws an empty night.
  explicit AltitudePlot(QWidget* parent) : QWidget(parent) { setMinimumHeight(180); }
  struct Curve {
    QString name;
    AltitudeCurve curve;
  };
  // Stores copies of everything it draws and asks for a repaint; painting reads nothing else.
  void Set(const NightPlan& night, const Observer& observer, std::vector<Curve> curves, AltitudeCurve moon) {
    night_ = night;
    observer_ = observer;
    curves_ = std::move(curves);
    moon_ = std::move(moon);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(40, 10, -10, -24);
    p.fillRect(rect(), palette().window());
    // From an hour before sunset to an hour after sunrise (else the window).
    from_ = night_.sunset ? *night_.sunset - 1.0 / 24.0 : night_.startJd;
    to_ = night_.sunrise ? *night_.sunrise + 1.0 / 24.0 : night_.endJd;
    // If the span is empty or NaN, only the background is painted.
    if (!(to_ > from_)) return;
    // Maps JD to x linearly across the span. y clamps altitude to 0..90, so values below the
    // horizon sit on the bottom edge.
    const auto x = [&](double jd) { return area.left() + (jd - from_) / (to_ - from_) * area.width(); };
    const auto y = [&](double alt) { return area.bottom() - std::clamp(alt, 0.0, 90.0) / 90.0 * area.height(); };
    // Sky: daylight, twilight, darkness.
    p.fillRect(area, QColor(200, 220, 245));
    // Without a sunset or a sunrise, the twilight band runs to the edge of the plot.
    const double twilightFrom = night_.sunset.value_or(from_), twilightTo = night_.sunrise.value_or(to_);
    p.fillRect(QRectF(QPointF(x(twilightFrom), area.top()), QPointF(x(twilightTo), area.bottom())),
               QColor(90, 100, 140));
    // The dark band is clipped to the span, since darkness may start or end outside it.
    if (night_.HasDarkness())
      p.fillRect(QRectF(QPointF(x(std::max(*night_.darkStart, from_)), area.top()),
                        QPointF(x(std::min(*night_.darkEnd, to_)), area.bottom())),
                 QColor(20, 24, 50));
    // Grid: every 15 degrees and every hour of the local clock.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (int alt = 15; alt < 90; alt += 15) p.drawLine(QPointF(area.left(), y(alt)), QPointF(area.right(), y(alt)));
    p.setPen(palette().windowText().color());
    for (int alt = 0; alt <= 90; alt += 30)
      p.drawText(QRectF(0, y(alt) - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1°").arg(alt));
    const double clockWest = ClockWestDays(observer_);
    // h counts hours from a local midnight. Subtracting the west offset turns a UT JD into a local
    // JD, and the -0.5 moves the JD day start from noon to midnight, so h mod 24 is the local
    // clock hour.
    const double firstHour = std::ceil((from_ - clockWest - 0.5) * 24.0);
    for (double h = firstHour; (h / 24.0 + 0.5 + clockWest) <= to_; h += 1.0) {
      const double jd = h / 24.0 + 0.5 + clockWest;
      p.setPen(QPen(QColor(255, 255, 255, 40), 1));
      p.drawLine(QPointF(x(jd), area.top()), QPointF(x(jd), area.bottom()));
      p.setPen(palette().windowText().color());
      // The double fmod keeps the hour in 0..23 even when h is negative.
      const int hour = static_cast<int>(std::fmod(std::fmod(h, 24.0) + 24.0, 24.0));
      p.drawText(QRectF(x(jd) - 15, area.bottom() + 4, 30, 16), Qt::AlignCenter, QString::number(hour));
    }
    // Points outside the span or below the horizon break the path, so a curve that sets and rises
    // again is drawn as separate pieces.
    const auto draw = [&](const AltitudeCurve& c, const QPen& pen) {
      QPainterPath path;
      bool open = false;
      for (std::size_t i = 0; i < c.jd.size(); ++i) {
        if (c.jd[i] < from_ || c.jd[i] > to_ || c.altitudeDeg[i] < 0) {
          open = false;
          continue;
        }
        const QPointF pt(x(c.jd[i]), y(c.altitudeDeg[i]));
        if (open)
          path.lineTo(pt);
        else
          path.moveTo(pt);
        open = true;
      }
      p.setPen(pen);
      p.drawPath(path);
    };
    QPen moonPen(QColor(230, 230, 200), 1.5, Qt::DashLine);
    draw(moon_, moonPen);
    static const QColor kColours[] = {QColor(255, 200, 60), QColor(120, 230, 120), QColor(250, 120, 120),
                                      QColor(120, 200, 255), QColor(230, 140, 255), QColor(255, 255, 255)};
    int k = 0;
    for (const Curve& c : curves_) {
      // Colours repeat every six curves.
      const QColor colour = kColours[k++ % 6];
      draw(c.curve, QPen(colour, 2));
      // The name at the curve's highest point.
      std::size_t top = 0;
      // Finds the highest point inside the span. The name is drawn only if that point is above the
      // horizon.
      for (std::size_t i = 1; i < c.curve.altitudeDeg.size(); ++i)
        if (c.curve.jd[i] >= from_ && c.curve.jd[i] <= to_ && c.curve.altitudeDeg[i] > c.curve.altitudeDeg[top])
          top = i;
      if (!c.curve.jd.empty() && c.curve.altitudeDeg[top] > 0) {
        p.setPen(colour);
        p.drawText(QPointF(x(c.curve.jd[top]) + 3, y(c.curve.altitudeDeg[top]) - 3), c.name);
      }
    }
    // The legend of the Moon's curve on a dark box, readable over daylight.
    const QRectF legend(area.right() - 74, area.top() + 4, 70, 18);
    // Semi-transparent dark box so the legend reads over the light daylight fill.
    p.fillRect(legend, QColor(20, 24, 50, 200));
    p.setPen(moonPen);
    p.drawLine(QPointF(legend.left() + 6, legend.center().y()), QPointF(legend.left() + 26, legend.center().y()));
    p.setPen(QColor(230, 230, 200));
    p.drawText(legend.adjusted(30, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Moon"));
  }

 private:
  NightPlan night_;
  Observer observer_;
  std::vector<Curve> curves_;
  AltitudeCurve moon_;
  // Recomputed at every paint from night_, and shared with the x mapping and the curve clipping.
  double from_ = 0, to_ = 0;
};

// Builds the button bar, the summary label, and the table over the plot in a splitter. It wires
// the signals and plans once, so the window opens filled.
ObservingListWindow::ObservingListWindow(ObservingListHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Observing List"));
  setObjectName(QStringLiteral("OBSERVINGLIST"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(QStringLiteral("name"));
  nameEdit_->setPlaceholderText(QStringLiteral("Object to add (M 31, NGC 7000, Jupiter, a comet)"));
  const auto button = [&](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    bar->addWidget(b);
    return b;
  };
  bar->addWidget(nameEdit_, 1);
  QPushButton* add = button(QStringLiteral("Add"), "add");
  QPushButton* remove = button(QStringLiteral("Remove"), "remove");
  QPushButton* up = button(QStringLiteral("Up"), "up");
  QPushButton* down = button(QStringLiteral("Down"), "down");
  QPushButton* tonight = button(QStringLiteral("Tonight"), "tonight");
  QPushButton* open = button(QStringLiteral("Open..."), "open");
  QPushButton* save = button(QStringLiteral("Save..."), "save");
  QPushButton* print = button(QStringLiteral("Print..."), "print");
  print->setToolTip(QStringLiteral("Finder charts of the list, as a PDF booklet"));
  bar->addWidget(new QLabel(QStringLiteral("Min. altitude"), this));
  minAlt_ = new QDoubleSpinBox(this);
  minAlt_->setObjectName(QStringLiteral("minAltitude"));
  minAlt_->setRange(0, 89);
  minAlt_->setValue(30);
  minAlt_->setSuffix(QStringLiteral("°"));
  bar->addWidget(minAlt_);
  layout->addLayout(bar);
  nightLabel_ = new QLabel(this);
  nightLabel_->setObjectName(QStringLiteral("night"));
  layout->addWidget(nightLabel_);

  auto* split = new QSplitter(Qt::Vertical, this);
  table_ = new QTableWidget(split);
  table_->setObjectName(QStringLiteral("table"));
  const QStringList headings = {"Object", "Type", "Mag", "Rise", "Transit", "Set", "Best alt", "Best at",
                                "Alt now", "Az now", "Moon sep", "Moon lit", "Tonight", "Note"};
  table_->setColumnCount(headings.size());
  table_->setHorizontalHeaderLabels(headings);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  plot_ = new AltitudePlot(split);
  split->addWidget(table_);
  split->addWidget(plot_);
  layout->addWidget(split, 1);
  resize(1000, 640);

  // The line edit is cleared even when the name was blank and ignored.
  connect(add, &QPushButton::clicked, this, [this] {
    AddName(nameEdit_->text().toStdString());
    nameEdit_->clear();
  });
  connect(nameEdit_, &QLineEdit::returnPressed, add, &QPushButton::click);
  // Erased from the highest index down, so each erase leaves the indices still to go unshifted.
  connect(remove, &QPushButton::clicked, this, [this] {
    std::vector<int> picked = SelectedIndexes();
    std::sort(picked.rbegin(), picked.rend());
    for (int i : picked) lines_.erase(lines_.begin() + i);
    Replan();
  });
  connect(up, &QPushButton::clicked, this, [this] {
    const auto picked = SelectedIndexes();
    // Up and Down act only when exactly one row is selected.
    if (picked.size() == 1) MoveRow(picked[0], -1);
  });
  connect(down, &QPushButton::clicked, this, [this] {
    const auto picked = SelectedIndexes();
    if (picked.size() == 1) MoveRow(picked[0], +1);
  });
  connect(tonight, &QPushButton::clicked, this, [this] { FillTonight(); });
  connect(open, &QPushButton::clicked, this, [this] {
    // An empty path, from no chooser or a cancelled one, does nothing.
    const std::string path = host_.chooseFile ? host_.chooseFile(false) : std::string();
    std::string error;
    if (!path.empty() && !OpenList(path, error)) QMessageBox::warning(this, windowTitle(), FromUtf8(error));
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const std::string path = host_.chooseFile ? host_.chooseFile(true) : std::string();
    std::string error;
    if (!path.empty() && !SaveList(path, error)) QMessageBox::warning(this, windowTitle(), FromUtf8(error));
  });
  connect(print, &QPushButton::clicked, this, [this] { PrintBooklet(); });
  // Changing the minimum altitude replans every row, since observability depends on it.
  connect(minAlt_, &QDoubleSpinBox::valueChanged, this, [this] { Replan(); });
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdatePlot(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // The list index from the first cell survives sorting, unlike the table row.
    if (QTableWidgetItem* item = table_->item(row, 0)) CentreOn(item->data(kListIndexRole).toInt());
  });
  // The first plan is made in the constructor, so host_ must already answer sky, localNow and
  // names.
  Replan();
}

// Falls back to 30 degrees while minAlt_ is still null.
double ObservingListWindow::MinAltitude() const { return minAlt_ ? minAlt_->value() : 30.0; }

void ObservingListWindow::AddName(const std::string& text) {
  std::string name = text;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  ListLine line;
  line.text = name;
  lines_.push_back(line);
  Replan();
  SelectListIndex(static_cast<int>(lines_.size()) - 1);
}

void ObservingListWindow::AddLine(const ListLine& line) {
  // A line with empty text is dropped; otherwise its note and any place come along.
  if (line.text.empty()) return;
  lines_.push_back(line);
  Replan();
  SelectListIndex(static_cast<int>(lines_.size()) - 1);
}

void ObservingListWindow::RemoveRow(int i) {
  if (i < 0 || i >= static_cast<int>(lines_.size())) return;
  lines_.erase(lines_.begin() + i);
  Replan();
}

void ObservingListWindow::MoveRow(int i, int delta) {
  const int j = i + delta;
  // Both ends must be inside lines_, so moving the first row up or the last row down does nothing.
  if (i < 0 || j < 0 || i >= static_cast<int>(lines_.size()) || j >= static_cast<int>(lines_.size())) return;
  std::swap(lines_[static_cast<std::size_t>(i)], lines_[static_cast<std::size_t>(j)]);
  // Reordering shows the list in its own order again.
  table_->sortItems(-1);
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  Replan();
  SelectListIndex(j);
}

bool ObservingListWindow::OpenList(const std::string& path, std::string& error) {
  std::vector<ListLine> lines;
  if (!LoadObservingList(path, lines, error)) return false;
  lines_ = std::move(lines);
  // Only the file name is kept; it titles the printed booklet.
  listName_ = std::filesystem::path(path).filename().string();
  Replan();
  return true;
}

bool ObservingListWindow::SaveList(const std::string& path, std::string& error) {
  // On failure listName_ keeps its old value.
  if (!SaveObservingList(path, lines_, error)) return false;
  listName_ = std::filesystem::path(path).filename().string();
  return true;
}

bool ObservingListWindow::PrintBooklet() {
  // Without a booklet provider from the host, printing does nothing.
  if (!host_.booklet) return false;
  BookletSource source = host_.booklet();
  source.lines = lines_;
  source.listName = listName_;
  source.minAltitudeDeg = MinAltitude();
  return RunPrintObservingList(this, source, host_.chooseBooklet);
}

void ObservingListWindow::FillTonight() {
  // Replan first, so sky_, night_ and nowJd_ are current. The list is then replaced wholesale by
  // the tonight rows, and comments are lost.
  Replan();
  TonightOptions options;
  options.minAltitudeDeg = MinAltitude();
  // A fixed magnitude limit of 9 here, rather than the default of 10 in TonightOptions.
  options.magnitudeLimit = 9.0;
  const NameSources names = host_.names();
  lines_ = RowsAsList(WhatsUpTonight(names, sky_, night_, options, nowJd_));
  Replan();
}

void ObservingListWindow::Replan() {
  sky_ = host_.sky();
  const DateTime local = host_.localNow();
  const Observer& o = sky_.observer;
  // Local clock to UT by adding the west offset. Example: 22:00 local with an offset of 4/24 day
  // gives 02:00 UT the next day.
  nowJd_ = DateTimeToJulianDay(local) + ClockWestDays(o);
  DateTime date = local;
  // Before noon the night is the one that began the previous evening, so 03:00 on the 5th plans
  // the night of the 4th.
  if (local.hour < 12) date = JulianDayToDateTime(DateTimeToJulianDay(local) - 1.0);
  night_ = PlanNight(sky_, date);
  rows_ = PlanList(host_.names(), sky_, night_, lines_, MinAltitude(), nowJd_);
  nightLabel_->setText(QStringLiteral("Night of %1-%2-%3: sunset %4, dark %5 - %6, sunrise %7; moonrise %8, "
                                      "moonset %9; Moon %10, %11% lit")
                           .arg(date.year, 4, 10, QLatin1Char('0'))
                           .arg(date.month, 2, 10, QLatin1Char('0'))
                           .arg(date.day, 2, 10, QLatin1Char('0'))
                           .arg(Clock(o, night_.sunset), Clock(o, night_.darkStart), Clock(o, night_.darkEnd),
                                Clock(o, night_.sunrise), Clock(o, night_.moonrise), Clock(o, night_.moonset),
                                FromUtf8(MoonPhaseName(night_.moonPhaseAngleDeg)))
                           .arg(std::lround(night_.moonIllumination * 100.0)));
  // Rebuild reads rows_, night_ and sky_, so it must come after all three are set.
  Rebuild();
}

void ObservingListWindow::Rebuild() {
  // Sorting is off while filling so each item stays in the row setItem gives it. Turning it back
  // on re-sorts by the current column.
  table_->setSortingEnabled(false);
  table_->clearContents();
  table_->setRowCount(0);
  const Observer& o = sky_.observer;
  int row = 0;
  // rows_ holds the non-comment lines in order; map each back to lines_.
  std::vector<int> lineOf;
  // lineOf[n] is the lines_ index of the n-th non-comment line, which is the line of rows_[n].
  for (std::size_t k = 0; k < lines_.size(); ++k)
    if (!lines_[k].comment) lineOf.push_back(static_cast<int>(k));
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (const PlanRow& r : rows_) {
    const ObjectPlan& p = r.plan;
    // A sort value is stored only when it is finite, so missing numbers fall to the text
    // comparison in SortItem.
    const auto cell = [&](int column, const QString& text, std::optional<double> sortValue = std::nullopt) {
      auto* item = new SortItem(text);
      if (sortValue && std::isfinite(*sortValue)) item->setData(kSortRole, *sortValue);
      item->setData(kListIndexRole, lineOf[static_cast<std::size_t>(row)]);
      table_->setItem(row, column, item);
    };
    cell(0, FromUtf8(r.line.text));
    cell(13, FromUtf8(r.line.note));
    // Unresolved lines and lines with no computable place show only their name, type text and
    // note.
    if (!r.found) {
      cell(1, QStringLiteral("not found"));
    } else if (!p.computed) {
      cell(1, FromUtf8(r.target.type) + QStringLiteral(" (no place)"));
    } else {
      const auto number = [](double v, int decimals) {
        return std::isfinite(v) ? QString::number(v, 'f', decimals) : QString();
      };
      cell(1, FromUtf8(r.target.type));
      cell(2, number(p.magnitude, 1), p.magnitude);
      // Circumpolar objects show "up" and objects that never rise show "down". The sort value
      // stays the rise time, if any.
      cell(3, p.alwaysUp ? QStringLiteral("up") : p.neverUp ? QStringLiteral("down") : Clock(o, p.rise), p.rise);
      cell(4, Clock(o, p.transit), p.transit);
      cell(5, p.alwaysUp ? QStringLiteral("up") : p.neverUp ? QStringLiteral("down") : Clock(o, p.set), p.set);
      // Best altitude appears only when the plan has a best moment.
      cell(6, p.bestJd ? number(p.bestAltitudeDeg, 0) + QStringLiteral("°") : QString(),
           p.bestJd ? std::optional<double>(p.bestAltitudeDeg) : std::nullopt);
      cell(7, Clock(o, p.bestJd), p.bestJd);
      cell(8, number(p.altitudeNowDeg, 0) + QStringLiteral("°"), p.altitudeNowDeg);
      cell(9, number(p.azimuthNowDeg, 0) + QStringLiteral("°"), p.azimuthNowDeg);
      cell(10, number(p.moonSeparationDeg, 0) + QStringLiteral("°"), p.moonSeparationDeg);
      cell(11, number(p.moonIllumination * 100.0, 0) + QStringLiteral("%"), p.moonIllumination);
      // Sorts observable rows after the others in ascending order.
      cell(12, p.observable ? QStringLiteral("yes") : QStringLiteral("no"), p.observable ? 1.0 : 0.0);
    }
    ++row;
  }
  table_->setSortingEnabled(true);
  table_->resizeColumnsToContents();
  UpdatePlot();
}

std::vector<int> ObservingListWindow::SelectedIndexes() const {
  std::vector<int> out;
  // Returns lines_ indices, not table rows, so callers are not affected by the sort order.
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    if (QTableWidgetItem* item = table_->item(index.row(), 0)) out.push_back(item->data(kListIndexRole).toInt());
  return out;
}

void ObservingListWindow::SelectListIndex(int listIndex) {
  // Searches by list index because sorting may have moved the row anywhere.
  for (int row = 0; row < table_->rowCount(); ++row)
    if (QTableWidgetItem* item = table_->item(row, 0); item && item->data(kListIndexRole).toInt() == listIndex) {
      table_->selectRow(row);
      return;
    }
}

void ObservingListWindow::UpdatePlot() {
  std::vector<AltitudePlot::Curve> curves;
  // Curves span the night plan's window, which can be wider than the part the plot shows.
  const double from = night_.startJd, to = night_.endJd;
  for (int index : SelectedIndexes()) {
    // rows_ follows the non-comment lines; find the row of this line.
    int k = -1;
    // Counts non-comment lines up to and including index. Example: lines [comment, A, comment, B]
    // with index 3 give k = 1, the row of B.
    for (int i = 0; i <= index && i < static_cast<int>(lines_.size()); ++i)
      if (!lines_[static_cast<std::size_t>(i)].comment) ++k;
    if (k < 0 || k >= static_cast<int>(rows_.size())) continue;
    const PlanRow& r = rows_[static_cast<std::size_t>(k)];
    if (!r.found || !r.plan.computed) continue;
    // Lines that name nothing or have no place get no curve.
    curves.push_back({FromUtf8(r.line.text), NightAltitudes(sky_, r.target, from, to, 10.0)});
  }
  SkyTarget moon;
  moon.kind = TargetKind::kMoon;
  // The Moon's curve is always drawn, whatever is selected.
  plot_->Set(night_, sky_.observer, std::move(curves), NightAltitudes(sky_, moon, from, to, 10.0));
}

void ObservingListWindow::CentreOn(int listIndex) {
  int k = -1;
  for (int i = 0; i <= listIndex && i < static_cast<int>(lines_.size()); ++i)
    if (!lines_[static_cast<std::size_t>(i)].comment) ++k;
  if (k < 0 || k >= static_cast<int>(rows_.size()) || !host_.centre) return;
  const PlanRow& r = rows_[static_cast<std::size_t>(k)];
  if (!r.found || !r.plan.computed) return;
  // Fixed targets already hold J2000.0 and go straight to the chart.
  if (r.target.kind == TargetKind::kFixed) {
    host_.centre(r.target.raHours, r.target.decDeg);
    return;
  }
  // A body's place of date back to J2000.0, the chart's frame.
  double ra = r.plan.raHours, dec = r.plan.decDeg;
  // The epoch of the place is the best moment, or local midnight when there is none.
  const double when = r.plan.bestJd.value_or(night_.midnightJd);
  Precess(ra, dec, 2000.0 + (when - kJulianDayJ2000) / 365.25, 2000.0);
  host_.centre(ra, dec);
}

ObservingListWindow* ShowObservingList(QWidget* owner, const std::function<ObservingListHost()>& host) {
  // Direct children only. The first call creates the window with a fresh host; later calls reuse
  // it and its host, and ignore the new host.
  ObservingListWindow* w = owner->findChild<ObservingListWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (w == nullptr) w = new ObservingListWindow(host(), owner);
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

bool PrintObservingList(QWidget* owner, const std::function<ObservingListHost()>& host) {
  ObservingListWindow* w = ShowObservingList(owner, host);
  bool any = false;
  // Only non-comment lines count as a list.
  for (const ListLine& line : w->Lines()) any = any || !line.comment;
  if (!any) {
    // No list in the window: the list to print is opened first.
    const ObservingListHost h = host();
    const std::string path = h.chooseFile ? h.chooseFile(false) : std::string();
    if (path.empty()) return false;
    std::string error;
    if (!w->OpenList(path, error)) {
      QMessageBox::warning(w, w->windowTitle(), FromUtf8(error));
      return false;
    }
  }
  // Prints the window's list, whether it was already there or just opened.
  return w->PrintBooklet();
}

void AddObservingListCommands(QWidget* owner, QMenu* menu, std::function<ObservingListHost()> host) {
  if (menu == nullptr) return;
  menu->addSeparator();
  QAction* list = menu->addAction(QStringLiteral("Observing List..."));
  list->setObjectName(QStringLiteral("observingList"));
  list->setData(cmd::kObservingList);
  list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  // Replans on every show, so times and altitudes follow the current clock.
  QObject::connect(list, &QAction::triggered, owner, [owner, host] { ShowObservingList(owner, host)->Replan(); });
  QAction* tonight = menu->addAction(QStringLiteral("What's Up Tonight..."));
  tonight->setObjectName(QStringLiteral("whatsUpTonight"));
  tonight->setData(cmd::kWhatsUpTonight);
  // Replaces the window's list with tonight's objects, even if the window already held a list.
  QObject::connect(tonight, &QAction::triggered, owner, [owner, host] { ShowObservingList(owner, host)->FillTonight(); });
  QAction* print = menu->addAction(QStringLiteral("Print Observing List..."));
  print->setObjectName(QStringLiteral("printObservingList"));
  print->setData(cmd::kPrintObservingList);
  QObject::connect(print, &QAction::triggered, owner, [owner, host] { PrintObservingList(owner, host); });
}

}  // namespace cv
