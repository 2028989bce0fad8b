/*
 * Checks the delivery header line against a fixed rule table, gathers per-delivery statistics fed
 * by AddCaseStatistics, CountPatient and CountSite, and at each delivery's end writes an [MX]
 * statistics section and, in correction mode, a corrected copy of the file. PrepareRun must run
 * before a run's first line. Prepare then parses the header dates, clears the statistics and runs
 * Check. mxLinesInRun decides how output files are opened: the run's first header truncates them
 * and later headers append. Distinct patients are tracked in an open-addressing set that stores
 * pointers to the identifier texts rather than copies.
 */
#include "RecordMX.h"

#include <climits>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <system_error>

#include "Checks.h"
#include "Logger.h"
#include "MessageHandler.h"
#include "RecordMB.h"
#include "Rule.h"

namespace kv {
namespace {

// True only for a filled field that did not form a date. Empty dates are left to the separate
// emptiness rules, so one field never raises both messages.
bool NotCompleteDate(const DateInfo& d) { return !d.isEmpty && !d.formDate; }

// Delivery header: message, counter, condition, correction (correction mode only).
// Every header check counts as an error, whatever its message type.
const Rule<RecordMX> kHeaderRules[] = {
    {0, Error, [](const RecordMX& r) { return r.Empty(1); }},
    {1, Error, [](const RecordMX& r) { return r.Empty(2); }, Set(2, "Dummy")},
    {2, Error, [](const RecordMX& r) { return r.Len(2) > 8; }, [](RecordMX& r) { r.CutField(2, 8); }},
    {3, Error, [](const RecordMX& r) { return r.Empty(3); }},
    {4, Error, [](const RecordMX& r) { return NotCompleteDate(r.creationDate); }, [](RecordMX& r) { r.CutField(3, 8); }},
    {5, Error, [](const RecordMX& r) { return r.Empty(4); }, Set(4, "1")},
    {6, Error, [](const RecordMX& r) { return !r.Empty(4) && (!IsDigits(r.F(4)) || r.Int(4) <= 0 || r.Int(4) > 99999); },
     Set(4, "1")},
    {7, Error, [](const RecordMX& r) { return r.Empty(5); }},
    {8, Error, [](const RecordMX& r) { return NotCompleteDate(r.periodStart); }, [](RecordMX& r) { r.CutField(5, 8); }},
    {9, Error, [](const RecordMX& r) { return r.Empty(6); }},
    {10, Error, [](const RecordMX& r) { return NotCompleteDate(r.periodEnd); }, [](RecordMX& r) { r.CutField(6, 8); }},
    {11, Error, [](const RecordMX& r) { return r.Empty(7); }},
    {12, Error, [](const RecordMX& r) { return !r.Empty(7) && (!IsDigits(r.F(7)) || r.Int(7) < 3 || r.Int(7) > 99999999); }},
    {13, Error, [](const RecordMX& r) { return r.Empty(8); }},
    {14, Error, [](const RecordMX& r) { return !r.Empty(8) && !IsHex(r.F(8)); }},
    {15, Error, [](const RecordMX& r) { return !r.Empty(8) && r.Len(8) != 256; }},
    {16, Error, [](const RecordMX& r) {
         // Demands start <= end <= creation by day number. For example, a period start of day 100
         // and a period end of day 90 fires this rule.
         return r.periodEnd.dayNumber < r.periodStart.dayNumber || r.creationDate.dayNumber < r.periodEnd.dayNumber;
     }},
};

// The statistics file holds int values.
int HeldToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// Writes "key=v1,v2,...\n", with each value clamped to the int range. For example, {3, 1} gives
// "key=3,1\n", or "key=3,1,\n" with trailingComma.
template <typename Value>
void AppendRow(std::string& out, const char* key, const Value* values, int n, bool trailingComma) {
    out += key;
    out += '=';
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += std::to_string(HeldToInt(values[i]));
    }
    if (trailingComma) out += ',';
    out += '\n';
}

void AppendValue(std::string& out, const char* key, int value) {
    out += key;
    out += '=';
    out += std::to_string(value);
    out += '\n';
}

}  // namespace

RecordMX::RecordMX(int correction, const EngineProfile& engineProfile)
    : Record(kKindMX, 9, 9, correction, engineProfile) {
    // Starts with cleared counters and an empty patient set, so the first Prepare finds nothing
    // stale.
    ResetStatistics();
}

RecordMX::~RecordMX() = default;

void RecordMX::PrepareRun() {
    // A zero line count makes the first delivery of the run open its output files with "wb", which
    // truncates them.
    mxLinesInRun = 0;
    loaded = 0;
    if (mb) mb->loaded = 0;
    // The correction buffer is kept across runs and reset rather than reallocated. It exists only
    // in correction mode, and WriteCorrectedOutput and CollectCorrectedLine rely on that.
    if (correctionMode == 1) {
        if (corrected)
            corrected->Reset();
        else
            corrected = std::make_unique<tBuffer>(1024);
    }
}

void RecordMX::Reset() {
    // Counts each header line of the run before the base reset.
    ++mxLinesInRun;
    // Starts at 1 so that the header line itself is part of the count later written into field 7.
    if (correctionMode == 1) correctedLineCount = 1;
    Record::Reset();
}

void RecordMX::ReadHeaderDates() {
    ParseDate(F(3), creationDate);
    ParseDate(F(5), periodStart);
    ParseDate(F(6), periodEnd);
    // With an empty period start the delivery year is 0, not the default of 2016.
    deliveryYear = periodStart.isEmpty ? 0 : periodStart.year;
}

void RecordMX::Prepare() {
    ReadHeaderDates();
    ResetStatistics();
    // The header's messages belong to no case: they count outside the cost-centre groups, also
    // for a later delivery of the same file.
    if (handler) handler->group = 0;
    // Runs after ReadHeaderDates, because the date rules read the parsed dates.
    Check();
}

void RecordMX::Check() {
    BeginCheck();
    RunRules(*this, kHeaderRules);
    // A snapshot taken right after the header rules. These are the counts WriteStatistics reports
    // as the delivery's messages.
    deliveryErrorCount = errorCount;
    deliveryWarningCount = warningCount;
    deliveryHintCount = hintCount;
}

void RecordMX::ResetStatistics() {
    stats = DeliveryStatistics{};
    patients_.Clear();
}

bool RecordMX::PatientSet::Insert(std::string_view id) {
    constexpr std::size_t kSlots = 262144;  // a power of two above 2 * kMaxPatients
    static_assert(kSlots >= 2 * static_cast<std::size_t>(kMaxPatients));
    if (slots_.empty()) slots_.resize(kSlots);
    const std::size_t hash = std::hash<std::string_view>{}(id);
    // Hash bits above the slot index. Two identifiers probing the same place usually differ in
    // tag, so the text comparison is skipped.
    const auto tag = static_cast<std::uint32_t>(hash / kSlots);  // the bits above the place
    const auto size = static_cast<std::uint32_t>(id.size());
    // Linear probing with wrap-around via the mask. In this file the only caller, CountPatient,
    // keeps the set below kMaxPatients, so at least half the slots stay free and the loop ends.
    std::size_t i = hash & (kSlots - 1);
    for (; slots_[i].text; i = (i + 1) & (kSlots - 1)) {
        const Place& p = slots_[i];
        if (p.tag == tag && p.size == size && std::string_view(p.text, p.size) == id) return false;
    }
    // Only the pointer is kept, so the identifier text must stay valid until Clear.
    slots_[i] = Place{id.data(), size, tag};
    taken_.push_back(i);
    return true;
}

void RecordMX::PatientSet::Clear() {
    // Clears only the used places. slots_ keeps its size, so later inserts skip the resize.
    for (std::size_t i : taken_) slots_[i] = Place{};
    taken_.clear();
}

void RecordMX::AddCaseStatistics(const char* patient, const char* age, int group, int categoryRow,
                                 const char* treatmentType) {
    // Groups outside 0 to 15 are mapped to column 0, which keeps every index inside the 16
    // columns.
    if (group < 0 || group > 15) group = 0;
    bool inpatient = std::strcmp(treatmentType, "3") == 0;
    // Only category row 2 with treatment type "3" counts as a case. Only those cases can add
    // patients.
    if (categoryRow == 2 && inpatient) {
        ++stats.fallCount[0];
        ++stats.fallCount[group];
        std::string_view id(patient);
        // Identifiers of any other length are not counted as patients.
        if (id.size() == 16) {
            // A parallel worker only records the candidate, and the run counts it later in file
            // order.
            if (patientCandidates)
                patientCandidates->push_back(PatientCandidate{id, group, IntOf(age)});
            else
                CountPatient(id, group, IntOf(age));
        }
    }
    // Treatment type "1", "2" or "3" picks the table. Category rows 2 to 4 become table rows 0 to
    // 2. For example, row 3, type "1", group 5 raises amb[1][0] and amb[1][5]. Other types or rows
    // count nothing.
    int (*kind)[16] = nullptr;
    if (std::strcmp(treatmentType, "1") == 0)
        kind = stats.amb;
    else if (std::strcmp(treatmentType, "2") == 0)
        kind = stats.ts;
    else if (inpatient)
        kind = stats.stat;
    if (!kind || categoryRow < 2 || categoryRow > 4) return;
    ++kind[categoryRow - 2][0];
    ++kind[categoryRow - 2][group];
}

void RecordMX::CountPatient(std::string_view id, int group, int age) {
    // Beyond kMaxPatients distinct identifiers in a delivery, further ones are not counted.
    if (patients_.Size() < kMaxPatients && patients_.Insert(id)) {
        ++stats.patCount[0];
        ++stats.patCount[group];
        stats.patAgeSum[0] += age;
        stats.patAgeSum[group] += age;
    }
}

void RecordMX::CountSite(const char* site) {
    int k = 0;
    // Only exactly two digits from 01 to 20 pick their own slot. "1", "00", "21" or letters all
    // land in slot 0.
    if (IsDigits(site) && std::strlen(site) == 2) {
        int v = IntOf(site);
        if (v >= 1 && v <= 20) k = v;
    }
    ++stats.siteCount[k];
}

void RecordMX::onProcessData() {
    // The pending case line is finished first, so its statistics are counted before the delivery
    // is written out.
    if (mb && mb->loaded) mb->onProcessData();
    if (deliveryEnd)
        deliveryEnd();
    else
        EndDelivery();
    // Runs after the end-of-delivery step, whichever one ran.
    loaded = 0;
}

void RecordMX::EndDelivery() {
    if (!statisticsPath.empty()) WriteStatistics();
    if (correctionMode == 1) WriteCorrectedOutput();
}

// Builds the whole section in memory and writes it with a single fwrite.
void RecordMX::WriteStatistics() {
    std::string out;
    out += "[MX]\n";
    AppendValue(out, "LineNumber", lineNumber);
    AppendValue(out, "MX_MBCOUNT", mbCount);
    AppendRow(out, "MX_PATCOUNT", stats.patCount, 16, false);
    AppendRow(out, "MX_PATAGESUM", stats.patAgeSum, 16, false);
    AppendRow(out, "MX_FALLCOUNT", stats.fallCount, 16, false);
    const char* const kinds[3] = {"AMB", "TS", "STAT"};
    const int (*arrays[3])[16] = {stats.amb, stats.ts, stats.stat};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) {
            // For example, k = 0 and c = 1 give "MX_BFALLAMBCOUNT".
            std::string key = std::string("MX_") + "ABC"[c] + "FALL" + kinds[k] + "COUNT";
            AppendRow(out, key.c_str(), arrays[k][c], 16, false);
        }
    AppendRow(out, "MX_DRGS0COUNT", stats.drgStatus[0], 16, false);
    AppendRow(out, "MX_DRGS1COUNT", stats.drgStatus[1], 16, false);
    AppendRow(out, "MX_DRGSECOUNT", stats.drgStatus[2], 16, false);
    AppendRow(out, "MX_SITECOUNT", stats.siteCount, kSiteCount, true);
    AppendValue(out, "MX_MNCOUNT", mnCount);
    AppendValue(out, "MX_MPCOUNT", mpCount);
    AppendValue(out, "MX_MKCOUNT", mkCount);
    AppendValue(out, "MX_MDCOUNT", mdCount);
    AppendValue(out, "MX_ERRORCOUNT", deliveryErrorCount);
    AppendValue(out, "MX_WARNINGCOUNT", deliveryWarningCount);
    AppendValue(out, "MX_HINTCOUNT", deliveryHintCount);
    AppendValue(out, "MX_CONTROLCOUNT", 0);
    AppendValue(out, "MX_STRUCTURECOUNT", 0);
    AppendValue(out, "MX_DRGSTATUS0COUNT", stats.drgStatus0Count);
    AppendValue(out, "MX_DRGSTATUS1COUNT", stats.drgStatus1Count);
    AppendValue(out, "MX_MEDICOUNT", stats.mediCount);

    // The run's first header creates the file. Later deliveries of the same run append their
    // sections.
    std::FILE* f = std::fopen(statisticsPath.c_str(), mxLinesInRun <= 1 ? "wb" : "ab");
    if (!f) {
        LogPanic("Could not open output file '%s'", statisticsPath.c_str());
        return;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) LogPanic("Could not open output file '%s'", statisticsPath.c_str());
    // The counters are cleared even when writing failed, so the next delivery starts from zero.
    ResetStatistics();
}

// The corrected file is written next to the data file and never replaces it.
void RecordMX::WriteCorrectedOutput() {
    LogInfo("RecordMX.Mode: %i", correctionMode);
    LogInfo("RecordMX  WriteCorrectedOut to: %s", correctedPath.c_str());
    // Field 7 gets the header plus every collected line. For example, three collected lines give
    // "4".
    std::string count = std::to_string(correctedLineCount);
    SetField(7, OwnText(count.c_str(), count.size()));
    std::error_code ec;
    // With an error code, equivalent does not throw; on an error it yields false. A matching file
    // makes f null, so only the "could not open" message is logged.
    bool sameFile = correctedPath == dataPath || std::filesystem::equivalent(correctedPath, dataPath, ec);
    std::FILE* f = sameFile ? nullptr : std::fopen(correctedPath.c_str(), mxLinesInRun <= 1 ? "wb" : "ab");
    if (f) {
        // Writes the rebuilt header first, then the buffered lines in the order they were
        // collected.
        const char* line = BuildLine();
        bool ok = std::fputs(line, f) >= 0 && std::fputs("\r\n", f) >= 0;
        corrected->ForEachBlock([&](const char* data, std::size_t size) {
            if (ok && std::fwrite(data, 1, size, f) != size) ok = false;
        });
        if (std::fclose(f) != 0) ok = false;
        if (!ok) {
            // A half-written corrected file is worse than none: it is removed and reported.
            std::remove(correctedPath.c_str());
            LogInfo("RecordMX  could not write the corrected file completely, removed: %s", correctedPath.c_str());
        }
    } else {
        LogInfo("RecordMX  could not open the corrected file: %s", correctedPath.c_str());
    }
    // The buffer is emptied whether or not the file was written.
    corrected->Reset();
}

void RecordMX::CollectCorrectedLine(const char* line) {
    corrected->Append(line);
    corrected->Append("\r\n", 2);
    // Keeps the count that WriteCorrectedOutput puts into header field 7.
    ++correctedLineCount;
}

}  // namespace kv
