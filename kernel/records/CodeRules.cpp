/*
 * Defines the diagnosis and treatment code rules shared by case records as two tables, run through
 * a CodeView over the current case. Each row has a message number, a counter, a scope (once per
 * case, per diagnosis slot or per treatment slot) and a condition. The condition reads the
 * looked-up table entries (found, isEmpty, numbered columns), the case record's fields and dates,
 * the delivery year and precomputed flags. RecordMB::CheckCodeRules runs the first table, then the
 * second. Both tables are also exported as spans.
 */
#include "Checks.h"
#include "CodeView.h"
#include "RecordMB.h"
#include "ValueLists.h"

namespace kv {
namespace {

using V = const CodeView&;

bool Is(const char* text, const char* value) { return SameText(text, value); }
const char* DCode(V v, int n) { return v.D(n).code(); }
const char* TCode(V v, int n) { return v.T(n).code(); }
// A found entry whose table column k is the text value.
bool DCol(V v, int n, int k, const char* value) { return v.D(n).found && Is(v.D(n).Col(k), value); }
// False for an unknown or empty slot, so column rules fire only on codes found in the table.
bool TCol(V v, int n, int k, const char* value) { return v.T(n).found && Is(v.T(n).Col(k), value); }

// Column `last` of a found entry names the last year the code is valid, `first` the first one.
bool ValidUntilBeforeDischarge(V v, const CodeEntry& e, int last) {
    const DateInfo& discharge = v.mb.dischargeDate;
    // Needs a filled year column and a known discharge year. For example, column last holding 2012
    // with discharge in 2014 fires.
    return e.found && *e.Col(last) && discharge.hasYear && v.ColumnNumber(e, last) < discharge.year;
}
bool ValidFromAfterDischarge(V v, const CodeEntry& e, int first) {
    const DateInfo& discharge = v.mb.dischargeDate;
    return e.found && *e.Col(first) && discharge.hasYear && discharge.year < v.ColumnNumber(e, first);
}
// The code is in the table for the delivery year (columns from, to) but not valid for it
// (columns validFrom, validTo).
bool NotValidInYear(V v, const CodeEntry& e, int from) {
    // Years before 2010 never fire. For example, with from = 7, year 2015, listing columns 2010 to
    // 2020 and validity columns 2016 to 2020, the rule fires because 2015 < 2016.
    int y = v.year;
    return y >= 2010 && e.found && v.ColumnNumber(e, from) <= y && y <= v.ColumnNumber(e, from + 1) &&
           (y < v.ColumnNumber(e, from + 2) || y > v.ColumnNumber(e, from + 3));
}
// Age group letter of ICD column 4.
bool AgeGroup(V v, int n, const char* letter) { return v.year >= 2012 && DCol(v, n, 4, letter); }
// Both bounds are inclusive. With low 12 and high 55, ages 12 and 55 pass, and 11 or 56 fire.
bool YoungerOrOlder(V v, int low, int high) { return v.mb.ageYears < low || v.mb.ageYears > high; }
bool BeginsWithInjury(const char* code) { return *code == 'S' || *code == 'T'; }
bool IsDelivery(const char* code) {
    return CodeStarts(code, "O80") || CodeStarts(code, "O81") || CodeStarts(code, "O82");
}
// A cheap test before the full comparisons: the code begins with one of letters.
bool FirstLetterIn(const char* code, const char* letters) { return *code && std::strchr(letters, *code); }
bool IsDeathCode(const char* code) {
    // A cheap filter first. The letters cover the first letter of every entry in kDeath.
    if (!FirstLetterIn(code, "RPOIS")) return false;
    static const char* const kDeath[] = {"R95", "R96", "R98",  "R99",  "P95", "O95",
                                         "O96", "O97", "I461", "P964", "S18"};
    for (const char* p : kDeath)
        if (CodeStarts(code, p)) return true;
    return false;
}
bool PrefixIn(const char* code, int offset, int length, const ValueList& list) {
    return PrefixInList(code, offset, length, list.size, list.items);
}
// A perinatal code: P1..., or P with characters 2 and 3 (2 to 4) in the perinatal lists.
bool IsPerinatalCode(const char* code) {
    // For example, "P102" passes on its second character '1'. Otherwise, characters 2–3 or
    // characters 2–4 must begin an entry of the perinatal lists.
    return code[0] == 'P' && (code[1] == '1' || PrefixIn(code, 1, 2, _16_DIA_PERINAT_LEN2) ||
                              PrefixIn(code, 1, 3, _10_DIA_PERINAT_LEN3));
}
// Entries delimited by '|', searched by SegmentInText with a length of 4.
const char* const kNotifiable4 =
    "|A392|A393|A394|A395|A398|A399|A403|A413|A481|A482|A491|A492|A810|A841|B160|B161|B162|B169|B180|B181|"
    "B182|G000|G001|";

// The scope of a row: once per case, each diagnosis slot, or each treatment slot.
constexpr Over Once = Over::Once;
constexpr Over Dn = Over::Diagnoses;
constexpr Over Tn = Over::Treatments;

// 467 to 573: main diagnosis and main treatment, validity years.
const CodeRule kFirst[] = {
    {467, Error, Once, [](V v, int) { return v.D(0).isEmpty && v.CategoryAOrC() && !v.NewbornIs("0"); }},
    {468, Warning, Once,
     [](V v, int) {
         // Rules 468 and 469 differ only on whether field 23 is in _5_HKSTH. A missing main
         // treatment raises a warning outside that list and a hint inside it (except M200).
         return v.T(0).isEmpty && v.CategoryAOrC() && !InList(v.mb.F(23), _5_HKSTH) &&
                !CodeStarts(DCode(v, 0), "Z38") && !CodeStarts(DCode(v, 0), "Z758");
     }},
    {469, Hint, Once,
     [](V v, int) {
         return v.T(0).isEmpty && v.CategoryAOrC() && InList(v.mb.F(23), _5_HKSTH) && !v.mb.Is(23, "M200") &&
                !CodeStarts(DCode(v, 0), "Z38") && !CodeStarts(DCode(v, 0), "Z758");
     }},
    {470, Warning, Once,
     [](V v, int) {
         // Field 12 "0" with birth and admission on the same day, unless field 17 is "3" or the
         // Z381/Z384/Z387 flag is set.
         return v.mb.Is(12, "0") && v.mb.birthDate.dayNumber == v.mb.admissionDate.dayNumber &&
                !v.mb.Is(17, "3") && !v.flags.hasZ381Z384Z387;
     }},
    {471, Warning, Dn, [](V v, int n) { return v.year >= 2012 && n != 1 && DCol(v, n, 5, "1"); }},
    {522, Error, Dn, [](V v, int n) { return ValidUntilBeforeDischarge(v, v.D(n), 8); }},
    {573, Error, Dn, [](V v, int n) { return ValidFromAfterDischarge(v, v.D(n), 7); }},
};

// 684 to 3683: unknown codes, gaps, main and secondary positions, sex and age, obstetric and
// newborn codes, treatments, and the listing messages of category-A cases.
const CodeRule kSecond[] = {
    {684, Error, Dn, [](V v, int n) { return !v.D(n).isEmpty && !v.D(n).found; }},
    {735, Error, Dn, [](V v, int n) { return NotValidInYear(v, v.D(n), 7); }},
    {786, Error, Tn, [](V v, int n) { return NotValidInYear(v, v.T(n), 5); }},
    {886, Error, Dn,
     [](V v, int n) {
         // From 2014, a filled slot needs its predecessor. Slots 1 and 2 depend on slot 0, and
         // later slots on the one before. For example, D(3) filled with D(2) empty fires at n = 3.
         return v.year >= 2014 && n >= 1 && !v.D(n).isEmpty &&
                ((n <= 2 && v.D(0).isEmpty) || (n >= 3 && v.D(n - 1).isEmpty));
     }},
    {937, Error, Once, [](V v, int) { return DCol(v, 0, 1, "2"); }},
    {938, Error, Once, [](V v, int) { return DCol(v, 1, 1, "1") || DCol(v, 1, 1, "4"); }},
    {939, Error, Once,
     [](V v, int) {
         const char* c1 = v.D(1).Col(1);
         // Before 2014, the second diagnosis's column 1 must be "1", "2" or "4", unless it is an
         // external cause.
         return v.year <= 2013 && v.D(1).found && !Is(c1, "1") && !Is(c1, "2") && !Is(c1, "4") &&
                !IsExternalCause(DCode(v, 1));
     }},
    {940, Warning, Dn,
     [](V v, int n) { return v.D(n).found && *v.D(n).Col(3) && !Is(v.D(n).Col(3), v.mb.F(10)); }},
    {991, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "a") && v.mb.ageDays > 365; }},
    {1042, Warning, Dn,
     [](V v, int n) { return AgeGroup(v, n, "b") && (v.mb.ageYears > 1 || v.mb.ageDays == 0); }},
    {1093, Warning, Dn,
     [](V v, int n) { return AgeGroup(v, n, "c") && (v.mb.ageYears > 9 || v.mb.ageDays == 0); }},
    {1144, Warning, Dn,
     [](V v, int n) { return AgeGroup(v, n, "d") && (v.mb.ageYears > 18 || v.mb.ageDays == 0); }},
    {1195, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "e") && v.mb.ageDays < 28; }},
    {1246, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "f") && v.mb.ageYears < 1; }},
    {1297, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "g") && YoungerOrOlder(v, 8, 19); }},
    {1348, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "h") && YoungerOrOlder(v, 12, 55); }},
    {1399, Warning, Tn,
     [](V v, int n) { return v.year >= 2012 && TCol(v, n, 3, "i") && YoungerOrOlder(v, 12, 55); }},
    {1499, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "j") && v.mb.ageYears < 15; }},
    {1550, Warning, Dn, [](V v, int n) { return AgeGroup(v, n, "k") && v.mb.ageYears < 30; }},
    {1601, Warning, Dn,
     [](V v, int n) {
         // More than 28 days between birth and admission.
         return v.D(n).found && v.mb.admissionDate.dayNumber - v.mb.birthDate.dayNumber > 28 &&
                IsPerinatalCode(DCode(v, n));
     }},
    {1652, Error, Once, [](V v, int) { return !v.D(0).isEmpty && IsExternalCause(DCode(v, 0)); }},
    {1653, Warning, Once,
     [](V v, int) {
         const char* main = DCode(v, 0);
         // Before 2014, an injury main code (S, or T other than T9...) with no second diagnosis
         // and no injury follow-up flag.
         return v.year <= 2013 && v.D(1).isEmpty &&
                (*main == 'S' || (*main == 'T' && !CodeStarts(main, "T9"))) && !v.flags.hasInjuryFollowUp;
     }},
    {1654, Warning, Dn,
     [](V v, int n) { return !v.D(n).isEmpty && !v.mb.Is(26, "5") && IsDeathCode(DCode(v, n)); }},
    {1705, Error, Once,
     [](V v, int) {
         return v.year >= 2012 && v.CategoryA() && v.mb.Is(17, "3") && v.NewbornIs("1") &&
                !v.HasDiagnosisPrefix("Z38");
     }},
    {1706, Error, Dn,
     [](V v, int n) { return v.D(n).found && CodeStarts(DCode(v, n), "Z38") && v.NewbornIs("0"); }},
    {1757, Error, Once,
     [](V v, int) { return v.year >= 2010 && (DCol(v, 1, 1, "1") || DCol(v, 1, 1, "4")); }},
    {1758, Error, Once,
     [](V v, int) { return v.year >= 2010 && v.D(0).found && IsSecondaryOnlyCode(DCode(v, 0)); }},
    {1759, Error, Dn,
     [](V v, int n) {
         const char* code = DCode(v, n);
         // Fires on an R75, Z21 or B230 code when the case also has a B20–B24 code.
         return v.year >= 2010 && v.D(n).found && v.flags.hasB20toB24 &&
                (CodeStarts(code, "R75") || CodeStarts(code, "Z21") || CodeStarts(code, "B230"));
     }},
    {1810, Error, Once,
     [](V v, int) { return v.year >= 2010 && v.year <= 2011 && v.D(0).found && Is(DCode(v, 0), "Z510"); }},
    {1811, Error, Once,
     [](V v, int) { return v.year >= 2010 && v.year <= 2011 && v.D(0).found && Is(DCode(v, 0), "Z511"); }},
    {1812, Error, Dn,
     [](V v, int n) {
         // Field 12 read as a number. Z37 codes fire at 0, and Z38 codes (next rule) fire at 1 or
         // more.
         return v.year >= 2010 && !v.mb.Empty(12) && v.D(n).found && CodeStarts(DCode(v, n), "Z37") &&
                v.Number(v.mb.F(12)) == 0;
     }},
    {1863, Error, Dn,
     [](V v, int n) {
         return v.year >= 2010 && !v.mb.Empty(12) && v.D(n).found && CodeStarts(DCode(v, n), "Z38") &&
                v.Number(v.mb.F(12)) >= 1;
     }},
    {1914, Warning, Dn,
     [](V v, int n) {
         return v.year >= 2010 && v.D(n).found && IsObstetricCode(DCode(v, n)) && !v.flags.hasO09;
     }},
    {1965, Error, Dn,
     [](V v, int n) { return v.year >= 2010 && v.year <= 2011 && v.D(n).found && Is(DCode(v, n), "F172"); }},
    {2016, Error, Dn,
     [](V v, int n) { return v.year >= 2010 && v.D(n).found && IsDelivery(DCode(v, n)) && !v.flags.hasZ37; }},
    {2067, Error, Dn,
     [](V v, int n) { return v.year >= 2012 && n >= 1 && v.D(n).found && IsDelivery(DCode(v, n)); }},
    {2118, Error, Once, [](V v, int) { return v.year >= 2012 && DCol(v, 0, 6, "2"); }},
    {2119, Warning, Dn,
     [](V v, int n) {
         const char* code = DCode(v, n);
         return v.year >= 2012 && v.D(n).found && (Is(code, "Z510") || Is(code, "Z511") || Is(code, "Z5182"));
     }},
    {2170, Warning, Once,
     [](V v, int) {
         return v.year >= 2012 && v.D(0).found && CodeStarts(DCode(v, 0), "T9") && v.D(1).found &&
                IsExternalCause(DCode(v, 1));
     }},
    {2171, Warning, Dn,
     [](V v, int n) {
         // Only slots from 2 onward, with an injury main code and an external-cause second code.
         // The slot's first three characters are looked up in the '|' list.
         return v.year >= 2012 && v.year <= 2013 && n >= 2 && v.D(n).found && v.D(0).found && v.D(1).found &&
                BeginsWithInjury(DCode(v, 0)) && IsExternalCause(DCode(v, 1)) &&
                SegmentInText(DCode(v, n), 3, "|Z42|Z44|Z47|Z48|Z50|Z51|Z54|");
     }},
    {2222, Error, Once,
     [](V v, int) {
         // drgStatus is tested for null before Is, because SameText reads its bytes.
         return v.year >= 2012 && v.year <= 2013 && v.HasMN() && v.drgStatus && Is(v.drgStatus, "1") &&
                Is(DCode(v, 0), "Z768") && v.D(1).isEmpty && v.D(2).isEmpty && v.T(0).isEmpty;
     }},
    {2223, Error, Once,
     [](V v, int) {
         return v.year >= 2012 && v.D(0).found && Is(DCode(v, 0), "Z758") && v.drgStatus &&
                Is(v.drgStatus, "1");
     }},
    {2224, Error, Once,
     [](V v, int) { return v.year >= 2012 && v.D(0).found && Is(DCode(v, 0), "Z758") && !v.mb.Is(17, "4"); }},
    {2225, Error, Tn, [](V v, int n) { return !v.T(n).isEmpty && !v.T(n).found; }},
    {2325, Error, Tn, [](V v, int n) { return TCol(v, n, 1, "2"); }},
    {2425, Error, Tn, [](V v, int n) { return TCol(v, n, 1, "3"); }},
    {2525, Hint, Tn, [](V v, int n) { return v.year <= 2012 && Is(TCode(v, n), "9999"); }},
    {2625, Error, Tn,
     [](V v, int n) { return v.year >= 2014 && n >= 1 && !v.T(n).isEmpty && v.T(n - 1).isEmpty; }},
    {2725, Warning, Tn,
     [](V v, int n) {
         // A filled sex column in the treatment table must match field 10, unless the F64 flag is
         // set.
         return v.T(n).found && *v.T(n).Col(2) && !Is(v.T(n).Col(2), v.mb.F(10)) && !v.flags.hasF64;
     }},
    {2825, Error, Tn, [](V v, int n) { return !v.T(n).isEmpty && v.year < 2009 && Is(v.T(n).Col(11), "0"); }},
    {2925, Error, Tn, [](V v, int n) { return ValidUntilBeforeDischarge(v, v.T(n), 6); }},
    {3025, Error, Tn, [](V v, int n) { return ValidFromAfterDischarge(v, v.T(n), 5); }},
    {3125, Warning, Tn, [](V v, int n) { return !v.mb.Is(26, "5") && CodeStarts(TCode(v, n), "8981"); }},
    {3225, NoCounter, Once, [](V v, int) { return v.CategoryA() && !v.D(0).isEmpty; }},
    {3226, NoCounter, Dn, [](V v, int n) { return v.CategoryA() && !v.D(n).isEmpty; }},
    {3277, NoCounter, Tn, [](V v, int n) { return v.CategoryA() && !v.T(n).isEmpty; }},
    {3377, NoCounter, Once, [](V v, int) { return v.CategoryA() && !v.D(1).isEmpty; }},
    {3378, NoCounter, Dn, [](V v, int n) { return n >= 2 && v.CategoryA() && !v.D(n).isEmpty; }},
    {3429, NoCounter, Dn, [](V v, int n) { return v.CategoryA() && DCol(v, n, 13, "1"); }},
    {3480, NoCounter, Dn, [](V v, int n) { return v.CategoryA() && DCol(v, n, 14, "1"); }},
    {3531, Hint, Dn,
     [](V v, int n) {
         // A first-letter filter, then a four-character lookup in kNotifiable4, then a
         // three-character lookup.
         return v.year >= 2012 && v.D(n).found && FirstLetterIn(DCode(v, n), "ABGJ") &&
                (SegmentInText(DCode(v, n), 4, kNotifiable4) ||
                 SegmentInText(DCode(v, n), 3, "|J09|J13|J14|"));
     }},
    {3582, NoCounter, Once, [](V v, int) { return v.CategoryA() && !v.T(0).isEmpty; }},
    {3583, NoCounter, Tn, [](V v, int n) { return v.CategoryA() && TCol(v, n, 11, "1"); }},
    {3683, NoCounter, Tn, [](V v, int n) { return v.CategoryA() && TCol(v, n, 12, "1"); }},
};

}  // namespace

const std::span<const CodeRule> kSharedCodeRulesFirst{kFirst};
const std::span<const CodeRule> kSharedCodeRulesSecond{kSecond};

// Diagnosis and treatment code rules of a case without a patient-group line.
void RecordMB::CheckCodeRules() {
    // One view serves both tables.
    CodeView v(*this);
    RunCodeRules(v, kSharedCodeRulesFirst);
    RunCodeRules(v, kSharedCodeRulesSecond);
}

}  // namespace kv
