/*
 * Handles the MB line of a case, the line that the MN, MP, MD and MK lines hang from. The layout,
 * 90 fields with 30 code entries or 50 fields with 10, is fixed by the first MB line of a file;
 * changing it only rebinds the entries to different field positions. Prepare looks up the codes
 * and residence entries, parses the dates and derives stay, age and statistics. Check runs the
 * field rules, and also the code rules when the case has no MD line. onProcessData then finishes
 * the case with the supplementary checks, the summary and structure messages, and the corrected
 * lines.
 */
#include "RecordMB.h"

#include <charconv>
#include <cstring>
#include <ctime>

#include "Logger.h"
#include "MessageHandler.h"
#include "RecordMD.h"
#include "RecordMK.h"
#include "RecordMN.h"
#include "RecordMP.h"
#include "RecordMX.h"

namespace kv {
namespace {

// Entries beyond the layout are bound to this empty text, so they read as empty.
const char* const kNoValue = "";

constexpr const char* kCostCentres[14] = {"M000", "M050", "M100", "M200", "M300", "M400", "M500",
                                          "M600", "M700", "M800", "M850", "M900", "M950", "M990"};

// Main-cost-centre group of field 23: 1 to 14 for the known cost centres, 15 for any other value.
int CostCentreGroup(const char* kst) {
    // Example: "M100" gives 3; an empty or unknown value gives 15.
    for (int i = 0; i < 14; ++i)
        if (std::strcmp(kst, kCostCentres[i]) == 0) return i + 1;
    return 15;
}

int CategoryRow(const char* category) {
    if (std::strcmp(category, "A") == 0) return 2;
    if (std::strcmp(category, "B") == 0) return 3;
    return 4;
}

int CurrentCalendarYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts years from 1900.
    return local.tm_year + 1900;
}

constexpr int kResidenceTables[5] = {kRegioTable, kPlzTable, kWregioTable, kLregioTable, kNatioTable};
constexpr int kNationalityTables[2] = {kNatioTable, kWregioTable};

}  // namespace

RecordMB::RecordMB(int correction, const EngineProfile& engineProfile)
    : Record(kKindMB, 90, 90, correction, engineProfile) {
    for (CodeEntry& e : diagnoses) e.table = kIcdTable;
    for (CodeEntry& e : treatments) e.table = kChopTable;
    // All five residence entries read field 13, each looked up in a different table; the two
    // nationality entries share field 14.
    for (int i = 0; i < 5; ++i) {
        residence[i].table = kResidenceTables[i];
        residence[i].slot = SlotRef(13);
    }
    for (int i = 0; i < 2; ++i) {
        nationality[i].table = kNationalityTables[i];
        nationality[i].slot = SlotRef(14);
    }
    SetLayout(90);
    // The entries stay bound for 90 fields until Prepare sets the real layout.
    layoutSlots = 0;  // undecided until the first MB line of a file
}

RecordMB::~RecordMB() = default;

int RecordMB::TreatmentField(int n) const {
    // In the 10-entry layout entry 0 is field 39 and entry n is field 40 + n, so entry 1 is field
    // 41; in the 30-entry layout entry 1 is field 61.
    if (layoutSlots == 10) return n == 0 ? 39 : 40 + n;
    return n == 0 ? 59 : 60 + n;
}

void RecordMB::BindCodeEntries() {
    for (int n = 0; n < kMBCodeEntries; ++n) {
        diagnoses[n].slot = n < diagSlots ? SlotRef(DiagnosisField(n)) : &kNoValue;
        treatments[n].slot = n < treatSlots ? SlotRef(TreatmentField(n)) : &kNoValue;
    }
}

// Field values are stored by position, so the 50-field layout needs no moving of values: only
// the entries are bound to their positions.
bool RecordMB::SetLayout(int count) {
    // Any other count is logged and rejected, leaving the previous layout and bindings in place.
    if (count != 90 && count != 50) {
        LogPanic("Unsupported fieldcount (%i) in MB (50 or 90 are allowed)", count);
        return false;
    }
    layoutSlots = diagSlots = treatSlots = count == 90 ? 30 : 10;
    fieldCount = count;
    BindCodeEntries();
    return true;
}

void RecordMB::ResetLayout() {
    SetLayout(90);
    layoutSlots = 0;
}

void RecordMB::ForgetCases() {
    for (CodeEntry* list : {diagnoses, treatments})
        for (int i = 0; i < kMBCodeEntries; ++i) list[i].Forget();
    for (CodeEntry& e : residence) e.Forget();
    for (CodeEntry& e : nationality) e.Forget();
    // Clears what Prepare derives so that nothing carries over into the next case; ageYears -1
    // means the age is unknown.
    birthDate = admissionDate = dischargeDate = mainTreatmentDate = DateInfo{};
    diagCount = treatCount = lastDiag = lastTreat = 0;
    ageYearDiff = ageDays = 0;
    ageYears = -1;
    std::strcpy(ageText, "0");
    stayHours = 0;
}

void RecordMB::Reset() {
    // The links to the supplementary lines belong to the case and are cleared before the base
    // reset.
    hasMN = hasMP = hasMD = hasMK = 0;
    Record::Reset();
    if (handler) handler->SetCaseText("");
}

void RecordMB::Prepare() {
    // Only the layout can fail here (the engine status is the loader's to test).
    if (layoutSlots == 0 && !SetLayout(sepCount)) return;
    diagCount = treatCount = lastDiag = lastTreat = 0;
    // The leading lines, ordinals 1 and 2, carry no codes or dates.
    if (ordinal <= 2) return;

    for (int i = 0; i < layoutSlots; ++i) {
        lookup->LookupCode(diagnoses[i]);
        if (!diagnoses[i].isEmpty) {
            ++diagCount;
            // lastDiag grows by one for each filled entry after entry 0, so with entries 0, 3 and
            // 7 filled it ends at 2; HasDiagnosisPrefix reads up to lastDiag + 1.
            if (i > lastDiag) ++lastDiag;
        }
        lookup->LookupCode(treatments[i]);
        if (!treatments[i].isEmpty) {
            ++treatCount;
            if (i > lastTreat) ++lastTreat;
        }
    }
    for (CodeEntry& e : residence) lookup->LookupCode(e);
    for (CodeEntry& e : nationality) lookup->LookupCode(e);

    ParseDate(F(11), birthDate);
    ParseDate(F(15), admissionDate);
    ParseDate(F(25), dischargeDate);
    if (profile.deliveryYearPerCase && header)
        header->deliveryYear = dischargeDate.hasYear ? dischargeDate.year : CurrentCalendarYear();
    ParseDate(F(MainTreatmentStartField()), mainTreatmentDate);

    // Both hour numbers are -1 when neither date has an hour, which gives a stay of 1; a positive
    // field 22 is subtracted from the stay.
    stayHours = static_cast<long long>(dischargeDate.hourNumber) - admissionDate.hourNumber + 1;
    if (!Empty(22) && Int(22) > 0) stayHours -= Int(22);

    if (admissionDate.hasYear && birthDate.hasYear) {
        ageYearDiff = admissionDate.year - birthDate.year;
        ageDays = admissionDate.dayNumber - birthDate.dayNumber;
    } else {
        ageYearDiff = ageDays = 0;
    }
    // One byte is kept free for the terminator written on the next line.
    auto written = std::to_chars(ageText, ageText + sizeof ageText - 1, ageYearDiff);
    *written.ptr = '\0';

    // Only a full birth date gives whole years to admission; otherwise field 12 is used, and -1
    // when that is empty.
    if (birthDate.formDate)
        ageYears = YearsBetween(birthDate, admissionDate);
    else if (!Empty(12))
        ageYears = Int(12);
    else
        ageYears = -1;

    int group = CostCentreGroup(F(23));
    int row = CategoryRow(F(5));
    handler->group = group;
    handler->categoryRow = row;
    handler->CountCase(row, group);
    if (header) {
        header->AddCaseStatistics(F(4), F(12), group, row, F(19));
        header->CountSite(F(2));
    }
}

int RecordMB::HasDiagnosisPrefix(const char* prefix) const {
    std::size_t n = std::strlen(prefix);
    // Empty codes are skipped, and the search never passes the layout's slot count.
    for (int i = 0; i <= lastDiag + 1 && i < diagSlots; ++i) {
        const char* code = diagnoses[i].code();
        if (*code && std::strncmp(code, prefix, n) == 0) return 1;
    }
    return 0;
}

void RecordMB::Check() {
    BeginCheck();
    if (ordinal < 3) {
        CheckLeadingLine();
        return;
    }
    CheckFieldRules();
    // A case with an MD line runs the code rules on the MD line's view instead.
    if (!hasMD) CheckCodeRules();
}

// The case finish: this line's rules, then the supplementary lines (MK before MD), the case
// summary and structure messages, and the corrected lines.
void RecordMB::onProcessData() {
    Check();
    RunSupplementaryChecks();
    if (profile.caseSummaryMessages) {
        CaseSummaryMessages();
        CaseStructureMessages();
    }
    if (correctionMode == 1 && complete == 1) CollectCorrectedLines();
    // Clearing loaded ends the case.
    loaded = 0;
}

void RecordMB::RunSupplementaryChecks() {
    // The order is fixed: MN, MP, MK, then MD.
    if (hasMN) mnRecord->Check();
    if (hasMP) mpRecord->Check();
    if (hasMK) mkRecord->Check();
    if (hasMD) mdRecord->Check();
}

void RecordMB::CaseSummaryMessages() {
    // The error summary applies only to case lines, ordinal 3 onwards.
    if (ordinal > 2 && errorCount > 0) Emit(448);
    if (warningCount > 0) Emit(449);
    if (hintCount > 0) Emit(450);
    if (errorCount + warningCount > 0) Emit(451);
    if (errorCount + warningCount + hintCount > 0) Emit(452);
}

void RecordMB::CaseStructureMessages() {
    bool fix = correctionMode == 1;
    if (!Is(5, "A") && hasMN) {
        Emit(453);
        // In correction mode the link is dropped and its MB field set to "0"; an MD line is
        // dropped only for category B.
        if (fix) hasMN = 0, SetField(6, "0");
    }
    if (Is(5, "B") && hasMP) {
        Emit(454);
        if (fix) hasMP = 0, SetField(7, "0");
    }
    if (!Is(5, "A") && hasMD) {
        Emit(455);
        if (fix && Is(5, "B")) hasMD = 0, SetField(8, "0");
    }
    if (hasMK) {
        Emit(456);
        if (fix) hasMK = 0, SetField(9, "0");
    }
}

void RecordMB::CollectCorrectedLines() {
    header->CollectCorrectedLine(BuildLine());
    // Only linked lines that are complete are collected, after the MB line itself.
    Record* const supplementary[4] = {hasMN ? mnRecord : nullptr, hasMP ? mpRecord : nullptr,
                                      hasMD ? mdRecord : nullptr, hasMK ? mkRecord : nullptr};
    for (Record* r : supplementary)
        if (r && r->complete == 1) header->CollectCorrectedLine(r->BuildLine());
}

}  // namespace kv
