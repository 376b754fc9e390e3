#include "objinfo/ui/centre_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "app/ui/list_dialog.h"
#include "objinfo/ui/search_window.h"
#include "platform/title_width.h"
#include "text/latin1.h"

namespace cv {

std::optional<ListDialogSpec> CentreListSpec(int c, std::span<const LabelRecord> labels) {
  switch (c) {
    case cmd::kCentreOnConstellation:
      return ListDialogSpec{"CENTERONCONSTELLATION", "Center on Constellation", ConstellationItems(labels), "", true};
    case cmd::kCentreOnBrightStar:
      return ListDialogSpec{"CENTERONBRIGHTSTAR", "Center on Bright Star", BrightStarItems(labels), "", true};
    case cmd::kCentreOnMessier:
      return ListDialogSpec{"CENTERONMESSIEROBJECT", "Center on Messier Object", MessierItems(labels), "", true};
    default: return std::nullopt;
  }
}

std::optional<SearchTarget> RunCentreList(int c, std::span<const LabelRecord> labels, QWidget* parent) {
  const std::optional<ListDialogSpec> form = CentreListSpec(c, labels);
  if (!form) return std::nullopt;
  const std::optional<std::string> choice = RunListSelectDialog(*form, parent);
  if (!choice || choice->empty()) return std::nullopt;
  if (c == cmd::kCentreOnConstellation) return ConstellationChoice(labels, *choice);
  if (c == cmd::kCentreOnBrightStar) return BrightStarChoice(labels, *choice);
  return MessierChoice(labels, *choice);
}

std::optional<SearchResult> RunDatabaseSearch(const SearchCatalogues& catalogues, QWidget* parent) {
  SearchWindow window(catalogues, parent);
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.Result();
}

}  // namespace cv
