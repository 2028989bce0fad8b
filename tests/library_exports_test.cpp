// libkv5 through a host that loads it by path and binds the nine functions by name.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "LibraryHost.h"

namespace kvtest {
namespace {

// The text LookupField returns when it cannot resolve a table, key or context, compared byte for
// byte in the tests below.
const std::string kInvalid = "# ung\xFCltiger Wert";

// Each test gets its own temporary folder, with a release in "release/", a data file of two
// deliveries, and a host that has loaded the library.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test at once if the library could not be loaded or its functions bound.
        ASSERT_TRUE(lib.ok());
        release = NewRelease("release");
        data = dir.file("delivery.dat");
        WriteFile(data, TwoDeliveries());
    }

    // Writes a full release into a new subfolder and returns its path with the trailing "/", the
    // form Create is given.
    std::string NewRelease(const std::string& name) {
        fs::create_directory(dir.path() / name);
        std::string folder = dir.folder() + name + "/";
        WriteLibraryRelease(folder);
        return folder;
    }

    // Log rows (split at "|") of the given message name.
    std::vector<std::vector<std::string>> RowsOf(const std::string& logPath, const std::string& name) {
        std::vector<std::vector<std::string>> rows;
        for (auto& row : LogRows(ReadFile(logPath)))
            if (row.size() > 1 && row[1] == name) rows.push_back(row);
        return rows;
    }

    // Maps null to "(null)" so that a null return compares unequal instead of building a
    // std::string from null.
    std::string Text(const char* text) { return text ? text : "(null)"; }

    // Members are destroyed in reverse order, so lib goes before dir removes the folder.
    TempDir dir;
    LibraryHost lib;
    std::string release;
    std::string data;
};

TEST(LibraryExports, OnlyTheNineFunctions) {
    if (!fs::exists("/usr/bin/nm")) GTEST_SKIP() << "nm is not installed";
    // nm -D lists the library's dynamic symbols that it defines itself. Comparing the sorted list
    // to exactly nine names fails on any extra export as well as a missing one.
    RunResult nm = kvtest::Run("/usr/bin/nm", {"-D", "--defined-only", "--format=just-symbols", LibraryPath()});
    ASSERT_EQ(nm.status, 0);
    std::vector<std::string> names;
    for (const std::string& line : SplitLines(nm.output))
        if (!line.empty()) names.push_back(line);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KV_Command", "KV_Create", "KV_Destroy", "KV_GetFileMsgData",
                                               "KV_GetFileMsgList", "KV_GetMBCount", "KV_GetMsgHKSTCount",
                                               "KV_LookupField", "KV_TestFile"}));
}

TEST_F(LibraryTest, QueriesReportTheFindingsOfTheLastCheck) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    // A null result means the check succeeded.
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);

    struct Occurrences {
        const char* key;
        std::vector<int32_t> lines;
    };
    // Line numbers at which each key was reported. "m1", "M1 " and "" find nothing, so keys must
    // match exactly, with case and spaces.
    const Occurrences occurrences[] = {
        {"M1", {1}}, {"M2", {9}}, {"M453", {4}}, {"M456", {4, 7}},
        {"M99999", {}}, {"m1", {}}, {"M1 ", {}}, {"", {}},
    };
    for (const auto& o : occurrences) {
        SCOPED_TRACE(o.key);
        const auto count = static_cast<int32_t>(o.lines.size());
        // With a null buffer only the count comes back.
        EXPECT_EQ(lib.GetFileMsgData(nullptr, o.key), count);
        // Eight slots pre-filled with -7 show any write beyond the count.
        std::vector<int32_t> lines(8, -7);
        EXPECT_EQ(lib.GetFileMsgData(lines.data(), o.key), count);
        std::vector<int32_t> expected = o.lines;
        expected.resize(8, -7);  // nothing beyond the count is written
        EXPECT_EQ(lines, expected);
    }
    EXPECT_EQ(lib.GetFileMsgData(nullptr, nullptr), 0);

    struct GroupCase {
        int32_t costCentre;
        const char* key;
        int32_t count;
    };
    // Index 0 gives the total over all cost centres. M456 has 2 = 1 at 4 + 1 at 14. Indices 16 and
    // -1 lie outside 0..15 and give 0, as do unknown or null keys.
    const GroupCase groups[] = {
        {0, "M456", 2}, {4, "M456", 1}, {14, "M456", 1}, {3, "M456", 0}, {15, "M456", 0},
        {0, "M453", 1}, {4, "M453", 1}, {0, "M1", 0},    {16, "M456", 0}, {-1, "M456", 0},
        {0, "nokey", 0}, {0, nullptr, 0},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(std::to_string(g.costCentre) + " " + (g.key ? g.key : "null"));
        EXPECT_EQ(lib.GetMsgHKSTCount(g.costCentre, g.key), g.count);
    }

    // Cases: A in M100, B in M200, C in M990, and in the second delivery A in "XYZ" (15).
    const std::map<std::pair<int, int>, int> cases = {
        {{0, 0}, 4}, {{0, 3}, 1}, {{0, 4}, 1}, {{0, 14}, 1}, {{0, 15}, 1}, {{2, 0}, 2}, {{2, 3}, 1},
        {{2, 15}, 1}, {{3, 0}, 1}, {{3, 4}, 1}, {{4, 0}, 1}, {{4, 14}, 1},
    };
    // The sweep runs one step past each end, rows -1..5 and columns -1..16, and expects 0 wherever
    // the map has no entry. Out-of-range indices must therefore read as zero. For example (0,0) is
    // 4, all four cases, and (2,0) is 2.
    for (int row = -1; row <= 5; ++row)
        for (int column = -1; column <= 16; ++column) {
            auto it = cases.find({row, column});
            EXPECT_EQ(lib.GetMBCount(row, column), it == cases.end() ? 0 : it->second) << row << "," << column;
        }
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, LogHasTheExtendedColumnsAndIsReplacedByTheNextCheck) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    const std::string log = dir.file("delivery.log");

    // line|name|type|1|ordinal|institution|case key|category|cost centre|canton|text|detail|
    using Row = std::vector<std::string>;
    // Each row has 13 entries. Columns the message does not fill are empty, and the last entry is
    // always empty.
    EXPECT_EQ(RowsOf(log, "M1"), (std::vector<Row>{{"1", "M1", "E", "1", "1", "12345678", "", "", "", "", "text 1", "", ""}}));
    EXPECT_EQ(RowsOf(log, "M2"), (std::vector<Row>{{"9", "M2", "W", "1", "1", "12345678", "", "", "", "", "text 2", "", ""}}));
    auto cantonal = RowsOf(log, "M456");
    ASSERT_EQ(cantonal.size(), 2u);
    const Row expected[2] = {{"4", "M456", "H", "1", "?", "12345678", "", "B", "M200", "ZH", "text 456", "", ""},
                             {"7", "M456", "H", "1", "?", "12345678", "", "C", "M990", "GE", "text 456", "", ""}};
    for (int i = 0; i < 2; ++i) {
        cantonal[static_cast<std::size_t>(i)][4] = "?";  // the ordinal of the record checked last
        EXPECT_EQ(cantonal[static_cast<std::size_t>(i)], expected[i]);
    }

    // A second check in the same context reports only its own findings.
    const std::string second = dir.file("second.dat");
    WriteFile(second, OneDelivery());
    ASSERT_EQ(lib.TestFile(second.c_str(), 'd', 1, 0), nullptr);
    // The first check's messages are gone once the second check has run.
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M1"), 0);
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M2"), 0);
    int32_t line = 0;
    EXPECT_EQ(lib.GetFileMsgData(&line, "M456"), 1);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(lib.GetMsgHKSTCount(4, "M456"), 0);
    EXPECT_EQ(lib.GetMsgHKSTCount(2, "M456"), 1);
    EXPECT_EQ(lib.GetMBCount(0, 0), 1);
    EXPECT_EQ(lib.GetMBCount(3, 2), 1);
    EXPECT_EQ(RowsOf(dir.file("second.log"), "M456").size(), 1u);
    // Each check writes its log next to its own data file.
    EXPECT_EQ(RowsOf(log, "M456").size(), 2u);  // the first file's log is left alone
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, ContextKeepsTheLanguageItWasBuiltWith) {
    // Language 1 gives the "fr " texts asserted below.
    int32_t handle = lib.Create(release.c_str(), 1);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    auto rows = RowsOf(dir.file("delivery.log"), "M1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][10], "fr text 1");

    const std::string second = dir.file("second.dat");
    WriteFile(second, OneDelivery());
    // This call passes other values in its last two arguments. The French text and the missing
    // _corr file show that a context from Create keeps its own settings.
    ASSERT_EQ(lib.TestFile(second.c_str(), 'd', 2, 1), nullptr);
    rows = RowsOf(dir.file("second.log"), "M456");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][10], "fr text 456");
    EXPECT_FALSE(fs::exists(dir.file("second_corr.dat")));  // the correction mode of the call is ignored
    // A German context gives "A01:15" for the same call (see LookupFieldInBothLanguages).
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), "A01:16");
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, LookupFieldInBothLanguages) {
    struct Case {
        int32_t table;
        const char* key;
        int32_t column;
        std::string german, french;
    };
    // Column -1 gives a result that differs by language, while an explicit column gives the same
    // text in both. Tables 1, 0 and 7 are resolved per table: the key A01 fails in table 7.
    const Case cases[] = {
        {1, "A01", -1, "A01:15", "A01:16"},
        {0, "002", -1, "002:13", "002:14"},
        {7, "87654321", -1, "87654321:3", "87654321:4"},
        {1, "A02", 2, "A02:2", "A02:2"},
        {1, "B99", 0, "B99:0", "B99:0"},
        {1, "A01", 16, "A01:16", "A01:16"},
        {1, "A01", 17, "", ""},  // a column the entry does not have
        {9, "2", -1, "2", "2"},
        {9, "2", 3, "f\xE9minin", "f\xE9minin"},
        {1, "ZZZ", -1, kInvalid, kInvalid},
        {1, "A0", -1, kInvalid, kInvalid},
        {1, "", -1, kInvalid, kInvalid},
        {1, nullptr, -1, kInvalid, kInvalid},
        {7, "A01", 0, kInvalid, kInvalid},  // a key of another table
        {42, "A01", -1, kInvalid, kInvalid},
        {-1, "A01", -1, kInvalid, kInvalid},
    };
    // Each language gets a context of its own, destroyed before the next, since a second Create
    // fails while one exists.
    for (int32_t language : {0, 1}) {
        int32_t handle = lib.Create(release.c_str(), language);
        ASSERT_GT(handle, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(language) + ": " + std::to_string(c.table) + " " + (c.key ? c.key : "null") +
                         " " + std::to_string(c.column));
            EXPECT_EQ(Text(lib.LookupField(c.table, c.key, c.column)), language == 0 ? c.german : c.french);
        }
        EXPECT_EQ(lib.Destroy(handle), 0);
    }
}

TEST_F(LibraryTest, CommandCountsTheCodesFoundByChecksAndLookups) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    // Before any check or lookup all three counts are 0.
    EXPECT_EQ(lib.Command(1000, 0), 0);
    EXPECT_EQ(lib.Command(1001, 0), 0);
    EXPECT_EQ(lib.Command(1007, 0), 0);

    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    EXPECT_EQ(lib.Command(1000, 0), 1);  // 001
    EXPECT_EQ(lib.Command(1001, 0), 2);  // A01, A02

    struct Step {
        int32_t table;
        const char* key;
        int32_t chop, icd, domain;
    };
    const Step steps[] = {
        {1, "B99", 1, 3, 0},   // first found by a lookup
        {1, "A01", 1, 3, 0},   // already counted by the check
        {1, "B98", 1, 3, 0},   // not in the table
        {0, "002", 2, 3, 0},
        {9, "1", 2, 3, 1},
        {9, "1", 2, 3, 1},
    };
    // A lookup adds a code once, and only if its table has it. B99 raises 1001 from 2 to 3; A01,
    // already found, and B98, absent, leave it at 3. "1" in table 9 raises 1007 to 1, and a repeat
    // leaves it there.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key));
        lib.LookupField(s.table, s.key, -1);
        EXPECT_EQ(lib.Command(1000, 0), s.chop);
        EXPECT_EQ(lib.Command(1001, 12345), s.icd);  // the second argument is ignored
        EXPECT_EQ(lib.Command(1007, 0), s.domain);
    }
    // Every other command code returns 0.
    for (int32_t other : {0, 999, 1002, 1006, 1008, -1}) EXPECT_EQ(lib.Command(other, 0), 0) << other;

    // The counts grow over the checks of a context: the next check finds B99 again.
    const std::string second = dir.file("second.dat");
    WriteFile(second, OneDelivery());
    ASSERT_EQ(lib.TestFile(second.c_str(), 'd', 1, 0), nullptr);
    // Counts carry over from earlier checks in the context. B99, already counted by the lookup, is
    // not added twice, so 1001 stays at 3.
    EXPECT_EQ(lib.Command(1000, 0), 2);
    EXPECT_EQ(lib.Command(1001, 0), 3);
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, MessageListFile) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);

    // The header is written even when no message matches.
    const std::string header = "type\tcount\tgmsg\tmsg\ttext\n";
    struct Case {
        const char* letters;
        std::string lines;
    };
    const Case cases[] = {
        // Most frequent first; equal counts in message order. M453 (S) only when asked for.
        {"EWH", "H\t2\tM456\tM456\ttext 456\nE\t1\tM1\tM1\ttext 1\nW\t1\tM2\tM2\ttext 2\n"},
        {"EW", "E\t1\tM1\tM1\ttext 1\nW\t1\tM2\tM2\ttext 2\n"},
        {"S", "S\t1\tM453\tM453\ttext 453\n"},
        {"C", ""},
        {"", ""},
        {nullptr, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters ? c.letters : "null");
        const std::string path = dir.file("list" + std::to_string(n++) + ".txt");
        // Returns 0 whatever it writes, so only the file's content shows the result.
        EXPECT_EQ(lib.GetFileMsgList(path.c_str(), c.letters), 0);
        EXPECT_EQ(ReadFile(path), header + c.lines);
    }

    // Nothing is written without a path or where the file cannot be created.
    const std::string unwritable = dir.file("missing/list.txt");
    // Also returns 0, so failure shows only as a missing file.
    EXPECT_EQ(lib.GetFileMsgList(unwritable.c_str(), "EWH"), 0);
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_EQ(lib.GetFileMsgList(nullptr, "EWH"), 0);
    EXPECT_EQ(lib.GetFileMsgList("", "EWH"), 0);
    // The list reads the results and changes none of them.
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M456"), 2);
    EXPECT_EQ(lib.Destroy(handle), 0);
}

// "KEY=values" lines of each [MX] section of a statistics file, in file order.
std::vector<std::vector<std::pair<std::string, std::string>>> Sections(const std::string& text) {
    // Lines before the first "[MX]" are ignored. A line without "=" gets an empty value.
    std::vector<std::vector<std::pair<std::string, std::string>>> sections;
    for (const std::string& line : SplitLines(text)) {
        if (line == "[MX]") {
            sections.emplace_back();
        } else if (!sections.empty()) {
            std::size_t eq = line.find('=');
            // With eq at npos, substr(0, eq) takes the whole line.
            sections.back().emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
        }
    }
    return sections;
}

// 16 values separated by ",": zero but the given elements.
std::string Row16(std::map<int, int> set) {
    std::string out;
    // For example Row16({{0, 1}, {3, 1}}) gives "1,0,0,1" followed by twelve more ",0".
    for (int i = 0; i < 16; ++i) out += (i ? "," : "") + std::to_string(set.count(i) ? set[i] : 0);
    return out;
}

// 21 site counts, each followed by ",".
std::string Sites(std::map<int, int> set) {
    std::string out;
    // Every value, the last included, is followed by ",", so the text ends with a comma.
    for (int i = 0; i < 21; ++i) out += std::to_string(set.count(i) ? set[i] : 0) + ",";
    return out;
}

TEST_F(LibraryTest, StatisticsFileHasOneSectionPerDelivery) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    // Checked twice: the second check writes the file anew.
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    // Two sections because the data file holds two deliveries. The second check did not add
    // sections to the first one's.
    auto sections = Sections(ReadFile(dir.file("delivery.rep")));
    ASSERT_EQ(sections.size(), 2u);

    // Every section must list exactly these keys, in this order.
    const std::vector<std::string> keys = {
        "LineNumber", "MX_MBCOUNT", "MX_PATCOUNT", "MX_PATAGESUM", "MX_FALLCOUNT", "MX_AFALLAMBCOUNT",
        "MX_BFALLAMBCOUNT", "MX_CFALLAMBCOUNT", "MX_AFALLTSCOUNT", "MX_BFALLTSCOUNT", "MX_CFALLTSCOUNT",
        "MX_AFALLSTATCOUNT", "MX_BFALLSTATCOUNT", "MX_CFALLSTATCOUNT", "MX_DRGS0COUNT", "MX_DRGS1COUNT",
        "MX_DRGSECOUNT", "MX_SITECOUNT", "MX_MNCOUNT", "MX_MPCOUNT", "MX_MKCOUNT", "MX_MDCOUNT", "MX_ERRORCOUNT",
        "MX_WARNINGCOUNT", "MX_HINTCOUNT", "MX_CONTROLCOUNT", "MX_STRUCTURECOUNT", "MX_DRGSTATUS0COUNT",
        "MX_DRGSTATUS1COUNT", "MX_MEDICOUNT"};
    const std::string none = Row16({});
    // Only the keys named here are compared by value. The others are checked just for their
    // presence and place through names.
    const std::map<std::string, std::string> expected[2] = {
        {{"LineNumber", "1"}, {"MX_MBCOUNT", "4"}, {"MX_PATCOUNT", Row16({{0, 1}, {3, 1}})},
         {"MX_PATAGESUM", Row16({{0, 45}, {3, 45}})}, {"MX_FALLCOUNT", Row16({{0, 1}, {3, 1}})},
         {"MX_AFALLAMBCOUNT", none}, {"MX_BFALLAMBCOUNT", Row16({{0, 1}, {4, 1}})}, {"MX_CFALLAMBCOUNT", none},
         {"MX_AFALLTSCOUNT", none}, {"MX_BFALLTSCOUNT", none}, {"MX_CFALLTSCOUNT", Row16({{0, 1}, {14, 1}})},
         {"MX_AFALLSTATCOUNT", Row16({{0, 1}, {3, 1}})}, {"MX_BFALLSTATCOUNT", none}, {"MX_CFALLSTATCOUNT", none},
         {"MX_DRGS0COUNT", none}, {"MX_DRGS1COUNT", none}, {"MX_DRGSECOUNT", none},
         {"MX_SITECOUNT", Sites({{0, 1}, {1, 1}, {2, 1}})}, {"MX_MNCOUNT", "1"}, {"MX_MPCOUNT", "0"},
         {"MX_MKCOUNT", "2"}, {"MX_MDCOUNT", "0"}, {"MX_CONTROLCOUNT", "0"}, {"MX_STRUCTURECOUNT", "0"}},
        {{"LineNumber", "9"}, {"MX_MBCOUNT", "2"}, {"MX_PATCOUNT", Row16({{0, 1}, {15, 1}})},
         {"MX_PATAGESUM", Row16({{0, 30}, {15, 30}})}, {"MX_FALLCOUNT", Row16({{0, 1}, {15, 1}})},
         {"MX_BFALLAMBCOUNT", none}, {"MX_CFALLTSCOUNT", none}, {"MX_AFALLSTATCOUNT", Row16({{0, 1}, {15, 1}})},
         {"MX_SITECOUNT", Sites({{3, 1}})}, {"MX_MNCOUNT", "0"}, {"MX_MKCOUNT", "0"}},
    };
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE("section " + std::to_string(s + 1));
        std::vector<std::string> names;
        for (const auto& [key, value] : sections[static_cast<std::size_t>(s)]) {
            names.push_back(key);
            auto it = expected[s].find(key);
            if (it != expected[s].end()) {
                EXPECT_EQ(value, it->second) << key;
            }
        }
        EXPECT_EQ(names, keys);
    }
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, OutputNamesReplaceDatInAnyLetterCase) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    // Only a final ".dat", in any letter case, is replaced. g.dat.DAT becomes g.dat, and names
    // without that ending keep their full name and get ".log" and ".rep" appended.
    const std::pair<const char*, const char*> names[] = {
        {"a.dat", "a"}, {"b.DAT", "b"}, {"c.Dat", "c"}, {"d.dAT", "d"}, {"e.txt", "e.txt"},
        {"f", "f"}, {"g.dat.DAT", "g.dat"}, {"h.data", "h.data"}, {"idat", "idat"},
    };
    for (const auto& [name, base] : names) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        WriteFile(path, OneDelivery());
        ASSERT_EQ(lib.TestFile(path.c_str(), 'd', 1, 0), nullptr);
        EXPECT_EQ(RowsOf(dir.file(std::string(base) + ".log"), "M456").size(), 1u);
        EXPECT_EQ(Sections(ReadFile(dir.file(std::string(base) + ".rep"))).size(), 1u);
    }
    // Shows that "b.DAT" was stripped, not kept with ".log" appended.
    EXPECT_FALSE(fs::exists(dir.file("b.DAT.log")));
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, FailedCheckReturnsThePanicTextAndWritesNoLog) {
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    // Lines end in CRLF.
    const std::string crlf = "\r\n";
    const std::string mx = MXLine() + crlf;
    const std::string mb = MBLine({{4, "FFFFFFFFFFFFFFFF"}}) + crlf;
    struct Case {
        const char* name;
        std::string content;  // "" leaves the file missing
        std::string text;
    };
    // An empty content leaves the file unwritten, which gives the "Could not open" case.
    const Case cases[] = {
        {"missing.dat", "", "#E: kv: Could not open data file '" + dir.file("missing.dat") + "'"},
        {"nomx.dat", mb, "#E: No MX-record or unsupported charset!"},
        {"bom.dat", "\xEF\xBB\xBF" + mx + mb, "#E: No MX-record or unsupported charset!"},
        {"empty.dat", mx + crlf + mb, "#E: empty line in line 2 "},
        {"unknown.dat", mx + mb + "XX|1|" + crlf, "#E: unknown RecordType in line 3 "},
        {"order.dat", mx + "MN|" + crlf, "#E: unsupported record order for record MN in line 2 "},
        {"fields.dat", "MX|1|2|3|4|5|6|7|" + crlf + mb, "#E: kv: to few fields record MX in line 1, (8/9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (!c.content.empty()) WriteFile(path, c.content);
        // A successful check first, so the failing one must discard its results.
        ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
        EXPECT_EQ(Text(lib.TestFile(path.c_str(), 'd', 1, 0)), c.text);
        // Cuts the 4-character ".dat" to find where the log would be.
        EXPECT_FALSE(fs::exists(path.substr(0, path.size() - 4) + ".log"));
        // No partial results: the queries answer as after a check of nothing.
        EXPECT_EQ(lib.GetMBCount(0, 0), 0);
        EXPECT_EQ(lib.GetFileMsgData(nullptr, "M456"), 0);
        EXPECT_EQ(lib.GetMsgHKSTCount(0, "M456"), 0);
    }

    // A file whose last line is a header line: the run ends there; the result is the engine's
    // last informational text, not a failure text, and no log is written.
    const std::string headerOnly = dir.file("header.dat");
    WriteFile(headerOnly, mx);
    const char* text = lib.TestFile(headerOnly.c_str(), 'd', 1, 0);
    ASSERT_NE(text, nullptr);
    // rfind with position 0 tests for the prefix only.
    EXPECT_NE(std::string(text).rfind("#E: ", 0), 0u) << text;
    EXPECT_FALSE(fs::exists(dir.file("header.log")));

    // A statistics file that cannot be written fails the check.
    const std::string noReport = dir.file("noreport.dat");
    WriteFile(noReport, OneDelivery());
    // A folder in place of the .rep file makes opening it fail.
    fs::create_directory(dir.file("noreport.rep"));
    EXPECT_EQ(Text(lib.TestFile(noReport.c_str(), 'd', 1, 0)),
              "#E: Could not open output file '" + dir.file("noreport.rep") + "'");
    EXPECT_FALSE(fs::exists(dir.file("noreport.log")));

    // A log that cannot be written does not fail the check.
    const std::string noLog = dir.file("nolog.dat");
    WriteFile(noLog, OneDelivery());
    // A folder in place of the log: unlike the .rep case, the check still succeeds and keeps its
    // findings.
    fs::create_directory(dir.file("nolog.log"));
    EXPECT_EQ(lib.TestFile(noLog.c_str(), 'd', 1, 0), nullptr);
    EXPECT_TRUE(fs::is_directory(dir.file("nolog.log")));
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M456"), 1);

    // The context stays usable after every failure.
    EXPECT_EQ(lib.TestFile(nullptr, 'd', 1, 0), std::string("#E: kv: Could not open data file ''"));
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M456"), 2);
    EXPECT_EQ(lib.GetMBCount(0, 0), 4);
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, HandlesIdentifyTheContextOfCreate) {
    int32_t first = lib.Create(release.c_str(), 0);
    ASSERT_GT(first, 0);
    // A second KV_Create fails and leaves the first context alone.
    const std::string other = NewRelease("other");
    // Rejected whatever the folder or language.
    EXPECT_EQ(lib.Create(other.c_str(), 1), -1);
    EXPECT_EQ(lib.Create(release.c_str(), 0), -1);
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), "A01:15");
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);

    // Only the exact handle returned by Create is accepted.
    for (int32_t wrong : {-1, 0, first + 1, first - 1, 12345678})
        EXPECT_EQ(lib.Destroy(wrong), -1) << wrong;
    EXPECT_EQ(lib.GetMBCount(0, 0), 4);  // still there
    EXPECT_EQ(lib.Destroy(first), 0);
    // A destroyed handle stays invalid.
    EXPECT_EQ(lib.Destroy(first), -1);

    // No context: the queries find nothing.
    EXPECT_EQ(lib.GetMBCount(0, 0), 0);
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M456"), 0);
    EXPECT_EQ(lib.GetMsgHKSTCount(0, "M456"), 0);
    EXPECT_EQ(lib.Command(1001, 0), 0);
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), kInvalid);
    EXPECT_EQ(lib.GetFileMsgList(dir.file("list.txt").c_str(), "EWH"), 0);
    EXPECT_FALSE(fs::exists(dir.file("list.txt")));

    // A new context gets a new handle; the old one stays invalid.
    int32_t second = lib.Create(release.c_str(), 1);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(lib.Destroy(first), -1);
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), "A01:16");
    EXPECT_EQ(lib.Destroy(second), 0);
}

TEST_F(LibraryTest, TestFileAloneBuildsTheContextFromTheCurrentDirectory) {
    // Changes the working directory for this scope. TestFile without a context builds one from it,
    // here with French texts as the checks below show.
    CurrentDir cd(release);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'f', 1, 0), nullptr);
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), "A01:16");
    auto rows = RowsOf(dir.file("delivery.log"), "M1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 13u);  // the extended columns
    EXPECT_EQ(rows[0][10], "fr text 1");
    // The delivery's two [MX] sections, as with a context from Create.
    EXPECT_EQ(Sections(ReadFile(dir.file("delivery.rep"))).size(), 2u);

    // The next check uses the same context and its language.
    const std::string second = dir.file("second.dat");
    WriteFile(second, OneDelivery());
    ASSERT_EQ(lib.TestFile(second.c_str(), 'd', 1, 0), nullptr);
    rows = RowsOf(dir.file("second.log"), "M456");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][10], "fr text 456");
    // 3 = A01 and A02 from the first delivery plus B99 from the second.
    EXPECT_EQ(lib.Command(1001, 0), 3);

    // That context has no handle; KV_Create replaces it.
    EXPECT_EQ(lib.Destroy(1), -1);
    int32_t handle = lib.Create(release.c_str(), 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), "A01:15");
    // 1 is only A01 from the lookup above; the old counts went with the replaced context.
    EXPECT_EQ(lib.Command(1001, 0), 1);  // a new lookup store
    EXPECT_EQ(lib.Destroy(handle), 0);
}

TEST_F(LibraryTest, TestFileAloneCorrectionMode) {
    CurrentDir cd(release);
    // Here the last argument does take effect and writes the corrected file, unlike with a context
    // from Create.
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 1), nullptr);
    EXPECT_TRUE(fs::exists(dir.file("delivery_corr.dat")));
}

TEST_F(LibraryTest, TestFileAloneRetriesAfterAFailedBuild) {
    const std::string empty = dir.folder() + "empty/";
    fs::create_directory(empty);
    {
        CurrentDir cd(empty);
        // The empty folder has no release files, and the message text file is the first one
        // reported missing, named relative to "./".
        EXPECT_EQ(Text(lib.TestFile(data.c_str(), 'd', 1, 0)),
                  "#E: Could not open MsgTextFile './message_f.txt'! Check -kvpath");
        EXPECT_FALSE(fs::exists(dir.file("delivery.log")));
    }
    CurrentDir cd(release);
    // A missing data file fails the check, not the context: its code tables are loaded.
    const std::string missing = dir.file("missing.dat");
    EXPECT_EQ(Text(lib.TestFile(missing.c_str(), 'd', 1, 0)), "#E: kv: Could not open data file '" + missing + "'");
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    // 2 = A01 and A02 from the check; the failed check before it did not disturb the counts.
    EXPECT_EQ(lib.Command(1001, 0), 2);
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M456"), 2);
}

TEST_F(LibraryTest, FailedCreateLeavesAContextThatChecksNothing) {
    struct Case {
        const char* name;
        const char* removed;  // file removed from the release
        bool slash;           // folder passed with its trailing "/"
        std::string text;     // after the release folder
    };
    const Case cases[] = {
        {"nomsg", "message_f.txt", true, "Could not open MsgTextFile '%message_f.txt'! Check -kvpath"},
        {"noicd", "icd.ix5", true, "Could not open lookup file '%icd.ix5'"},
        {"nodomain", "domainkey.ix5", true, "Could not open domain file '%domainkey.ix5'"},
        {"nofields", "fields.ix5", true, "Could not open domain file '%fields.ix5'"},
        // The field definitions are read from the folder text followed directly by the name.
        {"noslash", nullptr, false, "Could not open domain file '%fields.ix5'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = NewRelease(c.name);
        // Each case removes one release file, except "noslash", which removes none and passes the
        // folder without its "/".
        if (c.removed) fs::remove(folder + c.removed);
        if (!c.slash) folder.pop_back();
        std::string text = c.text;
        // The "%" stands for the folder exactly as passed to Create.
        text.replace(text.find('%'), 1, folder);

        EXPECT_EQ(lib.Create(folder.c_str(), 0), -1);
        // The failed Create leaves a context that reports Create's own error on each check.
        EXPECT_EQ(Text(lib.TestFile(data.c_str(), 'd', 1, 0)), "#E: " + text);
        EXPECT_FALSE(fs::exists(dir.file("delivery.log")));
        EXPECT_EQ(lib.GetMBCount(0, 0), 0);
        // That context has no handle either.
        EXPECT_EQ(lib.Destroy(1), -1);

        // A good Create replaces the failed context.
        int32_t handle = lib.Create(release.c_str(), 0);
        ASSERT_GT(handle, 0);
        ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
        EXPECT_EQ(lib.GetMBCount(0, 0), 4);
        EXPECT_EQ(lib.Destroy(handle), 0);
        // Removes the log so that the next case's "no log" check means something.
        fs::remove(dir.file("delivery.log"));
    }
}

TEST_F(LibraryTest, QueriesWithoutAContextFindNothing) {
    EXPECT_EQ(lib.GetMBCount(0, 0), 0);
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "M1"), 0);
    EXPECT_EQ(lib.GetMsgHKSTCount(0, "M1"), 0);
    EXPECT_EQ(lib.Command(1000, 0), 0);
    EXPECT_EQ(std::string(lib.LookupField(1, "A01", -1)), kInvalid);
    EXPECT_EQ(lib.GetFileMsgList(dir.file("list.txt").c_str(), "EWH"), 0);
    EXPECT_FALSE(fs::exists(dir.file("list.txt")));
    EXPECT_EQ(lib.Destroy(1), -1);
}

TEST_F(LibraryTest, PrintsNothing) {
    const std::string unknown = dir.file("unknown.dat");
    WriteFile(unknown, MXLine() + "\r\nXX|\r\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int32_t handle = lib.Create(release.c_str(), 0);
    // The second Create fails while the first context exists.
    lib.Create(release.c_str(), 0);
    lib.TestFile(data.c_str(), 'd', 1, 1);  // with cantonal lines and corrected output
    lib.TestFile(unknown.c_str(), 'd', 1, 0);
    lib.TestFile(dir.file("missing.dat").c_str(), 'd', 1, 0);
    lib.GetFileMsgList(dir.file("missing/list.txt").c_str(), "EWH");
    lib.Destroy(-1);
    lib.Destroy(handle);
    lib.Create(dir.folder().c_str(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST_F(LibraryTest, ExampleHostChecksAFile) {
#ifdef KV5_HOST_EXAMPLE
    const std::string list = dir.file("list.txt");
    // The example host is given the release folder, the data file and a path for the message list.
    RunResult run = kvtest::Run(KV5_HOST_EXAMPLE, {release, data, list});
    EXPECT_EQ(run.status, 0) << run.output;
    // 4 cases agrees with GetMBCount(0, 0) for the same data.
    EXPECT_NE(run.output.find("cases: 4 (A 2, B 1, C 1)"), std::string::npos) << run.output;
    EXPECT_EQ(SplitLines(ReadFile(list)).size(), 4u);
    EXPECT_TRUE(fs::exists(dir.file("delivery.log")));
    // A release folder that does not exist gives exit status 1.
    EXPECT_EQ(kvtest::Run(KV5_HOST_EXAMPLE, {dir.folder() + "nothing/", data}).status, 1);
#else
    GTEST_SKIP() << "the example host is not built";
#endif
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// The sample release of the program folder, through both calling orders.
TEST(LibrarySampleRelease, ChecksTheSampleDeliveryInBothOrders) {
    const std::string folder = std::string(KV5_DIST_DIR) + "/";
    // Without a sample release in the program folder the test is skipped.
    if (!fs::exists(folder + "fields.ix5")) GTEST_SKIP() << "the program folder holds no sample release";
    LibraryHost lib;
    ASSERT_TRUE(lib.ok());
    TempDir dir;
    const std::string data = dir.file("sample.dat");
    // Copied into the temporary folder so that the log and .rep files are written there.
    fs::copy_file(std::string(KV5_SOURCE_DIR) + "/tests/fixtures/sample.dat", data);

    int32_t handle = lib.Create(folder.c_str(), 0);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'd', 1, 0), nullptr);
    EXPECT_EQ(lib.GetMBCount(0, 0), 2);
    EXPECT_EQ(std::string(lib.LookupField(1, "K358", 0)), "K35.8");
    EXPECT_EQ(std::string(lib.LookupField(1, "K358", -1)).rfind("Akute Appendizitis", 0), 0u);
    EXPECT_GE(lib.Command(1001, 0), 1);
    EXPECT_TRUE(fs::exists(dir.file("sample.log")));
    EXPECT_TRUE(fs::exists(dir.file("sample.rep")));
    // Kept to compare with the second calling order.
    const int32_t casesWithErrors = lib.GetFileMsgData(nullptr, "X0101");
    EXPECT_EQ(lib.Destroy(handle), 0);

    // Second order: no Create; TestFile builds the context from the release as the working
    // directory.
    CurrentDir cd(folder);
    ASSERT_EQ(lib.TestFile(data.c_str(), 'f', 1, 0), nullptr);
    EXPECT_EQ(lib.GetMBCount(0, 0), 2);
    // Both orders must report the same number for X0101.
    EXPECT_EQ(lib.GetFileMsgData(nullptr, "X0101"), casesWithErrors);
    // The context TestFile builds here gives French text.
    EXPECT_EQ(std::string(lib.LookupField(1, "K358", -1)).rfind("Appendicite aigu", 0), 0u);
}

}  // namespace
}  // namespace kvtest
