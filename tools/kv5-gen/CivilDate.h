#pragma once
// Calendar arithmetic on day numbers (days since 1970-01-01, proleptic Gregorian calendar).
namespace kvgen {

struct Civil {
    int year, month, day;
};

inline int DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline Civil CivilFromDays(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Whole years of age on day `on` for a birth on day `birth`.
inline int AgeInYears(int birth, int on) {
    Civil b = CivilFromDays(birth), o = CivilFromDays(on);
    int age = o.year - b.year;
    if (o.month < b.month || (o.month == b.month && o.day < b.day)) --age;
    return age;
}

}  // namespace kvgen
