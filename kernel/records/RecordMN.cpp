/*
 * Checks the newborn MN line. Prepare parses field 10 into date, and Check runs the rule table in
 * order, then adds the counters to the case. Rules 176 to 178 read that parsed date, so Prepare
 * must run first. Several rules compare against MB case fields, and the correction of 202 writes
 * "1" into MB field 6.
 */
#include "RecordMN.h"

#include "Checks.h"
#include "RecordMB.h"
#include "ValueLists.h"

namespace kv {
namespace {

using R = RecordMN;

// Gestational age WWD: three characters, the last a day digit 0 to 6.
bool BadGestationForm(const R& r, int f) {
    // The length test comes first, so index 2 is read only from a three-character value. Example:
    // "385" passes, while "387" and "38" fire.
    return !r.Empty(f) && (r.Len(f) != 3 || !std::strchr("0123456", r.F(f)[2]));
}
// Weeks of a gestational age outside 16 to maxWeeks.
bool WeeksOutside(const R& r, int f, int maxWeeks) {
    // Dividing by 10 drops the day digit: "450" gives 45 weeks, which is outside 16 to 44 but
    // inside 16 to 45.
    return !r.Empty(f) && (r.Value(f) / 10 < 16 || r.Value(f) / 10 > maxWeeks);
}
bool Outside(const R& r, int f, int low, int high) { return !r.Empty(f) && (r.Value(f) < low || r.Value(f) > high); }
bool NotIn(const R& r, int f, const ValueList& list) { return !r.Empty(f) && !InList(r.F(f), list); }
// Weight over length in whole numbers, for example 3400 / 50 = 68. Rule 201 calls it only when
// field 7 is not 0.
long long Ratio(const R& r) { return static_cast<long long>(r.Value(6)) / r.Value(7); }

}  // namespace

// Newborn dataset: message, counter, condition, correction (correction mode only).
const Rule<RecordMN> RecordMN::rules[] = {
    {154, Hint,    [](const R& r) { return r.Empty(1); }, Set(1, "0")},
    {155, Error,   [](const R& r) { return !r.Empty(1) && r.Value(1) > 9999; }, Set(1, "0")},
    {156, Error,   [](const R& r) { return r.Empty(3); }},
    {157, Error,   [](const R& r) { return NotIn(r, 3, _01); }},
    {158, Error,   [](const R& r) { return r.Empty(4); }},
    {159, Error,   [](const R& r) { return NotIn(r, 4, _9_MEHRLING); }},
    {160, Error,   [](const R& r) { return r.Value(4) > 1 && (r.Empty(5) || r.Value(5) > r.Value(4)); }},
    {161, Hint,    [](const R& r) { return r.Is(4, "1") && !r.Empty(5) && !r.Is(5, "1"); }, Set(5, "1")},
    {162, Hint,    [](const R& r) { return NotIn(r, 5, _9_GEBRANG); }, Set(5, "1")},
    {163, Error,   [](const R& r) { return r.Empty(6); }},
    {164, Error,   [](const R& r) { return Outside(r, 6, 0, 7000); }},
    {165, Warning, [](const R& r) { return !r.Empty(6) && r.Is(3, "1") && r.Value(6) <= 500; }},
    {166, Warning, [](const R& r) {
         // When field 3 is "0", the gestational age and the weight must fall on the same side of
         // 217 and 500. Example: age 250 with weight 400 warns.
         return !r.Empty(6) && r.Is(3, "0") &&
                ((r.Value(11) <= 217 && r.Value(6) > 500) || (r.Value(11) > 217 && r.Value(6) <= 500));
     }},
    {167, Warning, [](const R& r) { return !r.Empty(6) && r.Value(6) > 5999 && r.Value(6) <= 7000; }},
    {168, Error,   [](const R& r) { return r.Empty(7); }},
    {169, Error,   [](const R& r) { return !r.Empty(7) && r.Is(3, "1") && (r.Is(7, "0") || r.Value(7) > 65); }},
    {170, Warning, [](const R& r) { return !r.Empty(7) && r.Is(3, "1") && r.Value(7) > 0 && r.Value(7) < 25; }},
    {171, Error,   [](const R& r) { return r.Empty(8); }},
    {172, Error,   [](const R& r) { return NotIn(r, 8, _3_KONGEN_MISSB); }},
    {173, Error,   [](const R& r) { return r.Empty(9); }},
    {174, Error,   [](const R& r) { return NotIn(r, 9, _01); }},
    {175, Error,   [](const R& r) { return r.Empty(10); }},
    {176, Error,   [](const R& r) { return !r.date.isEmpty && (!r.date.hasYear || r.date.year < 1900); }},
    {177, Error,   [](const R& r) { return !r.date.isEmpty && !r.date.hasMonth; }},
    {178, Error,   [](const R& r) {
         // Only values longer than 6 characters are checked: a month must be present, the length
         // must be 8, and a given day must form a full date. A 7-character value fails.
         return r.Len(10) > 6 && r.date.hasMonth && (r.Len(10) != 8 || (r.date.day > 0 && !r.date.formDate));
     }},
    {179, Error,   [](const R& r) { return !r.Empty(10) && std::strncmp(r.F(10), r.Case().F(11), 6) == 0; }},
    {180, Warning, [](const R& r) { return r.Empty(11); }},
    {181, Warning, [](const R& r) { return WeeksOutside(r, 11, 44); }},
    {182, Error,   [](const R& r) { return BadGestationForm(r, 11); }},
    {183, Error,   [](const R& r) { return WeeksOutside(r, 11, 44); }},
    {184, Warning, [](const R& r) { return r.Empty(12); }},
    {185, Warning, [](const R& r) { return WeeksOutside(r, 12, 45); }},
    {186, Error,   [](const R& r) { return BadGestationForm(r, 12); }},
    {187, Error,   [](const R& r) { return WeeksOutside(r, 12, 45); }},
    {188, Warning, [](const R& r) {
         // Compares whole weeks as long long. Example: field 12 "400" and field 11 "350" differ by
         // 5 weeks, which is more than 4, so it warns.
         return !r.Empty(11) && !r.Empty(12) && static_cast<long long>(r.Value(12) / 10) - r.Value(11) / 10 > 4;
     }},
    {189, Hint,    [](const R& r) { return r.Empty(13); }},
    {190, Error,   [](const R& r) { return Outside(r, 13, 0, 40); }},
    {191, Hint,    [](const R& r) { return r.Empty(14); }},
    {192, Error,   [](const R& r) { return Outside(r, 14, 0, 20); }},
    {193, Hint,    [](const R& r) { return r.Empty(15); }},
    {194, Error,   [](const R& r) { return Outside(r, 15, 0, 20); }},
    {195, Hint,    [](const R& r) { return r.Empty(16); }},
    {196, Error,   [](const R& r) { return Outside(r, 16, 0, 20); }},
    {197, Error,   [](const R& r) { return r.Empty(17); }},
    {198, Error,   [](const R& r) { return NotIn(r, 17, _01); }, Set(17, "")},
    {199, Error,   [](const R& r) { return r.DischargeOutsidePeriod(); }},
    {200, Warning, [](const R& r) {
         // The three parts are summed as long long before the comparison with field 13, so the sum
         // cannot overflow.
         return !r.Empty(14) && !r.Empty(15) && !r.Empty(16) &&
                static_cast<long long>(r.Value(14)) + r.Value(15) + r.Value(16) < r.Value(13);
     }},
    {201, Warning, [](const R& r) { return r.Value(7) != 0 && (Ratio(r) < 20 || Ratio(r) > 120); }},
    {202, Error,   [](const R& r) { return r.Case().Is(6, "0"); }, [](R& r) { r.caseRecord->SetField(6, "1"); }},
    {203, Error,   [](const R& r) { return ValueOf(r.Case().F(12)) != 0; }},
    {204, Hint,    [](const R& r) { return !InList(r.Case().F(23), _2_KST_MN); }},
    {205, Error,   [](const R& r) { return r.Is(3, "0") && !r.Case().Is(26, "5"); }},
};

// Both field counts are 18.
RecordMN::RecordMN(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMN, 18, 18, correction, engineProfile) {}

RecordMN::~RecordMN() = default;

// Must run before Check, because the date rules read the parsed result.
void RecordMN::Prepare() { ParseDate(F(10), date); }

void RecordMN::Check() {
    BeginCheck();
    RunRules(*this, rules);
    AddCountersToCase();
}

}  // namespace kv
