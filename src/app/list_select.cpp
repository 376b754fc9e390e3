/*
 * Computes what the list dialog shows and what OK returns, plus the specs of the program's two
 * lists. ListBoxItems comes first: InitialListRow and ListChoiceOnOk work on its shown vector, so
 * rows count in sorted order when sorting is on.
 */
#include "app/list_select.h"

#include <algorithm>
#include <cctype>

namespace cv {

namespace {

// Compares one char at a time after std::tolower, passing each through unsigned char so negative
// chars are valid input.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::vector<std::string> ListBoxItems(const ListDialogSpec& form) {
  std::vector<std::string> shown = form.items;
  // The stable sort keeps items equal but for case as given: "Paris" stays before "paris".
  if (form.sorted) std::stable_sort(shown.begin(), shown.end(), LessIgnoringCase);
  return shown;
}

int InitialListRow(const std::vector<std::string>& shown, std::string_view initial) {
  // An empty initial selects nothing, even when the list holds an empty item.
  if (initial.empty()) return -1;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] == initial) return static_cast<int>(i);
  return -1;
}

std::string ListChoiceOnOk(const std::vector<std::string>& shown, int selectedRow) {
  // -1, or any row past the end, yields an empty string.
  if (selectedRow < 0 || static_cast<std::size_t>(selectedRow) >= shown.size()) return {};
  return shown[static_cast<std::size_t>(selectedRow)];
}

ListDialogSpec CometAsteroidList(std::vector<std::string> names) {
  return ListDialogSpec{"COMETASTEROID", "Comet/Asteroid", std::move(names), {}, false};
}

ListDialogSpec CityTownList(std::vector<std::string> names, std::string initial) {
  return ListDialogSpec{"BYCITYTOWN", "City/Town", std::move(names), std::move(initial), true};
}

}  // namespace cv
