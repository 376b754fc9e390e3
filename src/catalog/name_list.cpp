/*
 * Reads and writes the common-name list. ParseNameList turns text into CommonName entries line by
 * line and drops each malformed line rather than failing. FormatNameList writes entries back in
 * the same tab-separated form after a '#' header. LoadNameList reads at most kFileLimit bytes of
 * the file and hands them to the parser.
 */
#include "catalog/name_list.h"

#include <fstream>
#include <iterator>

namespace cv {
namespace {

// Seven digits give at most 9,999,999, so the uint32 accumulation cannot overflow before this
// bound is checked.
constexpr std::uint32_t kRecordLimit = 1000000;
// 4 MiB; bytes beyond this are ignored.
constexpr std::size_t kFileLimit = 4u << 20;

// Only plain decimal digits: no sign or spaces, "0012" gives 12, "12a" fails; `record` is left
// unchanged on failure.
bool ParseRecord(std::string_view s, std::uint32_t& record) {
  if (s.empty() || s.size() > 7) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (v >= kRecordLimit) return false;
  record = v;
  return true;
}

// Cuts a UTF-8 text to at most `room` bytes without splitting a character.
std::string CutUtf8(std::string_view s, std::size_t room) {
  if (s.size() <= room) return std::string(s);
  // Here s[room] exists; stepping back over continuation bytes (10xxxxxx) puts n on the first byte
  // of a character, so that character is dropped whole: a 2-byte character at bytes 59 and 60 with
  // room 60 leaves 59 bytes.
  std::size_t n = room;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return std::string(s.substr(0, n));
}

}  // namespace

std::vector<CommonName> ParseNameList(std::string_view text) {
  std::vector<CommonName> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A last line without a newline sets end to the size, so start moves past it and the loop
    // ends.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Needs a letter, a tab, a record digit, a second tab and a name character; blank lines and
    // '#' comments fail here or at the letter check.
    if (line.size() < 5 || line[1] != '\t') continue;
    CommonName n;
    if (line[0] == 'S')
      n.catalogue = CommonName::Catalogue::kBrightStar;
    else if (line[0] == 'D')
      n.catalogue = CommonName::Catalogue::kDeepSky;
    else
      continue;
    // A tab right after the first one leaves an empty record text, which ParseRecord rejects.
    const std::size_t tab = line.find('\t', 2);
    if (tab == std::string_view::npos || !ParseRecord(line.substr(2, tab - 2), n.record)) continue;
    // Further tabs stay in the name.
    std::string_view name = line.substr(tab + 1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) continue;
    // Trimming comes first, so leading spaces never use up room.
    n.name = CutUtf8(name, kCommonNameRoom);
    names.push_back(std::move(n));
  }
  return names;
}

std::string FormatNameList(const std::vector<CommonName>& names, std::string_view header) {
  std::string out = "# " + std::string(header) + "\n";
  for (const CommonName& n : names) {
    // Any catalogue other than kBrightStar is written as 'D'.
    out += n.catalogue == CommonName::Catalogue::kBrightStar ? 'S' : 'D';
    out += '\t' + std::to_string(n.record) + '\t' + n.name + '\n';
  }
  return out;
}

bool LoadNameList(const std::string& dir, std::vector<CommonName>& names) {
  // Cleared first so every false return leaves the list empty.
  names.clear();
  std::ifstream in(dir + "/" + kNameListFile, std::ios::binary);
  if (!in) return false;
  std::string text;
  text.resize(kFileLimit + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short read sets only eof and fail, so only a real stream error fails here; gcount then gives
  // the bytes actually read.
  if (in.bad()) return false;
  text.resize(static_cast<std::size_t>(in.gcount()));
  // The cut can fall mid-line; that last partial line is parsed as it stands.
  if (text.size() > kFileLimit) text.resize(kFileLimit);
  names = ParseNameList(text);
  return true;
}

}  // namespace cv
