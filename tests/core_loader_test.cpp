/*
 * Tests the data-file loader through kv::Datasource on a minimal release written into a temporary
 * folder. LoaderTest::Run resets the process-wide status, then builds a context on the bytes and
 * loads parameters. It runs TestAll only when both steps succeed, then gathers the result, the
 * panic text, the last line reached and the MB count. Cases cover accepted deliveries, each
 * file-format panic, MK field counts by variant, line ends and KX lines, and the 50-field MB
 * layout in the corrected file. Further cases cover context and language setup, missing files,
 * reuse of one context for a second file, and the corrected file's path.
 */
#include <memory>
#include <string>

#include "Datasource.h"
#include "Logger.h"
#include "RecordMB.h"
#include "RecordMX.h"
#include "TestSupport.h"

namespace {

using kvtest::MBLine;
using kvtest::MXLine;
using kvtest::TempDir;

// The MB line that must follow each MX header. Only field 4 is set; the other fields use MBLine's
// defaults.
const std::string kLeadingMB = MBLine({{4, "0123456789ABCDEF"}});

// One check of a data file's bytes on a release of empty tables.
struct Check {
    int result = 0;
    std::string status;
    int lines = 0;
    int mbCount = 0;
};

class LoaderTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        kv::ResetStatus();
        kvtest::WriteMinimalRelease(dir.folder());
    }
    void TearDown() override { kv::ResetStatus(); }

    // Resets status first: it is global, and a panic left by an earlier run would make the
    // constructor check below skip the run.
    Check Run(const std::string& bytes, int mkVariant = 1) {
        kv::ResetStatus();
        kvtest::WriteFile(dir.file("d.dat"), bytes);
        kv::Datasource ds(kv::kLibraryProfile, dir.folder().c_str(), dir.file("d.dat").c_str(), 'd', mkVariant, 0);
        Check c;
        // LoadParameters returns 1 on success; a missing lookup file makes it return 0 (see
        // MissingDataAndParameterFiles).
        if (kv::GetStatus() == kv::kStatusOk && ds.LoadParameters(0) == 1) c.result = ds.TestAll();
        else c.result = -2;
        c.status = kv::GetStatus() == kv::kStatusPanic ? kv::GetStatusText() : "";
        c.lines = ds.CurrentLine();
        // MX() is null when the context could not be built, as in the missing-message-file case.
        c.mbCount = ds.MX() ? ds.MX()->mbCount : 0;
        return c;
    }
};

// Ends every line, including the last, with CR LF. An empty string in the list therefore becomes
// an empty line, which the panic cases use.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

TEST_F(LoaderTest, AcceptsAWellFormedDelivery) {
    // Four lines: the header, the leading MB and two more MBs, so three MB records in all. TestAll
    // returns 0 here, against 1 for a file with only a header and -1 on a panic.
    Check c = Run(Lines({MXLine(), kLeadingMB, MBLine({{5, "A"}}), MBLine({{5, "B"}})}));
    EXPECT_EQ(c.status, "");
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.lines, 4);
    EXPECT_EQ(c.mbCount, 3);
}

// Builds a record whose fields are all empty. For example, Record("MN", 18) is "MN" followed by 18
// "|", which the loader counts as 18 fields.
std::string Record(const char* type, int separators) {
    std::string line = type;
    line += std::string(static_cast<std::size_t>(separators), '|');
    return line;
}

struct PanicCase {
    const char* name;
    std::string bytes;
    const char* panic;
};

TEST_F(LoaderTest, FileFormatFailures) {
    const std::string mx = MXLine();
    // The order panics name the line of the record that breaks the order. For the MB layout, the
    // first MB line decides between 50 and 90 fields, and a later 90-field line after a 50-field
    // one counts as too many.
    const PanicCase cases[] = {
        {"empty file", "", "#E: No MX-record or unsupported charset!"},
        {"only CR LF", "\r\n", "#E: No MX-record or unsupported charset!"},
        {"byte-order mark", "\xEF\xBB\xBF" + mx + "\r\n", "#E: No MX-record or unsupported charset!"},
        {"KX line without LF", "KX|header without line end", "#E: No MX-record or unsupported charset!"},
        {"trailing empty line", Lines({mx, kLeadingMB, ""}), "#E: empty line in line 3 "},
        {"empty line inside", Lines({mx, "", kLeadingMB}), "#E: empty line in line 2 "},
        {"unknown type", Lines({mx, "XY|1|"}), "#E: unknown RecordType in line 2 "},
        {"MN before any MB", Lines({mx, Record("MN", 18)}), "#E: unsupported record order for record MN in line 2 "},
        {"MN after MD", Lines({mx, kLeadingMB, Record("MD", 696), Record("MN", 18)}),
         "#E: unsupported record order for record MN in line 4 "},
        {"second MP", Lines({mx, kLeadingMB, Record("MP", 33), Record("MP", 33)}),
         "#E: unsupported record order for record MP in line 4 "},
        {"MD after MK", Lines({mx, kLeadingMB, Record("MK", 5), Record("MD", 696)}),
         "#E: unsupported record order for record MD in line 4 "},
        {"second MK", Lines({mx, kLeadingMB, Record("MU", 5), Record("MK", 5)}),
         "#E: unsupported record order for record MK in line 4 "},
        {"LF line ends", mx + "\n" + kLeadingMB + "\n", "#E: kv: To many fields in record MX in line 1, (99/9)"},
        {"short MX", Lines({"MX|1|2|"}), "#E: kv: to few fields record MX in line 1, (3/9)"},
        {"short MB", Lines({mx, kLeadingMB, Record("MB", 89)}), "#E: kv: to few fields record MB in line 3, (89/90)"},
        {"90 after 50", Lines({mx, Record("MB", 50), Record("MB", 90)}),
         "#E: kv: To many fields in record MB in line 3, (90/50)"},
        {"unsupported MB layout", Lines({mx, Record("MB", 60)}),
         "#E: Unsupported fieldcount (60) in MB (50 or 90 are allowed)"},
    };
    for (const PanicCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        Check c = Run(pc.bytes);
        EXPECT_EQ(c.result, -1);
        EXPECT_EQ(c.status, pc.panic);
        // Clears the panic so the next case starts clean even if Run's own reset is moved.
        kv::ResetStatus();
    }
}

TEST_F(LoaderTest, MKFieldCountsByVariant) {
    std::string file = Lines({MXLine(), kLeadingMB, Record("MB", 90), Record("MK", 20)});
    // Variant 1 takes the MK field count from the line. Variant 2 allows only 6 fields, so the
    // same 20-field line panics with (20/6).
    EXPECT_EQ(Run(file, 1).status, "");  // automatic: any length
    Check lu = Run(file, 2);
    EXPECT_EQ(lu.status, "#E: kv: To many fields in record MK in line 4, (20/6)");
    kv::ResetStatus();
    EXPECT_EQ(Run(Lines({MXLine(), kLeadingMB, Record("MB", 90), Record("MK", 6)}), 2).status, "");
}

TEST_F(LoaderTest, LineEndsAndHeaders) {
    const std::string body = Lines({MXLine(), kLeadingMB, Record("MB", 90)});
    // A lone byte after the last CR LF is ignored; a last line without CR LF is still read.
    EXPECT_EQ(Run(body + "\n").lines, 3);
    EXPECT_EQ(Run(body + Record("MB", 90)).lines, 4);
    // A KX line is skipped: the MX line after it is line 1.
    Check kx = Run("KX|anything|\r\n" + Lines({MXLine(), kLeadingMB, Record("MB", 89)}));
    EXPECT_EQ(kx.status, "#E: kv: to few fields record MB in line 3, (89/90)");
    kv::ResetStatus();
    // A file of one MX line: the run ends on the header line.
    Check one = Run(Lines({MXLine()}));
    EXPECT_EQ(one.status, "");
    EXPECT_EQ(one.result, 1);
    // Once the layout is fixed, the line after a later header may have any length.
    EXPECT_EQ(Run(body + Lines({MXLine(), Record("MB", 95), Record("MB", 90)})).status, "");
    // Two deliveries in one file.
    EXPECT_EQ(Run(body + body).lines, 6);
}

TEST_F(LoaderTest, FiftyFieldLayoutKeepsItsFieldsInTheCorrectedLine) {
    std::vector<std::pair<int, std::string>> set = {{5, "A"}, {29, "K358"}, {39, "470911"}, {40, "20160301"},
                                                    {41, "8911"}, {49, "LAST"}};
    std::string line = MBLine(set, 50);
    kvtest::WriteFile(dir.file("f.dat"), Lines({MXLine(), MBLine({}, 50), line}));
    // The last argument is 1 here, and the run writes f_corr.dat. The parameters must load and
    // TestAll must finish without a panic before the fields are checked.
    kv::Datasource ds(kv::kLibraryProfile, dir.folder().c_str(), dir.file("f.dat").c_str(), 'd', 1, 1);
    ASSERT_EQ(ds.LoadParameters(0), 1);
    ASSERT_EQ(ds.TestAll(), 0);
    kv::RecordMB& mb = *ds.MB();
    // A 50-field line fills ten treatment slots; index 10 stays empty.
    EXPECT_EQ(mb.layoutSlots, 10);
    EXPECT_STREQ(mb.diagnoses[0].code(), "K358");
    EXPECT_STREQ(mb.treatments[0].code(), "470911");
    EXPECT_STREQ(mb.treatments[1].code(), "8911");
    EXPECT_STREQ(mb.treatments[9].code(), "LAST");
    EXPECT_STREQ(mb.treatments[10].code(), "");
    EXPECT_EQ(mb.mainTreatmentDate.dayNumber >= 0, true);
    // The rules correct some of the line's empty fields; the positions stay those of the layout.
    std::vector<std::string> corrected = kvtest::SplitLines(kvtest::ReadFile(dir.file("f_corr.dat")), '\n');
    ASSERT_EQ(corrected.size(), 3u);
    std::vector<std::string> fields = kvtest::SplitFields(corrected[2]);
    // The line is split only on LF, so its CR stays behind as a 51st piece after the last "|".
    ASSERT_EQ(fields.size(), 51u);  // 50 fields, then the line end after the last "|"
    for (const auto& [pos, value] : set) EXPECT_EQ(fields[static_cast<std::size_t>(pos)], value) << pos;
    EXPECT_EQ(fields[50], "\r");
}

TEST_F(LoaderTest, ContextBuildingAndLanguages) {
    // A folder without "/" gets one; French is active for every code but "d".
    kv::Datasource fr(kv::kLibraryProfile, dir.path().string().c_str(), nullptr, 'i', 1, 0);
    EXPECT_EQ(kv::GetStatus(), kv::kStatusOk);
    EXPECT_EQ(fr.ParameterFolder(), dir.folder());
    EXPECT_STREQ(fr.Handler()->Msg(0)->text, "fr text 0");
    kv::Datasource de(kv::kLibraryProfile, dir.folder().c_str(), nullptr, 'd', 1, 0);
    EXPECT_STREQ(de.Handler()->Msg(0)->text, "text 0");
    // An empty folder becomes "./".
    kv::Datasource none(kv::kLibraryProfile, "", nullptr, 'd', 1, 0);
    EXPECT_EQ(none.ParameterFolder(), "./");
    kv::ResetStatus();
    // A missing French file fails a German context too.
    std::filesystem::remove(dir.file("message_f.txt"));
    kv::Datasource broken(kv::kLibraryProfile, dir.folder().c_str(), nullptr, 'd', 1, 0);
    EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
    EXPECT_EQ(std::string(kv::GetStatusText()),
              "#E: Could not open MsgTextFile '" + dir.folder() + "message_f.txt'! Check -kvpath");
    EXPECT_EQ(broken.MX(), nullptr);
    EXPECT_EQ(broken.TestAll(), -1);  // the half-built context stays safe to use and destroy
}

TEST_F(LoaderTest, MissingDataAndParameterFiles) {
    // The context is still built after this panic, and the rest of the test reuses it.
    kv::Datasource ds(kv::kLibraryProfile, dir.folder().c_str(), dir.file("absent.dat").c_str(), 'd', 1, 0);
    EXPECT_EQ(std::string(kv::GetStatusText()), "#E: kv: Could not open data file '" + dir.file("absent.dat") + "'");
    kv::ResetStatus();
    // A folder, a device or a pipe is no data file (reading one would give an empty delivery).
    for (const std::string& path : {dir.folder(), std::string("/dev/null")}) {
        EXPECT_EQ(ds.LoadDataFile(path.c_str()), -1) << path;
        EXPECT_EQ(std::string(kv::GetStatusText()), "#E: kv: Could not open data file '" + path + "'");
        EXPECT_EQ(ds.DataSize(), 0u);
        kv::ResetStatus();
    }
    // With the lookup file gone, LoadParameters returns 0 instead of 1 and names the file in the
    // panic.
    std::filesystem::remove(dir.file("natio.ix5"));
    EXPECT_EQ(ds.LoadParameters(0), 0);
    EXPECT_EQ(std::string(kv::GetStatusText()), "#E: Could not open lookup file '" + dir.folder() + "natio.ix5'");
}

TEST_F(LoaderTest, SecondFileInTheSameContextReportsOnlyItsOwnMessages) {
    // The first header's empty field 1 raises message 0 once.
    kvtest::WriteFile(dir.file("a.dat"), Lines({MXLine({{1, ""}}), kLeadingMB}));  // message 0
    kvtest::WriteFile(dir.file("b.dat"), Lines({MXLine(), kLeadingMB}));
    kv::Datasource ds(kv::kLibraryProfile, dir.folder().c_str(), dir.file("a.dat").c_str(), 'd', 1, 0);
    ASSERT_EQ(ds.LoadParameters(0), 1);
    ds.TestAll();
    EXPECT_EQ(ds.Handler()->Count(0), 1);
    // Loading b.dat into the same context clears the counts of a.dat, so message 0 and the total
    // must both read 0 after b.dat's run.
    ds.LoadDataFile(dir.file("b.dat").c_str());
    ds.TestAll();
    EXPECT_EQ(ds.Handler()->Count(0), 0);
    EXPECT_EQ(ds.Handler()->Totals().messageCount, 0);
}

TEST_F(LoaderTest, CorrectedPathNeverReplacesTheInput) {
    // Short paths keep all their characters; the corrected path is always longer than the input.
    const std::string file = Lines({MXLine(), kLeadingMB});
    for (const char* name : {"a", "ab", "abc", "x.dat", "x.txt"}) {
        SCOPED_TRACE(name);
        kvtest::WriteFile(dir.file(name), file);
        std::string before = kvtest::ReadFile(dir.file(name));
        kv::Datasource ds(kv::kLibraryProfile, dir.folder().c_str(), dir.file(name).c_str(), 'd', 1, 1);
        ASSERT_EQ(ds.LoadParameters(0), 1);
        ds.TestAll();
        EXPECT_EQ(kvtest::ReadFile(dir.file(name)), before);
        std::string n = name;
        // Removes the last four characters, then appends "_corr.dat". For example, "x.txt" becomes
        // "x_corr.dat", while "abc" is shorter than four and becomes "abc_corr.dat".
        std::string expected = n.size() >= 4 ? n.substr(0, n.size() - 4) + "_corr.dat" : n + "_corr.dat";
        EXPECT_EQ(ds.MX()->correctedPath, dir.file(expected));
        EXPECT_TRUE(std::filesystem::exists(dir.file(expected)));
    }
}

}  // namespace

namespace {

TEST_F(LoaderTest, HeaderMessagesOfALaterDeliveryCountOutsideTheCostCentres) {
    std::string file = Lines({MXLine(), kLeadingMB, MBLine({{5, "A"}, {23, "M100"}}), MXLine({{1, ""}}), kLeadingMB});
    kvtest::WriteFile(dir.file("g.dat"), file);
    kv::Datasource ds(kv::kLibraryProfile, dir.folder().c_str(), dir.file("g.dat").c_str(), 'd', 1, 0);
    ASSERT_EQ(ds.LoadParameters(0), 1);
    ds.TestAll();
    ASSERT_EQ(ds.Handler()->Count(0), 1);  // field 1 of the second header is empty
    // Every group, including group 0, must stay at zero for message 0.
    for (int g = 0; g < kv::kGroupCount; ++g) EXPECT_EQ(ds.Handler()->GroupCount(0, g), 0) << g;
}

}  // namespace
