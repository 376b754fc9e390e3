#include "common/calendar.h"

namespace cv {

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return kDays[month - 1];
  // Astronomical numbering: year 0 and -4 are leap years in the Julian calendar.
  const bool leap = year > 1582 ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
  return leap ? 29 : 28;
}

int DaysInMonthEveryFourthYearLeap(int year, int month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return ((year % 4) + 4) % 4 == 0 ? 29 : 28;
    default: return 31;
  }
}

}  // namespace cv
