// Observing-list files: plain text, one object per line as a person types
// it ("M 31", "Orion Nebula", "Jupiter", a comet's name), optionally a tab
// and a note. Blank lines are dropped; a line starting with '#' is a
// comment, kept in place and written back, never planned. Any
// bytes are accepted: a line is cut at 255 bytes (a name longer than that
// names nothing), a NUL byte ends the line's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cv {

struct ListLine {
  std::string text;  // the object as typed, without surrounding blanks
  std::string note;  // after the first tab, without surrounding blanks
  int lineNumber = 0;  // 1-based line of the file; 0 for a line made in the program
  bool comment = false;  // the whole line is in `text`, '#' included
  // A place that came with the line (an object added from Identify), J2000.0:
  // planned there when the text names nothing the search finds. Not written
  // to the file.
  bool hasPlace = false;
  double raHours = 0, decDeg = 0;
};

inline constexpr std::size_t kListLineRoom = 255;

std::vector<ListLine> ParseObservingList(std::string_view text);

// The file text: "text<TAB>note" or "text" (a comment as it was), lines
// ending in LF. Tabs and
// line breaks inside a text or note become spaces, so the file reads back
// the same lines.
std::string WriteObservingList(const std::vector<ListLine>& lines);

// The file forms; false with a one-line reason. Saving is atomic: a failed
// save leaves an existing file as it was.
bool LoadObservingList(const std::string& path, std::vector<ListLine>& lines, std::string& error);
bool SaveObservingList(const std::string& path, const std::vector<ListLine>& lines, std::string& error);

}  // namespace cv
