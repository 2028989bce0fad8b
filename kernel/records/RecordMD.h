#pragma once
#include "DateInfo.h"
#include "LookupFile.h"
#include "SupplementaryRecord.h"

namespace kv {

class CodeView;

// Field positions of an MD line.
namespace md {
inline constexpr int kFieldCount = 696;
inline constexpr int kDiagnosisSlots = 51;
inline constexpr int kTreatmentSlots = 100;

inline constexpr int kPlz = 1;
inline constexpr int kReserved = 2;
// Slot 0 is the main diagnosis, slot 1 the additional code (no attributes), slots 2 to 50 the
// further diagnoses; each slot with attributes has code, attribute 1, attribute 2.
constexpr int DiagnosisField(int s) { return s == 0 ? 3 : s == 1 ? 6 : 7 + 3 * (s - 2); }
// Attribute 2 of a diagnosis slot; -1 for slot 1, which carries none.
constexpr int DiagnosisAttribute2Field(int s) { return s == 1 ? -1 : DiagnosisField(s) + 2; }
// Treatment t: code, attribute 1, attribute 2 (the treatment date), attributes 3 and 4.
constexpr int TreatmentField(int t) { return 154 + 5 * t; }
constexpr int TreatmentDateField(int t) { return 156 + 5 * t; }

inline constexpr int kIntensiveCareHours = 654;
inline constexpr int kScore = 655;
inline constexpr int kScoreType = 656;
inline constexpr int kPoints = 657;
inline constexpr int kWeight = 660;
inline constexpr int kNewbornValue = 661;
inline constexpr int kCaseKey = 662;
// Interruption k (0 to 3): start, end, kind.
constexpr int InterruptionStartField(int k) { return 663 + 3 * k; }
constexpr int InterruptionEndField(int k) { return 664 + 3 * k; }
constexpr int InterruptionKindField(int k) { return 665 + 3 * k; }
inline constexpr int kIndicator = 675;
inline constexpr int kDrgStatus = 676;
inline constexpr int kMedi = 677;
inline constexpr int kGestationalAge = 691;
}  // namespace md

// The patient-group dataset of a case: DRG data, diagnoses and treatments, interruptions.
class RecordMD : public SupplementaryRecord {
  public:
    RecordMD(int correction, const EngineProfile& profile);
    ~RecordMD() override;

    void Check() override;
    void onProcessData() override {}  // a finished line needs no work of its own
    void Prepare() override;

    // 1 when a diagnosis slot from 0 to diagnosisExtent + 1 has a code that begins with prefix.
    int HasDiagnosisPrefix(const char* prefix) const;
    // The delivery year the rules compare against (the case's in the command-line program).
    int Year() const { return caseRecord ? caseRecord->Year() : 2016; }

    struct Interruption {
        DateInfo start, end;
    };

    CodeEntry diagnoses[md::kDiagnosisSlots];
    CodeEntry treatments[md::kTreatmentSlots];
    DateInfo treatmentDates[md::kTreatmentSlots];  // attribute 2 of each treatment
    CodeEntry plzLookup;
    Interruption interruptions[4];
    int firstInterruptionHasDay = 0;
    int netStayDays = 0;
    int interruptionDays = 0;
    int diagnosisSlots = md::kDiagnosisSlots;
    int treatmentSlots = md::kTreatmentSlots;
    int diagnosisCount = 0, treatmentCount = 0;
    int diagnosisExtent = 0, treatmentExtent = 0;

    // The eight interruption dates in the order S1, E1, S2, E2, ... (d from 0 to 7).
    const DateInfo& InterruptionDate(int d) const {
        return d % 2 == 0 ? interruptions[d / 2].start : interruptions[d / 2].end;
    }

  private:
    void Search(CodeEntry& entry);
    void ComputeNetStay();
    void CountDrgStatistics();
    void CheckCaseFields();
    void CheckInterruptions();
    void CheckCodes();
};

}  // namespace kv
