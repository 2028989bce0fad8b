#include "RecordMD.h"

#include "CodeView.h"
#include "MessageHandler.h"
#include "RecordMB.h"
#include "RecordMX.h"

namespace kv {

RecordMD::RecordMD(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMD, md::kFieldCount, md::kFieldCount, correction, engineProfile) {
    for (int s = 0; s < md::kDiagnosisSlots; ++s) {
        diagnoses[s].table = kIcdTable;
        diagnoses[s].slot = SlotRef(md::DiagnosisField(s));
    }
    for (int t = 0; t < md::kTreatmentSlots; ++t) {
        treatments[t].table = kChopTable;
        treatments[t].slot = SlotRef(md::TreatmentField(t));
    }
    plzLookup.table = kPlzTable;
    plzLookup.slot = SlotRef(md::kPlz);
}

RecordMD::~RecordMD() = default;

// Looks up the codes, parses the treatment and interruption dates, derives the net stay and
// counts the case in the DRG statistics of the delivery. The case key goes to the log lines.
void RecordMD::Prepare() {
    diagnosisExtent = treatmentExtent = diagnosisCount = treatmentCount = 0;
    if (handler) handler->SetCaseText(F(md::kCaseKey));
    if (!lookup || !caseRecord) return;
    for (int s = 0; s < md::kDiagnosisSlots; ++s) {
        Search(diagnoses[s]);
        if (diagnoses[s].isEmpty) continue;
        ++diagnosisCount;
        if (s > diagnosisExtent) ++diagnosisExtent;
    }
    for (int t = 0; t < md::kTreatmentSlots; ++t) {
        Search(treatments[t]);
        if (!treatments[t].isEmpty) {
            ++treatmentCount;
            if (t > treatmentExtent) ++treatmentExtent;
        }
        ParseDate(F(md::TreatmentDateField(t)), treatmentDates[t]);
    }
    lookup->LookupCode(plzLookup);
    for (int k = 0; k < 4; ++k) {
        ParseDate(F(md::InterruptionStartField(k)), interruptions[k].start);
        ParseDate(F(md::InterruptionEndField(k)), interruptions[k].end);
    }
    firstInterruptionHasDay = interruptions[0].start.hasDay;
    ComputeNetStay();
    CountDrgStatistics();
}

// Searches a slot's code. Most slots of a line are empty; an entry that was empty before and
// is empty again already holds the result of the search (no row, empty columns).
void RecordMD::Search(CodeEntry& entry) {
    if (entry.isEmpty && !*entry.code()) return;
    lookup->LookupCode(entry);
}

// Days from admission to discharge without the interruptions (each segment between two valid
// days counts their difference, or 1 for the same day) and without whole leave days.
void RecordMD::ComputeNetStay() {
    const RecordMB& mb = *caseRecord;
    int leaveHours = mb.Empty(22) ? 0 : DecimalPrefixValue(mb.F(22));
    int leaveDays = leaveHours > 24 ? leaveHours / 24 : 0;
    interruptionDays = 0;
    if (!interruptions[0].start.hasDay) {
        netStayDays = CompareDates(mb.admissionDate, mb.dischargeDate) - leaveDays;
        return;
    }
    const DateInfo* previous = &mb.admissionDate;
    netStayDays = 0;
    for (const Interruption& i : interruptions) {
        if (!i.start.hasDay) break;
        netStayDays += CompareDates(*previous, i.start);
        interruptionDays += i.start.dayNumber - i.end.dayNumber;
        previous = &i.end;
    }
    netStayDays += CompareDates(*previous, mb.dischargeDate) - leaveDays;
}

// Category-A inpatient cases by DRG status "0", "1" or anything else, in the case's group.
void RecordMD::CountDrgStatistics() {
    const RecordMB& mb = *caseRecord;
    if (!header || !mb.Is(19, "3") || !mb.Is(5, "A")) return;
    int status = Is(md::kDrgStatus, "0") ? 0 : Is(md::kDrgStatus, "1") ? 1 : 2;
    int group = handler ? handler->group : 0;
    if (group < 0 || group >= kGroupCount) group = 0;
    ++header->stats.drgStatus[status][0];
    ++header->stats.drgStatus[status][group];
}

int RecordMD::HasDiagnosisPrefix(const char* prefix) const {
    for (int s = 0; s <= diagnosisExtent + 1 && s < md::kDiagnosisSlots; ++s)
        if (diagnoses[s].keyLength > 0 && CodeStarts(diagnoses[s].code(), prefix)) return 1;
    return 0;
}

// The statistics of the DRG status and the MEDI text, then the case fields, the interruptions
// and dates, the diagnoses and the treatments, in this order.
void RecordMD::Check() {
    BeginCheck();
    if (header) {
        if (Is(md::kDrgStatus, "1")) ++header->stats.drgStatus1Count;
        if (Is(md::kDrgStatus, "0")) ++header->stats.drgStatus0Count;
        if (!Empty(md::kMedi)) ++header->stats.mediCount;
    }
    if (caseRecord) {
        CheckCaseFields();
        CheckInterruptions();
        CheckCodes();
    }
    AddCountersToCase();
}

}  // namespace kv
