// A small planetary-series fixture: the largest terms of the Earth's VSOP87D
// series (mean ecliptic and equinox of date; amplitudes in 1e-8 radian or
// 1e-8 AU, as printed in Meeus, Astronomical Algorithms, Appendix II). With
// these terms the Sun's longitude is good to about 1-2 arcseconds around
// 1900..2100, enough for the orbit and rise/set tests; the other bodies have
// no terms.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "astro/planet_terms.h"

namespace cv::testing {

struct EarthTerm {
  double a, b, c;
};

inline const std::vector<std::vector<EarthTerm>>& EarthSeries() {
  // L0..L5, B0..B5, R0..R5.
  static const std::vector<std::vector<EarthTerm>> series = {
      {{175347046, 0, 0},          {3341656, 4.6692568, 6283.0758500}, {34894, 4.62610, 12566.15170},
       {3497, 2.7441, 5753.3849},  {3418, 2.8289, 3.5231},            {3136, 3.6277, 77713.7715},
       {2676, 4.4181, 7860.4194},  {2343, 6.1352, 3930.2097},         {1324, 0.7425, 11506.7698},
       {1273, 2.0371, 529.6910},   {1199, 1.1096, 1577.3435},         {990, 5.233, 5884.927},
       {902, 2.045, 26.298},       {857, 3.508, 398.149},             {780, 1.179, 5223.694},
       {753, 2.533, 5507.553},     {505, 4.583, 18849.228},           {492, 4.205, 775.523},
       {357, 2.920, 0.067},        {317, 5.849, 11790.629},           {284, 1.899, 796.298},
       {271, 0.315, 10977.079},    {243, 0.345, 5486.778},            {206, 4.806, 2544.314},
       {205, 1.869, 5573.143},     {202, 2.458, 6069.777},            {156, 0.833, 213.299},
       {132, 3.411, 2942.463},     {126, 1.083, 20.775},              {115, 0.645, 0.980},
       {103, 0.636, 4694.003},     {102, 0.976, 15720.839},           {102, 4.267, 7.114},
       {99, 6.21, 2146.17},        {98, 0.68, 155.42},                {86, 5.98, 161000.69},
       {85, 1.30, 6275.96},        {85, 3.67, 71430.70},              {80, 1.81, 17260.15}},
      {{628331966747, 0, 0},       {206059, 2.678235, 6283.075850},   {4303, 2.6351, 12566.1517},
       {425, 1.590, 3.523},        {119, 5.796, 26.298},              {109, 2.966, 1577.344},
       {93, 2.59, 18849.23},       {72, 1.14, 529.69},                {68, 1.87, 398.15},
       {67, 4.41, 5507.55},        {59, 2.89, 5223.69},               {56, 2.17, 155.42},
       {45, 0.40, 796.30},         {36, 0.47, 775.52},                {29, 2.65, 7.11},
       {21, 5.34, 0.98},           {19, 1.85, 5486.78},               {19, 4.97, 213.30},
       {17, 2.99, 6275.96},        {16, 0.03, 2544.31}},
      {{52919, 0, 0},              {8720, 1.0721, 6283.0758},         {309, 0.867, 12566.152},
       {27, 0.05, 3.52},           {16, 5.19, 26.30},                 {16, 3.68, 155.42},
       {10, 0.76, 18849.23},       {9, 2.06, 77713.77},               {7, 0.83, 775.52},
       {5, 4.66, 1577.34}},
      {{289, 5.844, 6283.076},     {35, 0, 0},                        {17, 5.49, 12566.15}},
      {{114, 3.142, 0},            {8, 4.13, 6283.08},                {1, 3.84, 12566.15}},
      {{1, 3.14, 0}},
      {{280, 3.199, 84334.662},    {102, 5.422, 5507.553},            {80, 3.88, 5223.69},
       {44, 3.70, 2352.87},        {32, 4.00, 1577.34}},
      {{9, 3.90, 5507.55},         {6, 1.73, 5223.69}},
      {},
      {},
      {},
      {},
      {{100013989, 0, 0},          {1670700, 3.0984635, 6283.0758500}, {13956, 3.05525, 12566.15170},
       {3084, 5.1985, 77713.7715}, {1628, 1.1739, 5753.3849},         {1576, 2.8469, 7860.4194},
       {925, 5.453, 11506.770},    {542, 4.564, 3930.210},            {472, 3.661, 5884.927},
       {346, 0.964, 5507.553},     {329, 5.900, 5223.694},            {307, 0.299, 5573.143},
       {243, 4.273, 11790.629},    {212, 5.847, 1577.344},            {186, 5.022, 10977.079},
       {175, 3.012, 18849.228},    {110, 5.055, 5486.778},            {98, 0.89, 6069.78},
       {86, 5.69, 15720.84},       {86, 1.27, 161000.69},             {65, 0.27, 17260.15},
       {63, 0.92, 529.69},         {57, 2.01, 83996.85},              {56, 5.24, 71430.70},
       {49, 3.25, 2544.31},        {47, 2.58, 775.52},                {45, 5.54, 9437.76},
       {43, 6.01, 6275.96},        {39, 5.36, 4694.00},               {38, 2.39, 8827.39},
       {37, 0.83, 19651.05},       {37, 4.90, 12139.55},              {36, 1.67, 12036.46},
       {35, 1.84, 2942.46},        {33, 0.24, 7084.90},               {32, 0.18, 5088.63},
       {32, 1.78, 398.15},         {28, 1.21, 6286.60},               {28, 1.90, 6279.55},
       {26, 4.59, 10447.39}},
      {{103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517},   {702, 3.142, 0},
       {32, 1.02, 18849.23},       {31, 2.84, 5507.55},               {25, 1.32, 5223.69},
       {18, 1.42, 1577.34},        {10, 5.91, 10977.08},              {9, 1.42, 6275.96},
       {9, 0.27, 5486.78}},
      {{4359, 5.7846, 6283.0758},  {124, 5.579, 12566.152},           {12, 3.14, 0},
       {9, 3.63, 77713.77},        {6, 1.87, 5573.14},                {3, 5.47, 18849.23}},
      {{145, 4.273, 6283.076},     {7, 3.92, 12566.15}},
      {{4, 2.56, 6283.08}},
      {},
  };
  return series;
}

// The byte images of PINDEX.CVA and PTERMS.CVA holding only the Earth.
inline void EarthSeriesFiles(std::string& indexBytes, std::string& termBytes) {
  std::array<PlanetIndexRecord, kPlanetIndexRecordCount> index{};
  termBytes.clear();
  int next = 0;
  const auto& series = EarthSeries();
  for (int j = 0; j < kSeriesCoordinates; ++j) {
    for (int p = 0; p < kSeriesPowers; ++p) {
      const auto& terms = series[static_cast<std::size_t>(j * kSeriesPowers + p)];
      index[3].series[j][p].first = static_cast<std::int16_t>(next);
      index[3].series[j][p].count = static_cast<std::int16_t>(terms.size());
      for (const EarthTerm& t : terms) {
        termBytes += EncodePlanetTerm({t.a * 1e-8, t.b, t.c});
        ++next;
      }
    }
  }
  indexBytes = EncodePlanetIndex(index);
}

// A term table with the Earth loaded (planetaryTermsPresent set).
inline std::unique_ptr<PlanetaryTerms> EarthOnlyTerms() {
  std::string indexBytes, termBytes;
  EarthSeriesFiles(indexBytes, termBytes);
  auto terms = MakePlanetaryTerms();
  LoadPlanetaryTermsFromBytes(*terms, indexBytes, termBytes);
  return terms;
}

// Writes PINDEX.CVA and PTERMS.CVA into `folder`.
inline void WriteEarthSeriesFiles(const std::string& folder) {
  std::string indexBytes, termBytes;
  EarthSeriesFiles(indexBytes, termBytes);
  std::ofstream(folder + "/PINDEX.CVA", std::ios::binary) << indexBytes;
  std::ofstream(folder + "/PTERMS.CVA", std::ios::binary) << termBytes;
}

}  // namespace cv::testing
