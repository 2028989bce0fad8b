#include "Icd10gm.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "Cp1252.h"
#include "TextSource.h"

namespace kv5param {
namespace {

constexpr int kFields = 30;

std::vector<std::string_view> SplitSemicolons(std::string_view line) {
  std::vector<std::string_view> f;
  for (;;) {
    const std::size_t p = line.find(';');
    f.push_back(line.substr(0, p));
    if (p == std::string_view::npos) break;
    line.remove_prefix(p + 1);
  }
  return f;
}

// An age limit of the publisher's alternative form: "tNNN" days, "jNNN" years, "9999" none.
// Returns the limit in days (a year counted as 365 days), -1 for none.
int LimitDays(std::string_view s) {
  if (s.size() != 4 || (s[0] != 't' && s[0] != 'j')) return -1;
  int n = 0;
  for (const char c : s.substr(1)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return s[0] == 't' ? n : n * 365;
}

// The age group letter of our ICD column 4 that comes closest to the publisher's limits.
// The letters are the age ranges that the rules test: a under one year, b up to 1 year,
// c up to 9 years, d up to 18 years, e from 28 days, f from 1 year, g 8 to 19 years,
// h 12 to 55 years, j from 15 years, k from 30 years.
std::string_view AgeGroup(std::string_view lowerText, std::string_view upperText) {
  const int lower = LimitDays(lowerText);  // -1: none
  int upper = LimitDays(upperText);
  if (upper >= 124 * 365) upper = -1;  // "up to 124 years" is no limit
  const int years = 365;
  if (upper >= 0) {
    if (lower >= 8 * years && upper <= 19 * years) return "g";
    if (lower >= 10 * years && upper >= 45 * years && upper <= 65 * years) return "h";
    if (upper <= 1 * years) return "a";
    if (upper <= 2 * years) return "b";
    if (upper <= 10 * years) return "c";
    if (upper <= 19 * years) return "d";
  }
  if (lower >= 30 * years) return "k";
  if (lower >= 12 * years) return "j";
  if (lower >= 1 * years) return "f";
  if (lower >= 28) return "e";
  return "";
}

std::string_view Flag(std::string_view jn) { return jn == "J" ? "1" : "0"; }

int YearFromName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t p = name.find("icd10gm");
  if (p == std::string::npos || p + 11 > name.size()) return 0;
  int y = 0;
  for (std::size_t i = p + 7; i < p + 11; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    y = y * 10 + (name[i] - '0');
  }
  return y;
}

}  // namespace

int ImportIcd10gm(const std::string& kodesPath, const std::string& outPath, int year) {
  if (year == 0) year = YearFromName(kodesPath);
  if (year < 1900 || year > 2099) {
    std::cerr << "kv5-param: " << kodesPath
              << ": the catalogue year is not in the file name (icd10gmYYYY...); give it with --year=YYYY\n";
    return 2;
  }
  Refusals refusals;
  std::vector<SourceLine> lines;
  if (!ReadSource(kodesPath, lines, refusals)) {
    std::cerr << "kv5-param: nothing written\n";
    return 1;
  }
  const std::string y = std::to_string(year);
  struct Out {
    std::string key, line;
    int source;
  };
  std::vector<Out> rows;
  for (const auto& sl : lines) {
    if (sl.text.empty()) continue;
    const auto f = SplitSemicolons(sl.text);
    if (f.size() != kFields) {
      refusals.Add(kodesPath, sl.number, std::to_string(f.size()) + " fields; the code file has " + std::to_string(kFields));
      continue;
    }
    if (f[1] != "T") continue;  // only codable end points are valid codes
    std::string_view type;
    switch (f[13].empty() ? ' ' : f[13][0]) {  // usage in hospitals
      case 'P': type = "1"; break;               // primary code
      case 'O': type = "2"; break;               // star code
      case 'Z': type = "3"; break;               // exclamation code
      case 'V': continue;                        // not for coding
      default:
        refusals.Add(kodesPath, sl.number, "unknown usage \"" + std::string(f[13]) + "\" in field 14 (P, O, Z or V)");
        continue;
    }
    if (f[7].empty()) {
      refusals.Add(kodesPath, sl.number, "empty code in field 8");
      continue;
    }
    const std::string_view sex = f[19] == "M" ? "1" : f[19] == "W" ? "2" : "";
    const std::string_view age = f[25] == "9" ? "" : AgeGroup(f[22], f[24]);
    Out o{std::string(f[7]), std::string(f[7]), sl.number};
    // Columns 0 to 16 after the key; params/README.md describes each.
    for (const std::string_view col : {f[6], type, std::string_view(), sex, age, Flag(f[26]),
                                       std::string_view(type == "3" ? "2" : "1"), std::string_view(y),
                                       std::string_view(y), std::string_view(y), std::string_view(y), f[3],
                                       std::string_view(f[25] == "9" ? "" : f[25]), Flag(f[28]), Flag(f[29]), f[8], f[8]})
      (o.line += '\t') += col;
    rows.push_back(std::move(o));
  }
  std::sort(rows.begin(), rows.end(), [](const Out& a, const Out& b) { return a.key < b.key; });
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].key == rows[i - 1].key)
      refusals.Add(kodesPath, rows[i].source, "duplicate code " + rows[i].key + " (first on line " + std::to_string(rows[i - 1].source) + ")");
  if (rows.empty() && !refusals.Any()) refusals.Add(kodesPath, 0, "no codable codes");
  if (refusals.Any()) {
    std::cerr << "kv5-param: " << refusals.Count() << " problem(s); nothing written\n";
    return 1;
  }
  std::string cp1252 =
      "code\tdotted\ttype\tside\tsex\tagegroup\trare\tmain\tcat_from\tcat_to\tuse_from\tuse_to\tchapter\tagekind\tnotify\t"
      "notifylab\ttext_de\ttext_fr\n";
  for (const auto& r : rows) (cp1252 += r.line) += '\n';
  std::string utf8;
  Cp1252ToUtf8(cp1252, utf8);
  std::string error;
  if (!WriteWholeFile(outPath, utf8, error)) {
    std::cerr << "kv5-param: " << error << '\n';
    return 1;
  }
  std::cout << rows.size() << " codes of ICD-10-GM " << year << " written to " << outPath << '\n';
  return 0;
}

}  // namespace kv5param
