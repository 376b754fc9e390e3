/*
 * Wraps the centre-on commands in dialogs. CentreListSpec picks the list form for a command id,
 * RunCentreList shows that list and turns the picked name into a target through the choice
 * function of its kind, and RunDatabaseSearch asks for free text, runs DatabaseSearch and reports
 * a miss. Each returns no target on cancel, an empty choice or failure.
 */
#include "objinfo/ui/centre_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "app/ui/list_dialog.h"
#include "platform/title_width.h"
#include "text/latin1.h"

namespace cv {

// Any other id gives nothing, and RunCentreList relies on that to stop before showing a dialog.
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
  // Only the Messier command gets here, since every id other than the two above was rejected when
  // no form was built.
  return MessierChoice(labels, *choice);
}

std::optional<SearchTarget> RunDatabaseSearch(const SearchCatalogues& catalogues, QWidget* parent) {
  QInputDialog input(parent);
  input.setObjectName("DATABASESEARCH");
  input.setWindowTitle(QString::fromStdString(std::string(kSearchDialogCaption)));
  KeepCaptionReadable(input);
  input.setLabelText(QString::fromStdString(std::string(kSearchPrompt)));
  input.setTextValue("");
  input.setInputMode(QInputDialog::TextInput);
  if (input.exec() != QDialog::Accepted) return std::nullopt;
  // The text is cut to kSearchInputRoom Qt characters before it is converted to Latin-1 for the
  // search.
  const std::string text = Utf8ToLatin1(input.textValue().left(static_cast<int>(kSearchInputRoom)).toStdString());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SearchResult r = DatabaseSearch(text, catalogues);
  QApplication::restoreOverrideCursor();
  if (!r.found) {
    QMessageBox::information(parent, QString::fromStdString(std::string(kSearchCaption)),
                             QString::fromStdString(std::string(kSearchFailedText)));
    return std::nullopt;
  }
  return r.target;
}

}  // namespace cv
