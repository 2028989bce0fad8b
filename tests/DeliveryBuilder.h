#pragma once
// Test deliveries built from a valid default and the fields a test changes, and an in-process
// check that reports the messages raised on each line.
//
//     DeliveryFile file;                        // MX line (line 1), leading MB line (line 2)
//     DataLine& c = file.AddCase({{12, "-5"}}); // the default case with field 12 changed
//     CheckResult r = RunCheck(file);           // library profile, test release
//     EXPECT_EQ(r.Findings(c.number), (std::vector<int>{43}));
//
// Any record type is built the same way: file.Add(RecordLine("MN", 30)).Set(3, "1").
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MessageHandler.h"
#include "Profile.h"
#include "TestSupport.h"

namespace kv {
class Datasource;
}

namespace kvtest {

using FieldChanges = std::initializer_list<std::pair<int, std::string>>;

// One line of a delivery: its fields by position, field 0 the record type.
struct DataLine {
    int number = 0;  // line number in its file, set when the line is added
    std::vector<std::string> fields;
    std::string tail;  // text after the last separator, normally none

    DataLine() = default;
    explicit DataLine(std::vector<std::string> f) : fields(std::move(f)) {}

    // Sets field pos (the line grows when it is shorter).
    DataLine& Set(int pos, const std::string& value);
    DataLine& Set(FieldChanges changes);
    const std::string& Get(int pos) const;
    int FieldCount() const { return static_cast<int>(fields.size()); }
    // The fields, each followed by "|", then the tail (no line end).
    std::string Text() const;
};

// A line of the given type with fieldCount fields (field 0 the type), all others empty.
DataLine RecordLine(const std::string& type, int fieldCount);

// Header field 7 holds this marker until the file is written: then it becomes the number of
// lines of its delivery, the MX line included.
inline const std::string kAutoLineCount = "<lines>";

// A valid MX line: institution 12345678, period 2016, written 20170115, line count automatic.
DataLine DefaultHeader();
// The MB line right after the MX line: only the linkage code (field 4) is filled.
DataLine LeadingLine(int mbFields = 90);

// The valid default case: a category-A, semi-inpatient psychiatric case in Bern (field 3 "BE",
// field 19 "2", field 23 "M500"), admitted 2016-03-01 08h, discharged 2016-03-10 10h, born
// 1970-03-15 (age 45), one diagnosis and one treatment. It raises no error, warning, hint or
// structure message in either profile; as every category-A case it raises the statistics
// messages 128, 134 and 135, and the listing messages of its codes 3225, 3226, 3277 and 3582.
// (An inpatient case, field 19 "3", needs a patient-group line from delivery year 2014 on, and
// a semi-inpatient case outside psychiatry in Bern is an error.)
DataLine DefaultCase(int mbFields = 90);

// Positions that differ between the MB layouts.
int DiagnosisField(int n);                          // n = 0 main diagnosis
int TreatmentField(int n, int mbFields = 90);       // n = 0 main treatment
int MainTreatmentStartField(int mbFields = 90);

// Codes of the default case, present in the test release's tables and in the sample release.
inline const char* const kDefaultDiagnosis = "F322";
inline const char* const kDefaultTreatment = "9438";
inline const char* const kDefaultResidence = "3011";
inline const char* const kDefaultNationality = "CHE";

// A delivery file: one or more deliveries, each an MX line, the leading MB line and cases.
// Lines are kept in a deque, so references to added lines stay valid.
class DeliveryFile {
public:
    // Starts with one delivery (MX line and leading line) unless empty is true.
    explicit DeliveryFile(int mbFields = 90, bool empty = false);

    // A further delivery: a default MX line and the leading line. Returns the MX line.
    DataLine& StartDelivery();
    // The MX line of the last delivery started (or of delivery k, 0-based).
    DataLine& Header(int k = -1);
    DataLine& Leading(int k = -1);
    // The default case with the given changes.
    DataLine& AddCase(FieldChanges changes = {});
    // Any line, as given.
    DataLine& Add(DataLine line);
    DataLine& Line(int number);
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int MBFields() const { return mbFields_; }

    // The file's bytes: every line followed by CR LF (unless crlf is false).
    std::string Text(bool crlf = true) const;

private:
    int mbFields_;
    std::deque<DataLine> lines_;
    std::vector<int> headers_;  // line numbers of the MX lines
};

// Lookup rows of a test release by file name ("icd.ix5"): each row is "key\tcol0\tcol1...".
using ReleaseTables = std::map<std::string, std::vector<std::string>>;
// The rows that hold the codes of the default case.
ReleaseTables DefaultTables();
// Message type letters of the test release: "C" for the statistics and summary messages, "S"
// for the case-structure messages, "E" for every other number.
char TestMessageType(int number);
// Writes a release into folder: message files (message n named "M<n>"), the nine lookup files
// with the given rows (sorted by key) and an empty domain-key file.
void WriteTestRelease(const std::string& folder, const ReleaseTables& tables = DefaultTables());
// A test release with the default tables, written once per test run.
const std::string& TestRelease();
// The sample release of the build when it is there (message files and the eleven .ix5 files),
// else "".
std::string SampleRelease();

struct CheckOptions {
    const kv::EngineProfile* profile = &kv::kLibraryProfile;
    bool correction = false;
    int mkVariant = 1;
    char language = 'd';
    std::string folder;       // parameter folder; empty: TestRelease()
    bool statistics = false;  // write the statistics file (data path with ".rep")
    std::string fileName = "delivery.dat";
};

// One raised message.
struct Raised {
    int line = 0;
    int number = -1;
    std::string name;
    char type = 0;
    int ordinal = 0;
};

struct CheckResult {
    int status = 0;     // TestAll's result, -1 after a panic
    std::string panic;  // the status text after a panic
    std::string log;
    std::vector<Raised> raised;  // in log order
    kv::RunTotals totals;
    std::string corrected;   // the corrected file, when written
    bool correctedWritten = false;
    std::string statistics;  // the statistics file, when written

    // Message numbers raised on a line, in order.
    std::vector<int> Numbers(int line) const;
    // The same without control messages (type "C"): the findings of the line.
    std::vector<int> Findings(int line) const;
    std::vector<std::string> Names(int line) const;
    // How often a message was raised in the whole file.
    int Count(int number) const;
    // Lines of the corrected file, without their CR LF.
    std::vector<std::string> CorrectedLines() const;
};

// Checks data in-process, as the front end of the profile would. inspect, when given, sees the
// context after the check, before it is destroyed.
CheckResult RunCheck(const std::string& data, const CheckOptions& options = {},
                     const std::function<void(kv::Datasource&)>& inspect = {});
CheckResult RunCheck(const DeliveryFile& file, const CheckOptions& options = {},
                     const std::function<void(kv::Datasource&)>& inspect = {});

// Both engine profiles, for tests that must hold in each.
inline const kv::EngineProfile* const kBothProfiles[] = {&kv::kCommandLineProfile, &kv::kLibraryProfile};

}  // namespace kvtest
