// The minimal-dataset rules on single fields, dates, the delivery header and the case structure,
// the statistics messages of a case, and the rules of the leading MB line after the header.
#include <cstring>

#include "Checks.h"
#include "RecordMB.h"
#include "RecordMD.h"
#include "RecordMK.h"
#include "RecordMX.h"
#include "Rule.h"
#include "ValueLists.h"

namespace kv {
namespace {

using MB = RecordMB;

// Condition building blocks, so that rows read like their rule: EmptyField<6>, NotIn<6, _01>.
template <int F>
bool EmptyField(const MB& r) {
    // Rows such as 29, 54 and 73 pair this test with a Set correction, so in correction mode the
    // empty field is given a default such as "0" or "9".
    return r.Empty(F);
}
// The field is filled and is not a member of the list.
template <int F, const ValueList& L>
bool NotIn(const MB& r) {
    // The field must be filled first, so an empty field falls only to the EmptyField row before
    // it. A pair such as rows 29 and 30 can never both fire for one field.
    return !r.Empty(F) && !InList(r.F(F), L);
}
// The field is filled and its integer value is outside lo..hi.
template <int F, int Lo, int Hi>
bool OutOfRange(const MB& r) {
    // Both bounds are inclusive: with 0..120 for field 12, the value 120 passes and 121 fires. An
    // empty field never fires here.
    return !r.Empty(F) && (r.Int(F) < Lo || r.Int(F) > Hi);
}
// Category "A" and field F is the one-character text C: the statistics messages.
template <int F, char C>
bool CategoryAWith(const MB& r) {
    // Is(5, "A") needs field 5 to be exactly "A", not merely to begin with it.
    const char* v = r.F(F);
    // v[1] == '\0' demands exactly one character: with C = '3', the value "3" matches but "30"
    // does not.
    return r.Is(5, "A") && v[0] == C && v[1] == '\0';
}

// Entries of the residence and nationality lookups in the WREGIO table.
constexpr int kResidenceWregio = 2;    // REGIO, PLZ, WREGIO, LREGIO, NATIO
// The indices follow the table order written beside them. residence[2] and nationality[1] are the
// WREGIO lookups that rows 47 and 50 test for years up to 2011.
constexpr int kNationalityWregio = 1;  // NATIO, WREGIO

// The case is left out of the corrected file.
constexpr auto DropCase = [](MB& r) { r.complete = 0; };

// The main treatment start, field 60 (40 in the 50-field layout).
bool StartEmpty(const MB& r) { return r.Empty(r.MainTreatmentStartField()); }

// Reporting period of the delivery header, as day numbers.
int PeriodStart(const MB& r) { return r.header->periodStart.dayNumber; }
// Both read through the header link, so the period rules 88 to 92 need it set.
int PeriodEnd(const MB& r) { return r.header->periodEnd.dayNumber; }

// Both dates carry an hour on the same day and the later one's hour is before the earlier one's.
bool HourBefore(const DateInfo& later, const DateInfo& earlier) {
    // Hours are compared only on the same day number. Admission on day n at 14 with the main
    // treatment on day n at 9 fires; day n + 1 at 9 does not.
    return later.hasHour && earlier.hasHour && later.dayNumber == earlier.dayNumber && later.hour < earlier.hour;
}
// Both dates carry a day and later's day is before earlier's.
bool DayBefore(const DateInfo& later, const DateInfo& earlier) {
    // hasDay on both sides keeps a date that parsed only a year, or nothing at all, out of the
    // comparison.
    return later.hasDay && earlier.hasDay && later.dayNumber < earlier.dayNumber;
}

// Rules 93 and 94 use this to find out whether a case of category B or C still carries any of
// fields 25 to 28.
bool AnyDischargeField(const MB& r) { return !r.Empty(25) || !r.Empty(26) || !r.Empty(27) || !r.Empty(28); }

// Used directly as the correction of rule 94, and as the first step of rule 93's correction.
void ClearDischargeFields(MB& r) {
    // Field 25 is emptied together with the three coded fields after it.
    for (int f = 25; f <= 28; ++f) r.SetField(f, "");
    // The start field's position depends on the layout: 40 when layoutSlots is 10, otherwise 60.
    r.SetField(r.MainTreatmentStartField(), "");
}

// Field 21 or 22 (hours) is more than the stay allows.
template <int F>
bool HoursExceedStay(const MB& r) {
    // Worked example: admission on day 100 and discharge on day 102 allow (102 - 100 + 1) * 24 =
    // 72 hours. A value of 73 fires and 72 passes.
    const DateInfo& in = r.admissionDate;
    const DateInfo& out = r.dischargeDate;
    // A stay that begins and ends on the same day is never checked, because in.dayNumber <
    // out.dayNumber is required. A value of zero or below is never checked either.
    return out.hasDay && in.hasDay && r.Int(F) > 0 && in.dayNumber < out.dayNumber &&
           (out.dayNumber - in.dayNumber + 1) * 24 < r.Int(F);
}

// Field rules, date and period rules, header and case-structure rules, statistics messages:
// message, counter, condition, correction (correction mode only). Run in this order.
const Rule<MB> kFieldRules[] = {
    {17, Error, EmptyField<1>},
    {18, Error, [](const MB& r) { return r.Year() > 2010 && r.Empty(2); }},
    {19, Error, [](const MB& r) { return r.Year() > 2010 && r.Len(2) > 2; }},
    {20, Error, [](const MB& r) { return r.Year() > 2010 && NotIn<2, _NOGA>(r); }, Set(2, "")},
    {21, Error, EmptyField<3>},
    {22, Error, NotIn<3, _26_KANTON>},
    {23, Error, EmptyField<4>},
    {24, Error, [](const MB& r) { return !r.Empty(4) && r.Len(4) != 16; }},
    {25, Error, [](const MB& r) { return !r.Empty(4) && !IsHex(r.F(4)); }},
    {26, Error, [](const MB& r) { return r.Is(4, "0000000000000000"); }},
    {27, Error, EmptyField<5>},
    {28, Error, NotIn<5, _ABC>},
    {29, Error, EmptyField<6>, Set(6, "0")},
    {30, Error, NotIn<6, _01>, Set(6, "0")},
    {31, Error, EmptyField<7>, Set(7, "0")},
    {32, Error, NotIn<7, _01>, Set(7, "0")},
    {33, Error, EmptyField<8>, Set(8, "0")},
    {34, Error, NotIn<8, _01>, Set(8, "0")},
    {35, Error, EmptyField<9>, Set(9, "0")},
    {36, Error, NotIn<9, _01>, Set(9, "0")},
    {37, Error, EmptyField<10>},
    {38, Error, NotIn<10, _12>},
    {39, Error, [](const MB& r) { return r.birthDate.isEmpty == 1; }},
    {40, Error, [](const MB& r) { return !r.birthDate.isEmpty && !r.birthDate.formDate && !r.birthDate.formUnknownMonth; }},
    {41, Hint, [](const MB& r) { return !r.birthDate.isEmpty && r.Len(11) != 8; }, [](MB& r) { r.CutField(11, 8); }},
    {42, Error, EmptyField<12>},
    {43, Error, OutOfRange<12, 0, 120>},
    {44, Error, EmptyField<13>, Set(13, "XXXX")},
    {45, Error, [](const MB& r) {
         // One hit in any of the five residence tables is enough to pass.
         for (const CodeEntry& e : r.residence)
             if (e.found) return false;
         // The rule fires only when none of the five lookups found the code.
         return true;
     }},
    {46, Warning, [](const MB& r) { return r.Is(13, "CHE"); }},
    {47, Hint, [](const MB& r) { return r.Year() <= 2011 && r.residence[kResidenceWregio].found; }},
    {48, Error, EmptyField<14>, Set(14, "XXX")},
    {49, Error, [](const MB& r) { return !r.Empty(14) && !r.nationality[0].found && !r.nationality[1].found; }},
    {50, Hint, [](const MB& r) { return r.Year() <= 2011 && r.nationality[kNationalityWregio].found; }},
    {51, Error, [](const MB& r) { return r.admissionDate.isEmpty == 1; }},
    {52, Error, [](const MB& r) { return !r.admissionDate.isEmpty && !r.admissionDate.hasDay; }, Set(15, "")},
    {53, Error, [](const MB& r) {
         const DateInfo& d = r.admissionDate;
         // Fires when the text is longer than eight characters but only the day parsed, so the
         // characters after the day gave no hour.
         return d.length > 8 && d.hasDay && !d.hasHour;
     }},
    {54, Error, EmptyField<16>, Set(16, "9")},
    {55, Error, NotIn<16, _9_AUFVOR>, Set(16, "9")},
    {56, Error, EmptyField<17>, Set(17, "9")},
    {57, Error, NotIn<17, _7_1234589>, Set(17, "9")},
    {58, Error, EmptyField<18>, Set(18, "9")},
    {59, Error, NotIn<18, _8_INSTANZ>, Set(18, "9")},
    {60, Error, EmptyField<19>, Set(19, "9")},
    {61, Error, NotIn<19, _4_BEHART>, Set(19, "9")},
    {62, Warning, [](const MB& r) { return r.Is(19, "9"); }},
    {63, Error, [](const MB& r) {
         // Kind "2" with a discharge year after 2008 is allowed only with both field 23 "M500" and
         // field 3 "BE". Otherwise DropCase clears complete, and the case is left out of the
         // corrected file.
         return r.Is(19, "2") && r.dischargeDate.year > 2008 && (!r.Is(23, "M500") || !r.Is(3, "BE"));
     }, DropCase},
    {64, Error, EmptyField<20>, Set(20, "9")},
    {65, Error, NotIn<20, _4_KLASSE>, Set(20, "9")},
    {66, Hint, [](const MB& r) { return r.Is(19, "3") && r.Is(20, "9"); }},
    {67, Warning, [](const MB& r) { return r.Is(5, "A") && r.Empty(21); }},
    {68, Error, OutOfRange<21, 0, 9999>, Set(21, "9999")},
    {69, Warning, EmptyField<22>},
    {70, Error, OutOfRange<22, 0, 9999>, Set(22, "")},
    {71, Error, EmptyField<23>},
    {72, Error, [](const MB& r) { return r.Year() >= 2016 ? NotIn<23, _16_KST>(r) : NotIn<23, _14_KST>(r); }},
    {73, Error, EmptyField<24>, Set(24, "9")},
    {74, Error, NotIn<24, _1234589>, Set(24, "9")},
    {75, Error, [](const MB& r) { return r.Empty(25) && r.BeginsWith(5, "A"); }},
    {76, Error, [](const MB& r) { return !r.dischargeDate.isEmpty && !r.dischargeDate.hasDay; }},
    {77, Error, [](const MB& r) {
         const DateInfo& d = r.dischargeDate;
         // The same test as rule 53, applied to the discharge date.
         return d.length > 8 && d.hasDay && !d.hasHour;
     }},
    {78, Error, [](const MB& r) { return r.Empty(26) && r.Is(5, "A"); }, Set(26, "9")},
    {79, Error, NotIn<26, _1234589>, Set(26, "9")},
    {80, Error, [](const MB& r) { return r.Empty(27) && r.BeginsWith(5, "A"); }, Set(27, "9")},
    {81, Error, NotIn<27, _0123456789>, Set(27, "9")},
    {82, Error, [](const MB& r) { return r.Empty(28) && r.Is(5, "A"); }, Set(28, "9")},
    {83, Error, NotIn<28, _01234589>, Set(28, "9")},
    {84, Warning, [](const MB& r) { return StartEmpty(r) && InList(r.F(5), _AC) && !InList(r.F(23), _5_HKSTH); }},
    {85, Error, [](const MB& r) { return !r.mainTreatmentDate.isEmpty && !r.mainTreatmentDate.hasDay; }},
    {86, Error, [](const MB& r) { return r.mainTreatmentDate.hasDay && !r.mainTreatmentDate.hasHour; }},
    {87, Hint, [](const MB& r) {
         // With an empty start in a category A or C case, this is the complement of rule 84 over
         // field 23. Exactly one of the two fires, except that "M200" raises neither.
         return StartEmpty(r) && InList(r.F(5), _AC) && InList(r.F(23), _5_HKSTH) && !r.Is(23, "M200");
     }},

    // Dates against the reporting period and against each other.
    {88, Error, [](const MB& r) {
         const DateInfo& out = r.dischargeDate;
         // Bounds are inclusive, so a discharge on PeriodEnd itself passes. A category A case
         // outside the period is dropped from the corrected file.
         return r.Is(5, "A") && out.hasDay && (out.dayNumber < PeriodStart(r) || out.dayNumber > PeriodEnd(r));
     }, DropCase},
    {89, Error, [](const MB& r) {
         const DateInfo& in = r.admissionDate;
         // BeginsWith, unlike the Is of rules 90 and 91, also matches a category text longer than
         // one character that starts with "B".
         return r.BeginsWith(5, "B") && in.hasDay && (in.dayNumber < PeriodStart(r) || in.dayNumber > PeriodEnd(r));
     }},
    {90, Error, [](const MB& r) { return r.Is(5, "B") && r.dischargeDate.hasDay && r.dischargeDate.dayNumber < PeriodEnd(r); }},
    {91, Error, [](const MB& r) { return r.Is(5, "C") && r.admissionDate.hasDay && r.admissionDate.dayNumber > PeriodStart(r); }},
    {92, Error, [](const MB& r) {
         // Rule 91 uses Is(5, "C"), while this rule accepts any category text that begins with
         // "C".
         return r.BeginsWith(5, "C") && r.dischargeDate.hasDay && r.dischargeDate.dayNumber < PeriodEnd(r);
     }},
    {93, Hint, [](const MB& r) { return r.BeginsWith(5, "B") && (AnyDischargeField(r) || r.diagCount > 0 || r.treatCount > 0); },
     [](MB& r) {
         // In correction mode a category B case loses its discharge fields, its main treatment
         // start, and its diagnosis and treatment entries.
         ClearDischargeFields(r);
         // Entries 0 to diagCount and 0 to treatCount: an entry after a gap may keep its code.
         for (int n = 0; n <= r.diagCount && n < r.diagSlots; ++n) r.SetField(r.DiagnosisField(n), "");
         // Example: treatCount 2 clears entries 0, 1 and 2. The bound n < treatSlots keeps n
         // inside the layout when the count reaches the slot count.
         for (int n = 0; n <= r.treatCount && n < r.treatSlots; ++n) r.SetField(r.TreatmentField(n), "");
     }},
    {94, Hint, [](const MB& r) { return r.Is(5, "C") && AnyDischargeField(r); }, ClearDischargeFields},
    {95, Error, [](const MB& r) { return r.birthDate.hasYear && r.birthDate.year < r.header->creationDate.year - 120; }},
    {96, Error, [](const MB& r) {
         // If any of the three is missing the rule stays silent, so an empty age field is left to
         // rule 42.
         if (!r.admissionDate.hasYear || !r.birthDate.hasYear || r.Empty(12)) return false;
         // Both years lie in 1801..2099, so the difference and its predecessor are small; the
         // age itself may be held at the end of the int range and is never computed with.
         int years = r.admissionDate.year - r.birthDate.year;
         // Two ages pass because the birthday may come before or after admission within the year.
         // Born 1980 and admitted 2020, an age of 40 or 39 passes and 41 fires.
         return years != r.Int(12) && years - 1 != r.Int(12);
     }},
    {97, Error, [](const MB& r) { return IsDigits(r.F(12)) && r.Int(12) < 2 && r.birthDate.formUnknownMonth; }},
    {98, Error, [](const MB& r) { return r.Is(26, "5") && r.birthDate.formUnknownMonth; }},
    {99, Hint, [](const MB& r) {
         const DateInfo& start = r.header->periodStart;
         // Only years are compared: a period starting in 2016 with admission in 2013 gives 3 and
         // fires, while admission in 2014 gives 2 and passes.
         return r.admissionDate.hasDay && start.hasDay && start.year - r.admissionDate.year > 2;
     }},
    {100, Error, [](const MB& r) { return r.BeginsWith(17, "1") && r.admissionDate.hasDay && !r.admissionDate.hasHour; }},
    {101, Error, [](const MB& r) { return r.birthDate.hasYear && r.admissionDate.hasDay && r.admissionDate.dayNumber < r.birthDate.dayNumber; }},
    {102, Error, [](const MB& r) {
         // The day comparison applies only to category A; the same-day hour comparison applies to
         // every category.
         return (r.Is(5, "A") && DayBefore(r.mainTreatmentDate, r.admissionDate)) ||
                HourBefore(r.mainTreatmentDate, r.admissionDate);
     }},
    {103, Error, [](const MB& r) {
         // No category condition: a discharge on an earlier day, or on the same day at an earlier
         // hour, fires for every case.
         return DayBefore(r.dischargeDate, r.mainTreatmentDate) || HourBefore(r.dischargeDate, r.mainTreatmentDate);
     }},
    {104, Error, [](const MB& r) { return DayBefore(r.dischargeDate, r.admissionDate); }},
    {105, Error, [](const MB& r) { return HourBefore(r.mainTreatmentDate, r.admissionDate); }},
    {106, Error, [](const MB& r) { return HourBefore(r.dischargeDate, r.admissionDate); }},
    {107, Error, [](const MB& r) { return r.birthDate.hasYear && r.mainTreatmentDate.hasDay && r.mainTreatmentDate.dayNumber < r.birthDate.dayNumber; }},
    {108, Warning, [](const MB& r) { return !r.Empty(12) && r.Is(23, "M400") && r.Int(12) > 18; }},
    {109, Warning, [](const MB& r) { return !r.Empty(12) && r.Is(23, "M900") && r.Int(12) < 30; }},
    {110, Error, [](const MB& r) { return r.Is(17, "3") && r.Int(12) != 0; }},
    {111, Error, [](const MB& r) { return r.Year() > 2009 && !r.Empty(12) && r.Int(12) > 0 && r.Is(17, "3"); }},
    {112, Error, HoursExceedStay<21>},
    {113, Error, HoursExceedStay<22>},
    {114, Warning, [](const MB& r) { return r.Is(26, "5") && (!r.Is(27, "0") || !r.Is(28, "0")); }},
    {115, Error, [](const MB& r) { return r.Is(26, "5") && !r.dischargeDate.hasHour; }},
    {116, Error, [](const MB& r) { return (r.Is(27, "0") || r.Is(28, "0")) && !r.Is(26, "5"); }},
    {117, Hint, [](const MB& r) {
         // Kind "1" spanning more than one day fires: day n to n + 2 fires, while n to n + 1
         // passes.
         return r.Is(19, "1") && r.admissionDate.hasDay && r.dischargeDate.hasDay &&
                r.dischargeDate.dayNumber - r.admissionDate.dayNumber > 1;
     }},

    // The delivery header and the lines of the case.
    {118, Error, [](const MB& r) { return r.ordinal > r.header->Int(7); }},
    {119, Error, [](const MB& r) { return !r.Empty(1) && std::strcmp(r.F(1), r.header->F(1)) != 0; }},
    {120, Error, [](const MB& r) { return r.Is(5, "A") && r.Is(6, "1") && !r.hasMN; }, Set(6, "0")},
    {121, Error, [](const MB& r) { return r.Is(17, "3") && r.Is(6, "0") && r.Is(12, "0") && r.Is(5, "A"); }},
    {122, Error, [](const MB& r) { return r.Is(7, "1") && !r.hasMP; }, Set(7, "0")},
    {123, Error, [](const MB& r) { return r.Is(8, "1") && !r.hasMD; }, Set(8, "0")},
    {124, Error, [](const MB& r) { return r.Is(9, "1") && !r.hasMK; }, Set(9, "0")},
    {125, Error, [](const MB& r) { return r.Year() > 2013 && r.Is(5, "A") && r.Is(19, "3") && !r.hasMD; }},
    {126, Error, [](const MB& r) {
         // Reads the variant of the linked MK line through mkRecord. It fires when that variant is
         // kMKGR while field 9 still holds "0", the value rule 124 writes when no MK line exists.
         return r.Year() > 2012 && r.Is(5, "A") && r.mkRecord->Variant() == kMKGR && r.Is(9, "0");
     }},
    {127, Warning, [](const MB& r) {
         // Field 156 of an MD line is the date of treatment 0 (TreatmentDateField(0)), compared as
         // exact text with this line's main treatment start.
         return r.hasMD && std::strcmp(r.F(r.MainTreatmentStartField()), r.mdRecord->F(156)) != 0;
     }},

    // Statistics messages: no counter.
    {128, NoCounter, [](const MB& r) { return r.Is(5, "A"); }},
    {129, NoCounter, [](const MB& r) { return r.Is(5, "B") && r.Is(19, "3"); }},
    {130, NoCounter, [](const MB& r) { return r.Is(5, "C") && r.Is(19, "3"); }},
    {131, NoCounter, CategoryAWith<19, '3'>},
    {132, NoCounter, [](const MB& r) { return r.Is(19, "1"); }, DropCase},
    {133, NoCounter, CategoryAWith<10, '2'>},
    {134, NoCounter, [](const MB& r) { return r.Is(5, "A"); }},
    {135, NoCounter, CategoryAWith<19, '2'>},
    {136, NoCounter, CategoryAWith<20, '9'>},
    {137, NoCounter, CategoryAWith<24, '9'>},
    {138, NoCounter, CategoryAWith<24, '8'>},
    {139, NoCounter, CategoryAWith<19, '3'>},
    {140, NoCounter, CategoryAWith<16, '9'>},
    {141, NoCounter, CategoryAWith<16, '8'>},
    {142, NoCounter, CategoryAWith<17, '9'>},
    {143, NoCounter, CategoryAWith<17, '8'>},
    {144, NoCounter, CategoryAWith<18, '9'>},
    {145, NoCounter, CategoryAWith<18, '8'>},
    {146, NoCounter, CategoryAWith<19, '9'>},
    {147, NoCounter, CategoryAWith<26, '5'>},
    {148, NoCounter, CategoryAWith<26, '9'>},
    {149, NoCounter, CategoryAWith<26, '8'>},
    {150, NoCounter, CategoryAWith<27, '9'>},
    {151, NoCounter, CategoryAWith<27, '8'>},
    {152, NoCounter, CategoryAWith<28, '9'>},
    {153, NoCounter, CategoryAWith<28, '8'>},
};

// The MB line right after the MX line holds only the linkage code.
const Rule<MB> kLeadingLineRules[] = {
    {457, Error, EmptyField<4>},
    {458, Error, [](const MB& r) { return !r.Empty(4) && !IsHex(r.F(4)); }},
    {459, Error, [](const MB& r) { return r.Is(4, "0000000000000000"); }},
    {460, Error, [](const MB& r) { return !r.Empty(4) && r.Len(4) != 16; }},
    {461, Error, [](const MB& r) {
         // Every field from 1 to kFirstDiagnosisField (29) except the linkage code in field 4 must
         // be empty. The first filled one fires once.
         for (int f = 1; f <= mb::kFirstDiagnosisField; ++f)
             if (f != 4 && !r.Empty(f)) return true;
         return false;
     }},
};

}  // namespace

// The leading line continues the header's counts and reports the delivery header as a whole.
void RecordMB::CheckLeadingLine() {
    // Starting from the delivery's running counts means the leading line's rules add to what the
    // header already raised. Messages 462 to 466 then describe the delivery header as a whole.
    errorCount = header->deliveryErrorCount;
    warningCount = header->deliveryWarningCount;
    hintCount = header->deliveryHintCount;
    RunRules(*this, kLeadingLineRules);
    if (errorCount > 0) Emit(462);
    if (warningCount > 0) Emit(463);
    if (hintCount > 0) Emit(464);
    // Emitted when errors and warnings together are above zero, whatever the hints.
    if (errorCount + warningCount > 0) Emit(465);
    if (errorCount + warningCount + hintCount > 0) Emit(466);
    // The totals, now including the leading line's messages, are written back to the header for
    // the lines that read them later.
    header->deliveryErrorCount = errorCount;
    header->deliveryWarningCount = warningCount;
    header->deliveryHintCount = hintCount;
}

// Passes every row of kFieldRules, in table order, to the shared rule runner.
void RecordMB::CheckFieldRules() { RunRules(*this, kFieldRules); }

}  // namespace kv
