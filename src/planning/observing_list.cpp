/*
 * Reads and writes observing lists as plain text. Each line holds a name, optionally followed by a
 * tab and a note, and lines starting with '#' are comments. ParseObservingList turns text into
 * ListLine records that keep their line numbers, and WriteObservingList flattens the records back
 * into text. LoadObservingList and SaveObservingList wrap the two with a bounded read and an
 * atomic write.
 */
#include "planning/observing_list.h"


#include "common/atomic_file.h"
#include "common/bounded_read.h"

namespace cv {
namespace {

// Newline is not counted as blank; parsing has already split lines on it.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Tabs, newlines and carriage returns become spaces, so a field can neither split a line nor start
// a note.
std::string Flat(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return std::string(Trim(out));
}

}  // namespace

std::vector<ListLine> ParseObservingList(std::string_view text) {
  std::vector<ListLine> out;
  // Counts every physical line, blank and skipped ones included, so numbers match the file. A
  // final '\n' adds no empty line.
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // A NUL ends the line, and anything past kListLineRoom is dropped.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    if (line.size() > kListLineRoom) line = line.substr(0, kListLineRoom);
    if (Trim(line).empty()) continue;
    if (Trim(line).front() == '#') {
      out.push_back({std::string(Trim(line)), "", number, true});
      continue;
    }
    std::string_view name = line, note;
    // Only the first tab splits; any later tabs stay in the note.
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
      name = line.substr(0, tab);
      note = line.substr(tab + 1);
    }
    name = Trim(name);
    if (name.empty()) continue;  // a line holding only a note
    out.push_back({std::string(name), std::string(Trim(note)), number, false});
  }
  return out;
}

std::string WriteObservingList(const std::vector<ListLine>& lines) {
  std::string out;
  for (const ListLine& l : lines) {
    const std::string text = Flat(l.text), note = Flat(l.note);
    if (text.empty()) continue;
    if (l.comment) {
      // Comment text gains a leading "# " when it lacks '#', so it reads back as a comment.
      out += (text.front() == '#' ? text : "# " + text) + "\n";
      continue;
    }
    out += text;
    if (!note.empty()) out += "\t" + note;
    out += "\n";
  }
  return out;
}

bool LoadObservingList(const std::string& path, std::vector<ListLine>& lines, std::string& error) {
  // A FIFO or device is refused, an endless file stops at the limit.
  constexpr std::size_t kMaxListBytes = 16u << 20;
  std::string text, why;
  if (ReadFileBounded(path, {kMaxListBytes, OverLimit::kRefuse, kDefaultReadTimeLimit}, text, &why) !=
      ReadFileResult::kOk) {
    // Falls back to a fixed message when the read gives no reason.
    error = path + ": " + (why.empty() ? std::string("cannot be read") : why);
    return false;
  }
  lines = ParseObservingList(text);
  return true;
}

bool SaveObservingList(const std::string& path, const std::vector<ListLine>& lines, std::string& error) {
  std::string why;
  if (!WriteFileAtomically(path, WriteObservingList(lines), &why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace cv
