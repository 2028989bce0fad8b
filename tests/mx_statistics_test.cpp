// The statistics file: one "[MX]" section per delivery, with the case statistics, the site
// counts, the line counts and the delivery-level message counts.
#include <map>

#include "Datasource.h"
#include "DeliveryBuilder.h"
#include "Logger.h"

namespace kvtest {
namespace {

// "KEY=v0,v1,...": the given elements, every other element 0.
std::string Row(const std::string& key, std::map<int, int> values, int size = 16, bool trailingComma = false) {
    // Writes exactly size comma-separated numbers, and indices missing from values print 0. values
    // is taken by value, so operator[] cannot alter the caller's map.
    std::string line = key + "=";
    for (int i = 0; i < size; ++i) {
        if (i > 0) line += ",";
        line += std::to_string(values.count(i) ? values[i] : 0);
    }
    // Only the site row ends with a comma before the newline.
    return line + (trailingComma ? "," : "") + "\n";
}

// The expected content of one "[MX]" section. lineNumber is the header's line. mbCount counts
// every MB line of the delivery, the leading line included. mn to md count supplementary lines,
// and errors counts delivery-level errors.
struct Section {
    int lineNumber;
    int mbCount;
    std::map<std::string, std::map<int, int>> rows;  // the case arrays that are not all 0
    std::map<int, int> sites;
    int mn = 0, mp = 0, mk = 0, md = 0;
    int errors = 0;
};

// Keys are written in a fixed order. Case arrays not set in rows print as 16 zeros. The warning,
// hint, control, structure, DRG status and MEDI counts are always 0 here.
std::string SectionText(const Section& s) {
    std::string text = "[MX]\nLineNumber=" + std::to_string(s.lineNumber) + "\nMX_MBCOUNT=" + std::to_string(s.mbCount) + "\n";
    for (const char* key : {"MX_PATCOUNT", "MX_PATAGESUM", "MX_FALLCOUNT", "MX_AFALLAMBCOUNT", "MX_BFALLAMBCOUNT",
                            "MX_CFALLAMBCOUNT", "MX_AFALLTSCOUNT", "MX_BFALLTSCOUNT", "MX_CFALLTSCOUNT",
                            "MX_AFALLSTATCOUNT", "MX_BFALLSTATCOUNT", "MX_CFALLSTATCOUNT", "MX_DRGS0COUNT",
                            "MX_DRGS1COUNT", "MX_DRGSECOUNT"}) {
        auto it = s.rows.find(key);
        text += Row(key, it == s.rows.end() ? std::map<int, int>{} : it->second);
    }
    text += Row("MX_SITECOUNT", s.sites, 21, true);
    text += "MX_MNCOUNT=" + std::to_string(s.mn) + "\nMX_MPCOUNT=" + std::to_string(s.mp) + "\nMX_MKCOUNT=" +
            std::to_string(s.mk) + "\nMX_MDCOUNT=" + std::to_string(s.md) + "\n";
    text += "MX_ERRORCOUNT=" + std::to_string(s.errors) +
            "\nMX_WARNINGCOUNT=0\nMX_HINTCOUNT=0\nMX_CONTROLCOUNT=0\nMX_STRUCTURECOUNT=0\n";
    text += "MX_DRGSTATUS0COUNT=0\nMX_DRGSTATUS1COUNT=0\nMX_MEDICOUNT=0\n";
    return text;
}

// In the array rows, index 0 holds the total. The 0F0F linkage code appears twice but counts as
// one patient with age 30, taken from its first case, and the 15-character code adds no patient.
// The second delivery's errors are 2: one from its header and one from its leading line.
TEST(MXStatistics, TwoDeliveriesGiveTwoSections) {
    DeliveryFile file;
    // Delivery 1. Groups: M500 7, M100 3, M990 14, M960 15, M000 1.
    file.AddCase();  // A, semi-inpatient, site 01, age 45
    file.AddCase({{4, "0F0F0F0F0F0F0F0F"}, {19, "3"}, {23, "M100"}, {2, "07"}, {12, "30"}, {11, "19850315"}, {6, "1"}});
    file.Add(RecordLine("MN", 18));
    // The same patient again: a second inpatient case, but no second patient.
    file.AddCase({{4, "0F0F0F0F0F0F0F0F"}, {19, "3"}, {23, "M100"}, {2, "21"}, {12, "31"}, {11, "19840315"}});
    file.AddCase({{4, "1111111111111111"}, {5, "B"}, {19, "1"}, {23, "M990"}, {2, "7"}, {9, "1"}});
    file.Add(RecordLine("MK", 12).Set(1, "BE"));
    file.AddCase({{4, "2222222222222222"}, {5, "C"}, {23, "M960"}, {2, "20"}});
    // A linkage code of 15 characters is no patient; its case still counts.
    file.AddCase({{4, "0123456789ABCDE"}, {19, "3"}, {23, "M000"}, {2, ""}, {7, "1"}});
    file.Add(RecordLine("MP", 33));
    // Delivery 2: a header error and a leading-line error.
    DataLine& second = file.StartDelivery();
    second.Set(2, "");
    file.Leading().Set(4, "");
    file.AddCase();

    CheckOptions options;
    options.statistics = true;
    CheckResult r = RunCheck(file, options);
    ASSERT_EQ(r.status, 0) << r.panic;

    // Delivery 1 has 7 MB lines (the leading line and six cases) and one each of MN, MP and MK.
    Section first{1, 7, {}, {}, 1, 1, 1, 0, 0};
    first.rows["MX_PATCOUNT"] = {{0, 1}, {3, 1}};
    first.rows["MX_PATAGESUM"] = {{0, 30}, {3, 30}};
    first.rows["MX_FALLCOUNT"] = {{0, 3}, {3, 2}, {1, 1}};
    first.rows["MX_AFALLTSCOUNT"] = {{0, 1}, {7, 1}};
    first.rows["MX_AFALLSTATCOUNT"] = {{0, 3}, {3, 2}, {1, 1}};
    first.rows["MX_BFALLAMBCOUNT"] = {{0, 1}, {14, 1}};
    first.rows["MX_CFALLTSCOUNT"] = {{0, 1}, {15, 1}};
    first.sites = {{1, 1}, {7, 1}, {20, 1}, {0, 3}};
    Section secondSection{second.number, 2, {}, {}, 0, 0, 0, 0, 2};
    secondSection.rows["MX_AFALLTSCOUNT"] = {{0, 1}, {7, 1}};
    secondSection.sites = {{1, 1}};
    EXPECT_EQ(r.statistics, SectionText(first) + SectionText(secondSection));
}

TEST(MXStatistics, WrittenOnlyWhenAPathIsSet) {
    DeliveryFile file;
    file.AddCase();
    for (const kv::EngineProfile* profile : kBothProfiles) {
        CheckOptions options;
        options.profile = profile;
        EXPECT_EQ(RunCheck(file, options).statistics, "");
    }
    // Each run starts the file anew.
    CheckOptions options;
    options.statistics = true;
    CheckResult r = RunCheck(file, options);
    // rfind with position 0 tests that the text starts with the section, and the failed find
    // beyond position 0 shows that no earlier run's section was kept.
    EXPECT_EQ(r.statistics.rfind("[MX]\nLineNumber=1\nMX_MBCOUNT=2\n", 0), 0u);
    EXPECT_EQ(r.statistics.find("[MX]", 1), std::string::npos);
}

// Three category B cases of types 1, 2 and 3 each land in their own B array at group 7, and no
// patient is counted.
TEST(MXStatistics, CategoryBDeliveryCountsNoPatients) {
    DeliveryFile file;
    for (const char* type : {"1", "2", "3"})
        file.AddCase({{5, "B"}, {19, type}, {25, ""}, {26, ""}, {27, ""}, {28, ""}, {29, ""}, {59, ""}, {60, ""}});
    CheckOptions options;
    options.statistics = true;
    CheckResult r = RunCheck(file, options);
    Section s{1, 4, {}, {}, 0, 0, 0, 0, 0};
    s.rows["MX_BFALLAMBCOUNT"] = {{0, 1}, {7, 1}};
    s.rows["MX_BFALLTSCOUNT"] = {{0, 1}, {7, 1}};
    s.rows["MX_BFALLSTATCOUNT"] = {{0, 1}, {7, 1}};
    s.sites = {{1, 3}};
    EXPECT_EQ(r.statistics, SectionText(s));
}

TEST(MXStatistics, AnUnwritableStatisticsFileIsAPanic) {
    DeliveryFile file;
    file.AddCase();
    TempDir dir;
    WriteFile(dir.file("d.dat"), file.Text());
    // The status is reset before and after the test so that this panic does not leak into other
    // tests. The scope destroys the datasource before the final reset.
    kv::ResetStatus();
    {
        kv::Datasource context(kv::kLibraryProfile, TestRelease().c_str(), dir.file("d.dat").c_str(), 'd', 1, 0);
        ASSERT_EQ(context.LoadParameters(0), 1);
        // The directory "missing" does not exist, so opening the statistics file fails. TestAll
        // then returns -1 and the status text names the path.
        context.SetStatisticsPath(dir.file("missing/d.rep"));
        EXPECT_EQ(context.TestAll(), -1);
        EXPECT_EQ(std::string(kv::GetStatusText()), "#E: Could not open output file '" + dir.file("missing/d.rep") + "'");
    }
    kv::ResetStatus();
}

}  // namespace
}  // namespace kvtest
