/*
 * Gives the shared code rules one view of a case's diagnosis and treatment entries, taken either
 * from an MB line (a case without an MD line) or from an MD line with its MB line. Each
 * constructor binds the owner, the entry arrays, the slot counts and the number policy, then calls
 * Scan once. Scan builds the ascending index lists of entries the rule families walk and sets the
 * case flags. RunCodeRules then reads those lists through Slots and raises every message on the
 * view's owner.
 */
#include "CodeView.h"

#include <climits>

#include "RecordMB.h"
#include "RecordMD.h"
#include "RecordMN.h"

namespace kv {
namespace {

// The value is already capped at INT_MAX, so negating it stays within int.
int Saturated(long long v, bool negative) { return static_cast<int>(negative ? -v : v); }

int DigitsValue(const char* text, bool negative) {
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if ((v = v * 10 + (*text - '0')) > INT_MAX) v = INT_MAX;
    return Saturated(v, negative);
}

}  // namespace

// Unlike DecimalPrefixValue this skips no blanks and takes no "+", so " 12" and "+12" both give 0.
int LeadingDigitsValue(const char* text) {
    if (!text) return 0;
    bool negative = *text == '-';
    return DigitsValue(negative ? text + 1 : text, negative);
}

int DecimalPrefixValue(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    return DigitsValue(text, negative);
}

const CodePolicy kMinimalDatasetCodes{"MB", LeadingDigitsValue};
const CodePolicy kPatientGroupCodes{"MD", DecimalPrefixValue};

// The MB line's own entries, read with the minimal dataset's number rule.
CodeView::CodeView(RecordMB& r)
    : owner(r),
      mb(r),
      md(nullptr),
      policy(kMinimalDatasetCodes),
      // The code rules of an MB line run only for a case without an MD line, so 2222 and 2223,
      // which need its DRG status, never fire there.
      drgStatus(r.hasMD && r.mdRecord ? r.mdRecord->F(md::kDrgStatus) : nullptr),
      year(r.Year()),
      diagSlots(r.diagSlots),
      treatSlots(r.treatSlots),
      diagnoses_(r.diagnoses),
      treatments_(r.treatments) {
    Scan();
}

// Requires the MD line to be linked to its case, since mb and year are read through caseRecord;
// the slot counts are the MD line's fixed ones and not the MB layout's.
CodeView::CodeView(RecordMD& r)
    : owner(r),
      mb(*r.caseRecord),
      md(&r),
      policy(kPatientGroupCodes),
      drgStatus(r.F(md::kDrgStatus)),
      year(r.caseRecord->Year()),
      diagSlots(md::kDiagnosisSlots),
      treatSlots(md::kTreatmentSlots),
      diagnoses_(r.diagnoses),
      treatments_(r.treatments) {
    Scan();
}

// D and T return this default entry for an index outside the view, so a rule may ask for entry n -
// 1 or n + 1 without a bounds test.
const CodeEntry& CodeView::Empty() {
    static const CodeEntry kEmpty;
    return kEmpty;
}

// One pass over the entries: the lists the family rows walk, and the case flags.
void CodeView::Scan() {
    // Read once here; the code rules change no field, so later reads would give the same answer.
    categoryA_ = mb.Is(5, "A");
    categoryC_ = mb.Is(5, "C");
    for (int n = 0; n < diagSlots; ++n)
        if (!diagnoses_[n].isEmpty) filledDiagnoses_.Add(n);
    for (int t = 0; t < treatSlots; ++t) {
        if (!treatments_[t].isEmpty) filledTreatments_.Add(t);
        // Only an MD view has treatment dates, so an MB view leaves this list empty.
        if (md && !md->treatmentDates[t].isEmpty) datedTreatments_.Add(t);
    }
    if (md) {
        // The MB side by its text: the MB line right after the header has no searched entries.
        for (int n = 0; n < mb.diagSlots && n < diagSlots; ++n)
            if (!diagnoses_[n].isEmpty || *mb.diagnoses[n].code()) comparedDiagnoses_.Add(n);
        for (int t = 0; t < mb.treatSlots && t < treatSlots; ++t)
            if (!treatments_[t].isEmpty || *mb.treatments[t].code()) comparedTreatments_.Add(t);
    }

    // With no code set, entry 0's code may be empty, and the S test on main then fails.
    const char* main = diagnoses_[0].code();
    for (int n : filledDiagnoses_) {
        const CodeEntry& e = diagnoses_[n];
        const char* code = e.code();
        // Entries not found in their table and codes of two characters or fewer set no flag, so
        // code[2] below is always a real character.
        if (!e.found || std::strlen(code) <= 2) continue;
        // Entries 0 and 1 are excluded; only index 2 onwards count as further diagnoses.
        bool further = n >= 2;
        if (further && CodeStarts(code, "Z37")) flags.hasZ37 = true;
        if (further && CodeStarts(code, "O09")) flags.hasO09 = true;
        // Matches B20 to B24 by hand: "B215" sets the flag, while "B230", "B25" and "B2" do not.
        if (code[0] == 'B' && code[1] == '2' && code[2] >= '0' && code[2] <= '4' && !CodeStarts(code, "B230"))
            flags.hasB20toB24 = true;
        if (further && (CodeStarts(code, "Z50") || CodeStarts(code, "Z54") || CodeStarts(code, "Z47")) &&
            main[0] == 'S')
            flags.hasInjuryFollowUp = true;
        if (CodeStarts(code, "F64")) flags.hasF64 = true;
        if (CodeStarts(code, "Z381") || CodeStarts(code, "Z384") || CodeStarts(code, "Z387"))
            flags.hasZ381Z384Z387 = true;
    }
}

bool CodeView::HasMN() const { return mb.hasMN != 0; }
bool CodeView::NewbornIs(const char* text) const {
    return mb.hasMN && mb.mnRecord && mb.mnRecord->Is(3, text);
}

int CodeView::HasDiagnosisPrefix(const char* prefix) const {
    // Each dataset keeps its own prefix search, so the view asks the record its entries came from.
    return md ? md->HasDiagnosisPrefix(prefix) : mb.HasDiagnosisPrefix(prefix);
}

const SlotList& CodeView::Slots(Over over) const {
    static const SlotList kNone;
    switch (over) {
        case Over::Diagnoses:
            return filledDiagnoses_;
        case Over::Treatments:
            return filledTreatments_;
        case Over::DatedTreatments:
            return datedTreatments_;
        case Over::ComparedDiagnoses:
            return comparedDiagnoses_;
        case Over::ComparedTreatments:
            return comparedTreatments_;
        // A single rule walks no entries; RunCodeRules handles it before it asks for slots.
        case Over::Once:
            break;
    }
    return kNone;
}

void RunCodeRules(const CodeView& v, std::span<const CodeRule> rules) {
    for (const CodeRule& rule : rules) {
        if (rule.over == Over::Once) {
            // A single rule's condition gets entry 0 and raises its message unchanged.
            if (rule.condition(v, 0)) v.owner.Raise(rule.counter, rule.message);
            continue;
        }
        for (int n : v.Slots(rule.over)) {
            // A count row raises its message as many times as the count gives for the entry, and
            // none at all for zero or a negative count.
            if (rule.count) {
                for (int k = rule.count(v, n); k > 0; --k) v.owner.Raise(rule.counter, rule.message + n);
            } else if (rule.condition(v, n)) {
                // A family raises its base plus the entry index: base 500 on entry 3 raises 503.
                v.owner.Raise(rule.counter, rule.message + n);
            }
        }
    }
}

}  // namespace kv
