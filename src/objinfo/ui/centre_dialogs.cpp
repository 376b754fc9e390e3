#include "objinfo/ui/centre_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "text/latin1.h"

namespace cv {

ListSelectDialog::ListSelectDialog(const QString& resource, const QString& caption,
                                   const std::vector<std::string>& items, bool sorted, const std::string& initial,
                                   QWidget* parent)
    : QDialog(parent) {
  setObjectName(resource);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("3");
  for (const std::string& item : items) list_->addItem(QString::fromStdString(Latin1ToUtf8(item)));
  if (sorted) list_->sortItems();
  list_->setCurrentRow(-1);
  if (!initial.empty()) {
    const auto found = list_->findItems(QString::fromStdString(Latin1ToUtf8(initial)), Qt::MatchExactly);
    if (!found.isEmpty()) list_->setCurrentItem(found.front());
  }
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { accept(); });
}

std::string ListSelectDialog::Selected() const {
  const QListWidgetItem* item = list_->currentItem();
  if (item == nullptr || !item->isSelected()) return "";
  return Utf8ToLatin1(item->text().toStdString());
}

ListSelectDialog* MakeCentreListDialog(int c, std::span<const LabelRecord> labels, QWidget* parent) {
  switch (c) {
    case CentreCommand::kConstellation:
      return new ListSelectDialog("CENTERONCONSTELLATION", "Center on Constellation", ConstellationItems(labels),
                                  true, "", parent);
    case CentreCommand::kBrightStar:
      return new ListSelectDialog("CENTERONBRIGHTSTAR", "Center on Bright Star", BrightStarItems(labels), true, "",
                                  parent);
    case CentreCommand::kMessier:
      return new ListSelectDialog("CENTERONMESSIEROBJECT", "Center on Messier Object", MessierItems(labels), true,
                                  "", parent);
    default: return nullptr;
  }
}

std::optional<SearchTarget> RunCentreList(int c, std::span<const LabelRecord> labels, QWidget* parent) {
  ListSelectDialog* d = MakeCentreListDialog(c, labels, parent);
  if (d == nullptr) return std::nullopt;
  const bool ok = d->exec() == QDialog::Accepted;
  const std::string choice = d->Selected();
  delete d;
  if (!ok || choice.empty()) return std::nullopt;
  if (c == CentreCommand::kConstellation) return ConstellationChoice(labels, choice);
  if (c == CentreCommand::kBrightStar) return BrightStarChoice(labels, choice);
  return MessierChoice(labels, choice);
}

std::optional<SearchTarget> RunDatabaseSearch(const SearchCatalogues& catalogues, QWidget* parent) {
  QInputDialog input(parent);
  input.setObjectName("DATABASESEARCH");
  input.setWindowTitle(QString::fromStdString(std::string(kSearchDialogCaption)));
  input.setLabelText(QString::fromStdString(std::string(kSearchPrompt)));
  input.setTextValue("");
  input.setInputMode(QInputDialog::TextInput);
  if (input.exec() != QDialog::Accepted) return std::nullopt;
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
