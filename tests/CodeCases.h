#pragma once
// Batches of cases for the code-rule and patient-group tests: each case is the default case of
// the test builder with some MB fields changed and, when asked, an MD line; cases of one
// delivery year share a delivery. One check runs the whole batch, then each case is asked for
// the messages raised on its lines.
#include <string>
#include <utility>
#include <vector>

#include "DeliveryBuilder.h"

namespace kvtest {

using Changes = std::vector<std::pair<int, std::string>>;

// The MD line that belongs to the default case: it repeats the case's codes and the main
// treatment start and raises no message of its own.
DataLine DefaultMDLine();
// Positions of the MD line, as the record lays them out.
int MDDiagnosisField(int slot);
int MDTreatmentField(int t);
int MDTreatmentDateField(int t);

class CaseBatch {
  public:
    explicit CaseBatch(int layout = 90) : layout_(layout) {}

    // Adds the default case of delivery year `year` with the MB changes; with md true it gets
    // the default MD line with mdChanges (and MB field 8 "1"). Returns the case's index.
    int Add(int year, const Changes& mb, bool md = false, const Changes& mdChanges = {});
    // The same case with an MN line (18 fields, the given changes; MB field 6 "1") before its
    // MD line.
    int AddNewborn(int year, const Changes& mb, const Changes& mnChanges, bool md = false,
                   const Changes& mdChanges = {});
    // Checks the batch on the sample release (or options.folder); false when it is missing.
    bool Run(CheckOptions options = {});

    // Messages raised on the case's MB line, on its MD line, and those from first to last.
    std::vector<int> OnMB(int index) const;
    std::vector<int> OnMD(int index) const;
    std::vector<int> Between(const std::vector<int>& numbers, int first, int last) const;
    bool Raised(int index, int message, bool onMD = false) const;
    const CheckResult& Result() const { return result_; }
    int MBLine(int index) const { return cases_.at(static_cast<std::size_t>(index)).mbLine; }
    int MDLine(int index) const { return cases_.at(static_cast<std::size_t>(index)).mdLine; }
    int Layout() const { return layout_; }

  private:
    struct Case {
        int year;
        Changes mb;
        bool md;
        Changes mdChanges;
        bool mn = false;
        Changes mnChanges;
        int mbLine = 0, mdLine = 0;
    };
    int layout_;
    std::vector<Case> cases_;
    CheckResult result_;
};

// A release folder with the default test tables and the given extra lookup rows (by file).
std::string ReleaseWith(const std::string& folder, const ReleaseTables& extra);

}  // namespace kvtest
