/*
 * Builds the lines of a one-case delivery, checks them in-process with a kv::Datasource and
 * gathers what the check raised into a CaseCheck. OneCase joins the header, the leading MB line,
 * the case's MB line and the supplementary lines. CheckDelivery writes these with CR LF into a
 * temporary file, sends standard output to a file while the Datasource lives, and runs
 * LoadParameters then TestAll. It then reads the message log back into numbers by data line. The
 * engine status is reset before and after each check, so a panic in one check does not carry into
 * the next.
 */
#include "SupplementaryCase.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Datasource.h"
#include "Logger.h"

namespace kvtest {

// fields[0] needs n of at least 1. fields.at throws std::out_of_range for a position of n or more,
// so a position outside the layout fails the test instead of writing past the vector.
std::string SupplementaryLine(const char* type, int n, const Fields& set) {
    std::vector<std::string> fields(static_cast<std::size_t>(n));
    fields[0] = type;
    // Entries are applied in order, so a later entry for the same position overwrites an earlier
    // one; With depends on this.
    for (const auto& [i, v] : set) fields.at(static_cast<std::size_t>(i)) = v;
    return Line(fields);
}

Fields ValidCaseMB() {
    return {{1, "12345678"},  {2, "01"},       {3, "BE"},    {4, "0123456789ABCDEF"}, {5, "A"},
            {6, "0"},         {7, "0"},        {8, "0"},     {9, "0"},                {10, "1"},
            {11, "19700315"}, {12, "45"},      {13, "3000"}, {14, "CH"},              {15, "2016030108"},
            {16, "1"},        {17, "1"},       {18, "1"},    {19, "3"},               {20, "3"},
            {21, "0"},        {22, "0"},       {23, "M100"}, {24, "1"},               {25, "2016031010"},
            {26, "1"},        {27, "1"},       {28, "1"},    {29, "K358"}};
}

std::vector<std::string> OneCase(const Fields& mb, const std::vector<std::string>& supplementary,
                                 const Fields& mx) {
    // The header, the leading MB line and the case's MB line, plus one per supplementary line: two
    // supplementary lines give "5".
    const std::string count = std::to_string(3 + supplementary.size());
    std::vector<std::string> lines = {MXLine(With({{7, count}}, mx)), MBLine({{4, "0123456789ABCDEF"}}),
                                      MBLine(mb)};
    lines.insert(lines.end(), supplementary.begin(), supplementary.end());
    return lines;
}

std::vector<int> CaseCheck::On(int line, int first, int last) const {
    std::vector<int> out;
    // Both ends are inclusive, and log order is kept.
    for (int n : On(line))
        if (n >= first && n <= last) out.push_back(n);
    return out;
}

bool CaseCheck::Has(int line, int number) const {
    std::vector<int> all = On(line);
    return std::find(all.begin(), all.end(), number) != all.end();
}

std::vector<std::string> CaseCheck::CorrectedLines() const {
    std::vector<std::string> lines = SplitLines(corrected);
    // The data is written with CR LF and split on LF only, so each line still ends in CR until it
    // is stripped here.
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    return lines;
}

std::vector<std::string> CaseCheck::CorrectedFields(const std::string& type, int n) const {
    for (const std::string& l : CorrectedLines())
        if (l.compare(0, type.size() + 1, type + "|") == 0 && n-- == 0) return SplitFields(l);
    return {};
}

namespace {

// Captures what the engine writes to standard output while it is alive.
class StdoutCapture {
public:
    explicit StdoutCapture(const std::string& path) {
        // Flushing first keeps output buffered before the redirect on the real standard output.
        std::fflush(stdout);
        // Keeps a copy of descriptor 1 so the destructor can put it back.
        saved_ = dup(1);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            // After dup2, descriptor 1 refers to the file, so closing the FILE releases only its
            // own descriptor. If fopen fails, output stays on the real standard output.
            dup2(fileno(f), 1);
            std::fclose(f);
        }
    }
    ~StdoutCapture() {
        // Flushes so the engine's buffered output lands in the file before descriptor 1 is
        // restored.
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

// A release of empty tables, written once for all checks of the test run.
const std::string& EmptyTablesRelease() {
    // Function-local statics: the folder is created and filled on the first call only, and it
    // lives until the program exits.
    static TempDir dir;
    static bool written = (WriteMinimalRelease(dir.folder()), true);
    (void)written;
    static const std::string folder = dir.folder();
    return folder;
}

}  // namespace

CaseCheck CheckDelivery(const std::vector<std::string>& lines, const CaseOptions& options) {
    TempDir dir;
    // An empty options.release selects the shared release of empty tables.
    const std::string release = options.release.empty() ? EmptyTablesRelease() : options.release;
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    const std::string data = dir.file("case.dat");
    WriteFile(data, bytes);

    CaseCheck c;
    kv::ResetStatus();
    {
        StdoutCapture capture(dir.file("stdout.txt"));
        kv::Datasource ds(*options.profile, release.c_str(), data.c_str(), 'd', options.mkVariant, options.correction);
        // TestAll runs only if construction left the status OK and LoadParameters returned 1;
        // otherwise result keeps its -2.
        if (kv::GetStatus() == kv::kStatusOk && ds.LoadParameters(0) == 1) c.result = ds.TestAll();
        // The panic text is read while ds still exists.
        if (kv::GetStatus() == kv::kStatusPanic) c.panic = kv::GetStatusText();
        if (options.inspect) options.inspect(ds);
        if (kv::MessageHandler* h = ds.Handler()) {
            // The vector is zero-filled, so the extra byte stays 0 and text.data() ends in a
            // terminator.
            std::vector<char> text(h->Log().Total() + 1);
            h->Log().CopyOut(text.data());
            for (const auto& row : LogRows(text.data())) {
                // Rows with fewer than two columns, such as an empty last line, are skipped.
                // Column 1 must be a number, or std::stoi throws.
                if (row.size() < 2) continue;
                c.messages[std::stoi(row[0])].push_back(h->FindMsg(row[1].c_str()));
            }
        }
    }
    // The file is read only after the scope closes, because by then the capture has flushed and
    // restored standard output.
    c.output = ReadFile(dir.file("stdout.txt"));
    // In correction mode the corrected file is read from case_corr.dat beside the data file.
    if (options.correction == 1) c.corrected = ReadFile(dir.file("case_corr.dat"));
    kv::ResetStatus();
    return c;
}

}  // namespace kvtest
