// The calendar rules of the program in one place: the years it knows, and the
// two month-length rules it uses (the calendar of typed instants, and the
// simpler rule of the date fields of its dialogs).
#pragma once

namespace cv {

// The years the program accepts (astronomical numbering).
inline constexpr int kFirstYear = -4713;
inline constexpr int kLastYear = 9999;

inline constexpr bool YearInRange(int year) { return year >= kFirstYear && year <= kLastYear; }

// Days of the month (1..12) in the program's calendar: a leap year every
// fourth year up to 1582, the Gregorian rule from 1583. 0 for a month outside
// 1..12.
int DaysInMonth(int year, int month);

// Days of `month` in `year` as the dialogs' date fields count them: 31, 30,
// or for February 29 whenever year mod 4 is 0 (1900 included); 31 for a
// month outside 1..12.
int DaysInMonthEveryFourthYearLeap(int year, int month);

}  // namespace cv
