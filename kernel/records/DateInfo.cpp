/*
 * Parses date fields of the forms YYYY0000, YYYYMM, YYYYMMDD, YYYYMMDDhh and YYYYMMDDhhmm into
 * DateInfo, giving day numbers and hour numbers that count continuously from 1801. ParseDate fills
 * every field of a DateInfo; CompareDates and YearsBetween then compare two parsed dates by their
 * day numbers. The parser's own leap rule counts 1900 as a common year, while YearsBetween steps
 * through the years using the Gregorian rule.
 */
#include "DateInfo.h"

#include <cstring>

namespace kv {
namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The parser's leap rule: divisible by 4 and not 1900, the only century year in range.
bool ParserLeapYear(int year) { return year % 4 == 0 && year != 1900; }

bool GregorianLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads two digits at p into value; false when either is not a digit.
bool TwoDigits(const char* p, int& value) {
    if (!IsDigit(p[0]) || !IsDigit(p[1])) return false;
    value = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

// Day count of the first day of the month; 1 January 1801 is 365.
int FirstDayOfMonth(int year, int month) {
    // Counts 365 days for each year since 1800 plus one for each fourth year; the count from 1901
    // on would wrongly include 1900, so one day is taken off. Example: 1 March 2000 gives 73000 +
    // 49 - 1 + 1 + 59 = 73108.
    int days = (year - 1800) * 365 + (year - 1801) / 4;
    if (year > 1900) days -= 1;
    if (month > 2 && ParserLeapYear(year)) days += 1;
    for (int m = 1; m < month; ++m) days += kMonthDays[m - 1];
    return days;
}

}  // namespace

int ParseDate(const char* text, DateInfo& info) {
    if (!text) text = "";
    // Most date fields are empty. A DateInfo is written only here, so one that is empty already
    // holds everything an empty text gives but the text itself.
    if (*text == '\0' && info.isEmpty) {
        info.text = text;
        return 0;
    }
    info = DateInfo{};
    info.text = text;
    info.length = static_cast<int>(std::strlen(text));
    info.isEmpty = info.length == 0 ? 1 : 0;
    info.dayLevel = 0;
    info.recognised = 0;
    // An empty text counts as recognised and day-level but returns 0, like a rejected text.
    if (info.isEmpty) {
        info.recognised = 1;
        info.dayLevel = 1;
        return 0;
    }
    const char* p = text;
    for (int i = 0; i < 4; ++i, ++p) {
        // A rejected text returns with recognised 0, keeping every part already read, such as year
        // and hasYear.
        if (!IsDigit(*p)) return 0;
        info.year = info.year * 10 + (*p - '0');
    }
    if (info.year <= 1800 || info.year >= 2100) return 0;
    // A bare year "2020" is rejected, with hasYear still 0.
    if (*p == '\0') return 0;
    info.hasYear = 1;
    // Only exactly "0000" after the year is the unknown-month form; "00" alone fails the month
    // test below.
    if (std::strcmp(p, "0000") == 0) {
        info.formUnknownMonth = 1;
        info.recognised = 1;
        return 1;
    }
    int month = 0;
    if (!TwoDigits(p, month)) return 0;
    info.month = month;
    p += 2;
    if (month < 1 || month > 12) return 0;
    int firstDay = FirstDayOfMonth(info.year, month);
    info.hasMonth = 1;
    info.yearMonth = info.year * 100 + month;
    if (*p == '\0') {
        info.formYearMonth = 1;
        info.recognised = 1;
        return 1;
    }
    int day = 0;
    if (!TwoDigits(p, day)) return 0;
    info.day = day;
    p += 2;
    // 29 February passes only in a leap year by the parser's rule, so 19000229 is rejected.
    bool dayOk = (day >= 1 && day <= kMonthDays[month - 1]) || (month == 2 && day == 29 && ParserLeapYear(info.year));
    if (!dayOk) return 0;
    info.hasDay = 1;
    info.dayNumber = firstDay + day - 1;
    if (*p == '\0') {
        info.formDate = 1;
        info.recognised = 1;
        info.dayLevel = 1;
        return 1;
    }
    int hour = 0;
    if (!TwoDigits(p, hour)) return 0;
    info.hour = hour;
    p += 2;
    if (hour > 23) return 0;
    info.hasHour = 1;
    // Hours count on from the day number, so the hours of two dates compare across midnight.
    info.hourNumber = info.dayNumber * 24 + hour;
    if (*p == '\0') {
        info.formDateHour = 1;
        info.recognised = 1;
        info.dayLevel = 1;
        return 1;
    }
    int minute = 0;
    if (!TwoDigits(p, minute)) return 0;
    info.minute = minute;
    p += 2;
    if (minute > 59) return 0;
    info.hasMinute = 1;
    // Any text after the minutes rejects the whole date.
    if (*p != '\0') return 0;
    info.formDateTime = 1;
    info.recognised = 1;
    info.dayLevel = 1;
    return 1;
}

int CompareDates(const DateInfo& a, const DateInfo& b) {
    // The same day gives 1 and not 0; otherwise the result is the signed day difference, so day 10
    // against day 12 gives 2.
    if (a.hasDay && b.hasDay && a.dayNumber == b.dayNumber) return 1;
    return b.dayNumber - a.dayNumber;
}

int YearsBetween(const DateInfo& a, const DateInfo& b) {
    int diff = b.dayNumber - a.dayNumber;
    int year = a.year;
    int step = 1;
    // When b is earlier the walk starts at b's year and counts down, giving a negative result.
    if (diff < 0) {
        diff = -diff;
        year = b.year;
        step = -1;
    }
    int count = 0;
    while (diff > 0) {
        diff -= GregorianLeapYear(year) ? 366 : 365;
        // A year counts only once its whole length fits: 1 January 2000 to 1 January 2001 leaves 0
        // after 366 days and gives 1, while ending on 31 December 2000 leaves -1 and gives 0.
        if (diff >= 0) {
            count += step;
            year += step;
        }
    }
    return count;
}

}  // namespace kv
