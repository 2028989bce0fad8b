/*
 * Reads UTF-8 tables into numbered Windows-1252 lines and writes output files whole. ReadSource
 * loads the file with ReadWholeFile, drops a leading byte-order mark, cuts it at LF and checks
 * each line. Every bad line goes to Refusals and reading goes on, so one run reports all problems.
 * SplitTabs returns views into the text it is given, so that text must outlive the columns.
 */
#include "TextSource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Cp1252.h"

namespace kv5param {

void Refusals::Add(const std::string& file, int line, const std::string& reason) {
  // The count rises before printing; a line of 0 prints the message without a line number.
  ++count_;
  if (line > 0)
    std::cerr << "kv5-param: " << file << ':' << line << ": " << reason << '\n';
  else
    std::cerr << "kv5-param: " << file << ": " << reason << '\n';
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return false;
  content = std::move(buf).str();
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view content, std::string& error) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + tmp + ": " + std::strerror(errno);
      return false;
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      error = "cannot write " + tmp;
      std::remove(tmp.c_str());
      return false;
    }
  }
  // The temporary file is deleted on each failure after it was created, so no NAME.tmp is left
  // behind.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool ReadSource(const std::string& path, std::vector<SourceLine>& lines, Refusals& refusals) {
  std::string raw;
  if (!ReadWholeFile(path, raw)) {
    refusals.Add(path, 0, std::string("cannot read the file: ") + std::strerror(errno));
    return false;
  }
  std::string_view rest(raw);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  int number = 0;
  bool ok = true;
  // A last line without LF is still read, and a final LF adds no empty line: "a\n\nb\n" gives
  // three lines, the second empty.
  while (!rest.empty()) {
    ++number;
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    SourceLine out{number, {}};
    std::string problem;
    int column = 0;
    if (!Utf8ToCp1252(line, out.text, problem, column)) {
      refusals.Add(path, number, problem + " (character " + std::to_string(column) + ")");
      ok = false;
      // A refused line is skipped but counted, so later refusals keep their true line numbers.
      continue;
    }
    bool clean = true;
    for (std::size_t i = 0; i < out.text.size(); ++i) {
      const auto b = static_cast<unsigned char>(out.text[i]);
      // Only the first control byte of a line is reported; 0x0B, for example, is printed as "0B".
      if ((b < 0x20 && b != '\t') || b == 0x7F) {
        refusals.Add(path, number,
                     "control character 0x" + std::string(1, "0123456789ABCDEF"[b >> 4]) +
                         std::string(1, "0123456789ABCDEF"[b & 15]) + " at byte " + std::to_string(i + 1) +
                         " (only tabs separate columns)");
        clean = false;
        break;
      }
    }
    if (!clean) {
      ok = false;
      continue;
    }
    lines.push_back(std::move(out));
  }
  return ok;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cols;
  for (;;) {
    const std::size_t tab = line.find('\t');
    // Empty columns are kept: "a\t\tb" gives "a", "", "b", and an empty line gives one empty
    // column.
    cols.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return cols;
}

}  // namespace kv5param
