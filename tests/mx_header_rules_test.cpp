// The delivery header's checks 0 to 16 with their corrections, and the rules of the MB line
// right after it, which continue the header's counts.
#include "DeliveryBuilder.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;
using Fields = std::vector<std::pair<int, std::string>>;

struct HeaderRow {
    const char* what;
    Fields changes;
    Numbers numbers;
    Fields corrected = {};  // fields of the corrected MX line (field 7 is always the recount)
};

const HeaderRow kHeaderRows[] = {
    {"valid", {}, {}},
    {"institution empty", {{1, ""}}, {0}},
    {"short text empty", {{2, ""}}, {1}, {{2, "Dummy"}}},
    {"short text of 9 characters", {{2, "ABCDEFGHI"}}, {2}, {{2, "ABCDEFGH"}}},
    {"short text of 8 characters", {{2, "ABCDEFGH"}}, {}},
    // An empty or incomplete date has day number -1, which is before the period end.
    {"date empty", {{3, ""}}, {3, 16}},
    {"date with an hour", {{3, "2017011512"}}, {4}, {{3, "20170115"}}},
    {"date without day", {{3, "201701"}}, {4, 16}},
    {"date before the period end", {{3, "20161230"}}, {16}},
    {"date on the period end", {{3, "20161231"}}, {}},
    {"delivery number empty", {{4, ""}}, {5}, {{4, "1"}}},
    {"delivery number 0", {{4, "0"}}, {6}, {{4, "1"}}},
    {"delivery number 100000", {{4, "100000"}}, {6}, {{4, "1"}}},
    {"delivery number 1a", {{4, "1a"}}, {6}, {{4, "1"}}},
    {"delivery number -1", {{4, "-1"}}, {6}, {{4, "1"}}},
    {"delivery number 99999", {{4, "99999"}}, {}},
    {"period start empty", {{5, ""}}, {7}},
    {"period start with an hour", {{5, "2016010112"}}, {8}, {{5, "20160101"}}},
    {"period start of the form year and 0000", {{5, "20160000"}}, {8}},
    {"period end empty", {{6, ""}}, {9, 16}},
    {"period end 32 December", {{6, "20161232"}}, {10, 16}},
    {"period end with minutes", {{6, "201612312359"}}, {10}, {{6, "20161231"}}},
    {"period end before its start", {{6, "20151231"}, {3, "20160115"}}, {16}},
    {"line count empty", {{7, ""}}, {11}},
    {"line count 2", {{7, "2"}}, {12}},
    {"line count not a number", {{7, "x3"}}, {12}},
    {"line count 100000000", {{7, "100000000"}}, {12}},
    {"line count 99999999", {{7, "99999999"}}, {}},
    {"hexadecimal value empty", {{8, ""}}, {13}},
    {"hexadecimal value of 255 digits", {{8, std::string(255, 'f')}}, {15}},
    {"hexadecimal value with a G", {{8, std::string(255, 'A') + "G"}}, {14}},
    {"hexadecimal value G", {{8, "G"}}, {14, 15}},
    {"several faults", {{1, ""}, {2, ""}, {4, ""}}, {0, 1, 5}, {{2, "Dummy"}, {4, "1"}}},
};

TEST(MXHeaderRules, EachRowRaisesItsMessagesAndCorrects) {
    for (const HeaderRow& row : kHeaderRows) {
        SCOPED_TRACE(row.what);
        for (const kv::EngineProfile* profile : kBothProfiles) {
            SCOPED_TRACE(profile->versionText);
            DeliveryFile file;
            file.AddCase();
            DataLine& header = file.Header();
            for (const auto& [pos, value] : row.changes) header.Set(pos, value);
            CheckOptions options;
            options.profile = profile;
            CheckResult plain = RunCheck(file, options);
            ASSERT_EQ(plain.status, 0) << plain.panic;
            EXPECT_EQ(plain.Numbers(1), row.numbers);
            // The leading line reports the header's errors; the library's case finish adds 451, 452.
            Numbers leading = row.numbers.empty() ? Numbers{} : Numbers{462, 465, 466};
            if (!row.numbers.empty() && profile->caseSummaryMessages) leading.insert(leading.end(), {451, 452});
            EXPECT_EQ(plain.Numbers(2), leading);

            options.correction = true;
            CheckResult fixed = RunCheck(file, options);
            EXPECT_EQ(fixed.Numbers(1), row.numbers);
            // Field 7 is the recount: a case that a header fault puts outside the period is dropped.
            std::vector<std::string> lines = fixed.CorrectedLines();
            std::vector<std::string> fields = SplitFields(lines.at(0));
            ASSERT_EQ(fields.size(), 10u);
            for (int pos = 0; pos < 9; ++pos) {
                std::string expected = pos == 7 ? std::to_string(lines.size()) : header.Get(pos);
                for (const auto& [p, v] : row.corrected)
                    if (p == pos) expected = v;
                EXPECT_EQ(fields[static_cast<std::size_t>(pos)], expected) << "field " << pos;
            }
        }
    }
}

struct LeadingRow {
    const char* what;
    Fields changes;
    Numbers numbers;
};

TEST(MBLeadingLine, RulesAndTheReportOfTheDeliveryHeader) {
    const LeadingRow rows[] = {
        {"only the linkage code", {}, {}},
        {"linkage code empty", {{4, ""}}, {457, 462, 465, 466}},
        {"linkage code not hexadecimal and short", {{4, "XYZ"}}, {458, 460, 462, 465, 466}},
        {"linkage code all zeros", {{4, "0000000000000000"}}, {459, 462, 465, 466}},
        {"linkage code of 17 characters", {{4, "0123456789ABCDEF0"}}, {460, 462, 465, 466}},
        {"institution filled", {{1, "12345678"}}, {461, 462, 465, 466}},
        {"category filled", {{5, "A"}}, {461, 462, 465, 466}},
        {"main diagnosis filled", {{29, "F322"}}, {461, 462, 465, 466}},
        {"several fields filled count once", {{2, "01"}, {28, "1"}}, {461, 462, 465, 466}},
        {"addition to the main diagnosis filled", {{30, "F322"}}, {}},
        {"main treatment filled", {{59, "9438"}}, {}},
    };
    for (const LeadingRow& row : rows) {
        SCOPED_TRACE(row.what);
        DeliveryFile file;
        file.AddCase();
        for (const auto& [pos, value] : row.changes) file.Leading().Set(pos, value);
        CheckOptions options;
        options.profile = &kv::kCommandLineProfile;
        CheckResult r = RunCheck(file, options);
        EXPECT_EQ(r.Numbers(2), row.numbers);
        // The library's case finish adds 451 and 452 for the counted errors, never 448.
        options.profile = &kv::kLibraryProfile;
        r = RunCheck(file, options);
        Numbers withSummary = row.numbers;
        if (!row.numbers.empty()) withSummary.insert(withSummary.end(), {451, 452});
        EXPECT_EQ(r.Numbers(2), withSummary);
        // The leading line never reaches the corrected file's rules: nothing of it is corrected.
        options.correction = true;
        r = RunCheck(file, options);
        EXPECT_EQ(r.CorrectedLines().at(1), file.Leading().Text());
    }
}

TEST(MBLeadingLine, ContinuesTheHeaderCountsAndStoresThemBack) {
    DeliveryFile file;
    file.Header().Set({{2, ""}, {8, "G"}});  // three errors: 1, 14, 15
    file.Leading().Set(4, "");                 // one more: 457
    file.AddCase();
    CheckOptions options;
    options.statistics = true;
    CheckResult r = RunCheck(file, options);
    EXPECT_EQ(r.Numbers(1), (Numbers{1, 14, 15}));
    EXPECT_EQ(r.Numbers(2), (Numbers{457, 462, 465, 466, 451, 452}));
    EXPECT_NE(r.statistics.find("\nMX_ERRORCOUNT=4\nMX_WARNINGCOUNT=0\nMX_HINTCOUNT=0\n"), std::string::npos)
        << r.statistics;
    // The counts of a case never reach the delivery's.
    DeliveryFile clean;
    clean.AddCase({{1, ""}});
    r = RunCheck(clean, options);
    EXPECT_NE(r.statistics.find("\nMX_ERRORCOUNT=0\n"), std::string::npos) << r.statistics;
}

TEST(MXHeader, DeliveryYearComesFromThePeriodStart) {
    // In the library the header's year decides: M960 is a cost centre from 2016 on.
    for (const char* start : {"20150101", "20160101"}) {
        DeliveryFile file;
        file.Header().Set(5, start);
        DataLine& c = file.AddCase({{23, "M960"}});
        CheckResult r = RunCheck(file);
        bool has72 = r.Count(72) > 0;
        EXPECT_EQ(has72, std::string(start) == "20150101") << start;
        EXPECT_EQ(r.Findings(c.number).front(), 63);
    }
    // An empty period start gives year 0: no rule of a later year applies, but the rule of the
    // years before 2009 on non-surgical treatments (2825 + 0) does.
    DeliveryFile file;
    file.Header().Set(5, "");
    DataLine& c = file.AddCase({{2, ""}, {19, "3"}});
    CheckResult r = RunCheck(file);
    EXPECT_EQ(r.Findings(c.number), Numbers{2825});
}

}  // namespace
}  // namespace kvtest
