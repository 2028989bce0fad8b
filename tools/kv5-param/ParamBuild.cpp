/*
 * Builds a release of engine parameter files from a folder of .tsv sources. Each source is
 * classified by file name as a lookup table, the domain-key file or the field-definition file.
 * LoadSource reads and checks each one, then Order sorts or groups its rows. Checks across the
 * whole release follow: total entries, number of tables, and whether each field's domain exists.
 * Only when no refusal was recorded is each source written as header plus rows, every byte passed
 * through kv::Scramble, to OUT/name.ix5. DumpIx5 undoes the scrambling to print a written file.
 */
#include "ParamBuild.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "Cp1252.h"
#include "Scramble.h"
#include "TextSource.h"

namespace fs = std::filesystem;

namespace kv5param {
namespace {

// The nine lookup tables in the order the engine loads them (table slots 0 to 8), with the
// table names that field definitions may name as their domain.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kLookupTables{{
    {"chop", "CHOP"},
    {"icd", "ICD"},
    {"lregio", "LREGIO"},
    {"natio", "NATIO"},
    {"plz", "PLZ"},
    {"regio", "REGIO"},
    {"wregio", "WREGIO"},
    {"bur", "BUR"},
    {"vsnr", "VSNR"},
}};

// Field slots of each record type: a field-definition file may not describe more. "MB50"
// describes the 50-field layout of the minimal dataset (a reader that knows only "MB" skips it).
const std::map<std::string, int, std::less<>> kRecordFields{
    {"MX", 9}, {"MB", 90}, {"MB50", 50}, {"MN", 18}, {"MP", 33}, {"MK", 30}, {"MU", 30}, {"MD", 696},
};

// Set from the file name in BuildRelease; selects which checks LoadSource runs and how Order
// arranges the rows.
enum class Kind { Lookup, DomainKey, Fields };

struct Row {
  int line = 0;                   // source line
  std::string text;               // Windows-1252, without line end
  std::string key;                // sort key: the lookup key, or the domain's German key
  std::string domain;             // domain name (domain-key file)
  std::string frenchKey;          // the domain's French key
};

// One source file and its checked rows. Rows move from LoadSource through Order to Text.
struct Source {
  std::string name;  // file name without ".tsv"
  std::string path;
  Kind kind = Kind::Lookup;
  // Also serves as the sort rank that puts lookup tables in engine load order.
  int slot = -1;     // lookup table slot, -1 for the other files
  // Written back unchanged as the first output line.
  std::string header;
  std::vector<Row> rows;  // in output order once ordered
};

// Converts back to UTF-8 so messages show the characters as they appear in the source.
std::string Quote(std::string_view cp1252) {
  std::string utf8;
  Cp1252ToUtf8(cp1252, utf8);
  return "\"" + utf8 + "\"";
}

// Only a space counts, because tabs are column separators; an empty string gives false.
bool HasOuterBlank(std::string_view s) {
  return !s.empty() && (s.front() == ' ' || s.back() == ' ');
}

// Reads and checks one source; fills `src`. Refusals are reported as found.
void LoadSource(Source& src, Refusals& refusals) {
  // Used at the end to tell whether this source produced any refusal of its own.
  const int before = refusals.Count();
  std::vector<SourceLine> lines;
  if (!ReadSource(src.path, lines, refusals)) return;
  if (lines.empty() || lines.front().number != 1 || lines.front().text.empty()) {
    refusals.Add(src.path, 1, "missing header line (the first line names the columns and is not read as an entry)");
    return;
  }
  src.header = lines.front().text;
  // Counts columns after the first, matching the per-row limits below.
  const auto headerCols = static_cast<int>(SplitTabs(src.header).size()) - 1;
  if (headerCols > kMaxColumns)
    refusals.Add(src.path, 1, "header line has " + std::to_string(headerCols) + " columns after the first; at most " +
                                  std::to_string(kMaxColumns) + " are allowed");
  // header is non-empty here (checked above), so index 0 exists; the field reader tells lines
  // apart by their first column.
  if (src.kind == Kind::Fields && (src.header[0] == 'R' || src.header[0] == 'F'))
    refusals.Add(src.path, 1, "the header line must not begin with \"R\" or \"F\" (it would be read as a record or field line)");

  // currentRecord and recordFields follow the last valid R line so F lines count against that
  // record's slots; records catches repeated types.
  std::string currentRecord;
  int recordFields = 0;
  std::set<std::string> records;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SourceLine& sl = lines[i];
    const auto cols = SplitTabs(sl.text);
    const auto after = static_cast<int>(cols.size()) - 1;
    Row row;
    row.line = sl.number;
    switch (src.kind) {
      case Kind::Lookup:
        // Refused rows are dropped with `continue`, so later checks and ordering never see them.
        if (cols[0].empty()) {
          refusals.Add(src.path, sl.number, "empty key");
          continue;
        }
        if (HasOuterBlank(cols[0])) {
          refusals.Add(src.path, sl.number, "key " + Quote(cols[0]) + " begins or ends with a blank");
          continue;
        }
        if (after > kMaxColumns) {
          refusals.Add(src.path, sl.number, std::to_string(after) + " columns after the key; at most " +
                                                std::to_string(kMaxColumns) + " are allowed");
          continue;
        }
        row.key = std::string(cols[0]);
        break;
      case Kind::DomainKey:
        if (cols[0].empty()) {
          refusals.Add(src.path, sl.number, "empty domain name");
          continue;
        }
        if (cols.size() < 3 || cols[1].empty() || cols[2].empty()) {
          refusals.Add(src.path, sl.number, "empty key: a domain line holds the domain name, the German key and the French key");
          continue;
        }
        if (HasOuterBlank(cols[1]) || HasOuterBlank(cols[2])) {
          refusals.Add(src.path, sl.number, "key begins or ends with a blank");
          continue;
        }
        if (after > kMaxColumns) {
          refusals.Add(src.path, sl.number, std::to_string(after) + " columns after the domain name; at most " +
                                                std::to_string(kMaxColumns) + " are allowed");
          continue;
        }
        row.domain = std::string(cols[0]);
        row.key = std::string(cols[1]);
        row.frenchKey = std::string(cols[2]);
        // The row is still kept after this refusal, because the loop ends with `break` and not
        // `continue`.
        for (const auto& t : kLookupTables)
          if (row.domain == t.second) {
            refusals.Add(src.path, sl.number, "domain name " + Quote(row.domain) + " is the name of a lookup table");
            break;
          }
        break;
      case Kind::Fields:
        // An unknown type clears currentRecord, so the F lines that follow are refused as coming
        // before a record until the next valid R line.
        if (cols[0] == "R") {
          if (cols.size() < 2 || !kRecordFields.contains(cols[1])) {
            refusals.Add(src.path, sl.number, "unknown record type " + Quote(cols.size() < 2 ? "" : cols[1]) +
                                                  " (MX, MB, MB50, MN, MP, MK, MU or MD)");
            currentRecord.clear();
            continue;
          }
          currentRecord = std::string(cols[1]);
          // A repeated type still becomes current, and its field count restarts at 0.
          if (!records.insert(currentRecord).second)
            refusals.Add(src.path, sl.number, "record type " + currentRecord + " is described twice");
          recordFields = 0;
        } else if (cols[0] == "F") {
          if (currentRecord.empty()) {
            refusals.Add(src.path, sl.number, "field line before the first record line");
            continue;
          }
          // The count rises before the other field checks, so even a malformed F line uses a slot;
          // e.g. the tenth F line under MX (9 slots) is refused.
          if (++recordFields > kRecordFields.find(currentRecord)->second) {
            refusals.Add(src.path, sl.number, "record " + currentRecord + " has only " +
                                                  std::to_string(kRecordFields.find(currentRecord)->second) + " fields");
            continue;
          }
          if (cols.size() < 6) {
            refusals.Add(src.path, sl.number, "a field line holds F, variable name, type, domain, German label and French label");
            continue;
          }
          if (cols[1].empty()) {
            refusals.Add(src.path, sl.number, "empty variable name");
            continue;
          }
          if ((cols[2] == "COMBO" || cols[2] == "LOOKUP") && cols[3].empty()) {
            refusals.Add(src.path, sl.number, "a " + std::string(cols[2]) + " field needs a domain");
            continue;
          }
          // Kept for the domain check in BuildRelease; key stays empty, and Order leaves field
          // rows in source order.
          row.domain = std::string(cols[3]);
        } else {
          refusals.Add(src.path, sl.number, "a line begins with \"R\" (record) or \"F\" (field) followed by a tab");
          continue;
        }
        // Only columns followed by a tab are read: every line ends with one.
        if (sl.text.back() != '\t') sl.text += '\t';
        break;
    }
    row.text = std::move(sl.text);
    src.rows.push_back(std::move(row));
  }
  // A field file may be empty. The other kinds need an entry, unless this source's refusals
  // already explain why there is none.
  if (src.kind != Kind::Fields && src.rows.empty() && refusals.Count() == before)
    refusals.Add(src.path, 0, "no entries");
}

// Sorts or groups the rows as the reader expects them and refuses duplicate keys.
void Order(Source& src, Refusals& refusals) {
  // Stable sorting keeps equal keys in source order, so a duplicate sits right after the entry
  // that came first, and the message names that first line.
  const auto byKey = [](const Row& a, const Row& b) { return a.key < b.key; };
  if (src.kind == Kind::Lookup) {
    std::stable_sort(src.rows.begin(), src.rows.end(), byKey);
    for (std::size_t i = 1; i < src.rows.size(); ++i)
      if (src.rows[i].key == src.rows[i - 1].key)
        refusals.Add(src.path, src.rows[i].line,
                     "duplicate key " + Quote(src.rows[i].key) + " (first on line " + std::to_string(src.rows[i - 1].line) + ")");
    // The reader does not start a line within the last three bytes of the file.
    if (!src.rows.empty() && src.rows.back().text.size() < 3)
      refusals.Add(src.path, src.rows.back().line,
                   "the last entry in key order (" + Quote(src.rows.back().key) +
                       ") is shorter than 3 characters and would not be read");
  } else if (src.kind == Kind::DomainKey) {
    // Domains keep the order of their first line. Within a domain, rows are sorted by German key,
    // and French keys must rise strictly in that same order; e.g. German A→"x", B→"w" is refused
    // at B.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Row>> groups;
    for (auto& r : src.rows) {
      auto [it, added] = groups.try_emplace(r.domain);
      if (added) order.push_back(r.domain);
      it->second.push_back(std::move(r));
    }
    src.rows.clear();
    for (const auto& d : order) {
      // Every name in `order` was inserted into `groups` above, so this finds an existing group.
      auto& g = groups[d];
      std::stable_sort(g.begin(), g.end(), byKey);
      for (std::size_t i = 1; i < g.size(); ++i) {
        if (g[i].key == g[i - 1].key)
          refusals.Add(src.path, g[i].line, "duplicate German key " + Quote(g[i].key) + " in domain " + Quote(d) +
                                                " (first on line " + std::to_string(g[i - 1].line) + ")");
        else if (!(g[i - 1].frenchKey < g[i].frenchKey))
          refusals.Add(src.path, g[i].line, "French key " + Quote(g[i].frenchKey) + " of domain " + Quote(d) +
                                                " is not in the order of the German keys (after " + Quote(g[i - 1].frenchKey) +
                                                " on line " + std::to_string(g[i - 1].line) + "); a French lookup would miss it");
      }
      for (auto& r : g) src.rows.push_back(std::move(r));
    }
  }
}

// Each row, like the header, ends with '\n'; rows already hold Windows-1252 text.
std::string Text(const Source& src) {
  std::string out = src.header + '\n';
  for (const auto& r : src.rows) (out += r.text) += '\n';
  return out;
}

}  // namespace

// Returns 0 when every file was written and 1 otherwise.
int BuildRelease(const std::string& srcDir, const std::string& outDir) {
  Refusals refusals;
  std::error_code ec;
  if (!fs::is_directory(srcDir, ec)) {
    refusals.Add(srcDir, 0, "not a folder");
    return 1;
  }
  std::vector<Source> sources;
  for (const auto& de : fs::directory_iterator(srcDir, ec)) {
    // Files without the .tsv extension are skipped without a message; .tsv files with an unknown
    // name are refused below.
    if (!de.is_regular_file() || de.path().extension() != ".tsv") continue;
    Source src;
    src.name = de.path().stem().string();
    src.path = de.path().string();
    if (src.name == "domainkey") {
      src.kind = Kind::DomainKey;
    } else if (src.name == "fields") {
      src.kind = Kind::Fields;
    } else {
      for (std::size_t s = 0; s < kLookupTables.size(); ++s)
        if (kLookupTables[s].first == src.name) src.slot = static_cast<int>(s);
      if (src.slot < 0) {
        refusals.Add(src.path, 0, "not a parameter file of the engine (chop, icd, lregio, natio, plz, regio, wregio, bur, "
                                  "vsnr, domainkey or fields)");
        continue;
      }
    }
    sources.push_back(std::move(src));
  }
  if (ec) refusals.Add(srcDir, 0, "cannot list the folder: " + ec.message());
  if (sources.empty() && !refusals.Any()) refusals.Add(srcDir, 0, "no .tsv sources");

  // Load order of the engine: lookup slots 0 to 8, then the domain-key file, then fields.
  const auto rank = [](const Source& s) {
    // Every lookup table has its own slot, so ranks never tie between different names.
    return s.kind == Kind::Lookup ? s.slot : s.kind == Kind::DomainKey ? 9 : 10;
  };
  std::sort(sources.begin(), sources.end(), [&](const Source& a, const Source& b) { return rank(a) < rank(b); });

  // Every source is loaded even after refusals, so one run reports all problems; Order runs only
  // on a source that loaded without refusals.
  for (auto& src : sources) {
    const int before = refusals.Count();
    LoadSource(src, refusals);
    if (refusals.Count() == before) Order(src, refusals);
  }

  // Limits of the store over the whole release: entries of all tables together, tables.
  long entries = 0;
  // Holds the distinct domain names; it is also used for the field-domain check further down.
  std::set<std::string> domains;
  for (const auto& src : sources) {
    if (src.kind == Kind::Fields) continue;
    // Example: two lookup tables of 10 rows and a domain file of 5 rows count 2 + 20 + 5 = 27
    // entries.
    if (src.kind == Kind::Lookup) ++entries;  // the header line takes an entry
    for (const auto& r : src.rows) {
      // The comparison is for equality, so only the first entry past the limit is reported.
      if (++entries == kMaxEntries + 1)
        refusals.Add(src.path, r.line, "this entry is past the limit of " + std::to_string(kMaxEntries) +
                                           " entries of all tables together (header lines of the lookup tables count)");
      // The nine lookup slots count as tables even when their files are absent. Only the first
      // domain past the limit is reported.
      if (src.kind == Kind::DomainKey && domains.insert(r.domain).second &&
          static_cast<int>(domains.size()) + 9 == kMaxTables + 1)
        refusals.Add(src.path, r.line, "domain " + Quote(r.domain) + " is past the limit of " + std::to_string(kMaxTables) +
                                           " tables (nine lookup tables and " + std::to_string(kMaxTables - 9) + " domains)");
    }
  }

  // A field's domain is found by table name; an unknown name would silently become "none".
  const bool haveDomains = std::any_of(sources.begin(), sources.end(), [](const Source& s) { return s.kind == Kind::DomainKey; });
  for (const auto& src : sources) {
    // The check is skipped when there is no domain-key file, because `domains` is then empty.
    if (src.kind != Kind::Fields || !haveDomains) continue;
    for (const auto& r : src.rows) {
      if (r.domain.empty()) continue;
      const bool isTable = std::any_of(kLookupTables.begin(), kLookupTables.end(), [&](const auto& t) { return t.second == r.domain; });
      if (!isTable && !domains.contains(r.domain))
        refusals.Add(src.path, r.line, "domain " + Quote(r.domain) + " is neither a lookup table nor a domain of domainkey.tsv");
    }
  }

  if (refusals.Any()) {
    std::cerr << "kv5-param: " << refusals.Count() << " problem(s); nothing written\n";
    return 1;
  }
  // A failure here is not reported by itself; it shows up when the first write fails.
  fs::create_directories(outDir, ec);
  for (const auto& src : sources) {
    std::string text = Text(src);
    // Scrambling is byte by byte, so the file keeps the length of its plain text.
    for (auto& c : text) c = static_cast<char>(kv::Scramble(static_cast<unsigned char>(c)));
    std::string error;
    // On failure, files written earlier in the loop stay in the output folder.
    if (!WriteWholeFile((fs::path(outDir) / (src.name + ".ix5")).string(), text, error)) {
      std::cerr << "kv5-param: " << error << '\n';
      return 1;
    }
  }
  return 0;
}

// Reverses the build for one file: unscrambles every byte, then prints either the raw Windows-1252
// bytes or their UTF-8 form.
int DumpIx5(const std::string& path, bool raw) {
  std::string content;
  if (!ReadWholeFile(path, content)) {
    std::cerr << "kv5-param: " << path << ": cannot read the file\n";
    return 1;
  }
  for (auto& c : content) c = static_cast<char>(kv::Unscramble(static_cast<unsigned char>(c)));
  if (raw) {
    std::cout.write(content.data(), static_cast<std::streamsize>(content.size()));
  } else {
    std::string utf8;
    Cp1252ToUtf8(content, utf8);
    std::cout.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  }
  std::cout.flush();
  // Returns 1 when standard output is in a failed state after the write and flush.
  return std::cout ? 0 : 1;
}

}  // namespace kv5param
