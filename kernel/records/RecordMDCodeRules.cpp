#include <cstring>

#include "CodeView.h"
#include "RecordMB.h"
#include "RecordMD.h"

namespace kv {
namespace {

using V = const CodeView&;

const char* DCode(V v, int n) { return v.D(n).code(); }
const char* TCode(V v, int n) { return v.T(n).code(); }
const DateInfo& TreatmentDate(V v, int t) { return v.md->treatmentDates[t]; }
// The first two characters of the code lie from "72" to "75" (byte order).
bool IsObstetricTreatment(const char* code) {
    return std::strncmp(code, "72", 2) >= 0 && std::strncmp(code, "75", 2) <= 0;
}
// Earlier slots j (from i - 1 down to 0) whose code is the same text as slot i's.
int EarlierDuplicates(V v, int i) {
    if (v.D(i).isEmpty) return 0;
    int n = 0;
    for (int j = i - 1; j >= 0; --j)
        if (!v.D(j).isEmpty && std::strcmp(DCode(v, j), DCode(v, i)) == 0) ++n;
    return n;
}

constexpr Over Dn = Over::Diagnoses;
constexpr Over Tn = Over::Treatments;
constexpr Over Dated = Over::DatedTreatments;

// 624 + i and 654 + t: the MD codes against those of the MB line, in the MB line's entries.
const CodeRule kComparisons[] = {
    {624, Warning, Over::ComparedDiagnoses,
     [](V v, int i) {
         return i < v.mb.diagSlots && v.CategoryA() &&
                std::strcmp(DCode(v, i), v.mb.diagnoses[i].code()) != 0;
     }},
    // The first five characters differ and the found MB code is no prefix of the MD code.
    {654, Warning, Over::ComparedTreatments,
     [](V v, int t) {
         const CodeEntry& mbTreatment = v.mb.treatments[t];
         const char* mbCode = mbTreatment.code();
         return t < v.mb.treatSlots && v.CategoryA() && std::strncmp(TCode(v, t), mbCode, 5) != 0 &&
                (!mbTreatment.found || std::strncmp(TCode(v, t), mbCode, std::strlen(mbCode)) != 0);
     }},
};

// 3783 to 4735: tumour codes without attribute 2, the treatment dates, congenital codes of a
// newborn, duplicate diagnoses and obstetric treatments.
const CodeRule kOwnRules[] = {
    {3783, Warning, Dn,
     [](V v, int i) {
         const char* code = DCode(v, i);
         return v.year <= 2013 && i != 1 && std::strncmp(code, "C00", 3) > 0 &&
                std::strncmp(code, "D48", 3) < 0 && !CodeStarts(code, "C97") &&
                v.md->Empty(md::DiagnosisAttribute2Field(i));
     }},
    {3834, Error, Tn, [](V v, int t) { return !v.T(t).isEmpty && TreatmentDate(v, t).isEmpty; }},
    {3934, Error, Dated,
     [](V v, int t) { return !TreatmentDate(v, t).isEmpty && !TreatmentDate(v, t).hasDay; }},
    // The main treatment's date needs an hour; a later one only when its text is longer than a date.
    {4034, Error, Dated,
     [](V v, int t) {
         const DateInfo& d = TreatmentDate(v, t);
         return d.hasDay && !d.hasHour && (d.length > 8 || t == 0);
     }},
    {4134, Error, Dated,
     [](V v, int t) { return t > 0 && TreatmentDate(v, t).hasDay && TreatmentDate(v, t).length > 8; }},
    // Before admission: by day in a category-A case, by hour on the admission day in any case.
    {4234, Error, Dated,
     [](V v, int t) {
         const DateInfo& d = TreatmentDate(v, t);
         const DateInfo& admission = v.mb.admissionDate;
         return (v.CategoryA() && admission.hasDay && d.hasDay && d.dayNumber < admission.dayNumber) ||
                (admission.hasHour && d.hasHour && d.dayNumber == admission.dayNumber &&
                 d.hour < admission.hour);
     }},
    {4334, Error, Dated,
     [](V v, int t) {
         const DateInfo& d = TreatmentDate(v, t);
         const DateInfo& discharge = v.mb.dischargeDate;
         return (discharge.hasDay && d.hasDay && discharge.dayNumber < d.dayNumber) ||
                (discharge.hasHour && d.hasHour && d.dayNumber == discharge.dayNumber &&
                 discharge.hour < d.hour);
     }},
    {4434, Hint, Dn,
     [](V v, int i) {
         return v.year >= 2012 && !v.D(i).isEmpty && DCode(v, i)[0] == 'Q' && v.mb.Is(6, "1");
     }},
    // Raised once for every earlier slot with the same code.
    {4485, Warning, Dn, nullptr, EarlierDuplicates},
    {4536, Error, Tn,
     [](V v, int t) {
         return v.year >= 2013 && v.CategoryA() && v.T(t).found && v.mb.Is(10, "1") &&
                IsObstetricTreatment(TCode(v, t));
     }},
    {4636, Warning, Tn,
     [](V v, int t) {
         return v.year >= 2013 && v.CategoryA() && v.T(t).found && v.Number(v.mb.F(12)) < 12 &&
                IsObstetricTreatment(TCode(v, t));
     }},
};

}  // namespace

const std::span<const CodeRule> kPatientGroupComparisons{kComparisons};
const std::span<const CodeRule> kPatientGroupCodeRules{kOwnRules};

// The code rules shared with the minimal dataset over the MD slots, with the comparisons with
// the MB codes between their two parts and the rules of this line's own after them.
void RecordMD::CheckCodes() {
    CodeView v(*this);
    RunCodeRules(v, kSharedCodeRulesFirst);
    RunCodeRules(v, kPatientGroupComparisons);
    RunCodeRules(v, kSharedCodeRulesSecond);
    RunCodeRules(v, kPatientGroupCodeRules);
}

}  // namespace kv
