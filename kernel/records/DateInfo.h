#pragma once

namespace kv {

// A parsed date field: YYYY0000, YYYYMM, YYYYMMDD, YYYYMMDDhh or YYYYMMDDhhmm, with day and
// hour numbers that compare across the whole range 1801 to 2099.
struct DateInfo {
    const char* text = "";
    int isEmpty = 1;
    int hasYear = 0;
    int hasMonth = 0;
    int hasDay = 0;
    int dayLevel = 1;
    int hasHour = 0;
    int hasMinute = 0;
    int recognised = 1;
    int formUnknownMonth = 0;
    int formYearMonth = 0;
    int formDate = 0;
    int formDateHour = 0;
    int formDateTime = 0;
    int length = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int yearMonth = -1;
    int dayNumber = -1;
    int hourNumber = -1;
};

// Fills info from text; returns 1 when one of the five forms was accepted, 0 for the empty text
// and for every rejected text.
int ParseDate(const char* text, DateInfo& info);
// 1 when both have a day and the same day number; otherwise b.dayNumber - a.dayNumber.
int CompareDates(const DateInfo& a, const DateInfo& b);
// Whole years from a to b, negative when b is earlier.
int YearsBetween(const DateInfo& a, const DateInfo& b);

}  // namespace kv
