/*
 * Turns a tab-separated message catalogue into the two message files, one German and one French.
 * Each source row becomes a Def through ParseRow. Rows are collected per language by first number,
 * and the two languages are checked against each other for matching numbers, names and types. The
 * German rows are then checked for gap-free, non-overlapping numbering from 0 and for unique
 * names. Every problem is collected in refusals, and if any exists nothing is written. Otherwise
 * each language's rows are written in number order, with each family expanded into count lines.
 */
#include "Catalogue.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "Cp1252.h"
#include "TextSource.h"

namespace fs = std::filesystem;

namespace kv5param {
namespace {

// One row of the catalogue: a single message, or a family of `count` messages numbered
// from `first` whose names are the 5-character base followed by the index in decimal.
struct Def {
  int line = 0;
  int first = 0;
  int count = 0;  // 0 for a single message
  std::string name;
  char type = 0;
  std::string text;  // Windows-1252; "{i}" stands for the index within a family
};

// At most six plain digits, so the value always fits an int and signs or blanks are refused.
bool ParseInt(std::string_view s, int& value) {
  if (s.empty() || s.size() > 6) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return true;
}

// Converts text to UTF-8 and quotes it, so refusal messages show catalogue text readably.
std::string Show(std::string_view cp1252) {
  std::string utf8;
  Cp1252ToUtf8(cp1252, utf8);
  return "\"" + utf8 + "\"";
}

// A family prints as first+count, for example "40+3". A single message prints as its number.
std::string Range(const Def& d) {
  return d.count ? std::to_string(d.first) + "+" + std::to_string(d.count) : std::to_string(d.first);
}

// Every "{i}" is replaced by the index, for example "field {i}" with index 2 gives "field 2".
// Other braces are copied as they stand, though ParseRow has already refused them.
std::string Expand(const std::string& text, int index) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{i}") == 0) {
      out += std::to_string(index);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool ParseRow(const SourceLine& sl, const std::string& path, Refusals& refusals, Def& def, int& lang) {
  const auto cols = SplitTabs(sl.text);
  if (cols.size() != 5) {
    refusals.Add(path, sl.number, "a catalogue line holds 5 tab-separated columns: number (or first+count), name, "
                                  "type, language (de or fr) and text; found " + std::to_string(cols.size()));
    return false;
  }
  def.line = sl.number;
  const std::string_view num = cols[0];
  const std::size_t plus = num.find('+');
  // The part before "+" is the first number. After "+" comes a count of at least 1, so "40+0" and
  // "40+" are refused.
  if (!ParseInt(num.substr(0, plus), def.first) ||
      (plus != std::string_view::npos && (!ParseInt(num.substr(plus + 1), def.count) || def.count < 1))) {
    refusals.Add(path, sl.number, "bad message number " + Show(num) + " (a number, or first+count for a family)");
    return false;
  }
  def.name = std::string(cols[1]);
  for (const char c : def.name)
    if (c == ' ' || c == '|') {
      refusals.Add(path, sl.number, "name " + Show(def.name) + " holds a blank or \"|\"");
      return false;
    }
  // A family name is the base to which the index is appended, so it needs exactly 5 characters. A
  // single name needs 1 to 5.
  if (def.count ? def.name.size() != 5 : def.name.empty() || def.name.size() > 5) {
    refusals.Add(path, sl.number, def.count ? "a family's name base has exactly 5 characters: " + Show(def.name)
                                            : "a message name has 1 to 5 characters: " + Show(def.name));
    return false;
  }
  if (cols[2].size() != 1 || std::string_view("EWHCS").find(cols[2][0]) == std::string_view::npos) {
    refusals.Add(path, sl.number, "type " + Show(cols[2]) + " is not one of E, W, H, C, S");
    return false;
  }
  def.type = cols[2][0];
  if (cols[3] == "de") {
    lang = 0;
  } else if (cols[3] == "fr") {
    lang = 1;
  } else {
    refusals.Add(path, sl.number, "language " + Show(cols[3]) + " is not de or fr");
    return false;
  }
  def.text = std::string(cols[4]);
  if (def.text.empty()) {
    refusals.Add(path, sl.number, "empty message text");
    return false;
  }
  if (def.text.find('|') != std::string::npos) {
    refusals.Add(path, sl.number, "message text holds \"|\", which separates the columns of the message log");
    return false;
  }
  // Each "{" must begin "{i}", and only family texts may hold it. A single message's text may
  // contain no "{" at all.
  for (std::size_t i = def.text.find('{'); i != std::string::npos; i = def.text.find('{', i + 1))
    if (def.text.compare(i, 3, "{i}") != 0 || !def.count) {
      refusals.Add(path, sl.number, def.count ? "unknown placeholder in the text (only {i}, the index, is known)"
                                              : "placeholder in the text of a single message (only families have {i})");
      return false;
    }
  return true;
}

}  // namespace

// Returns 0 when both files are written and 1 on any refusal or write error. Nothing is written
// unless every check passes.
int BuildMessages(const std::string& path, const std::string& outDir) {
  Refusals refusals;
  std::vector<SourceLine> lines;
  if (!ReadSource(path, lines, refusals)) {
    std::cerr << "kv5-param: nothing written\n";
    return 1;
  }
  std::map<int, Def> defs[2];  // by first number, per language
  for (const auto& sl : lines) {
    // Empty lines and lines starting with "#" are comments.
    if (sl.text.empty() || sl.text[0] == '#') continue;
    Def def;
    int lang = 0;
    if (!ParseRow(sl, path, refusals, def, lang)) continue;
    // The first row for a number is kept. A later duplicate in the same language is refused and
    // points to the line of the first.
    auto [it, added] = defs[lang].try_emplace(def.first, def);
    if (!added)
      refusals.Add(path, def.line, "message " + std::to_string(def.first) + " has a second " + (lang ? "French" : "German") +
                                       " line (first on line " + std::to_string(it->second.line) + ")");
  }

  // Both languages describe the same messages with the same names and types.
  for (int lang = 0; lang < 2; ++lang) {
    for (const auto& [first, d] : defs[lang]) {
      const auto other = defs[1 - lang].find(first);
      if (other == defs[1 - lang].end()) {
        refusals.Add(path, d.line, "message " + Range(d) + " has no " + (lang ? "German" : "French") + " line");
        continue;
      }
      // Missing partners are reported in both directions. Field differences are compared only from
      // the German side, so each is reported once.
      if (lang == 1) continue;
      const Def& f = other->second;
      if (f.count != d.count)
        refusals.Add(path, f.line, "German and French disagree on the numbers: " + Range(d) + " (line " +
                                       std::to_string(d.line) + ") and " + Range(f));
      if (f.name != d.name)
        refusals.Add(path, f.line, "German and French disagree on the name of message " + Range(d) + ": " + Show(d.name) +
                                       " (line " + std::to_string(d.line) + ") and " + Show(f.name));
      if (f.type != d.type)
        refusals.Add(path, f.line, "German and French disagree on the type of message " + Range(d) + ": " +
                                       std::string(1, d.type) + " (line " + std::to_string(d.line) + ") and " +
                                       std::string(1, f.type));
    }
  }

  // The numbering is positional: every number from 0 to the last one needs exactly one row.
  int next = 0;
  std::set<std::string> names, bases;
  for (const auto& [first, d] : defs[0]) {
    // next is the first number not yet covered. For example, rows 0, 1+3 and 6 leave next at 4
    // after the family, so row 6 reports numbers 4 to 5 as missing. Only the German rows are
    // checked, since the French ones must match them.
    if (first > next)
      refusals.Add(path, d.line, "no message for number" + (first - next > 1 ? "s " + std::to_string(next) + " to " : std::string(" ")) +
                                     std::to_string(first - 1) + " (every number needs a line)");
    else if (first < next)
      refusals.Add(path, d.line, "message " + Range(d) + " overlaps the numbers of the row before it");
    // A single message covers one number and a family covers count numbers.
    next = std::max(next, first + std::max(d.count, 1));
    if (d.count) {
      if (!bases.insert(d.name).second) refusals.Add(path, d.line, "family name " + Show(d.name) + " is used twice");
    } else if (!names.insert(d.name).second) {
      refusals.Add(path, d.line, "message name " + Show(d.name) + " is used twice");
    }
  }
  // A single message may not carry a family's base as its name, because the first five characters
  // of a name pick out the family.
  for (const auto& [first, d] : defs[0])
    if (!d.count && bases.contains(d.name))
      refusals.Add(path, d.line, "message name " + Show(d.name) + " is the name of a family (its first five characters identify the family)");
  if (next > kMaxMessages)
    refusals.Add(path, 0, std::to_string(next) + " messages; the engine holds at most " + std::to_string(kMaxMessages));
  // An empty catalogue is refused only when nothing else was refused, so that problem is not
  // reported on top of others.
  if (defs[0].empty() && !refusals.Any()) refusals.Add(path, 0, "no messages");

  if (refusals.Any()) {
    std::cerr << "kv5-param: " << refusals.Count() << " problem(s); nothing written\n";
    return 1;
  }

  static constexpr const char* kFile[2] = {"message_d.txt", "message_f.txt"};
  static constexpr const char* kHeader[2] = {"Name\tTyp\tText\n", "Nom\tType\tTexte\n"};
  std::error_code ec;
  // An error here is ignored. If the folder cannot be made, WriteWholeFile fails below and reports
  // it.
  fs::create_directories(outDir, ec);
  for (int lang = 0; lang < 2; ++lang) {
    std::string out = kHeader[lang];
    for (const auto& [first, d] : defs[lang]) {
      // A family with base "ABCDE" and count 3 writes names ABCDE0, ABCDE1 and ABCDE2, with {i} in
      // the text replaced by 0, 1 and 2. Rows come out in number order because the map is sorted
      // by first number.
      for (int i = 0; i < std::max(d.count, 1); ++i) {
        out += d.count ? d.name + std::to_string(i) : d.name;
        ((out += '\t') += d.type) += '\t';
        out += d.count ? Expand(d.text, i) : d.text;
        out += '\n';
      }
    }
    std::string error;
    // When the German file succeeds but the French one fails, the German file stays written.
    if (!WriteWholeFile((fs::path(outDir) / kFile[lang]).string(), out, error)) {
      std::cerr << "kv5-param: " << error << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace kv5param
