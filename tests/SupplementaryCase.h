#pragma once
// Checks one case with supplementary lines in-process and collects what the check raised: the
// message numbers per data line, the corrected file and the panic text.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Profile.h"
#include "TestSupport.h"

namespace kv {
class Datasource;
}

namespace kvtest {

using Fields = std::vector<std::pair<int, std::string>>;

// Fields of a line: later entries for the same position win.
inline Fields With(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An MB line of a category "A" inpatient case of 2016 that raises nothing of its own.
Fields ValidCaseMB();

// A delivery of one case: the header (period 2016), the leading MB line, the case's MB line
// (line 3) and the supplementary lines (from line 4).
// mx changes header fields (its field 7, the line count, is set to the delivery's).
std::vector<std::string> OneCase(const Fields& mb, const std::vector<std::string>& supplementary,
                                 const Fields& mx = {});

// A supplementary line of n fields (the record type included), every field empty but those set.
std::string SupplementaryLine(const char* type, int n, const Fields& set);

struct CaseCheck {
    int result = -2;     // TestAll's result, -2 when the context did not start
    std::string panic;   // the panic text, empty without a panic
    std::map<int, std::vector<int>> messages;  // message numbers by data line, in log order
    std::string corrected;                     // corrected file, correction mode only
    std::string output;                        // what the check wrote to standard output

    std::vector<int> On(int line) const {
        auto it = messages.find(line);
        return it == messages.end() ? std::vector<int>{} : it->second;
    }
    // Messages of line within [first, last].
    std::vector<int> On(int line, int first, int last) const;
    bool Has(int line, int number) const;
    std::vector<std::string> CorrectedLines() const;  // without their CR LF
    // Fields of the n-th corrected line of a record type ("MB", "MN", ...); empty when absent.
    std::vector<std::string> CorrectedFields(const std::string& type, int n = 0) const;
};

struct CaseOptions {
    int mkVariant = 1;
    int correction = 0;
    const kv::EngineProfile* profile = &kv::kLibraryProfile;
    std::string release;  // parameter folder; empty: a release of empty tables
    // Called after the check, while the context still holds the last case.
    std::function<void(kv::Datasource&)> inspect;
};

// The data file: lines joined with CR LF. Line 1 is the first line.
CaseCheck CheckDelivery(const std::vector<std::string>& lines, const CaseOptions& options = {});

}  // namespace kvtest
