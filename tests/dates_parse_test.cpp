// The date parser: its five forms, its bounds, its day and hour numbers, and the comparisons
// built on them.
#include <string>

#include "DateInfo.h"
#include "TestSupport.h"

namespace {

using kv::DateInfo;
using kv::ParseDate;

DateInfo Parse(const char* text) {
    DateInfo d;
    ParseDate(text, d);
    return d;
}

struct FormCase {
    const char* text;
    int result;
    int recognised;
    // Which form was accepted: 0 none, 1 YYYY0000, 2 YYYYMM, 3 YYYYMMDD, 4 with hour, 5 with minute.
    int form;
    int hasYear, hasMonth, hasDay, hasHour, hasMinute;
};

int FormOf(const DateInfo& d) {
    int forms = d.formUnknownMonth + d.formYearMonth + d.formDate + d.formDateHour + d.formDateTime;
    if (forms > 1) return -1;
    if (d.formUnknownMonth) return 1;
    if (d.formYearMonth) return 2;
    if (d.formDate) return 3;
    if (d.formDateHour) return 4;
    if (d.formDateTime) return 5;
    return 0;
}

TEST(ParseDate, FormsAndRejections) {
    const FormCase cases[] = {
        // text, result, recognised, form, year, month, day, hour, minute
        {"", 0, 1, 0, 0, 0, 0, 0, 0},
        {"2016", 0, 0, 0, 0, 0, 0, 0, 0},              // a bare year
        {"20160000", 1, 1, 1, 1, 0, 0, 0, 0},          // year, month and day unknown
        {"201600", 0, 0, 0, 1, 0, 0, 0, 0},            // month 00
        {"201603", 1, 1, 2, 1, 1, 0, 0, 0},
        {"201613", 0, 0, 0, 1, 0, 0, 0, 0},            // month 13
        {"2016031", 0, 0, 0, 1, 1, 0, 0, 0},           // one digit of a day
        {"20160301", 1, 1, 3, 1, 1, 1, 0, 0},
        {"2016030108", 1, 1, 4, 1, 1, 1, 1, 0},
        {"201603010800", 1, 1, 5, 1, 1, 1, 1, 1},
        {"201603010", 0, 0, 0, 1, 1, 1, 0, 0},         // one digit of an hour
        {"20160301085", 0, 0, 0, 1, 1, 1, 1, 0},       // one digit of a minute
        {"2016030124", 0, 0, 0, 1, 1, 1, 0, 0},        // hour 24
        {"2016030123", 1, 1, 4, 1, 1, 1, 1, 0},
        {"201603012360", 0, 0, 0, 1, 1, 1, 1, 0},      // minute 60
        {"201603012359", 1, 1, 5, 1, 1, 1, 1, 1},
        {"2016030123590", 0, 0, 0, 1, 1, 1, 1, 1},     // anything after the minute
        {"201603012359x", 0, 0, 0, 1, 1, 1, 1, 1},
        {"2016-03-01", 0, 0, 0, 1, 0, 0, 0, 0},
        {"20160300", 0, 0, 0, 1, 1, 0, 0, 0},          // day 00
        {"20160229", 1, 1, 3, 1, 1, 1, 0, 0},          // leap year
        {"20150229", 0, 0, 0, 1, 1, 0, 0, 0},
        {"19000229", 0, 0, 0, 1, 1, 0, 0, 0},          // 1900 is no leap year
        {"20000229", 1, 1, 3, 1, 1, 1, 0, 0},          // 2000 is
        {"20160200", 0, 0, 0, 1, 1, 0, 0, 0},          // day 00 in a leap February
        {"20160431", 0, 0, 0, 1, 1, 0, 0, 0},
        {"20161231", 1, 1, 3, 1, 1, 1, 0, 0},
        {"20161232", 0, 0, 0, 1, 1, 0, 0, 0},
        {"18000101", 0, 0, 0, 0, 0, 0, 0, 0},          // years 1801 to 2099 only
        {"18010101", 1, 1, 3, 1, 1, 1, 0, 0},
        {"20991231", 1, 1, 3, 1, 1, 1, 0, 0},
        {"21000101", 0, 0, 0, 0, 0, 0, 0, 0},
        {"18000000", 0, 0, 0, 0, 0, 0, 0, 0},
        {"2016000", 0, 0, 0, 1, 0, 0, 0, 0},           // "000" is not the unknown-month form
        {"201600000", 0, 0, 0, 1, 0, 0, 0, 0},
        {"20x60101", 0, 0, 0, 0, 0, 0, 0, 0},
        {" 2016030", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.text);
        DateInfo d;
        EXPECT_EQ(ParseDate(c.text, d), c.result);
        EXPECT_EQ(d.recognised, c.recognised);
        EXPECT_EQ(FormOf(d), c.form);
        EXPECT_EQ(d.hasYear, c.hasYear);
        EXPECT_EQ(d.hasMonth, c.hasMonth);
        EXPECT_EQ(d.hasDay, c.hasDay);
        EXPECT_EQ(d.hasHour, c.hasHour);
        EXPECT_EQ(d.hasMinute, c.hasMinute);
        EXPECT_EQ(d.isEmpty, c.text[0] == '\0' ? 1 : 0);
        EXPECT_EQ(d.length, static_cast<int>(std::string(c.text).size()));
        EXPECT_STREQ(d.text, c.text);
        // dayLevel: empty, or a complete date with a day.
        EXPECT_EQ(d.dayLevel, (c.text[0] == '\0' || c.form >= 3) ? 1 : 0);
        EXPECT_EQ(d.dayNumber == -1, !c.hasDay);
        EXPECT_EQ(d.hourNumber == -1, !c.hasHour);
        EXPECT_EQ(d.yearMonth == -1, !c.hasMonth);
    }
}

TEST(ParseDate, NumbersReadSoFarStayInTheRecord) {
    DateInfo d = Parse("20161399");  // rejected at the month
    EXPECT_EQ(d.year, 2016);
    EXPECT_EQ(d.month, 13);
    EXPECT_EQ(d.day, 0);
    d = Parse("201603010861");
    EXPECT_EQ(d.year, 2016);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.hour, 8);
    EXPECT_EQ(d.minute, 61);
    EXPECT_EQ(d.recognised, 0);
    EXPECT_EQ(d.dayNumber, Parse("20160301").dayNumber);
    EXPECT_EQ(Parse("201603").yearMonth, 201603);
    EXPECT_EQ(Parse("1800").year, 1800);
    EXPECT_EQ(Parse("1800").hasYear, 0);
}

TEST(ParseDate, DayNumbersAreConsecutiveOverTheWholeRange) {
    EXPECT_EQ(Parse("18010101").dayNumber, 365);
    const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int expected = 365;
    char text[40];
    for (int year = 1801; year <= 2099; ++year) {
        bool leap = year % 4 == 0 && year != 1900;
        for (int month = 1; month <= 12; ++month) {
            int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
            for (int day = 1; day <= days; ++day) {
                std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
                DateInfo d = Parse(text);
                ASSERT_EQ(d.dayNumber, expected) << text;
                ++expected;
            }
        }
    }
    // Hour numbers continue over midnight.
    EXPECT_EQ(Parse("2016030100").hourNumber, Parse("20160301").dayNumber * 24);
    EXPECT_EQ(Parse("2016022923").hourNumber + 1, Parse("2016030100").hourNumber);
    EXPECT_EQ(Parse("201603010859").hourNumber, Parse("2016030108").hourNumber);
}

TEST(CompareDates, OneForTheSameDayElseTheDifference) {
    EXPECT_EQ(kv::CompareDates(Parse("20160301"), Parse("2016030123")), 1);
    EXPECT_EQ(kv::CompareDates(Parse("20160301"), Parse("20160305")), 4);
    EXPECT_EQ(kv::CompareDates(Parse("20160305"), Parse("20160301")), -4);
    EXPECT_EQ(kv::CompareDates(Parse("20160301"), Parse("20160302")), 1);  // one day apart also gives 1
    // Without a day on both sides the numbers are -1.
    EXPECT_EQ(kv::CompareDates(Parse(""), Parse("")), 0);
    EXPECT_EQ(kv::CompareDates(Parse("201603"), Parse("20160301")), Parse("20160301").dayNumber + 1);
}

TEST(YearsBetween, WholeYearsBothWays) {
    struct Case {
        const char* from;
        const char* to;
        int years;
    };
    const Case cases[] = {
        {"20000229", "20010228", 0},  // one day short of a year of 366 days
        {"20000229", "20010301", 1},
        {"19700315", "20160301", 45},
        {"19700315", "20160315", 46},
        // A year counts 366 days when the calendar year it starts in is a leap year, else 365:
        // 2015-03-15 to 2016-03-14 spans 365 days and so counts as a year.
        {"19700315", "20160314", 46},
        {"19700315", "20160313", 45},
        {"20160301", "20160301", 0},
        {"20160301", "20150303", 0},
        {"20160301", "20150301", -1},  // 2015 has 365 days
        {"20160301", "19700315", -45},
        {"18010101", "20991231", 298},
        {"20150101", "20160101", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::YearsBetween(Parse(c.from), Parse(c.to)), c.years) << c.from << " " << c.to;
}

}  // namespace
