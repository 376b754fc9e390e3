#include "objinfo/ui/search_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/title_width.h"

namespace cv {
namespace {

constexpr std::size_t kShownSuggestions = 20;

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Up and Down in the line move through the suggestions.
class SuggestionKeys final : public QObject {
 public:
  SuggestionKeys(QListWidget* list, QObject* parent) : QObject(parent), list_(list) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key != Qt::Key_Down && key != Qt::Key_Up) || list_->count() == 0) return QObject::eventFilter(watched, event);
    const int row = list_->currentRow();
    const int next = key == Qt::Key_Down ? std::min(row + 1, list_->count() - 1) : std::max(row - 1, -1);
    list_->setCurrentRow(next);
    if (next < 0) list_->clearSelection();
    return true;
  }

 private:
  QListWidget* list_;
};

}  // namespace

SearchResult ResultOfSuggestion(const Suggestion& s) {
  SearchResult r;
  r.found = true;
  r.step = SearchStep::kName;
  r.index = s.object.number;
  r.target = SearchTarget{s.object.ra, s.object.dec, true};
  r.object = s.object;
  return r;
}

SearchWindow::SearchWindow(const SearchCatalogues& catalogues, QWidget* parent)
    : QDialog(parent), catalogues_(catalogues) {
  setObjectName("DATABASESEARCH");
  setWindowTitle(FromUtf8(std::string(kSearchDialogCaption)));
  KeepCaptionReadable(*this);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(FromUtf8(std::string(kSearchPrompt)), this);
  layout->addWidget(prompt);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("text");
  edit_->setMaxLength(static_cast<int>(kSearchInputRoom));
  edit_->setPlaceholderText(tr("a name or number: Orion Nebula, M 31, alpha Lyr, Jupiter, HD 34029"));
  prompt->setBuddy(edit_);
  layout->addWidget(edit_);
  list_ = new QListWidget(this);
  list_->setObjectName("suggestions");
  list_->setMinimumHeight(8 * fontMetrics().height());
  list_->setMinimumWidth(36 * fontMetrics().averageCharWidth());
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &SearchWindow::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SearchWindow::reject);
  connect(edit_, &QLineEdit::textChanged, this, &SearchWindow::Refill);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  edit_->installEventFilter(new SuggestionKeys(list_, this));
  edit_->setFocus();
}

QStringList SearchWindow::SuggestionTexts() const {
  QStringList texts;
  for (int i = 0; i < list_->count(); ++i) texts << list_->item(i)->text();
  return texts;
}

void SearchWindow::Refill(const QString& text) {
  list_->clear();
  shown_.clear();
  if (catalogues_.index == nullptr) return;
  const QByteArray utf8 = text.toUtf8();
  shown_ = catalogues_.index->Suggest(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                                      kShownSuggestions);
  for (const Suggestion& s : shown_) {
    const std::string line = s.object.detail.empty() ? s.object.name : s.object.name + "  \u2014  " + s.object.detail;
    list_->addItem(FromUtf8(line));
  }
}

void SearchWindow::accept() {
  const int row = list_->currentRow();
  if (row >= 0 && row < static_cast<int>(shown_.size()) && list_->currentItem()->isSelected()) {
    result_ = ResultOfSuggestion(shown_[static_cast<std::size_t>(row)]);
    QDialog::accept();
    return;
  }
  const QByteArray utf8 = edit_->text().toUtf8();
  if (edit_->text().trimmed().isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SearchResult r = FindObject(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), catalogues_);
  QApplication::restoreOverrideCursor();
  if (!r.found) {
    // The window stays open so the text can be corrected.
    QMessageBox::information(this, FromUtf8(std::string(kSearchCaption)), FromUtf8(std::string(kSearchFailedText)));
    edit_->selectAll();
    edit_->setFocus();
    return;
  }
  result_ = r;
  QDialog::accept();
}

}  // namespace cv
