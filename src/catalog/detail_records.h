// Record layouts of the detail catalogues: one record per drawing-catalogue
// record and in the same order, carrying the names and descriptions the
// chart does not need. Files have no header; record n starts at byte
// n x record size; integers are little-endian, "single" is a little-endian
// IEEE 754 4-byte float, CountedString[N] takes N + 1 bytes.
//
// Each record type has a Decode (from at least its size in bytes) and an
// Encode (to exactly its size), field by field at the offsets below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/counted_string.h"

namespace cv {

inline constexpr const char* kBrightStarDetailFile = "YBSC2.CVA";
inline constexpr const char* kSaoStarDetailFile = "SAO2.CVA";
inline constexpr const char* kDeepSkyDetailFile = "SAC2.CVA";

// ---- YBSC2.CVA: details of the bright stars of YBSC1.CVA --------------------
//   0  11  name             CountedString[10], fixed columns: 1-3 Flamsteed
//                           number (right-aligned), 4-6 Bayer letter
//                           abbreviation ("Alp", any case), 7 unused,
//                           8-10 constellation abbreviation ("UMi")
//  11   4  hdNumber         int32, Henry Draper number
//  15   4  saoNumber        int32, SAO number
//  19   4  colourIndex      single, B-V, magnitudes
//  23  21  spectralType     CountedString[20]
//  44   4  properMotionRa   single, arcseconds
//  48   4  properMotionDec  single, arcseconds
//  52   2  -                not read (written as zero)
struct BrightStarDetail {
  CountedString<10> name;
  std::int32_t hdNumber = 0;
  std::int32_t saoNumber = 0;
  float colourIndex = 0.0f;
  CountedString<20> spectralType;
  float properMotionRa = 0.0f;
  float properMotionDec = 0.0f;
  bool operator==(const BrightStarDetail&) const = default;
};

inline constexpr std::size_t kBrightStarDetailSize = 54;
inline constexpr std::size_t kBrightStarDetailCount = 9110;

std::array<std::uint8_t, kBrightStarDetailSize> EncodeBrightStarDetail(const BrightStarDetail& d);
BrightStarDetail DecodeBrightStarDetail(std::span<const std::uint8_t> bytes);

// ---- SAO2.CVA: details of the SAO stars of SAO1.CVA, same order -------------
//   0  4  saoNumber     int32
//   4  4  spectralType  CountedString[3]
struct SaoStarDetail {
  std::int32_t saoNumber = 0;
  CountedString<3> spectralType;
  bool operator==(const SaoStarDetail&) const = default;
};

inline constexpr std::size_t kSaoStarDetailSize = 8;
inline constexpr std::size_t kSaoStarDetailCount = 245654;

std::array<std::uint8_t, kSaoStarDetailSize> EncodeSaoStarDetail(const SaoStarDetail& d);
SaoStarDetail DecodeSaoStarDetail(std::span<const std::uint8_t> bytes);

// ---- SAC2.CVA: details of the deep-sky objects of SAC1.CVA ------------------
//   0  18  name            CountedString[17], e.g. "M 31" or "NGC 224"
//  18  18  otherNames      CountedString[17]
//  36   6  typeCode        CountedString[5] (see DeepSkyTypeText)
//  42  46  description     CountedString[45], visual description
//  88  12  size            CountedString[11], apparent size as text
// 100  10  classification  CountedString[9]
struct DeepSkyDetail {
  CountedString<17> name;
  CountedString<17> otherNames;
  CountedString<5> typeCode;
  CountedString<45> description;
  CountedString<11> size;
  CountedString<9> classification;
  bool operator==(const DeepSkyDetail&) const = default;
};

inline constexpr std::size_t kDeepSkyDetailSize = 110;
inline constexpr std::size_t kDeepSkyDetailCount = 10367;

std::array<std::uint8_t, kDeepSkyDetailSize> EncodeDeepSkyDetail(const DeepSkyDetail& d);
DeepSkyDetail DecodeDeepSkyDetail(std::span<const std::uint8_t> bytes);

}  // namespace cv
