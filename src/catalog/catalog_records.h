// Record layouts of the drawing catalogues: compact fixed-size records that
// hold what the chart needs to plot an object. Files have no header; record n
// starts at byte n x record size; integers are little-endian. Positions are
// sky codes (common/sky_codes.h) referred to the equinox J2000.0.
//
// Each record type has a Decode (from at least its size in bytes) and an
// Encode (to exactly its size), field by field at the offsets below; the
// catalogue builder writes its files with the encoders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/counted_string.h"
#include "common/sky_codes.h"

namespace cv {

// File names in the data folder.
inline constexpr const char* kBrightStarFile = "YBSC1.CVA";
inline constexpr const char* kSaoStarFile = "SAO1.CVA";
inline constexpr const char* kDeepSkyFile = "SAC1.CVA";
inline constexpr const char* kFigureFile = "CONS.CVA";
inline constexpr const char* kBoundaryFile = "BOUNDS.CVA";
inline constexpr const char* kLabelFile = "LABELS.CVA";

// ---- Stars: YBSC1.CVA (bright stars) and SAO1.CVA (SAO stars) -------------
//   0  2  ra       RaCode
//   2  2  dec      DecCode
//   4  1  magCode  magnitude = magCode / 20 - 2 (0 -> -2.0, 160 -> 6.0, 255 -> 10.75)
// Bright-star record n is the star with Harvard Revised number n + 1.
struct StarRecord {
  RaCode ra = 0;
  DecCode dec = 0;
  std::uint8_t magCode = 0;
  bool operator==(const StarRecord&) const = default;
};
using BrightStarRecord = StarRecord;
using SaoStarRecord = StarRecord;

inline constexpr std::size_t kBrightStarRecordSize = 5;
inline constexpr std::size_t kBrightStarCount = 9110;
inline constexpr std::size_t kSaoStarRecordSize = 5;
inline constexpr std::size_t kSaoStarCount = 245654;  // all 42 zones

// Visual magnitude of a star magnitude code.
constexpr double StarMagnitude(std::uint8_t magCode) { return magCode / 20.0 - 2.0; }

std::array<std::uint8_t, kBrightStarRecordSize> EncodeBrightStarRecord(const BrightStarRecord& r);
BrightStarRecord DecodeBrightStarRecord(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, kSaoStarRecordSize> EncodeSaoStarRecord(const SaoStarRecord& r);
SaoStarRecord DecodeSaoStarRecord(std::span<const std::uint8_t> bytes);

// ---- Deep-sky objects: SAC1.CVA --------------------------------------------
//   0  2  ra        RaCode
//   2  2  dec       DecCode
//   4  1  magCode   magnitude x 10 (0..199); 200 = magnitude unknown
//   5  1  category  1..6 (DeepSkyCategory); any other value is never drawn
// Record n belongs to SAC2.CVA record n.
struct DeepSkyRecord {
  RaCode ra = 0;
  DecCode dec = 0;
  std::uint8_t magCode = 0;
  std::uint8_t category = 0;
  bool operator==(const DeepSkyRecord&) const = default;
};

inline constexpr std::size_t kDeepSkyRecordSize = 6;
inline constexpr std::size_t kDeepSkyCount = 10367;
inline constexpr std::uint8_t kDeepSkyMagnitudeUnknown = 200;

namespace DeepSkyCategory {
inline constexpr std::uint8_t kGalaxy = 1;
inline constexpr std::uint8_t kGlobularCluster = 2;
inline constexpr std::uint8_t kOpenCluster = 3;
inline constexpr std::uint8_t kBrightNebula = 4;
inline constexpr std::uint8_t kPlanetaryNebula = 5;
inline constexpr std::uint8_t kOther = 6;
}  // namespace DeepSkyCategory

// Magnitude of a deep-sky magnitude code: code / 10 (20.0 = unknown).
constexpr double DeepSkyMagnitude(std::uint8_t magCode) { return magCode / 10.0; }

std::array<std::uint8_t, kDeepSkyRecordSize> EncodeDeepSkyRecord(const DeepSkyRecord& r);
DeepSkyRecord DecodeDeepSkyRecord(std::span<const std::uint8_t> bytes);

// ---- Constellation figures: CONS.CVA ---------------------------------------
//   0  2  ra   RaCode; 65535 = pen-up: the next vertex starts a new polyline
//   2  2  dec  DecCode (ignored in a pen-up record)
// One sequence of polylines; the first vertex never draws a line, whether or
// not the file starts with a pen-up.
struct FigureVertex {
  RaCode ra = 0;
  DecCode dec = 0;
  bool operator==(const FigureVertex&) const = default;
};

inline constexpr std::size_t kFigureVertexSize = 4;
inline constexpr std::size_t kFigureVertexCount = 1065;
inline constexpr RaCode kFigurePenUp = 65535;

constexpr bool IsPenUp(const FigureVertex& v) { return v.ra == kFigurePenUp; }

std::array<std::uint8_t, kFigureVertexSize> EncodeFigureVertex(const FigureVertex& v);
FigureVertex DecodeFigureVertex(std::span<const std::uint8_t> bytes);

// ---- Constellation boundaries: BOUNDS.CVA ----------------------------------
//   0  2  ra1   RaCode of the first end
//   2  2  dec1  DecCode of the first end
//   4  2  ra2   RaCode of the second end
//   6  2  dec2  DecCode of the second end
// Independent straight segments.
struct BoundarySegment {
  RaCode ra1 = 0;
  DecCode dec1 = 0;
  RaCode ra2 = 0;
  DecCode dec2 = 0;
  bool operator==(const BoundarySegment&) const = default;
};

inline constexpr std::size_t kBoundarySegmentSize = 8;
inline constexpr std::size_t kBoundarySegmentCount = 3507;

std::array<std::uint8_t, kBoundarySegmentSize> EncodeBoundarySegment(const BoundarySegment& s);
BoundarySegment DecodeBoundarySegment(std::span<const std::uint8_t> bytes);

// ---- Text labels: LABELS.CVA -----------------------------------------------
//   0  2   ra    RaCode of the label's anchor point
//   2  2   dec   DecCode
//   4  26  text  CountedString[25]
// Three fixed groups by record index: constellation names, Messier objects
// M1..M110 in order (the stored text is the number; "M" is put in front when
// shown), proper names of bright stars.
struct LabelRecord {
  RaCode ra = 0;
  DecCode dec = 0;
  CountedString<25> text;
  bool operator==(const LabelRecord&) const = default;
};

inline constexpr std::size_t kLabelRecordSize = 30;
inline constexpr std::size_t kLabelCount = 275;
inline constexpr std::size_t kConstellationLabelFirst = 0;
inline constexpr std::size_t kConstellationLabelCount = 89;
inline constexpr std::size_t kMessierLabelFirst = 89;
inline constexpr std::size_t kMessierLabelCount = 110;
inline constexpr std::size_t kStarNameLabelFirst = 199;
inline constexpr std::size_t kStarNameLabelCount = 76;

std::array<std::uint8_t, kLabelRecordSize> EncodeLabelRecord(const LabelRecord& r);
LabelRecord DecodeLabelRecord(std::span<const std::uint8_t> bytes);

// The text shown for label `index`: the stored text, with "M" in front for a
// Messier label (an empty Messier text shows just "M").
std::string LabelShownText(std::size_t index, const LabelRecord& r);

}  // namespace cv
