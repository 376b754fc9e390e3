// images/ in the data folder: pictures of deep-sky objects for Identify's
// Image button, named as the button looks them up (M42.png, NGC2244.png,
// IC434.png), taken from the low-resolution deep-sky images that Stellarium's
// data ships (nebulae/default), with a CREDITS.txt naming each picture's
// author as that package's texture list does.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>

#include "builder.h"

namespace cvbuild {
namespace fs = std::filesystem;

namespace {

// "m42.png" -> "M42", "n2244-vasey.png" -> "NGC2244", "ic434.png" -> "IC434";
// empty for other catalogues. `plain` tells whether the name has no suffix.
std::string ObjectNameOf(const std::string& file, bool& plain) {
  static const std::regex pattern("^(m|n|ic)([0-9]+)([-_.][^/]*)?\\.png$");
  std::smatch m;
  if (!std::regex_match(file, m, pattern)) return {};
  plain = !m[3].matched;
  const std::string prefix = m[1] == "m" ? "M" : m[1] == "n" ? "NGC" : "IC";
  std::string digits = m[2];
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return prefix + digits;
}

// The credit line of each image file, from the package's texture list.
std::map<std::string, std::string> ImageCredits(const fs::path& list) {
  std::map<std::string, std::string> credits;
  std::ifstream in(list, std::ios::binary);
  if (!in) return credits;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The list writes some numbers without the zero before the point (-.9794),
  // which JSON does not allow.
  std::string fixed;
  fixed.reserve(text.size() + 256);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A number starts after "[", ",", ":" or white space, and may be signed.
    const auto startsNumber = [&text](std::size_t k) {
      if (k > 0 && text[k - 1] == '-') --k;
      return k > 0 && std::string_view("[,: \t\r\n").find(text[k - 1]) != std::string_view::npos;
    };
    const bool bare = text[i] == '.' && i + 1 < text.size() &&
                      std::isdigit(static_cast<unsigned char>(text[i + 1])) && startsNumber(i);
    if (bare) fixed += '0';
    fixed += text[i];
  }
  text.swap(fixed);
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("subTiles") || !j["subTiles"].is_array()) return credits;
  for (const auto& tile : j["subTiles"]) {
    if (!tile.is_object() || !tile.contains("imageUrl") || !tile["imageUrl"].is_string()) continue;
    std::string line;
    if (tile.contains("imageCredits") && tile["imageCredits"].is_object()) {
      for (const auto& [key, value] : tile["imageCredits"].items()) {
        if (!value.is_string()) continue;
        std::string k = key;
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
        if (k == "short") line = value.get<std::string>() + (line.empty() ? "" : " " + line);
        if (k == "infourl") line += (line.empty() ? "" : " ") + ("(" + value.get<std::string>() + ")");
      }
    }
    credits[tile["imageUrl"].get<std::string>()] = line;
  }
  return credits;
}

}  // namespace

bool BuildObjectImages(const Sources& src, const std::string& outDir, BuildReport& report, std::string& error) {
  const fs::path from = src.Deb("stellarium-data", "usr/share/stellarium/nebulae/default");
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    report.lines.push_back("object images: " + from.string() + " not found, no images built");
    return true;
  }
  // One picture an object: the plain file name first, else the first by name.
  std::map<std::string, std::pair<bool, std::string>> chosen;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    bool plain = false;
    const std::string name = ObjectNameOf(file, plain);
    if (name.empty()) continue;
    auto found = chosen.find(name);
    if (found == chosen.end() || (plain && !found->second.first) ||
        (plain == found->second.first && file < found->second.second))
      chosen[name] = {plain, file};
  }
  if (ec) {
    error = from.string() + ": " + ec.message();
    return false;
  }
  const fs::path to = fs::path(outDir) / "images";
  fs::create_directories(to, ec);
  if (ec) {
    error = "cannot create " + to.string() + ": " + ec.message();
    return false;
  }
  const auto credits = ImageCredits(from / "textures.json");
  std::string text =
      "Pictures of deep-sky objects, from the low-resolution deep-sky images shipped in\n"
      "Stellarium's data package (stellarium-data, nebulae/default). Each picture is used\n"
      "with the credit its authors ask for, as that package's copyright file records:\n\n";
  for (const auto& [name, pick] : chosen) {
    const fs::path target = to / (name + ".png");
    fs::remove(target, ec);
    // A hard link costs no room when the sources and the data share a disk.
    fs::create_hard_link(from / pick.second, target, ec);
    if (ec) fs::copy_file(from / pick.second, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot write " + target.string() + ": " + ec.message();
      return false;
    }
    const auto c = credits.find(pick.second);
    text += name + ".png: " + (c != credits.end() && !c->second.empty() ? c->second : "Stellarium's data") + "\n";
  }
  std::ofstream out(to / "CREDITS.txt", std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    error = "cannot write " + (to / "CREDITS.txt").string();
    return false;
  }
  report.lines.push_back("object images: " + std::to_string(chosen.size()) + " pictures in " + to.string());
  return true;
}

}  // namespace cvbuild
