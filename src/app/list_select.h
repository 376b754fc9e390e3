// The plain side of the list dialog (ListSelectDialog): what it shows and
// what a choice returns, so the dialog itself only shows and reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

// What a list dialog shows.
struct ListDialogSpec {
  std::string resourceName;  // e.g. "BYCITYTOWN", the dialog's object name
  std::string title;         // window title
  std::vector<std::string> items;
  std::string initial;  // the item selected when the dialog opens (exact text), may be empty
  bool sorted = false;  // the list box sorts its items (case-insensitively, as typed otherwise)
};

// Items in the order the list box shows them: as given, or sorted ignoring
// ASCII case (equal texts keep their order).
std::vector<std::string> ListBoxItems(const ListDialogSpec& form);

// Row of the first shown item equal to `initial`, or -1 (nothing selected).
int InitialListRow(const std::vector<std::string>& shown, std::string_view initial);

// The result of OK: the selected item's text, or "" when none is selected.
std::string ListChoiceOnOk(const std::vector<std::string>& shown, int selectedRow);

// Resource names and titles of the program's lists.
ListDialogSpec CometAsteroidList(std::vector<std::string> names);
ListDialogSpec CityTownList(std::vector<std::string> names, std::string initial);

}  // namespace cv
