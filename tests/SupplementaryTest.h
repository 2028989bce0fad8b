#pragma once
// Helpers of the newborn, psychiatry and cantonal tests, on top of the delivery builder: one
// case with its supplementary lines, and the fields of a corrected line.
#include <string>
#include <utility>
#include <vector>

#include "DeliveryBuilder.h"

namespace kvtest {

using Fields = std::vector<std::pair<int, std::string>>;

// The changes of b after those of a: later entries for the same position win.
inline Fields Join(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline DataLine With(DataLine line, const Fields& changes) {
    for (const auto& [pos, value] : changes) line.Set(pos, value);
    return line;
}

// A supplementary line of fieldCount fields with the given fields set.
inline DataLine Supplementary(const std::string& type, int fieldCount, const Fields& set) {
    return With(RecordLine(type, fieldCount), set);
}

// The header (line 1, changed by mx), the leading line (2), the default case changed by mb
// (line 3) and the supplementary lines (from line 4).
inline DeliveryFile OneCase(const Fields& mb, const std::vector<DataLine>& supplementary, const Fields& mx = {}) {
    DeliveryFile file;
    for (const auto& [pos, value] : mx) file.Header().Set(pos, value);
    file.Add(With(DefaultCase(), mb));
    for (const DataLine& line : supplementary) file.Add(line);
    return file;
}

// Fields of the n-th corrected line of a record type ("MB", "MN", ...), empty when there is none.
inline std::vector<std::string> CorrectedFields(const CheckResult& r, const std::string& type, int n = 0) {
    for (const std::string& line : r.CorrectedLines())
        if (line.compare(0, type.size() + 1, type + "|") == 0 && n-- == 0) return SplitFields(line);
    return {};
}

}  // namespace kvtest
