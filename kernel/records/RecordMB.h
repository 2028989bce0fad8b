#pragma once
#include "DateInfo.h"
#include "LookupFile.h"
#include "Record.h"
#include "RecordMX.h"

namespace kv {

class RecordMX;
class RecordMN;
class RecordMP;
class RecordMD;
class RecordMK;

inline constexpr int kMBCodeEntries = 100;

// Field positions shared by both MB layouts.
namespace mb {
inline constexpr int kFirstDiagnosisField = 29;
}

// The minimal dataset of one hospital case, in the 90-field or the 50-field layout. Its case
// finish checks the whole case: this line, then its supplementary lines.
class RecordMB : public Record {
public:
    RecordMB(int correction, const EngineProfile& profile);
    ~RecordMB() override;

    void Check() override;
    void onProcessData() override;  // the case finish
    void Reset() override;
    void Prepare() override;

    // Fixes the layout for 90 or 50 fields; any other count is a panic (false).
    bool SetLayout(int count);
    // Back to "undecided": the next MB line fixes the layout again.
    void ResetLayout();
    // Forgets what the cases of an earlier check left in the derived values (searched codes,
    // dates, ages, stay): the line after a header, which is not prepared, shows none of it.
    void ForgetCases();
    int HasDiagnosisPrefix(const char* prefix) const;

    // Field positions of the current layout.
    int DiagnosisField(int n) const { return mb::kFirstDiagnosisField + n; }
    int TreatmentField(int n) const;
    int MainTreatmentStartField() const { return layoutSlots == 10 ? 40 : 60; }

    // Links set once by the context.
    RecordMX* header = nullptr;
    RecordMN* mnRecord = nullptr;
    RecordMP* mpRecord = nullptr;
    RecordMD* mdRecord = nullptr;
    RecordMK* mkRecord = nullptr;
    int hasMN = 0, hasMP = 0, hasMD = 0, hasMK = 0;

    int layoutSlots = 0;
    int diagSlots = 30, treatSlots = 30;
    int diagCount = 0, treatCount = 0;
    int ageYearDiff = 0;
    int ageDays = 0;
    int ageYears = -1;
    char ageText[12] = "0";
    CodeEntry diagnoses[kMBCodeEntries];
    CodeEntry treatments[kMBCodeEntries];
    DateInfo birthDate, admissionDate, dischargeDate, mainTreatmentDate;
    CodeEntry residence[5];    // field 13 in REGIO, PLZ, WREGIO, LREGIO, NATIO
    CodeEntry nationality[2];  // field 14 in NATIO, WREGIO
    // Hours of the stay less the leave hours (field 22); 64 bits, as the leave hours may be held
    // at the end of the int range.
    long long stayHours = 0;
    int lastDiag = 0, lastTreat = 0;

    // The delivery year the rules compare against (the header's, or in the command-line
    // program the case's discharge year).
    int Year() const { return header ? header->deliveryYear : 2016; }

private:
    void BindCodeEntries();
    void RunSupplementaryChecks();
    void CaseSummaryMessages();
    void CaseStructureMessages();
    void CollectCorrectedLines();

    // The two halves of Check: field and case rules, then the diagnosis and treatment codes.
    void CheckLeadingLine();
    void CheckFieldRules();
    void CheckCodeRules();
};

}  // namespace kv
