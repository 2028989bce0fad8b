#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DateInfo.h"
#include "Record.h"
#include "tBuffer.h"

namespace kv {

class RecordMB;

inline constexpr int kMaxPatients = 100000;
inline constexpr int kSiteCount = 21;

// Per-delivery statistics, broken down by main-cost-centre group (element 0 is the total).
struct DeliveryStatistics {
    int patCount[16] = {};
    // Exact: at most kMaxPatients ages, each within the int range. The file shows the sum held to
    // the int range, which only ages far beyond any real one can reach.
    long long patAgeSum[16] = {};
    int fallCount[16] = {};
    int amb[3][16] = {};   // A, B, C cases with treatment type "1"
    int ts[3][16] = {};    // ... "2"
    int stat[3][16] = {};  // ... "3"
    int drgStatus[3][16] = {};  // category-A inpatient cases with DRG status "0", "1", other
    int siteCount[kSiteCount] = {};
    int drgStatus0Count = 0;
    int drgStatus1Count = 0;
    int mediCount = 0;
};

// A patient of a category-A inpatient case, as a worker of a parallel check passes it on: the
// run counts it, in file order, only if it is new to the delivery.
struct PatientCandidate {
    std::string_view id;
    int group;
    int age;
};

// The delivery header line: checks its own fields, counts the delivery's lines, collects the
// delivery statistics, publishes the delivery year, and at the end of each delivery finishes
// the last case and writes the statistics section and the corrected output.
class RecordMX : public Record {
public:
    RecordMX(int correction, const EngineProfile& profile);
    ~RecordMX() override;

    void Check() override;
    void onProcessData() override;  // end of delivery
    void Reset() override;
    void Prepare() override;

    // Called by the loader before the first line of a run.
    void PrepareRun();
    void AddCaseStatistics(const char* patient, const char* age, int group, int categoryRow, const char* treatmentType);
    void CountSite(const char* site);
    void ResetStatistics();
    // Counts a distinct patient of the delivery (by its 16-character identifier) in group.
    void CountPatient(std::string_view id, int group, int age);
    // The statistics section and the corrected output of the delivery that ends.
    void EndDelivery();
    // Reads the delivery period and the delivery year from the split header fields.
    void ReadHeaderDates();
    // Appends one finished line and CR LF to the corrected output.
    void CollectCorrectedLine(const char* line);

    RecordMB* mb = nullptr;
    // In a worker of a parallel check: patients go here uncounted, and the end of a delivery
    // calls deliveryEnd in place of EndDelivery.
    std::vector<PatientCandidate>* patientCandidates = nullptr;
    std::function<void()> deliveryEnd;
    std::string statisticsPath;  // empty: no statistics file
    std::string correctedPath;   // set by the loader in correction mode
    std::string dataPath;        // the checked file; the corrected file never replaces it

    int deliveryYear = 2016;
    DateInfo creationDate;  // field 3
    DateInfo periodStart;   // field 5
    DateInfo periodEnd;     // field 6

    // Lines of the current delivery, by type.
    int mbCount = 0, mnCount = 0, mpCount = 0, mdCount = 0, mkCount = 0;
    int mxLinesInRun = 0;
    // The header's own check results, which the leading MB line continues.
    int deliveryErrorCount = 0, deliveryWarningCount = 0, deliveryHintCount = 0;

    DeliveryStatistics stats;
    std::unique_ptr<tBuffer> corrected;
    int correctedLineCount = 0;

private:
    // The distinct patient identifiers of a delivery (texts in the data buffer): open addressing
    // in a table of twice kMaxPatients slots, made on the first insertion.
    class PatientSet {
      public:
        // True when id was not there yet and has been added.
        bool Insert(std::string_view id);
        int Size() const { return static_cast<int>(taken_.size()); }
        // Frees the taken places only, so that many small deliveries stay cheap.
        void Clear();

      private:
        // A place holds an identifier (null text: free) and bits of its hash, which decide most
        // comparisons without reading the identifier.
        struct Place {
            const char* text = nullptr;
            std::uint32_t size = 0;
            std::uint32_t tag = 0;
        };
        std::vector<Place> slots_;
        std::vector<std::size_t> taken_;
    };

    void WriteStatistics();
    void WriteCorrectedOutput();
    PatientSet patients_;
};

}  // namespace kv
