/*
 * Checks the psychiatry MP line. Check runs the admission rules, the yes/no indicators of fields 3
 * to 11, the stay rules, the indicators of fields 18 to 29 and then the discharge rules, and it
 * adds the counters to the case. The message numbers run on without gaps across these steps, from
 * 206 to 283. Many corrections replace a bad code with a default, and rule 276 writes to the MB
 * record.
 */
#include "RecordMP.h"

#include "Checks.h"
#include "RecordMB.h"
#include "ValueLists.h"

namespace kv {
namespace {

using R = RecordMP;

// An empty field is left to the emptiness rules and never counts as off-list.
bool NotIn(const R& r, int f, const ValueList& list) { return !r.Empty(f) && !InList(r.F(f), list); }
// A one-digit code of the MB line written where its two-digit detail code belongs.
bool OneDigitCode(const R& r, int f, const ValueList& list) { return !r.Empty(f) && InList(r.F(f), list); }
bool CategoryA(const R& r) { return r.Case().Is(5, "A"); }
// A detail code of a category "A" case that does not refine the one-digit code of MB field mb.
bool DetailDiffers(const R& r, int f, int mb) { return !r.Empty(f) && CategoryA(r) && r.F(f)[0] != r.Case().F(mb)[0]; }

}  // namespace

// Psychiatry dataset: message, counter, condition, correction (correction mode only).
const Rule<RecordMP> RecordMP::admissionRules[] = {
    {206, Warning, [](const R& r) { return r.Empty(1); }, Set(1, "9")},
    {207, Error,   [](const R& r) { return NotIn(r, 1, _6_ZIVILSTAND); }, Set(1, "9")},
    {208, Warning, [](const R& r) { return r.Empty(2); }, Set(2, "90")},
    {209, Error,   [](const R& r) { return NotIn(r, 2, _22_AUFEIN_PSY); }, Set(2, "90")},
    {210, Warning, [](const R& r) { return OneDigitCode(r, 2, _9_AUFEIN); }},
};

// 211 to 228: fields 3 to 11.
const IndicatorFamily RecordMP::firstIndicators = {3, 11, 211};

// Messages 229 to 241, fields 12 to 17. Rule 234 applies only up to delivery year 2015.
const Rule<RecordMP> RecordMP::stayRules[] = {
    {229, Warning, [](const R& r) { return r.Empty(12); }},
    {230, Error,   [](const R& r) { return NotIn(r, 12, _7_AUSBILD_PSY); }},
    {231, Warning, [](const R& r) { return r.Empty(13); }, Set(13, "90")},
    {232, Error,   [](const R& r) { return NotIn(r, 13, _20_EININST_PSY); }, Set(13, "90")},
    {233, Warning, [](const R& r) { return OneDigitCode(r, 13, _8_EININST); }},
    {234, Warning, [](const R& r) { return r.Year() <= 2015 && r.Empty(14); }, Set(14, "9")},
    {235, Error,   [](const R& r) { return NotIn(r, 14, _3_FREIWILLIGKEIT); }},
    {236, Warning, [](const R& r) { return r.Empty(15); }},
    {237, Error,   [](const R& r) { return NotIn(r, 15, _12); }},
    {238, Warning, [](const R& r) { return r.Empty(16); }},
    {239, Error,   [](const R& r) { return !r.Empty(16) && (r.Value(16) < 0 || r.Value(16) > 9999); }},
    {240, Warning, [](const R& r) { return CategoryA(r) && r.Empty(17); }},
    {241, Error,   [](const R& r) { return NotIn(r, 17, _12_BEHPSY); }},
};

// 242 to 265: fields 18 to 29.
const IndicatorFamily RecordMP::secondIndicators = {18, 29, 242};

// Rule 275 clears fields 30 to 32 for cases outside category "A". Rule 276 marks the MB record as
// having no MP line. Rules 278 to 282 compare the first character of a detail code with the MB
// one-digit code: "31" against MB "3" passes, while "41" fires.
const Rule<RecordMP> RecordMP::dischargeRules[] = {
    {266, Warning, [](const R& r) { return r.Empty(30) && CategoryA(r); }, Set(30, "90")},
    {267, Error,   [](const R& r) { return NotIn(r, 30, _9_AUSENT_PSY); }, Set(30, "90")},
    {268, Warning, [](const R& r) { return OneDigitCode(r, 30, _7_AUSENT); }},
    {269, Warning, [](const R& r) { return r.Empty(31) && CategoryA(r); }, Set(31, "90")},
    {270, Error,   [](const R& r) { return NotIn(r, 31, _13_AUSAUF_PSY); }, Set(31, "90")},
    {271, Warning, [](const R& r) { return OneDigitCode(r, 31, _10_AUSAUF); }},
    {272, Warning, [](const R& r) { return r.Empty(32) && CategoryA(r); }, Set(32, "90")},
    {273, Error,   [](const R& r) { return NotIn(r, 32, _20_AUSBEH_PSY); }, Set(32, "90")},
    {274, Warning, [](const R& r) { return OneDigitCode(r, 32, _8_AUSBEH); }},
    {275, Warning, [](const R& r) { return !CategoryA(r) && (!r.Empty(30) || !r.Empty(31) || !r.Empty(32)); },
     [](R& r) { r.SetField(30, ""); r.SetField(31, ""); r.SetField(32, ""); }},
    {276, Error,   [](const R& r) { return r.DischargeOutsidePeriod(); },
     [](R& r) { r.caseRecord->SetField(7, "0"); r.caseRecord->hasMP = 0; }},
    {277, Error,   [](const R& r) { return r.Case().Is(7, "0"); }},
    {278, Error,   [](const R& r) { return DetailDiffers(r, 2, 16); }},
    {279, Error,   [](const R& r) { return DetailDiffers(r, 13, 18); }},
    {280, Error,   [](const R& r) { return DetailDiffers(r, 30, 26); }},
    {281, Error,   [](const R& r) { return DetailDiffers(r, 31, 27); }},
    {282, Error,   [](const R& r) { return DetailDiffers(r, 32, 28); }},
    {283, Hint,    [](const R& r) { return !r.Case().Is(23, "M500"); }},
};

// Both field counts are 33.
RecordMP::RecordMP(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMP, 33, 33, correction, engineProfile) {}

RecordMP::~RecordMP() = default;

void RecordMP::CheckIndicators(const IndicatorFamily& family) {
    for (int k = family.first; k <= family.last; ++k) {
        // Example: in the first family, field 5 gives warning 215 or error 216. The last field of
        // the second family, 29, gives 264 and 265, so the discharge rules start at 266.
        int message = family.base + 2 * (k - family.first);
        if (Empty(k))
            Raise(Warning, message);
        else if (!InList(F(k), _01))
            Raise(Error, message + 1);
    }
}

// The order matters because the message numbers interleave across steps: admission ends at 210,
// the indicators take 211 to 228, and the stay rules begin at 229.
void RecordMP::Check() {
    BeginCheck();
    RunRules(*this, admissionRules);
    CheckIndicators(firstIndicators);
    RunRules(*this, stayRules);
    CheckIndicators(secondIndicators);
    RunRules(*this, dischargeRules);
    AddCountersToCase();
}

}  // namespace kv
