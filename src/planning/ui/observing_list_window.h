// The Observing List window: a list of objects planned for the night at the
// chart's place and date, sortable by any column, with an altitude plot of
// the selected objects (dusk to dawn, twilight shaded, the Moon beside
// them). Objects are added by name (the database search), from "what's up
// tonight", or by opening a list file; the list is saved as a list file. A
// double click centres the chart on the object.
//
// The window is thin: the plan comes from planning/plan_list.h, the curves
// from planning/night_plan.h; the program gives the sources through a host.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "planning/plan_list.h"
#include "planning/ui/booklet_pdf.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace cv {

// What the window asks of the program, each time it plans.
struct ObservingListHost {
  std::function<NameSources()> names;    // catalogues, details, orbit entries
  std::function<PlanningSky()> sky;      // series, options, observer
  std::function<DateTime()> localNow;    // the chart's local date and time
  std::function<void(double raHours, double decDeg)> centre;  // J2000.0
  // File dialogs (tests answer instead); empty text: cancelled.
  std::function<std::string(bool save)> chooseFile;
  // What a booklet is printed from besides the list: data folder, settings,
  // comets and asteroids, paper.
  std::function<BookletSource()> booklet;
  // The booklet's file and orientation (tests answer instead; empty: the
  // dialog).
  std::function<bool(std::string& path, ChartOrientation& orientation)> chooseBooklet;
};

class AltitudePlot;

class ObservingListWindow final : public QWidget {
  Q_OBJECT
 public:
  ObservingListWindow(ObservingListHost host, QWidget* parent = nullptr);

  // The list as it stands, in list order.
  const std::vector<ListLine>& Lines() const { return lines_; }
  const std::vector<PlanRow>& Rows() const { return rows_; }
  const NightPlan& Night() const { return night_; }

  // The actions of the buttons, callable without clicks.
  void AddName(const std::string& text);
  // A line with its place (from Identify).
  void AddLine(const ListLine& line);
  void RemoveRow(int listIndex);
  void MoveRow(int listIndex, int delta);
  bool OpenList(const std::string& path, std::string& error);
  bool SaveList(const std::string& path, std::string& error);
  void FillTonight();
  // File > Print Observing List: the finder-chart booklet of the list, with
  // a progress window and Cancel. True when a booklet was written.
  bool PrintBooklet();
  // Plans again for the host's place and time.
  void Replan();
  // The list indexes of the rows selected in the table.
  std::vector<int> SelectedIndexes() const;
  void SelectListIndex(int listIndex);

 private:
  void Rebuild();
  void UpdatePlot();
  void CentreOn(int listIndex);
  double MinAltitude() const;

  ObservingListHost host_;
  std::vector<ListLine> lines_;
  std::vector<PlanRow> rows_;
  PlanningSky sky_;
  NightPlan night_;
  double nowJd_ = 0;
  std::string listName_;  // the file opened or saved last
  QLineEdit* nameEdit_ = nullptr;
  QDoubleSpinBox* minAlt_ = nullptr;
  QLabel* nightLabel_ = nullptr;
  QTableWidget* table_ = nullptr;
  AltitudePlot* plot_ = nullptr;
};

// Puts "Observing List..." (Ctrl+L) and "What's Up Tonight..." at the end
// of the window's first menu; each opens the one Observing List window of
// `owner` (the second fills it with tonight's objects).
// File > Print Observing List: the booklet of the list in the window (opened
// first when the window has none).
bool PrintObservingList(QWidget* owner, const std::function<ObservingListHost()>& host);

void AddObservingListCommands(QWidget* owner, class QMenu* menu, std::function<ObservingListHost()> host);

// The Observing List window of `owner`, created with `host` when there is
// none yet, shown and raised.
ObservingListWindow* ShowObservingList(QWidget* owner, const std::function<ObservingListHost()>& host);

}  // namespace cv
