/*
 * Checks the MD line of a case against two rule tables, one for the case fields (messages 335 to
 * 390) and one for the interruptions of stay (391 to 447). Each table row carries a message
 * number, a counter, a member count, a condition and an optional correction, and Run walks the
 * rows in table order. Most conditions also read the linked MB case record, and some read the
 * newborn record or the file header. The two public entry points each run one table, and a
 * correction of rule 446 writes to the MB record.
 */
#include <cstring>

#include "Checks.h"
#include "CodeView.h"
#include "RecordMB.h"
#include "RecordMD.h"
#include "RecordMN.h"
#include "RecordMX.h"
#include "Rule.h"
#include "ValueLists.h"

namespace kv {
namespace {

using R = const RecordMD&;

// One row: message, counter, the number of members of a family (message + k for member k;
// 1 for a single rule), condition, correction (correction mode only).
struct MDRule {
    int message;
    Counter counter;
    int members;
    // Receives the member index k, from 0 to members - 1; single rules ignore it.
    bool (*condition)(R r, int k);
    Correction<RecordMD> correction = {};
};

template <std::size_t N>
void Run(RecordMD& r, const MDRule (&rules)[N]) {
    // Rows run in table order and members in ascending k, so message numbers come out contiguous:
    // 370 with 14 members raises 370 to 383, and the next row starts at 384.
    for (const MDRule& rule : rules)
        for (int k = 0; k < rule.members; ++k) {
            if (!rule.condition(r, k)) continue;
            r.Raise(rule.counter, rule.message + k);
            // A correction is applied once per member that fires, and only in correction mode 1;
            // in any other mode the message is still raised.
            if (r.correctionMode == 1) rule.correction.Apply(r);
        }
}

// Every rule that reads MB dereferences caseRecord, so the MD line must already be linked to its
// case record.
const RecordMB& MB(R r) { return *r.caseRecord; }
bool CategoryA(R r) { return MB(r).Is(5, "A"); }
bool Newborn(R r) { return MB(r).hasMN != 0; }
int Value(const char* text) { return DecimalPrefixValue(text); }
int Value(R r, int field) { return Value(r.F(field)); }
// MB field 21 (intensive-care hours) is given and not 0.
bool IntensiveCareGiven(R r) { return !MB(r).Empty(21) && Value(MB(r).F(21)) != 0; }
// An empty field is never out of range, and both bounds are allowed: with 0 to 99999, 99999 passes
// and 100000 fires.
bool OutOfRange(R r, int field, int low, int high) {
    return !r.Empty(field) && (Value(r, field) < low || Value(r, field) > high);
}

// 335 to 390: PLZ, reserved fields, intensive care and score, weight, newborn value, case key,
// gestational age, DRG status and the free texts.
const MDRule kCaseFieldRules[] = {
    {335, Error, 1, [](R r, int) { return r.Empty(md::kPlz); }},
    {336, Warning, 1, [](R r, int) { return !r.plzLookup.isEmpty && !r.plzLookup.found; }},
    {337, Error, 1, [](R r, int) { return !r.Empty(md::kReserved); }},
    {338, Warning, 1,
     [](R r, int) {
         // Up to delivery year 2013, MB intensive-care hours require hours, score, score type and
         // points here; from 2014 (rule 339) only hours and score are required.
         return r.Year() <= 2013 && IntensiveCareGiven(r) &&
                (r.Empty(md::kIntensiveCareHours) || r.Empty(md::kScore) || r.Empty(md::kScoreType) ||
                 r.Empty(md::kPoints));
     }},
    {339, Warning, 1,
     [](R r, int) {
         return r.Year() >= 2014 && r.Year() <= 9999 && IntensiveCareGiven(r) &&
                (r.Empty(md::kIntensiveCareHours) || r.Empty(md::kScore));
     }},
    {340, Error, 1, [](R r, int) { return OutOfRange(r, md::kIntensiveCareHours, 0, 99999); }},
    {341, Hint, 1,
     [](R r, int) {
         // The sum is taken as long long, so it cannot overflow int. Example: MB 10 hours, MD 26
         // hours gives 26 > 25, so the hint fires; MB 0 hours never fires.
         int mbHours = Value(MB(r).F(21));
         return CategoryA(r) && !r.Empty(md::kIntensiveCareHours) &&
                Value(r, md::kIntensiveCareHours) > mbHours + 15LL && mbHours > 0;
     }},
    {342, Error, 1,
     [](R r, int) {
         // Same comparison against the MB stay hours, but as an error and without the MB-zero
         // exception.
         return CategoryA(r) && !r.Empty(md::kIntensiveCareHours) &&
                Value(r, md::kIntensiveCareHours) > MB(r).stayHours + 15;
     }},
    {343, Error, 1, [](R r, int) { return OutOfRange(r, md::kScore, 0, 999); }},
    {344, Error, 1, [](R r, int) { return !r.Empty(md::kScore) && r.Empty(md::kScoreType); }},
    {345, Error, 1, [](R r, int) { return !r.Empty(md::kScoreType) && r.Empty(md::kScore); }},
    {346, Error, 1,
     [](R r, int) { return !r.Empty(md::kScoreType) && !InList(r.F(md::kScoreType), _3_SCOREART); }},
    {347, Error, 1, [](R r, int) { return OutOfRange(r, md::kPoints, 0, 999999); }},
    {348, Error, 1, [](R r, int) { return !r.Empty(658); }},
    {349, Error, 1, [](R r, int) { return !r.Empty(659); }},
    {350, Hint, 1, [](R r, int) { return r.Empty(md::kWeight) && MB(r).Is(17, "3"); }},
    {351, Error, 1, [](R r, int) { return CategoryA(r) && MB(r).ageDays < 28 && r.Empty(md::kWeight); }},
    {352, Warning, 1,
     [](R r, int) {
         // Fires only when MB field 17 is not "3", so it does not overlap hint 350, which covers
         // the "3" case.
         return r.Year() >= 2012 && CategoryA(r) && r.Empty(md::kWeight) && !MB(r).Is(17, "3") &&
                MB(r).ageYears < 1;
     }},
    {353, Error, 1, [](R r, int) { return OutOfRange(r, md::kWeight, 0, 16000); }},
    {354, Error, 1,
     [](R r, int) {
         // The && order means the MN record is read only after Newborn(r) holds. The weight must
         // then equal MN field 6.
         return Newborn(r) && !r.Empty(md::kWeight) && MB(r).Is(17, "3") &&
                Value(r, md::kWeight) != Value(MB(r).mnRecord->F(6));
     }},
    {355, Warning, 1, [](R r, int) { return CategoryA(r) && r.Empty(md::kNewbornValue) && Newborn(r); }},
    {356, Hint, 1, [](R r, int) { return CategoryA(r) && !r.Empty(md::kNewbornValue) && !Newborn(r); },
     Set(md::kNewbornValue, "")},
    {357, Warning, 1,
     [](R r, int) {
         // MB field 26 is compared as text, so "6" passes the test while "10" does not, because
         // '1' sorts before '5'.
         return !r.Empty(md::kNewbornValue) && std::strcmp(MB(r).F(26), "5") > 0 &&
                (Value(r, md::kNewbornValue) < 15 || Value(r, md::kNewbornValue) > 50);
     }},
    {358, Warning, 1,
     [](R r, int) { return r.Year() >= 2016 && MB(r).ageDays < 365 && r.Empty(md::kGestationalAge); }},
    {359, Error, 1,
     [](R r, int) {
         // The value has the form WWD, so dividing by 10 drops the day digit: "385" gives 38
         // weeks, which is inside 16 to 44.
         int weeks = Value(r, md::kGestationalAge) / 10;
         return r.Year() >= 2016 && !r.Empty(md::kGestationalAge) && (weeks < 16 || weeks > 44);
     }},
    {360, Error, 1,
     [](R r, int) {
         const char* age = r.F(md::kGestationalAge);
         // *age tests for non-empty text. The value must be exactly three characters with a day
         // digit 0 to 6: "385" passes, while "387" and "38" fire.
         return r.Year() >= 2016 && *age && (std::strlen(age) != 3 || age[2] < '0' || age[2] > '6');
     }},
    {361, Error, 1,
     [](R r, int) {
         // From 2012 the indicator may only be "0" or "1".
         return r.Year() >= 2012 && !r.Empty(md::kIndicator) && !r.Is(md::kIndicator, "0") &&
                !r.Is(md::kIndicator, "1");
     }},
    {362, Error, 1, [](R r, int) { return r.Len(md::kCaseKey) > 16; }},
    {363, Error, 1, [](R r, int) { return !r.Empty(md::kCaseKey) && !IsDigitsOrUpper(r.F(md::kCaseKey)); }},
    {364, Error, 1, [](R r, int) { return r.Year() <= 2015 && !r.Empty(md::kGestationalAge); }},
    {365, Error, 4, [](R r, int k) { return !r.Empty(692 + k); }},
    {369, Warning, 1, [](R r, int) { return r.Len(md::kDrgStatus) > 1; }},
    {370, Warning, 14, [](R r, int k) { return r.Len(677 + k) > 50; }},
    {384, Error, 5, [](R r, int k) { return r.Len(691 + k) > 50; }},
    {389, Error, 1, [](R r, int) { return !r.Empty(md::kDrgStatus) && !InList(r.F(md::kDrgStatus), _01); }},
    {390, Warning, 1,
     [](R r, int) {
         // The year check bounds the rule to 2012 to 9999, and it applies only to category "A".
         return r.Year() >= 2012 && r.Year() <= 9999 && CategoryA(r) && r.Empty(md::kDrgStatus);
     }},
};

// Interruption dates d = 0 to 7 in the order S1, E1, S2, E2, ...; Sk and Ek for k = 0 to 3.
const DateInfo& Date(R r, int d) { return r.InterruptionDate(d); }
// k runs from 0 to 3. Rules 415 and 418 read k + 1 only for k up to 2.
const DateInfo& S(R r, int k) { return r.interruptions[k].start; }
const DateInfo& E(R r, int k) { return r.interruptions[k].end; }
const DateInfo& Admission(R r) { return MB(r).admissionDate; }
const DateInfo& Discharge(R r) { return MB(r).dischargeDate; }
// Interruption k ends more than 18 days after the first one starts.
bool LongAfterFirstStart(R r, int k) { return E(r, k).dayNumber - S(r, 0).dayNumber > 18; }
// Both dates must be complete before their day numbers are compared.
bool BothFull(const DateInfo& a, const DateInfo& b) { return a.formDate && b.formDate; }
// Interruption k is given but not full, or it starts before the previous one ended (the
// first before admission), ends before it starts, or ends after discharge.
bool OutOfChain(R r, int k) {
    // An interruption whose start and end are both empty is absent, and it is never out of chain.
    if (r.Empty(md::InterruptionStartField(k)) && r.Empty(md::InterruptionEndField(k))) return false;
    // The chain predecessor is admission for the first interruption and the previous end
    // otherwise. Example: with admission day 100 and E0 day 110, an S1 of day 108 fires for k = 1.
    const DateInfo& before = k == 0 ? Admission(r) : E(r, k - 1);
    return !S(r, k).formDate || !E(r, k).formDate || S(r, k).dayNumber < before.dayNumber ||
           E(r, k).dayNumber < S(r, k).dayNumber || Discharge(r).dayNumber < E(r, k).dayNumber;
}

// 391 to 447: the interruptions, their order and chain, the net stay, the discharge in the
// reporting period, the MB indicator of this line and the first treatment date.
const MDRule kInterruptionRules[] = {
    {391, Error, 8,
     [](R r, int d) { return r.Year() >= 2012 && !Date(r, d).isEmpty && !Date(r, d).formDate; }},
    {399, Error, 8,
     [](R r, int d) {
         // Each of the 8 dates (messages 399 to 406) is compared only when both it and admission
         // are given.
         return r.Year() >= 2012 && CategoryA(r) && !Admission(r).isEmpty && !Date(r, d).isEmpty &&
                Date(r, d).dayNumber < Admission(r).dayNumber;
     }},
    {407, Error, 8,
     [](R r, int d) {
         // Messages 407 to 414 apply the same check against discharge.
         return r.Year() >= 2012 && CategoryA(r) && !Discharge(r).isEmpty && !Date(r, d).isEmpty &&
                Discharge(r).dayNumber < Date(r, d).dayNumber;
     }},
    {415, Error, 3,
     [](R r, int k) {
         // Compares consecutive starts: member k checks start k + 1 against start k, so 415 to 417
         // cover the three pairs.
         return r.Year() >= 2012 && CategoryA(r) && !S(r, k).isEmpty && !S(r, k + 1).isEmpty &&
                S(r, k + 1).dayNumber < S(r, k).dayNumber;
     }},
    {418, Error, 3,
     [](R r, int k) {
         return r.Year() >= 2012 && CategoryA(r) && !E(r, k).isEmpty && !E(r, k + 1).isEmpty &&
                E(r, k + 1).dayNumber < E(r, k).dayNumber;
     }},
    {421, Error, 4,
     [](R r, int k) {
         // Messages 421 to 424 check the kind code of each interruption against its value list.
         int kind = md::InterruptionKindField(k);
         return r.Year() >= 2012 && !r.Empty(kind) && !InList(r.F(kind), _1239);
     }},
    {425, Error, 4,
     [](R r, int k) {
         // A start without an end fires here; rule 429 then requires a kind wherever an end is
         // given.
         return r.Year() >= 2012 && !r.Empty(md::InterruptionStartField(k)) &&
                r.Empty(md::InterruptionEndField(k));
     }},
    {429, Error, 4,
     [](R r, int k) {
         return r.Year() >= 2012 && !r.Empty(md::InterruptionEndField(k)) &&
                r.Empty(md::InterruptionKindField(k));
     }},
    {433, Error, 1,
     [](R r, int) {
         // Only a complete first start is compared, by year, with the discharge year.
         return r.Year() >= 2014 && CategoryA(r) && S(r, 0).formDate && S(r, 0).year != Discharge(r).year;
     }},
    // 434 compares interruptionDays with a value that this system never sets, so it never fires.
    {435, Error, 1, [](R r, int) { return r.Year() >= 2014 && CategoryA(r) && r.netStayDays < 1; }},
    // The delivery year bounds the first alternative only.
    {436, Error, 1,
     [](R r, int) {
         // Example: S0 at day 100 and E2 at day 119 gives 19 > 18, so the third alternative fires.
         return (r.Year() >= 2014 && E(r, 0).hasDay && LongAfterFirstStart(r, 0)) ||
                (E(r, 1).hasDay && LongAfterFirstStart(r, 1)) ||
                (E(r, 2).hasDay && LongAfterFirstStart(r, 2)) ||
                (E(r, 3).hasDay && LongAfterFirstStart(r, 3));
     }},
    {437, Error, 4,
     [](R r, int k) { return r.Year() >= 2014 && BothFull(S(r, 0), E(r, k)) && LongAfterFirstStart(r, k); }},
    {441, Error, 4, [](R r, int k) { return r.Year() >= 2014 && CategoryA(r) && OutOfChain(r, k); }},
    {445, Error, 1,
     [](R r, int) {
         // Reads the file header through r.header. The discharge day must lie within the reporting
         // period, bounds included.
         const RecordMX& mx = *r.header;
         return CategoryA(r) && Discharge(r).hasDay &&
                (Discharge(r).dayNumber < mx.periodStart.dayNumber ||
                 Discharge(r).dayNumber > mx.periodEnd.dayNumber);
     }},
    {446, Error, 1, [](R r, int) { return MB(r).Is(8, "0"); },
     [](RecordMD& r) { r.caseRecord->SetField(8, "1"); }},
    {447, Error, 1,
     [](R r, int) {
         // Compares the raw field texts, so any difference in writing counts as a mismatch.
         return CategoryA(r) &&
                std::strcmp(r.F(md::TreatmentDateField(0)), MB(r).F(MB(r).MainTreatmentStartField())) != 0;
     }},
};

}  // namespace

// Runs the case-field table first when both are called in this order; each call is independent of
// the other.
void RecordMD::CheckCaseFields() { Run(*this, kCaseFieldRules); }
void RecordMD::CheckInterruptions() { Run(*this, kInterruptionRules); }

}  // namespace kv
