// The Search window of "Center on Database Search...": a line to type into,
// the suggestions of the name index under it, refreshed at every keystroke,
// and OK/Cancel. OK (or Return, or a double click on a suggestion) takes the
// chosen suggestion, or, with none chosen, what FindObject finds for the
// text (the database search first, then the best name).
#pragma once

#include <QDialog>
#include <optional>

#include "objinfo/database_search.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace cv {

class SearchWindow final : public QDialog {
  Q_OBJECT
 public:
  // `catalogues.index` gives the suggestions (none without it).
  SearchWindow(const SearchCatalogues& catalogues, QWidget* parent = nullptr);

  // What OK found; empty before, after Cancel or when nothing matched.
  const std::optional<SearchResult>& Result() const { return result_; }

  QLineEdit* Edit() const { return edit_; }
  QListWidget* Suggestions() const { return list_; }
  // The suggestion texts shown now, best first.
  QStringList SuggestionTexts() const;

  void accept() override;

 private:
  void Refill(const QString& text);

  const SearchCatalogues& catalogues_;
  QLineEdit* edit_ = nullptr;
  QListWidget* list_ = nullptr;
  std::vector<Suggestion> shown_;
  std::optional<SearchResult> result_;
};

// The result of a chosen suggestion: the name step with the object.
SearchResult ResultOfSuggestion(const Suggestion& s);

}  // namespace cv
