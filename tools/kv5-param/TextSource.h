#pragma once
// Reading UTF-8 source files line by line and reporting refusals with file and line.
#include <string>
#include <string_view>
#include <vector>

namespace kv5param {

// Every refusal names the file, the line (0 when it concerns the whole file) and the reason.
class Refusals {
 public:
  void Add(const std::string& file, int line, const std::string& reason);
  bool Any() const { return count_ > 0; }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

struct SourceLine {
  int number;        // 1-based
  std::string text;  // converted to Windows-1252, without its line end
};

// Reads a UTF-8 text file: drops a leading byte-order mark and the CR of a CR LF line end,
// converts each line to Windows-1252. A line that cannot be converted, or that holds a
// control character other than a tab, is refused. Returns false when the file cannot be read
// (refused too).
bool ReadSource(const std::string& path, std::vector<SourceLine>& lines, Refusals& refusals);

bool ReadWholeFile(const std::string& path, std::string& content);

// Writes through a temporary file and a rename, so a reader never sees half a file.
bool WriteWholeFile(const std::string& path, std::string_view content, std::string& error);

std::vector<std::string_view> SplitTabs(std::string_view line);

}  // namespace kv5param
