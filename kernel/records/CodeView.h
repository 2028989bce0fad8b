#pragma once
#include <cstdint>
#include <cstring>
#include <span>

#include "DateInfo.h"
#include "LookupFile.h"
#include "Record.h"

namespace kv {

class RecordMB;
class RecordMD;

// The largest number of diagnosis or treatment entries a view can hold (the MD line's 100
// treatment slots).
inline constexpr int kMaxCodeSlots = 100;

// Where the code rules of the two datasets differ although they share a message number. The
// conditions themselves are written once; what differs is read from here.
struct CodePolicy {
    const char* name;
    // How a table column (ICD columns 7 to 10, CHOP columns 5, 6) and MB field 12 are read as a
    // number: the minimal dataset takes the leading digits after an optional "-"; the
    // patient-group dataset also skips leading blanks and accepts a "+".
    int (*number)(const char* text);
};

// The minimal dataset's numbers: leading digits, an optional "-" first, 0 when none.
int LeadingDigitsValue(const char* text);
// The standard decimal prefix: leading blanks, an optional sign, digits up to the first
// non-digit; 0 when there are none. Saturates instead of overflowing.
int DecimalPrefixValue(const char* text);

extern const CodePolicy kMinimalDatasetCodes;  // MB lines of cases without an MD line
extern const CodePolicy kPatientGroupCodes;    // the MD line's slots

// Case flags from one pass over the found diagnoses whose code is longer than two characters.
struct CaseFlags {
    bool hasZ37 = false;             // a further diagnosis (entry 2 on) begins with Z37
    bool hasO09 = false;             // ... with O09
    bool hasB20toB24 = false;        // any diagnosis B20 to B24, but not B230
    bool hasInjuryFollowUp = false;  // a further diagnosis Z50, Z54 or Z47 with an S main diagnosis
    bool hasF64 = false;             // any diagnosis F64
    bool hasZ381Z384Z387 = false;    // any diagnosis Z381, Z384 or Z387
};

// Which entries a rule row runs over. A family row names the entries on which its condition
// can hold at all; the runner walks only those, in ascending order, so the work follows the
// filled entries while the messages and their order stay those of a walk over every entry.
enum class Over : std::uint8_t {
    Once,                // a single rule
    Diagnoses,           // diagnosis entries with a code
    Treatments,          // treatment entries with a code
    DatedTreatments,     // treatment entries with a date text (MD)
    ComparedDiagnoses,   // entries below the MB diagnosis count where the MD or the MB code is set (MD)
    ComparedTreatments,  // the same for treatments (MD)
};

// Ascending entry indices.
struct SlotList {
    std::uint8_t index[kMaxCodeSlots] = {};
    int count = 0;
    void Add(int n) { index[count++] = static_cast<std::uint8_t>(n); }
    const std::uint8_t* begin() const { return index; }
    const std::uint8_t* end() const { return index + count; }
};

// A view of the case's codes: the diagnosis and treatment entries of the MB line (a case
// without an MD line) or of the MD line, with what the shared code rules read about the case.
class CodeView {
  public:
    // The MB line's own entries (30 or 10 of each).
    explicit CodeView(RecordMB& mb);
    // The MD line's slots (51 diagnoses, 100 treatments).
    explicit CodeView(RecordMD& md);

    // The record the messages are raised on.
    Record& owner;
    // The case: its MB line, with fields, ages, dates and the links to MN and MD.
    const RecordMB& mb;
    // The MD line when the view shows its slots; null for the MB line's entries.
    const RecordMD* md;
    const CodePolicy& policy;
    // The DRG status of the case's MD line (field 676); null when the case has none.
    const char* drgStatus;
    int year;
    CaseFlags flags;

    int diagSlots;
    int treatSlots;

    const CodeEntry& D(int n) const { return n >= 0 && n < diagSlots ? diagnoses_[n] : Empty(); }
    const CodeEntry& T(int n) const { return n >= 0 && n < treatSlots ? treatments_[n] : Empty(); }
    int Number(const char* text) const { return policy.number(text); }
    // Column k of an entry as a number; a found entry reads each validity year once per search.
    int ColumnNumber(const CodeEntry& e, int k) const {
        const int at = k - kNumberColumnsFirst;
        if (!e.found || at < 0 || at >= kNumberColumns) return Number(e.Col(k));
        if (e.numberOf != policy.number) {
            e.numberOf = policy.number;
            e.numbersRead = 0;
        }
        const auto bit = static_cast<std::uint8_t>(1u << at);
        if (!(e.numbersRead & bit)) {
            e.numbers[at] = Number(e.columns[k]);
            e.numbersRead |= bit;
        }
        return e.numbers[at];
    }

    // The case category (MB field 5), read once: the code rules change no field.
    bool CategoryA() const { return categoryA_; }
    bool CategoryAOrC() const { return categoryA_ || categoryC_; }
    // The case has an MN line and its field 3 (live birth) is text.
    bool NewbornIs(const char* text) const;
    bool HasMN() const;
    // The dataset's own HasDiagnosisPrefix: a diagnosis near the filled ones begins with prefix.
    int HasDiagnosisPrefix(const char* prefix) const;

    const SlotList& Slots(Over over) const;
    // The number of entries a family of this kind has (the walk over every entry).
    int SlotCount(Over over) const {
        return over == Over::Diagnoses || over == Over::ComparedDiagnoses ? diagSlots : treatSlots;
    }

  private:
    void Scan();
    static const CodeEntry& Empty();

    bool categoryA_, categoryC_;

    const CodeEntry* diagnoses_;
    const CodeEntry* treatments_;
    SlotList filledDiagnoses_, filledTreatments_, datedTreatments_, comparedDiagnoses_, comparedTreatments_;
};

// One row of a code rule table: message (or the base of a family, raising base + n for entry
// n), counter, the entries it runs over, and its condition. A row that may raise its message
// several times for one entry gives a count instead of a condition.
struct CodeRule {
    int message;
    Counter counter;
    Over over;
    bool (*condition)(const CodeView& v, int n);
    int (*count)(const CodeView& v, int n) = nullptr;
};

// Runs the rows in order; a family walks its entries in ascending order.
void RunCodeRules(const CodeView& v, std::span<const CodeRule> rules);

// The rules both datasets share, in two parts: the MD line compares its codes with the MB
// line's (624 + i, 654 + t) between them.
extern const std::span<const CodeRule> kSharedCodeRulesFirst;   // 467 to 573
extern const std::span<const CodeRule> kSharedCodeRulesSecond;  // 684 to 3683
// The MD line's own: its codes against the MB line's (624 + i, 654 + t), and 3783 to 4735.
extern const std::span<const CodeRule> kPatientGroupComparisons;
extern const std::span<const CodeRule> kPatientGroupCodeRules;

// Code helpers of the rules.
inline bool CodeStarts(const char* code, const char* prefix) {
    return BeginsWithText(code, prefix);
}
// 1 when the code begins with one of "V", "W", "X", "Y" (an external cause).
inline bool IsExternalCause(const char* code) {
    return *code == 'V' || *code == 'W' || *code == 'X' || *code == 'Y';
}

}  // namespace kv
