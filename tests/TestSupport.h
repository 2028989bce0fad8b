#pragma once
// Helpers shared by the tests: temporary folders, files, running programs, and a minimal
// parameter release for tests of the engine core that need no real code tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {

namespace fs = std::filesystem;

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The folder as a parameter folder text, ending in "/".
    std::string folder() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
std::vector<std::string> SplitLines(const std::string& text, char sep = '\n');
std::vector<std::string> SplitFields(const std::string& text, char sep = '|');
// Compares large texts (whole logs) and reports the first line that differs: EXPECT_EQ would
// print, and diff, the whole texts.
::testing::AssertionResult SameText(const std::string& actual, const std::string& expected);

// Writes text as a scrambled .ix5 file.
void WriteIx5(const std::string& path, const std::string& text);

// A message text file: header, then one line per message 0..count-1, named "M<n>", with the
// type letter typeOf(n) and the text "text <n>". Ends with LF.
std::string MessageFileText(int count, char (*typeOf)(int) = nullptr, const char* prefix = "");

// message_d.txt, message_f.txt (French texts start "fr "), the nine lookup files and the
// domain-key file with a header line only (or the given lookup contents).
void WriteMinimalRelease(const std::string& folder, int messageCount = 4736);

struct RunResult {
    int status = -1;
    std::string output;
};
// Runs program with arguments (no shell), in workDir when given; captures standard output.
RunResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir = "");

// Path of a program in the program folder the build writes.
std::string DistProgram(const std::string& name);

// Delivery lines: a field list joined with "|" and a trailing "|".
std::string Line(const std::vector<std::string>& fields);
// An MB line of the given layout (90 or 50 fields) with every field empty but the record type,
// the fields given by position.
std::string MBLine(const std::vector<std::pair<int, std::string>>& set, int fieldCount = 90);
std::string MXLine(const std::vector<std::pair<int, std::string>>& set = {});

// Log lines of a check, split into their columns.
std::vector<std::vector<std::string>> LogRows(const std::string& logText);
// Message names of the log rows on the given data line, in log order.
std::vector<std::string> NamesOnLine(const std::string& logText, int line);

}  // namespace kvtest
