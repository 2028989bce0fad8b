/*
 * Builds one delivery file from a list of cases grouped by delivery year, checks it in a single
 * run, then answers for each case which message numbers fell on its MB or MD line. Add and
 * AddNewborn only record a case; Run lays out the lines, stores each case's line numbers and keeps
 * the check result. The query methods therefore mean something only after Run returned true.
 * ReleaseWith writes a parameter folder with the default rows plus extra ones.
 */
#include "CodeCases.h"

#include <algorithm>

namespace kvtest {

// Slot 0 is field 3 and slot 1 is field 6; from slot 2 on, every third field from 7, so slot 4
// gives 7 + 3 * 2 = 13.
int MDDiagnosisField(int slot) { return slot == 0 ? 3 : slot == 1 ? 6 : 7 + 3 * (slot - 2); }
// Treatments lie five fields apart, with the date two fields after the code: treatment 1 is at 159
// and its date at 161.
int MDTreatmentField(int t) { return 154 + 5 * t; }
int MDTreatmentDateField(int t) { return 156 + 5 * t; }

DataLine DefaultMDLine() {
    DataLine line = RecordLine("MD", 696);
    line.Set(1, kDefaultResidence);
    line.Set(MDDiagnosisField(0), kDefaultDiagnosis);
    line.Set(MDTreatmentField(0), kDefaultTreatment);
    line.Set(MDTreatmentDateField(0), "2016030110");  // the MB main treatment start
    line.Set(662, "K0001");                           // case key
    line.Set(676, "1");                               // DRG status
    return line;
}

// Cases are only ever appended, so the returned index stays valid for OnMB, OnMD and Raised.
int CaseBatch::Add(int year, const Changes& mb, bool md, const Changes& mdChanges) {
    cases_.push_back({year, mb, md, mdChanges, false, {}});
    return static_cast<int>(cases_.size()) - 1;
}

int CaseBatch::AddNewborn(int year, const Changes& mb, const Changes& mnChanges, bool md,
                          const Changes& mdChanges) {
    cases_.push_back({year, mb, md, mdChanges, true, mnChanges});
    return static_cast<int>(cases_.size()) - 1;
}

// options comes by value, so filling in the default folder leaves the caller's copy alone; a
// missing release returns false before any line numbers are set.
bool CaseBatch::Run(CheckOptions options) {
    if (options.folder.empty()) options.folder = SampleRelease();
    if (options.folder.empty()) return false;
    DeliveryFile file(layout_, true);
    std::vector<int> years;
    // Years keep the order of their first appearance: adding 2017, 2016, 2017 gives a 2017
    // delivery with cases 0 and 2, then a 2016 delivery with case 1.
    for (const Case& c : cases_)
        if (std::find(years.begin(), years.end(), c.year) == years.end()) years.push_back(c.year);
    for (int year : years) {
        std::string y = std::to_string(year);
        // For 2016 the header gets written date 20170115 and period 20160101 to 20161231.
        file.StartDelivery().Set({{3, std::to_string(year + 1) + "0115"}, {5, y + "0101"}, {6, y + "1231"}});
        for (Case& c : cases_) {
            if (c.year != year) continue;
            DataLine& mb = file.AddCase();
            // The flags are set before the caller's changes, so those changes can still override
            // fields 6 and 8.
            if (c.md) mb.Set(8, "1");
            if (c.mn) mb.Set(6, "1");
            for (const auto& [pos, value] : c.mb) mb.Set(pos, value);
            c.mbLine = mb.number;
            if (c.mn) {
                // The MN line comes right after the MB line and before the MD line.
                DataLine& mn = file.Add(RecordLine("MN", 18));
                for (const auto& [pos, value] : c.mnChanges) mn.Set(pos, value);
            }
            // Cases without an MD line keep mdLine 0.
            if (!c.md) continue;
            DataLine& md = file.Add(DefaultMDLine());
            for (const auto& [pos, value] : c.mdChanges) md.Set(pos, value);
            c.mdLine = md.number;
        }
    }
    result_ = RunCheck(file, options);
    return true;
}

std::vector<int> CaseBatch::OnMB(int index) const {
    return result_.Numbers(cases_.at(static_cast<std::size_t>(index)).mbLine);
}

std::vector<int> CaseBatch::OnMD(int index) const {
    const Case& c = cases_.at(static_cast<std::size_t>(index));
    // A case without an MD line gives an empty list.
    return c.md ? result_.Numbers(c.mdLine) : std::vector<int>{};
}

// Both bounds are inclusive, and the input order is kept.
std::vector<int> CaseBatch::Between(const std::vector<int>& numbers, int first, int last) const {
    std::vector<int> out;
    for (int n : numbers)
        if (n >= first && n <= last) out.push_back(n);
    return out;
}

bool CaseBatch::Raised(int index, int message, bool onMD) const {
    std::vector<int> numbers = onMD ? OnMD(index) : OnMB(index);
    return std::find(numbers.begin(), numbers.end(), message) != numbers.end();
}

std::string ReleaseWith(const std::string& folder, const ReleaseTables& extra) {
    ReleaseTables tables = DefaultTables();
    // Extra rows are appended after the default rows of the same file; WriteTestRelease sorts them
    // by key and writes only its nine lookup files.
    for (const auto& [file, rows] : extra) tables[file].insert(tables[file].end(), rows.begin(), rows.end());
    WriteTestRelease(folder, tables);
    return folder;
}

}  // namespace kvtest
