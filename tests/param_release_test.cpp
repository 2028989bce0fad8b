// Our sample release in the program folder: the message texts agree with the rules, and the
// tables hold what every rule needs to fire and to stay silent.
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Logger.h"
#include "LookupFile.h"
#include "Scramble.h"
#include "TestSupport.h"

namespace {

using kvtest::ReadFile;
using kvtest::SplitLines;

// Both message files must hold exactly this many rows after the header.
constexpr int kMessages = 4736;  // numbers 0 to 4735

struct Message {
    std::string name, type, text;
};

// The file is read from the release folder as tab-separated name, type and text; a row with fewer
// columns gets empty strings for the missing ones.
std::vector<Message> ReadMessages(const char* file) {
    std::vector<Message> out;
    const auto lines = SplitLines(ReadFile(std::string(KV5_DIST_DIR) + "/" + file));
    for (std::size_t i = 1; i < lines.size(); ++i) {  // line 1 is the header
        // Only an empty element at the very end, which a trailing LF leaves, is skipped; an empty
        // line anywhere else still becomes a message.
        if (i + 1 == lines.size() && lines[i].empty()) break;
        const auto cols = SplitLines(lines[i], '\t');
        out.push_back({cols[0], cols.size() > 1 ? cols[1] : "", cols.size() > 2 ? cols[2] : ""});
    }
    return out;
}

// The type letter of every message: the counter its rule raises (E, W, H), C for statistics,
// lists and summaries that raise none, S for the case-structure messages.
std::array<char, kMessages> ExpectedTypes() {
    // The array is zero-filled, but the ranges below cover every number from 0 to 4735 without
    // gaps, so every slot gets a letter.
    std::array<char, kMessages> t{};
    struct Range {
        int first, last;
        char type;
    };
    const Range ranges[] = {
        {0, 127, 'E'},     {128, 153, 'C'},   {154, 205, 'E'},   {206, 334, 'E'},   {335, 447, 'E'},
        {448, 452, 'C'},   {453, 456, 'S'},   {457, 461, 'E'},   {462, 466, 'C'},   {467, 467, 'E'},
        {468, 468, 'W'},   {469, 469, 'H'},   {470, 521, 'W'},   {522, 623, 'E'},   {624, 683, 'W'},
        {684, 939, 'E'},   {940, 1651, 'W'},  {1652, 1652, 'E'}, {1653, 1704, 'W'}, {1705, 1913, 'E'},
        {1914, 1964, 'W'}, {1965, 2118, 'E'}, {2119, 2221, 'W'}, {2222, 2524, 'E'}, {2525, 2624, 'H'},
        {2625, 2724, 'E'}, {2725, 2824, 'W'}, {2825, 3124, 'E'}, {3125, 3224, 'W'}, {3225, 3530, 'C'},
        {3531, 3581, 'H'}, {3582, 3782, 'C'}, {3783, 3833, 'W'}, {3834, 4433, 'E'}, {4434, 4484, 'H'},
        {4485, 4535, 'W'}, {4536, 4635, 'E'}, {4636, 4735, 'W'},
    };
    // The ranges are applied first and the single lists after them, so the lists override: 46 lies
    // in the E range 0 to 127 but ends up as W.
    for (const Range& r : ranges)
        for (int n = r.first; n <= r.last; ++n) t[static_cast<std::size_t>(n)] = r.type;
    // Warnings and hints among the single rules of the records.
    const int warnings[] = {46,  62,  67,  69,  84,  108, 109, 114, 127,                           // MB
                            165, 166, 167, 170, 180, 181, 184, 185, 188, 200, 201,                // MN
                            206, 208, 210, 229, 231, 233, 234, 236, 238, 240, 266, 268, 269, 271, 272, 274, 275,  // MP
                            292, 294, 296, 298, 300, 301, 303, 304, 305, 307, 308, 309, 311, 313,  // MK
                            336, 338, 339, 352, 355, 357, 358, 369, 390, 447};                     // MD
    const int hints[] = {41, 47, 50, 66, 87, 93, 94, 99, 117, 154, 161, 162, 189, 191, 193, 195, 204, 283, 341, 350, 356};
    for (int n : warnings) t[static_cast<std::size_t>(n)] = 'W';
    for (int n : hints) t[static_cast<std::size_t>(n)] = 'H';
    // Worked: the odd numbers 211 to 227 are nine messages, one for each of fields 3 to 11.
    for (int n = 211; n <= 227; n += 2) t[static_cast<std::size_t>(n)] = 'W';  // MP fields 3 to 11 empty
    // The even numbers 242 to 264 are twelve messages, one for each of fields 18 to 29.
    for (int n = 242; n <= 264; n += 2) t[static_cast<std::size_t>(n)] = 'W';  // MP fields 18 to 29 empty
    for (int n = 316; n <= 332; ++n) t[static_cast<std::size_t>(n)] = 'W';     // MK-GR reserved fields
    for (int n = 370; n <= 383; ++n) t[static_cast<std::size_t>(n)] = 'W';     // MD free texts
    return t;
}

TEST(SampleRelease, MessageFilesAgreeWithEachOtherAndWithTheRules) {
    const auto de = ReadMessages("message_d.txt");
    const auto fr = ReadMessages("message_f.txt");
    ASSERT_EQ(de.size(), static_cast<std::size_t>(kMessages));
    ASSERT_EQ(fr.size(), de.size());
    const auto types = ExpectedTypes();
    std::set<std::string> names;
    // Messages are compared position by position, so both files must list them in the same order.
    for (std::size_t n = 0; n < de.size(); ++n) {
        SCOPED_TRACE("message " + std::to_string(n) + " " + de[n].name);
        EXPECT_EQ(de[n].name, fr[n].name);
        EXPECT_EQ(de[n].type, fr[n].type);
        EXPECT_EQ(de[n].type, std::string(1, types[n]));
        EXPECT_FALSE(de[n].text.empty());
        EXPECT_FALSE(fr[n].text.empty());
        // The two languages must not share a text.
        EXPECT_NE(de[n].text, fr[n].text);
        EXPECT_TRUE(names.insert(de[n].name).second) << "name used twice";
        EXPECT_EQ(de[n].text.find('|'), std::string::npos);
    }
    // Messages 448 to 452, a C range, must be named X0101 to X0105 in this order.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(de[static_cast<std::size_t>(448 + k)].name, "X010" + std::to_string(k + 1));
}

// A name is at most 5 characters, or a family's 5-character base followed by the index.
TEST(SampleRelease, MessageNamesIdentifyTheirFamilyByTheirFirstFiveCharacters) {
    const auto de = ReadMessages("message_d.txt");
    // Each 5-character base maps to the message number its index 0 would have.
    std::map<std::string, int> familyBase;  // base name -> number of index 0
    for (std::size_t n = 0; n < de.size(); ++n) {
        const std::string& name = de[n].name;
        ASSERT_FALSE(name.empty()) << n;
        // Names of five characters or fewer stand alone and belong to no family.
        if (name.size() <= 5) continue;
        const std::string index = name.substr(5);
        ASSERT_EQ(index.find_first_not_of("0123456789"), std::string::npos) << name;
        // An index has no leading zero, so each member number has only one spelling.
        ASSERT_TRUE(index == "0" || index[0] != '0') << name;
        // Worked: D068450 at 734 has base D0684 and index 50, giving 684, which matches D06840 at
        // 684; T463699 at 4735 gives 4636.
        const int base = static_cast<int>(n) - std::stoi(index);
        // The first member seen sets the family's base, and every later member must agree with it.
        auto [it, added] = familyBase.try_emplace(name.substr(0, 5), base);
        EXPECT_EQ(it->second, base) << name;
    }
    // Some families and their extents: diagnosis families 51 members, treatment families 100.
    const std::pair<int, const char*> members[] = {{684, "D06840"}, {734, "D068450"}, {713, "D068429"},
                                                   {786, "T07860"}, {885, "T078699"}, {4735, "T463699"}};
    for (const auto& [n, name] : members) EXPECT_EQ(de[static_cast<std::size_t>(n)].name, name);
}

// ---- lookup tables ----

class ReleaseTables : public ::testing::Test {
protected:
    // The release is loaded once for the whole suite; the status is reset here and not between
    // tests, so a panic during loading is still visible when AllFilesLoadAndEveryEntryHasItsTexts
    // checks it.
    static void SetUpTestSuite() {
        kv::SetLogSink(kv::SilentSink);
        kv::ResetStatus();
        store = new kv::LookupFile(KV5_DIST_DIR);
        const char* files[] = {"chop.ix5", "icd.ix5", "lregio.ix5", "natio.ix5", "plz.ix5",
                               "regio.ix5", "wregio.ix5", "bur.ix5", "vsnr.ix5"};
        const char* names[] = {"CHOP", "ICD", "LREGIO", "NATIO", "PLZ", "REGIO", "WREGIO", "BUR", "VSNR"};
        // The files and names arrays pair up by slot number; load results are ignored here and
        // checked only through the global status.
        for (int s = 0; s < kv::kFirstDomainSlot; ++s) store->LoadLookup(files[s], s, names[s]);
        store->LoadDomainKeys("domainkey.ix5");
    }
    static void TearDownTestSuite() {
        delete store;
        store = nullptr;
    }
    // Entry indices of a table.
    static std::vector<int> Entries(int slot) {
        std::vector<int> e;
        // TableFirst and TableLast are both inclusive.
        for (int i = store->TableFirst(slot); i <= store->TableLast(slot); ++i) e.push_back(i);
        return e;
    }
    static int CountWith(int slot, int column, const std::string& value) {
        int n = 0;
        // The comparison adds 1 for each entry whose column equals value.
        for (int i : Entries(slot)) n += value == store->EntryColumn(i, column);
        return n;
    }
    static kv::LookupFile* store;
};
kv::LookupFile* ReleaseTables::store = nullptr;

TEST_F(ReleaseTables, AllFilesLoadAndEveryEntryHasItsTexts) {
    ASSERT_EQ(kv::GetStatus(), kv::kStatusOk) << kv::GetStatusText();
    // columns is the exact column count of every entry and textDe the column of the German text;
    // the French text is expected at textDe+1 in every table except BUR.
    const struct {
        int slot;
        int minEntries;
        int columns;  // every entry has exactly these columns
        int textDe;
    } tables[] = {
        {kv::kChopTable, 200, 15, 13}, {kv::kIcdTable, 400, 17, 15}, {kv::kLregioTable, 10, 3, 0},
        {kv::kNatioTable, 50, 4, 0},   {kv::kPlzTable, 30, 5, 1},    {kv::kRegioTable, 20, 3, 0},
        {kv::kWregioTable, 5, 2, 0},   {kv::kBurTable, 5, 11, 3},    {kv::kVsnrTable, 5, 3, 0},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE("table " + std::to_string(t.slot));
        const auto entries = Entries(t.slot);
        EXPECT_GE(static_cast<int>(entries.size()), t.minEntries);
        std::string previous;
        for (int i : entries) {
            EXPECT_EQ(store->EntryColumnCount(i), t.columns) << store->EntryKey(i);
            EXPECT_STRNE(store->EntryColumn(i, t.textDe), "") << store->EntryKey(i);
            if (t.slot != kv::kBurTable) {
                EXPECT_STRNE(store->EntryColumn(i, t.textDe + 1), "") << store->EntryKey(i);
            }
            // previous starts empty and each key must be strictly greater than the one before, so
            // the keys are sorted and unique; the store tests show that unsorted keys can be
            // missed by FindKey.
            EXPECT_LT(previous, store->EntryKey(i));  // sorted, unique
            previous = store->EntryKey(i);
        }
    }
}

TEST_F(ReleaseTables, EveryCodeThatARuleNamesIsThere) {
    const char* icd[] = {"Z370", "Z371", "Z372", "Z380", "Z381", "Z384", "Z387", "O090", "O099", "O80",  "O81",  "O82",
                         "Z758", "Z768", "F172", "F640", "F649", "Z510", "Z511", "Z5182", "R75", "Z21",  "B20",  "B21",
                         "B22",  "B230", "B24",  "I461", "P964", "S18",  "R950", "R960", "R98",  "R99",  "P95",  "O95",
                         "O969", "A392", "A393", "A394", "A395", "A398", "A399", "A403", "A413", "A481", "A482", "A491",
                         "A492", "A810", "A841", "B160", "B161", "B162", "B169", "B180", "B181", "B182", "G000", "G001",
                         "J09",  "J13",  "J14",  "P100", "P200", "P210", "P220", "P240", "P38",  "P500", "P510", "P520",
                         "P570", "P580", "P700", "P720", "P741", "P75",  "P293", "P550", "P551", "P560", "P590", "P760",
                         "P782", "P830", "P831", "P832", "T900", "T983", "V99",  "W499", "X599", "Y579", "Z470", "Z501",
                         "Z540", "Z420", "Z480", "C97",  "B956", "U8000", "G8260", "S0183", "T3100", "T3200", "Q211"};
    for (const char* code : icd) EXPECT_GE(store->FindKey(code, kv::kIcdTable), 0) << code;
    const char* chop[] = {"8981", "9999", "720", "7301", "741", "754", "7599", "4709", "3995"};
    for (const char* code : chop) EXPECT_GE(store->FindKey(code, kv::kChopTable), 0) << code;
    EXPECT_GE(store->FindKey("CHE", kv::kNatioTable), 0);
    EXPECT_GE(store->FindKey("9999", kv::kVsnrTable), 0);
    // A slot at or above kFirstDomainSlot is one taken by a domain from domainkey.ix5.
    for (const char* d : {"KodeTypICD", "KodeTypCHOP", "AGEGRP"}) EXPECT_GE(store->FindTable(d), kv::kFirstDomainSlot) << d;
}

// Each column value a rule tests is held by some code (the rule can fire) and not by all
// (the rule can stay silent).
TEST_F(ReleaseTables, ColumnValuesLetEveryRuleFireAndStaySilent) {
    const struct {
        int slot;
        int column;
        const char* value;
    } values[] = {
        {kv::kIcdTable, 1, "1"},  {kv::kIcdTable, 1, "2"},  {kv::kIcdTable, 1, "3"},  {kv::kIcdTable, 1, "4"},
        {kv::kIcdTable, 3, "1"},  {kv::kIcdTable, 3, "2"},  {kv::kIcdTable, 5, "1"},  {kv::kIcdTable, 6, "2"},
        {kv::kIcdTable, 13, "1"}, {kv::kIcdTable, 14, "1"}, {kv::kChopTable, 1, "2"}, {kv::kChopTable, 1, "3"},
        {kv::kChopTable, 2, "1"}, {kv::kChopTable, 2, "2"}, {kv::kChopTable, 3, "i"}, {kv::kChopTable, 11, "0"},
        {kv::kChopTable, 11, "1"}, {kv::kChopTable, 12, "1"},
    };
    for (const auto& v : values) {
        const int n = CountWith(v.slot, v.column, v.value);
        const int all = static_cast<int>(Entries(v.slot).size());
        // n above 0 means some code makes the rule fire, and n below all means some code lets it
        // stay silent.
        EXPECT_GT(n, 0) << "table " << v.slot << " column " << v.column << " value " << v.value;
        EXPECT_LT(n, all) << "table " << v.slot << " column " << v.column << " value " << v.value;
    }
    // Only the presence of each age-group letter in ICD column 4 is required.
    for (const char* group : {"a", "b", "c", "d", "e", "f", "g", "h", "j", "k"})
        EXPECT_GT(CountWith(kv::kIcdTable, 4, group), 0) << "age group " << group;

    // Validity years against a delivery of 2016: a code no longer valid, one not yet valid,
    // one in the catalogue but not admitted to the statistics; likewise for CHOP.
    const struct {
        int slot;
        int from, to, useFrom, useTo;  // columns
    } years[] = {{kv::kIcdTable, 7, 8, 9, 10}, {kv::kChopTable, 5, 6, 7, 8}};
    for (const auto& y : years) {
        int expired = 0, future = 0, notAdmitted = 0;
        for (int i : Entries(y.slot)) {
            // atoi turns an empty column into 0, so a code with no end year is never counted as
            // expired, and one with no start year never counts as future.
            const int from = std::atoi(store->EntryColumn(i, y.from)), to = std::atoi(store->EntryColumn(i, y.to));
            const int useFrom = std::atoi(store->EntryColumn(i, y.useFrom)), useTo = std::atoi(store->EntryColumn(i, y.useTo));
            expired += to > 0 && to < 2016;
            future += from > 2016;
            // Worked: from 2010, to 2020 and useFrom 2017 is valid in 2016 but not admitted, so it
            // counts here.
            notAdmitted += from <= 2016 && 2016 <= to && (2016 < useFrom || 2016 > useTo);
        }
        EXPECT_GT(expired, 0) << y.slot;
        EXPECT_GT(future, 0) << y.slot;
        EXPECT_GT(notAdmitted, 0) << y.slot;
    }
}

TEST_F(ReleaseTables, CodeColumnsAreKeysOfTheirDomains) {
    const struct {
        int slot;
        int column;
        const char* domain;
    } links[] = {{kv::kIcdTable, 1, "KodeTypICD"}, {kv::kChopTable, 1, "KodeTypCHOP"}, {kv::kIcdTable, 4, "AGEGRP"},
                 {kv::kChopTable, 3, "AGEGRP"},    {kv::kIcdTable, 3, "SEX"},         {kv::kChopTable, 2, "SEX"}};
    for (const auto& l : links) {
        const int domain = store->FindTable(l.domain);
        ASSERT_GE(domain, kv::kFirstDomainSlot) << l.domain;
        for (int i : Entries(l.slot)) {
            const std::string v = store->EntryColumn(i, l.column);
            // Empty columns are allowed; any other value must be a key of the domain under the key
            // language the store was built with.
            if (!v.empty()) {
                EXPECT_GE(store->FindKey(v.c_str(), domain), 0) << l.domain << " " << v;
            }
        }
    }
}

// ---- field definitions ----

TEST(SampleRelease, FieldDefinitionsDescribeEveryFieldWithTheNamedVariables) {
    std::string text = ReadFile(std::string(KV5_DIST_DIR) + "/fields.ix5");
    // Each byte is unscrambled on its own, so the text keeps its length and line structure.
    for (char& c : text) c = static_cast<char>(kv::Unscramble(static_cast<unsigned char>(c)));
    std::map<std::string, std::vector<std::vector<std::string>>> records;
    std::string current;
    const auto lines = SplitLines(text);
    for (std::size_t k = 1; k < lines.size(); ++k) {  // line 1 is the header
        const std::string& line = lines[k];
        if (line.empty()) continue;
        // Every line must end in a tab, so the last column is read too.
        ASSERT_EQ(line.back(), '\t') << line;  // only columns followed by a tab are read
        const auto cols = SplitLines(line, '\t');
        // An R line makes its column 1 the current record type; each F line after it is filed
        // under that type, and F lines before any R land under the empty name.
        if (cols[0] == "R") current = cols[1];
        if (cols[0] == "F") {
            ASSERT_GE(cols.size(), 6u) << line;
            EXPECT_FALSE(cols[4].empty()) << line;
            EXPECT_FALSE(cols[5].empty()) << line;
            // A field's place in the vector is its 0-based field index, as used in named below.
            records[current].push_back(cols);
        }
    }
    const std::pair<const char*, std::size_t> counts[] = {{"MX", 9}, {"MB", 90}, {"MB50", 50}, {"MN", 18},
                                                          {"MP", 33}, {"MK", 30}, {"MD", 696}};
    // Each record type must have exactly this many field lines.
    for (const auto& [type, n] : counts) EXPECT_EQ(records[type].size(), n) << type;
    const struct {
        const char* record;
        std::size_t field;
        const char* variable;
    } named[] = {
        {"MB", 4, "V0009"},   {"MB", 12, "V1103"},  {"MB", 15, "V1201"},  {"MB", 21, "V1303"},  {"MB", 22, "V1304"},
        {"MB", 25, "V1501"},  {"MB", 29, "V1601"},  {"MB", 58, "V1630"},  {"MB", 59, "V1701"},  {"MB", 60, "V1702"},
        {"MB", 61, "V1703"},  {"MB", 89, "V1731"},  {"MB50", 38, "V1610"}, {"MB50", 39, "V1701"}, {"MB50", 40, "V1702"},
        {"MB50", 49, "V1711"}, {"MN", 1, "V2103"},  {"MN", 6, "V2204"},   {"MN", 7, "V2205"},   {"MN", 11, "V2302"},
        {"MN", 12, "V2303"},  {"MD", 3, "V42010"},  {"MD", 6, "V42020"},  {"MD", 7, "V42030"},  {"MD", 151, "V42510"},
        {"MD", 154, "V43010"}, {"MD", 156, "V43012"}, {"MD", 649, "V431000"},
    };
    for (const auto& f : named) {
        // operator[] creates an empty vector for an unknown record type, so the bound is checked
        // before the row is read.
        ASSERT_LT(f.field, records[f.record].size()) << f.record;
        // Column 1 of a field row holds its variable name.
        EXPECT_EQ(records[f.record][f.field][1], f.variable) << f.record << " field " << f.field;
    }
}

TEST(SampleRelease, Korvan5LoadsTheRelease) {
    const auto r = kvtest::Run(kvtest::DistProgram("korvan5"),
                               {"-kvpath=" + std::string(KV5_DIST_DIR) + "/", std::string(KV5_SOURCE_DIR) + "/tests/fixtures/sample.dat"});
    EXPECT_EQ(r.status, 0) << r.output;
    // Success means exit status 0 and no PANIC anywhere in the output.
    EXPECT_EQ(r.output.find("PANIC"), std::string::npos) << r.output;
}

}  // namespace
