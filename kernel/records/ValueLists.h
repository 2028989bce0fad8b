#pragma once
// The fixed value lists every rule set tests fields against, declared once. A list is named by
// a leading underscore, an optional member count and its content or meaning; its members are
// kept in their published order, because a rule may test only the first n of them:
//
//     InList(r.F(16), _9_AUFVOR)        // any member
//     InList(r.F(2), _NOGA, 20)         // the first 20 members
//
// Membership is exact, case-sensitive equality of the whole text.
#include "Checks.h"

namespace kv {

// Declares the members of a list and the list over them.
#define KV_VALUE_LIST(name, ...)                                       \
    inline constexpr const char* const name##_members[] = {__VA_ARGS__}; \
    inline constexpr ValueList name{name##_members};

// clang-format off
KV_VALUE_LIST(_NOGA, "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15",
              "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32",
              "33", "34", "35", "36")
KV_VALUE_LIST(_26_KANTON, "AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "GR", "JU", "LU", "NE", "NW", "OW",
              "SG", "SH", "SO", "SZ", "TG", "TI", "UR", "VD", "VS", "ZH", "ZG")
KV_VALUE_LIST(_6_KTLU, "LU", "NW", "OW", "SZ", "UR", "ZG")
KV_VALUE_LIST(_14_KST, "M000", "M050", "M100", "M200", "M300", "M400", "M500", "M600", "M700", "M800", "M850",
              "M900", "M950", "M990")
KV_VALUE_LIST(_16_KST, "M000", "M050", "M100", "M200", "M300", "M400", "M500", "M600", "M700", "M800", "M850",
              "M900", "M950", "M960", "M970", "M990")
KV_VALUE_LIST(_AC, "A", "C")
KV_VALUE_LIST(_ABC, "A", "B", "C")
KV_VALUE_LIST(_T, "T")
KV_VALUE_LIST(_TM, "T", "M")
KV_VALUE_LIST(_ST, "S", "T")
KV_VALUE_LIST(_01, "0", "1")
KV_VALUE_LIST(_01234589, "0", "1", "2", "3", "4", "5", "8", "9")
KV_VALUE_LIST(_0123456789, "0", "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_12, "1", "2")
KV_VALUE_LIST(_134, "1", "3", "4")
KV_VALUE_LIST(_12389, "1", "2", "3", "8", "9")
KV_VALUE_LIST(_1239, "1", "2", "3", "9")
KV_VALUE_LIST(_12345689, "1", "2", "3", "4", "5", "6", "8", "9")
KV_VALUE_LIST(_7_1234589, "1", "2", "3", "4", "5", "8", "9")
KV_VALUE_LIST(_1234569, "1", "2", "3", "4", "5", "6", "9")
KV_VALUE_LIST(_9_123456789, "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_1234589, "1", "2", "3", "4", "5", "8", "9")
KV_VALUE_LIST(_6_EINART, "1", "2", "3", "4", "8", "9")
KV_VALUE_LIST(_9_AUFVOR, "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_8_INSTANZ, "1", "2", "3", "4", "5", "6", "8", "9")
KV_VALUE_LIST(_4_BEHART, "1", "2", "3", "9")
KV_VALUE_LIST(_4_KLASSE, "1", "2", "3", "9")
KV_VALUE_LIST(_KLASSE, "1", "2", "3", "9")
KV_VALUE_LIST(_KOTRAE, "1", "2", "3", "4", "5", "8", "9")
KV_VALUE_LIST(_7_AUSENT, "1", "2", "3", "4", "5", "8", "9")
KV_VALUE_LIST(_KCODE_ICDTYP, "1", "4")
KV_VALUE_LIST(_DIA02_ICDTYP, "1", "3", "4")
KV_VALUE_LIST(_16_DIA_PERINAT_LEN2, "20", "21", "22", "24", "38", "50", "51", "52", "57", "58", "70", "71", "72", "73",
              "74", "75")
KV_VALUE_LIST(_10_DIA_PERINAT_LEN3, "293", "550", "551", "560", "590", "760", "782", "830", "831", "832")
KV_VALUE_LIST(_DIA01_3S, "V", "W", "X", "Y")
KV_VALUE_LIST(_DIA01_XX, "V", "W", "X", "Y")
KV_VALUE_LIST(_DIA01_TOD1, "R95", "R96", "R98", "R99", "P95", "O95", "O96", "O97")
KV_VALUE_LIST(_DIA01_TOD2, "I461", "P964")
KV_VALUE_LIST(_DIA01_QUA, "5", "51", "71")
KV_VALUE_LIST(_2_KST_MN, "M300", "M400")
KV_VALUE_LIST(_9_MEHRLING, "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_9_GEBRANG, "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_3_KONGEN_MISSB, "0", "1", "9")
KV_VALUE_LIST(_3_GEBJAHR_MUTTER, "18", "19", "20")
KV_VALUE_LIST(_13_MONAT, "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12")
KV_VALUE_LIST(_6_ZIVILSTAND, "1", "2", "3", "4", "5", "9")
KV_VALUE_LIST(_22_AUFEIN_PSY, "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "21", "22", "30", "40", "41",
              "50", "60", "70", "81", "82", "90")
KV_VALUE_LIST(_9_AUFEIN, "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_7_AUSBILD_PSY, "1", "2", "3", "4", "5", "6", "9")
KV_VALUE_LIST(_20_EININST_PSY, "11", "12", "20", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "50",
              "60", "81", "82", "83", "84", "90")
KV_VALUE_LIST(_8_EININST, "1", "2", "3", "4", "5", "6", "8", "9")
KV_VALUE_LIST(_3_FREIWILLIGKEIT, "1", "2", "9")
KV_VALUE_LIST(_12_BEHPSY, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12")
KV_VALUE_LIST(_9_AUSENT_PSY, "11", "12", "20", "30", "40", "51", "52", "80", "90")
KV_VALUE_LIST(_10_AUSAUF, "0", "1", "2", "3", "4", "5", "6", "7", "8", "9")
KV_VALUE_LIST(_13_AUSAUF_PSY, "00", "11", "12", "20", "31", "32", "40", "50", "60", "70", "81", "82", "90")
KV_VALUE_LIST(_8_AUSBEH, "0", "1", "2", "3", "4", "5", "8", "9")
KV_VALUE_LIST(_20_AUSBEH_PSY, "00", "10", "21", "22", "23", "24", "25", "26", "27", "28", "30", "41", "42", "43", "51",
              "52", "53", "81", "82", "90")
KV_VALUE_LIST(_7_HKSTW, "M050", "M100", "M200", "M400", "M500", "M900", "M950")
KV_VALUE_LIST(_5_HKSTH, "M100", "M400", "M500", "M900", "M950")
KV_VALUE_LIST(_3_SCOREART, "S", "P", "C")
KV_VALUE_LIST(_3_HKST_PSY_REHA, "M500", "M950", "M990")
KV_VALUE_LIST(_8_SDRG_VERSION, "2.0A", "2.0G", "3.0A", "3.0G", "4.0A", "4.0G", "5.0A", "5.0G")
KV_VALUE_LIST(_5_VSNR, "UV", "MV", "IV", "SZ", "GE")
// clang-format on

#undef KV_VALUE_LIST

}  // namespace kv
