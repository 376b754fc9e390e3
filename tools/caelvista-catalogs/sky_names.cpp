/*
 * Reads the nebula name list of names.dat into designation and name pairs, and merges star names
 * and deep-sky names into one list of common names. Star names are grouped by record (HR number
 * minus one) and written in ascending record order, each record's names in input order. Deep-sky
 * records follow in record order: first the entry's own common names, then the names.dat names
 * whose designation matches one of its designations. A name is dropped when the same record
 * already has it under the Key form, which ignores case and spaces.
 */
#include "sky_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "sky_common.h"

namespace cvbuild {
namespace {

// Strips spaces and tabs from the front and spaces, tabs and CR from the back, so "  NGC\r" gives
// "NGC"; a leading CR stays.
std::string Trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Upper case without spaces: "NGC 869" and "ngc869" give the same key.
std::string Key(const std::string& s) {
  std::string k;
  for (char c : s)
    if (c != ' ') k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// The number without leading zeros: "0869" -> "869" (text that is not a
// plain number stays).
std::string Unpadded(const std::string& s) {
  std::size_t i = 0;
  while (i + 1 < s.size() && s[i] == '0') ++i;
  return s.substr(i);
}

}  // namespace

bool ReadStellariumDsoNames(const std::string& path, std::vector<DsoName>& names, std::string& error) {
  names.clear();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, error)) return false;
  for (const std::string& line : lines) {
    // The name is searched for from index 20, after the fixed prefix and number columns, so
    // shorter lines cannot hold one.
    if (line.empty() || line[0] == '#' || line.size() < 21) continue;
    const std::size_t open = line.find("_(\"", 20);
    if (open == std::string::npos) continue;
    const std::size_t close = line.find("\")", open + 3);
    if (close == std::string::npos) continue;
    const std::string prefix = Trimmed(line.substr(0, 5));
    // Columns 6-20 hold the number padded with blanks and zeros: "  0869" trims to "0869" and
    // unpads to "869".
    const std::string id = Unpadded(Trimmed(line.substr(5, 15)));
    const std::string name = Trimmed(line.substr(open + 3, close - open - 3));
    if (prefix.empty() || id.empty() || name.empty()) continue;
    // Prefix and number are joined with one space; Key removes it again when matching, so "NGC
    // 869" and "NGC869" designations meet.
    names.push_back({prefix + " " + id, name});
  }
  return true;
}

std::vector<cv::CommonName> CollectCommonNames(const std::vector<HrName>& stars, std::size_t starCount,
                                               const std::vector<DeepSkyEntry>& deepSky,
                                               const std::vector<DsoName>& dsoNames) {
  using cv::CommonName;
  std::vector<CommonName> out;
  std::set<std::pair<std::uint32_t, std::string>> seen;
  std::map<std::uint32_t, std::vector<std::string>> starNames;
  for (const HrName& s : stars) {
    // HR numbers are 1-based and the record is HR minus one, so HR 1 is record 0; HR 0, negative
    // HR, HR above starCount and empty names are skipped.
    if (s.hr < 1 || static_cast<std::size_t>(s.hr) > starCount || s.name.empty()) continue;
    starNames[static_cast<std::uint32_t>(s.hr - 1)].push_back(s.name);
  }
  for (const auto& [record, names] : starNames)
    for (const std::string& n : names)
      if (seen.insert({record, Key(n)}).second)
        out.push_back({CommonName::Catalogue::kBrightStar, record, n});

  // Designation -> first record carrying it.
  std::map<std::string, std::uint32_t> byDesignation;
  for (std::size_t i = 0; i < deepSky.size(); ++i)
    for (const std::string& d : deepSky[i].allDesignations)
      byDesignation.emplace(Key(d), static_cast<std::uint32_t>(i));
  std::map<std::uint32_t, std::vector<std::string>> dsoExtra;
  for (const DsoName& n : dsoNames) {
    const auto it = byDesignation.find(Key(n.designation));
    if (it != byDesignation.end()) dsoExtra[it->second].push_back(n.name);
  }
  // Star and deep-sky records use the same numbering from 0, so without clearing, a deep-sky name
  // equal to a star name of the same record number would be dropped.
  seen.clear();
  for (std::size_t i = 0; i < deepSky.size(); ++i) {
    const auto record = static_cast<std::uint32_t>(i);
    std::vector<std::string> names = deepSky[i].allCommonNames;
    if (const auto it = dsoExtra.find(record); it != dsoExtra.end())
      names.insert(names.end(), it->second.begin(), it->second.end());
    for (const std::string& n : names)
      if (!n.empty() && seen.insert({record, Key(n)}).second)
        out.push_back({CommonName::Catalogue::kDeepSky, record, n});
  }
  return out;
}

}  // namespace cvbuild
