// The layout of the settings record as data: one row per field with its name,
// byte offset, type and array length. The byte image (settings_layout.cpp), the
// text dump and the field setter of the settings tool all walk these tables, so
// the layout is written down once.
//
// Text form of the fields (DumpSettings, SetSettingsField):
//   name = value                      single fields, e.g. latitude = 44.6
//   name[i] = value                   arrays, i from 0: deepSkyClassShown[0] = 1
//   orbits[k].name = value            orbit entries numbered 1..50, as in the program
// Values:
//   u8, u16, i16, i32   decimal integer within the type's range
//   flag                0 or 1 when setting; shown as stored
//   real                decimal number; written as the shortest text that gives
//                       back the same 6-byte real; finite, |v| <= Float48Max()
//                       and not so small that it would be stored as 0
//   text                "quoted" with \" \\ and \xHH escapes (any byte that is
//                       not printable ASCII is written as \xHH); bare text is
//                       also accepted when setting
//   colour              red,green,blue each 0..255 (a fourth number sets the
//                       spare byte; it is shown only when not 0)
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace cv {

enum class FieldType {
  kU8,       // one byte: enums, counts
  kFlag,     // one byte holding 0 (off) or 1 (on); a stored record's other
             // bytes are read as they are (and taken as on), never written
  kU16,
  kI16,
  kI32,
  kReal,     // Float48 in the file, double in memory
  kText25,   // CountedString<25>
  kText255,  // CountedString<255>
  kColour,   // COLORREF: red, green, blue, spare
  kOrbit,    // OrbitEntry, 92 bytes, described by OrbitFields()
};

// Bytes one element of the type takes in the file.
constexpr std::size_t FieldTypeSize(FieldType t) {
  switch (t) {
    case FieldType::kU8: return 1;
    case FieldType::kFlag: return 1;
    case FieldType::kU16: return 2;
    case FieldType::kI16: return 2;
    case FieldType::kI32: return 4;
    case FieldType::kReal: return 6;
    case FieldType::kText25: return 26;
    case FieldType::kText255: return 256;
    case FieldType::kColour: return 4;
    case FieldType::kOrbit: return kOrbitEntrySize;
  }
  return 0;
}

struct SettingsField {
  std::string_view name;
  std::size_t offset;   // byte offset of element 0 in its record (Settings or OrbitEntry)
  FieldType type;
  std::size_t count;    // array length; 1 for a single value
  bool internal;        // a reserved byte: part of the image, not a named setting
  // Address of element `index` (< count) inside the record (a Settings or an
  // OrbitEntry as the table says); the pointee has the C++ type of `type`.
  void* (*at)(void* record, std::size_t index);
};

// Rows of Settings in file order, and of OrbitEntry in entry order.
std::span<const SettingsField> SettingsFields();
std::span<const SettingsField> OrbitFields();

// Every named field as "name = value" lines (see above), in file order.
std::string DumpSettings(const Settings& s);

// Sets one field from its text form. On failure returns false, leaves `s`
// untouched and says why in `error` (one line).
bool SetSettingsField(Settings& s, std::string_view name, std::string_view value,
                      std::string& error);

// The text forms used by the dump, exposed for tools and tests.
std::string FormatReal(double value);      // shortest text giving back the same Float48
std::string QuoteText(std::string_view bytes);  // "..." with escapes

}  // namespace cv
