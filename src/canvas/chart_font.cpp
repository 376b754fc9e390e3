/*
 * Locates the DejaVu Sans face, trying fixed install paths first and otherwise fontconfig loaded
 * at run time with dlopen. It opens the face once with FreeType at 12 pixels and serves one-bit
 * glyph bitmaps, pair kerning and text widths for the program's single-byte encoding. Every public
 * ChartFont accessor calls SetUp first. SetUp does its work only once, so a failure is final, and
 * later calls get the default metrics and null glyphs. Each byte is mapped to Unicode through
 * Latin1CodePoint before the glyph lookup, and glyphs are rendered on first request and cached per
 * byte.
 */
#include "canvas/chart_font.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <cmath>
#include <type_traits>

namespace cv {
namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr int kPixelSize = 12;

// Where Debian and most distributions install the face; looking there first
// spares the export the set-up of the whole font configuration.
constexpr const char* kUsualPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
};

// Only a regular file counts, so a missing path or a directory of that name is skipped.
bool IsFile(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The fontconfig functions the look-up uses. The library is opened only
// when the face is not in its usual place: loading it and its XML parser
// costs every export a millisecond otherwise.
struct Fontconfig {
  decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
  decltype(&FcNameParse) nameParse = nullptr;
  decltype(&FcPatternAddDouble) patternAddDouble = nullptr;
  decltype(&FcConfigSubstitute) configSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
  decltype(&FcFontMatch) fontMatch = nullptr;
  decltype(&FcPatternGetString) patternGetString = nullptr;
  decltype(&FcPatternDestroy) patternDestroy = nullptr;
  decltype(&FcConfigDestroy) configDestroy = nullptr;

  // Each symbol is resolved by name. The && chain stops at the first missing one, and Open then
  // returns false, so the look-up gives up instead of calling a null pointer.
  bool Open() {
    void* lib = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    // The cast target is deduced from the field the lambda receives, so each dlsym result takes
    // that field's exact function-pointer type.
    auto get = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
      return fn != nullptr;
    };
    return get(initLoadConfigAndFonts, "FcInitLoadConfigAndFonts") &&
           get(nameParse, "FcNameParse") && get(patternAddDouble, "FcPatternAddDouble") &&
           get(configSubstitute, "FcConfigSubstitute") &&
           get(defaultSubstitute, "FcDefaultSubstitute") && get(fontMatch, "FcFontMatch") &&
           get(patternGetString, "FcPatternGetString") &&
           get(patternDestroy, "FcPatternDestroy") && get(configDestroy, "FcConfigDestroy");
  }
};

}  // namespace

// Follows the usual fontconfig sequence: parse the family into a pattern, add the pixel size,
// apply the configuration and default substitutions (which FcFontMatch expects to have been
// applied), match, and read the file name. Every object created is destroyed before returning, and
// an empty string means no result at any step.
std::string FindFontWithFontconfig(const char* family, int pixelSize) {
  std::string found;
  Fontconfig fc;
  if (!fc.Open()) return found;
  FcConfig* config = fc.initLoadConfigAndFonts();
  if (config == nullptr) return found;
  FcPattern* pattern = fc.nameParse(reinterpret_cast<const FcChar8*>(family));
  if (pattern != nullptr) {
    fc.patternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    fc.configSubstitute(config, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(config, pattern, &result);
    if (match != nullptr) {
      FcChar8* file = nullptr;
      // The file string belongs to the match pattern, so it is copied into found before that
      // pattern is destroyed.
      if (fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        found = reinterpret_cast<const char*>(file);
      fc.patternDestroy(match);
    }
    fc.patternDestroy(pattern);
  }
  fc.configDestroy(config);
  return found;
}

namespace {

// Code page 1252 bytes 0x80-0x9F; the five unassigned ones stay C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Bytes 0x80 to 0x9F go through the table; every other byte is its own code point. For example,
// byte 0x41 gives 0x41 and byte 0xB0 gives 0xB0.
char32_t Latin1CodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

// The face is released before the library it was created in. The null checks let a partly
// initialised Face be destroyed after a failed step.
struct ChartFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

ChartFont::ChartFont() = default;
ChartFont::~ChartFont() = default;

ChartFont& ChartFont::Shared() {
  static ChartFont font;
  return font;
}

bool ChartFont::SetUp() {
  // The flag is set before any step can fail, so a failed set-up is never retried and face_ stays
  // null.
  if (setUpDone_) return face_ != nullptr;
  setUpDone_ = true;
  std::string path;
  for (const char* candidate : kUsualPaths)
    if (IsFile(candidate)) {
      path = candidate;
      break;
    }
  if (path.empty()) path = FindFontWithFontconfig(kFamily, kPixelSize);
  if (path.empty()) return false;
  // If any later FreeType step fails, the early return destroys this Face and its destructor frees
  // what was created.
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return false;
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) return false;
  if (FT_Set_Pixel_Sizes(face->face, 0, kPixelSize) != 0) return false;
  const FT_Face f = face->face;
  // Converts font units to pixels, assuming 2048 units per em when the face reports 0. For
  // example, at 2048 units an ascender of 1900 gives 1900 × 12 / 2048 ≈ 11.13, rounded to 11.
  // FreeType gives the descender as a negative number, hence the negation.
  const double scale = static_cast<double>(kPixelSize) / (f->units_per_EM > 0 ? f->units_per_EM : 2048);
  ascent_ = static_cast<int>(std::lround(f->ascender * scale));
  descent_ = static_cast<int>(std::lround(-f->descender * scale));
  // face_ and path_ are set only after every step succeeded, so on failure the metrics keep their
  // defaults of 12 and 3.
  face_ = std::move(face);
  path_ = path;
  return true;
}

bool ChartFont::Available() { return SetUp(); }

const std::string& ChartFont::FilePath() {
  SetUp();
  return path_;
}

int ChartFont::Ascent() {
  SetUp();
  return ascent_;
}

int ChartFont::Descent() {
  SetUp();
  return descent_;
}

const ChartGlyph* ChartFont::Glyph(unsigned char byte) {
  if (!SetUp()) return nullptr;
  // The slot is a reference into the per-byte cache, so the glyph stored below is returned on
  // every later call.
  std::unique_ptr<ChartGlyph>& slot = glyphs_[byte];
  if (slot) return slot.get();
  auto glyph = std::make_unique<ChartGlyph>();
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, Latin1CodePoint(byte));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) {
    // Adding 512 before the shift by 10 rounds to nearest. For example, 7.5 pixels is 491520 in
    // 16.16 and becomes (491520 + 512) >> 10 = 480, which is 7.5 × 64.
    glyph->advance64 = (face->glyph->linearHoriAdvance + 512) >> 10;  // 16.16 -> 26.6
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& b = face->glyph->bitmap;
      glyph->width = static_cast<int>(b.width);
      glyph->height = static_cast<int>(b.rows);
      glyph->left = face->glyph->bitmap_left;
      glyph->top = face->glyph->bitmap_top;
      glyph->ink.assign(static_cast<std::size_t>(glyph->width) * glyph->height, 0);
      for (int y = 0; y < glyph->height; ++y) {
        // Mono bitmaps pack eight pixels per byte with the most significant bit first, and rows
        // are pitch bytes apart. For example, x = 10 reads byte 1, bit 5.
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        for (int x = 0; x < glyph->width; ++x)
          glyph->ink[static_cast<std::size_t>(y) * glyph->width + x] =
              (row[x >> 3] >> (7 - (x & 7))) & 1;
      }
    }
  }
  // A glyph whose load or render failed is cached too, with zero size (and a zero advance if the
  // load failed), so it is not retried.
  slot = std::move(glyph);
  return slot.get();
}

// Unfitted kerning is in 1/64 pixel, the same unit as advance64. The result is 0 when the face has
// no kerning table or FreeType reports an error.
long ChartFont::Kerning64(unsigned char left, unsigned char right) {
  if (!SetUp() || !FT_HAS_KERNING(face_->face)) return 0;
  FT_Face face = face_->face;
  FT_Vector k{};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, Latin1CodePoint(left)),
                     FT_Get_Char_Index(face, Latin1CodePoint(right)), FT_KERNING_UNFITTED,
                     &k) != 0)
    return 0;
  return k.x;
}

int ChartFont::TextWidth(std::string_view text) {
  // Without a font, the width is 7 pixels per byte.
  if (!SetUp()) return static_cast<int>(text.size()) * 7;
  long width64 = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (i > 0) width64 += Kerning64(static_cast<unsigned char>(text[i - 1]), byte);
    // SetUp succeeded above, so Glyph cannot return null here.
    width64 += Glyph(byte)->advance64;
  }
  // Rounds 1/64 pixel to whole pixels. For example, 1000 gives (1000 + 32) >> 6 = 16, from 15.625.
  return static_cast<int>((width64 + 32) >> 6);
}

}  // namespace cv
