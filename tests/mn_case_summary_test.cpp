// The supplementary lines add their counters to the case: the case summary messages of the
// library (448 to 452) count what the MN, MP and MK lines found, and the rules of the case's
// lines run in the order MN, MP, MK.
#include <algorithm>

#include "SupplementaryTest.h"

namespace {

using kvtest::CheckOptions;
using kvtest::CheckResult;
using kvtest::DataLine;
using kvtest::Fields;
using kvtest::Join;

constexpr int kCaseLine = 3;

// A delivery of 2013 (no patient-group line needed yet) with an inpatient newborn case whose
// MB line finds nothing, an MN line that finds only what mn asks for, and optional MP and MK
// lines. The newborn is admitted the day after its birth (one admitted on its birth day needs a
// birth in the hospital or a Z38 code, message 470).
const Fields kHeader2013 = {{3, "20140115"}, {5, "20130101"}, {6, "20131231"}};
const Fields kNewbornCase2013 = {{6, "1"},           {11, "20130228"}, {12, "0"},  {15, "2013030108"},
                                 {25, "2013031010"}, {60, "2013030110"}, {19, "3"}, {23, "M300"}};
const Fields kValidMN = {{1, "830"}, {3, "1"},      {4, "1"},    {5, "1"},    {6, "3400"}, {7, "50"},
                         {8, "0"},   {9, "0"},      {10, "198503"}, {11, "395"}, {12, "395"}, {13, "1"},
                         {14, "1"},  {15, "0"},     {16, "0"},   {17, "0"}};

CheckResult CheckNewbornCase(const Fields& mn, const std::vector<DataLine>& more = {}, const Fields& mb = {},
                             const kv::EngineProfile* profile = &kv::kLibraryProfile, int mkVariant = 1) {
    std::vector<DataLine> lines = {kvtest::Supplementary("MN", 18, Join(kValidMN, mn))};
    lines.insert(lines.end(), more.begin(), more.end());
    CheckOptions options;
    options.profile = profile;
    options.mkVariant = mkVariant;
    return kvtest::RunCheck(kvtest::OneCase(Join(kNewbornCase2013, mb), lines, kHeader2013), options);
}

// The summary messages of the case line.
std::vector<int> Summary(const CheckResult& r) {
    std::vector<int> out;
    for (int n : r.Numbers(kCaseLine))
        if (n >= 448 && n <= 452) out.push_back(n);
    return out;
}

TEST(CaseSummary, CaseWithoutFindingsHasNoSummary) {
    CheckResult r = CheckNewbornCase({});
    EXPECT_EQ(r.Findings(kCaseLine), std::vector<int>{});
    EXPECT_EQ(r.Numbers(4), std::vector<int>{});
    EXPECT_EQ(Summary(r), std::vector<int>{});
}

TEST(CaseSummary, FindingsOnlyInTheNewbornLine) {
    const struct {
        const char* name;
        Fields mn;
        std::vector<int> mnMessages;
        std::vector<int> summary;
    } cases[] = {
        {"one error", {{3, "2"}}, {157}, {448, 451, 452}},
        {"one warning", {{11, ""}}, {180}, {449, 451, 452}},
        {"one hint", {{1, ""}}, {154}, {450, 452}},
        {"error, warning and hint", {{1, ""}, {3, "2"}, {11, ""}}, {154, 157, 180}, {448, 449, 450, 451, 452}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult r = CheckNewbornCase(c.mn);
        EXPECT_EQ(r.Findings(kCaseLine), std::vector<int>{});
        EXPECT_EQ(r.Numbers(4), c.mnMessages);
        EXPECT_EQ(Summary(r), c.summary);
        // The command-line program raises no summary messages.
        EXPECT_EQ(Summary(CheckNewbornCase(c.mn, {}, {}, &kv::kCommandLineProfile)), std::vector<int>{});
    }
}

TEST(CaseSummary, CountsAllSupplementaryLinesInTheirOrder) {
    // A hint on the MN line, an error on the MP line and a warning on the MK-GR line.
    Fields mp = {{1, "1"}, {2, "11"}, {12, "1"}, {13, "11"}, {14, "1"}, {15, "1"}, {16, "5"}, {17, "1"},
                 {30, "11"}, {31, "11"}, {32, "10"}};
    for (int k = 3; k <= 11; ++k) mp.push_back({k, "0"});
    for (int k = 18; k <= 29; ++k) mp.push_back({k, "0"});
    mp.push_back({12, "7"});  // 230
    const Fields mk = {{1, ""},   {2, "70000000"}, {3, "1.0"}, {4, "AB12"}, {5, "x"},   {6, "5.0A"},
                       {7, "12"}, {8, "10"},       {9, "UV"}, {10, "1"},  {11, "1"}, {12, "C1"}};
    CheckResult r = CheckNewbornCase({{1, ""}},
                                     {kvtest::Supplementary("MP", 33, mp), kvtest::Supplementary("MK", 30, mk)},
                                     {{7, "1"}, {9, "1"}}, &kv::kLibraryProfile, 3);
    EXPECT_EQ(r.panic, "");
    EXPECT_EQ(r.Numbers(4), std::vector<int>{154});
    EXPECT_EQ(r.Numbers(5), (std::vector<int>{230, 283}));
    EXPECT_EQ(r.Numbers(6), std::vector<int>{292});
    EXPECT_EQ(Summary(r), (std::vector<int>{448, 449, 450, 451, 452}));
    // The MN line's rules ran first, then the MP line's, then the MK line's.
    std::vector<int> order;
    for (const kvtest::Raised& m : r.raised)
        if (m.line >= 4 && (order.empty() || order.back() != m.line)) order.push_back(m.line);
    EXPECT_EQ(order, (std::vector<int>{4, 5, 6}));
}

TEST(CaseSummary, CountsAnErrorOnlyInTheCantonalLine) {
    CheckResult r = CheckNewbornCase({}, {kvtest::Supplementary("MK", 3, {{1, "XX"}})}, {{9, "1"}});
    EXPECT_EQ(r.Numbers(5), std::vector<int>{285});
    EXPECT_EQ(Summary(r), (std::vector<int>{448, 451, 452}));
}

}  // namespace
