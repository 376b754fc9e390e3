// The settings commands, undo, and the start-up search for the settings file.
#include "settings/settings_state.h"

#include <cstdint>

#include "settings/settings_file.h"

namespace cv {

// The whole record is copied, so Undo restores every field as it stood before the next command. A
// second SaveUndo before an Undo replaces the first copy, so only one step can be taken back.
void SaveUndo(SettingsState& state, SettingsHost& host) {
  state.undoSettings = state.settings;
  state.undoAvailable = true;
  host.EnableUndo(true);
}

bool Undo(SettingsState& state, SettingsHost& host) {
  if (!state.undoAvailable) return false;
  state.settings = state.undoSettings;
  // Clearing the flag makes a second Undo return false instead of applying the same copy again.
  state.undoAvailable = false;
  host.EnableUndo(false);
  host.SettingsRestored();
  return true;
}

void MarkSettingsChanged(SettingsState& state) { state.settingsChanged = true; }

void SetDefaultSettings(SettingsState& state) { state.settings = DefaultSettings(); }

bool SaveCommand(SettingsState& state, SettingsHost& host) {
  // The settings are written before the look. If the settings write fails, the look is never
  // attempted; either failure keeps settingsChanged as it was.
  if (!SaveSettings(state.settingsPath, state.settings) || !SaveChartLook(state.settingsPath, state.look, nullptr)) {
    host.ShowError(kSettingsSaveFailedText);
    return false;
  }
  state.settingsChanged = false;
  return true;
}

bool SaveAsCommand(SettingsState& state, std::string_view chosen, const std::filesystem::path& currentDir,
                   SettingsHost& host) {
  // Dialog names may be relative: "my.cfg" with currentDir /home/u becomes /home/u/my.cfg.
  const std::string path = ExpandSettingsPath(chosen, currentDir);
  if (!SaveSettings(path, state.settings) || !SaveChartLook(path, state.look, nullptr)) {
    host.ShowError(kSettingsSaveFailedText);
    return false;
  }
  state.settingsChanged = false;
  // settingsPath changes only after both writes succeed, so after a failed Save As, Save still
  // writes to the old file.
  state.settingsPath = path;
  return true;
}

bool OpenCommand(SettingsState& state, std::string_view chosen, const std::filesystem::path& currentDir,
                 SettingsHost& host) {
  const std::string path = ExpandSettingsPath(chosen, currentDir);
  if (!LoadSettings(path, state.settings)) {
    host.ShowError(kSettingsNotLoadedText);
    return false;
  }
  // The path is switched only after the settings load succeeds, and the look is then read from
  // that new path.
  state.settingsPath = path;
  state.look = LoadChartLook(path);
  return true;
}

bool RevertCommand(SettingsState& state, SettingsHost& host) {
  // Reloads from the same path; settingsPath itself is not touched.
  if (!LoadSettings(state.settingsPath, state.settings)) {
    host.ShowError(kSettingsNotLoadedText);
    return false;
  }
  state.look = LoadChartLook(state.settingsPath);
  return true;
}

void ResetSettingsFlags(SettingsState& state, SettingsHost& host) {
  state.settingsChanged = false;
  state.undoAvailable = false;
  host.EnableUndo(false);
}

bool FindSettingsFile(SettingsState& state, const std::filesystem::path& currentDir,
                      std::span<const std::string> argv, SettingsHost& host) {
  // argv[0] is the program, so two entries mean one argument was given; entries after argv[1] are
  // ignored.
  const bool haveArgument = argv.size() >= 2;
  state.settingsPath = ExpandSettingsPath(haveArgument ? std::string_view(argv[1]) : "CVA.CFG", currentDir);
  // Cleared here, so when the defaults' save fails below, the flag still stays false.
  state.settingsChanged = false;
  // The look is read before the settings and whether or not they load.
  state.look = LoadChartLook(state.settingsPath);
  // A loaded file ends start-up here, keeping the manualTime it holds.
  if (LoadSettings(state.settingsPath, state.settings)) return true;
  if (haveArgument) {
    host.ShowFatalError(kSettingsFatalText);
    return false;
  }
  // Reached only without an argument, when the default file did not load: defaults are installed
  // and written under that same path.
  SetDefaultSettings(state);
  // A first start shows the sky of now; a settings file keeps its own choice.
  state.settings.manualTime = 0;
  SaveCommand(state, host);  // shows its own message on failure; start-up goes on
  return true;
}

// An absolute name keeps its directory and is only normalised. "../x.cfg" with currentDir /a/b
// gives /a/b/../x.cfg, which normalises to /a/x.cfg.
std::string ExpandSettingsPath(std::string_view name, const std::filesystem::path& currentDir) {
  std::filesystem::path p{std::string(name)};
  if (p.is_relative()) p = currentDir / p;
  return p.lexically_normal().string();
}

namespace {

// Fixed code-point ranges, so the result never depends on the locale; anything outside them comes
// back unchanged.
char32_t LowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  // 0xC0..0xDE are Latin-1 capitals except 0xD7: 0xC9 becomes 0xE9.
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1 capitals, not the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {                   // Latin Extended-A: capital/small pairs
    if (c == 0x130) return U'i';                    // capital I with dot
    if (c == 0x178) return 0xFF;                    // capital Y with diaeresis
    // Capitals sit on even code points up to 0x137 and in 0x14A..0x177, and on odd ones in
    // 0x139..0x148 and 0x179..0x17E. So 0x100 becomes 0x101 and 0x139 becomes 0x13A, while small
    // letters and 0x138 fall through unchanged.
    const bool evenCapitals = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenCapitals && c % 2 == 0) return c + 1;
    if (oddCapitals && c % 2 == 1) return c + 1;
    return c;
  }
  // 0x391 becomes 0x3B1; 0x3A2 is skipped.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  // 0x400 becomes 0x450, and 0x410 on the next line becomes 0x430.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                 // Cyrillic with marks
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                 // Cyrillic basic
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  // One to four bytes by size: 0xE9 becomes 0xC3 0xA9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at s[i]; returns its length, or 0 if
// the bytes there are not one.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected instead of being read past the end.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms (C0 80 for 0), values above 0x10FFFF and surrogate halves are rejected, so the
  // caller copies their bytes one at a time.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string LowerCaseText(std::string_view utf8) {
  std::string out;
  // Every mapping keeps or shrinks the encoded length (0x130, two bytes, becomes one-byte 'i'), so
  // this reserve is never exceeded.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t len = DecodeUtf8(utf8, i, c);
    // The raw byte is kept and decoding restarts at the next byte, so one bad byte never swallows
    // a valid sequence after it.
    if (len == 0) {  // not UTF-8: keep the byte
      out += utf8[i++];
      continue;
    }
    AppendUtf8(out, LowerCodePoint(c));
    i += len;
  }
  return out;
}

// Only the caption is lower-cased; settingsPath keeps the real name used to open the file.
std::string SettingsPathForCaption(const SettingsState& state) { return LowerCaseText(state.settingsPath); }

}  // namespace cv
