// The program's list dialog (RunListSelectDialog): a list of texts with one
// choice, "OK" and "Cancel".
// Controls keep their ids as object names: list box "3", OK "1", Cancel "2";
// the dialog's object name is its resource name. A double click on an item
// acts as OK. The list contents and the result come from list_select.h.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "app/list_select.h"

class QListWidget;

namespace cv {

class ListChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ListChoiceDialog(const ListDialogSpec& form, QWidget* parent = nullptr);
  // After exec() returned Accepted: the selected text ("" with none selected).
  std::string Choice() const;

 private:
  std::vector<std::string> shown_;
  QListWidget* list_ = nullptr;
};

// Shows the dialog modally, centred on the screen; the choice on OK (possibly
// empty), nothing on Cancel.
std::optional<std::string> RunListSelectDialog(const ListDialogSpec& form,
                                               QWidget* parent = nullptr);

}  // namespace cv
