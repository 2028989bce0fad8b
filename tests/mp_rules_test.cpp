// Psychiatry dataset: each rule and family at its boundaries, the one-digit-code warnings with
// and without corrections, and the removal of the dataset from a case outside the period.
#include "Datasource.h"
#include "RecordMB.h"
#include "SupplementaryTest.h"

namespace {

using kvtest::CheckOptions;
using kvtest::CheckResult;
using kvtest::CorrectedFields;
using kvtest::Fields;

constexpr int kMPLine = 4;

// The default case is a psychiatric one; its MB line announces the MP line.
const Fields kPsychiatryMB = {{7, "1"}};

// Fields 3 to 11 default to "0" and fields 18 to 29 to "1", and both values pass their indicator
// rules. The detail codes 11, 11, 11, 11 and 10 begin with the digit that the default MB codes
// carry, so rules 278 to 282 stay quiet.
Fields ValidMP() {
    Fields f = {{1, "1"},  {2, "11"}, {12, "1"}, {13, "11"}, {14, "1"},  {15, "1"},
                {16, "5"}, {17, "1"}, {30, "11"}, {31, "11"}, {32, "10"}};
    for (int k = 3; k <= 11; ++k) f.push_back({k, "0"});
    for (int k = 18; k <= 29; ++k) f.push_back({k, "1"});
    return f;
}

// Header fields 3, 5 and 6 (delivery date, period start, period end) set up a 2015 delivery, which
// makes field 14 required (rule 234).
const Fields kYear2015 = {{3, "20160115"}, {5, "20150101"}, {6, "20151231"}};
// MB timestamps inside 2015. With field 25 in the 2015 period, the case is not flagged as outside
// it.
const Fields kCase2015 = {{15, "2015030108"}, {25, "2015031010"}};

// Correction mode is on only when correction is 1. The mx fields override the header, and inspect
// lets a test read the datasource's MB record.
CheckResult CheckPsychiatry(const Fields& mp, const Fields& mb = {}, int correction = 0, const Fields& mx = {},
                            const std::function<void(kv::Datasource&)>& inspect = {}) {
    CheckOptions options;
    options.correction = correction == 1;
    return kvtest::RunCheck(
        kvtest::OneCase(kvtest::Join(kPsychiatryMB, mb), {kvtest::Supplementary("MP", 33, kvtest::Join(ValidMP(), mp))}, mx),
        options, inspect);
}

// Rule cases carry two lists because corrections change what later rules see.
struct RuleCase {
    const char* name;
    Fields mp;
    Fields mb;
    std::vector<int> expected;             // without correction mode
    std::vector<int> expectedCorrected;    // in correction mode
};

// A correction can add a message as well as remove one. A one-digit field 13 "3" with MB field 18
// "3" gives 232 and 233. In correction mode it becomes "90", whose first digit 9 no longer matches
// 3, so 279 appears. With MB field 18 "9" the reverse happens.
const RuleCase kRuleCases[] = {
    {"valid psychiatry case", {}, {}, {}, {}},
    // 206, 207: civil status
    {"field 1 empty", {{1, ""}}, {}, {206}, {206}},
    {"field 1 6", {{1, "6"}}, {}, {207}, {207}},
    {"field 1 9", {{1, "9"}}, {}, {}, {}},
    // 208 to 210: admission detail code; a corrected "90" no longer refines MB field 16 "1"
    {"field 2 empty", {{2, ""}}, {}, {208}, {208, 278}},
    {"field 2 31", {{2, "31"}}, {{16, "3"}}, {209}, {209, 278}},
    {"field 2 one digit", {{2, "3"}}, {{16, "3"}}, {210}, {210}},
    {"field 2 one digit 9", {{2, "9"}}, {{16, "9"}}, {210}, {210}},
    {"field 2 90", {{2, "90"}}, {{16, "9"}}, {}, {}},
    // 229, 230
    {"field 12 empty", {{12, ""}}, {}, {229}, {229}},
    {"field 12 7", {{12, "7"}}, {}, {230}, {230}},
    {"field 12 9", {{12, "9"}}, {}, {}, {}},
    // 231 to 233: referring institution detail code
    {"field 13 empty", {{13, ""}}, {}, {231}, {231, 279}},
    {"field 13 13", {{13, "13"}}, {}, {232}, {232, 279}},
    {"field 13 one digit", {{13, "3"}}, {{18, "3"}}, {232, 233}, {232, 279}},
    {"field 13 one digit, MB field 18 9", {{13, "3"}}, {{18, "9"}}, {232, 233, 279}, {232}},
    {"field 13 84", {{13, "84"}}, {{18, "8"}}, {}, {}},
    // 235 (234 depends on the delivery year, below)
    {"field 14 empty in 2016", {{14, ""}}, {}, {}, {}},
    {"field 14 3", {{14, "3"}}, {}, {235}, {235}},
    // 236 to 239
    {"field 15 empty", {{15, ""}}, {}, {236}, {236}},
    {"field 15 3", {{15, "3"}}, {}, {237}, {237}},
    {"field 16 empty", {{16, ""}}, {}, {238}, {238}},
    {"field 16 9999", {{16, "9999"}}, {}, {}, {}},
    {"field 16 10000", {{16, "10000"}}, {}, {239}, {239}},
    {"field 16 -1", {{16, "-1"}}, {}, {239}, {239}},
    {"field 16 not a number", {{16, "x"}}, {}, {}, {}},
    // 240, 241
    {"field 17 empty", {{17, ""}}, {}, {240}, {240}},
    {"field 17 empty, category C", {{17, ""}, {30, ""}, {31, ""}, {32, ""}}, {{5, "C"}}, {}, {}},
    {"field 17 12", {{17, "12"}}, {}, {}, {}},
    {"field 17 13", {{17, "13"}}, {}, {241}, {241}},
    // 266 to 274: discharge detail codes; the corrected "90" differs from the MB codes "1"
    {"field 30 empty", {{30, ""}}, {}, {266}, {266, 280}},
    {"field 30 13", {{30, "13"}}, {}, {267}, {267, 280}},
    {"field 30 one digit", {{30, "1"}}, {}, {267, 268}, {267, 280}},
    {"field 30 empty, category C", {{30, ""}}, {{5, "C"}}, {275}, {275}},
    {"field 31 empty", {{31, ""}}, {}, {269}, {269, 281}},
    {"field 31 13", {{31, "13"}}, {}, {270}, {270, 281}},
    {"field 31 one digit", {{31, "1"}}, {}, {270, 271}, {270, 281}},
    {"field 31 00", {{31, "00"}}, {{27, "0"}}, {}, {}},
    {"field 32 empty", {{32, ""}}, {}, {272}, {272, 282}},
    {"field 32 19", {{32, "19"}}, {}, {273}, {273, 282}},
    {"field 32 one digit", {{32, "1"}}, {}, {273, 274}, {273, 282}},
    {"field 32 one digit 0", {{32, "0"}}, {{28, "0"}}, {273, 274}, {273, 282}},
    // 275: discharge detail codes of a case that is not category "A"
    {"category B with field 30", {{30, "11"}, {31, ""}, {32, ""}}, {{5, "B"}}, {275}, {275}},
    {"category C with field 32", {{30, ""}, {31, ""}, {32, "99"}}, {{5, "C"}}, {273, 275}, {273, 275}},
    {"category B without discharge codes", {{30, ""}, {31, ""}, {32, ""}}, {{5, "B"}}, {}, {}},
    // 277: MB field 7
    {"MB field 7 0", {}, {{7, "0"}}, {277}, {277}},
    // 278 to 282: detail codes against the one-digit MB codes, category A only
    {"field 2 against MB field 16", {{2, "21"}}, {}, {278}, {278}},
    {"field 2 against empty MB field 16", {}, {{16, ""}}, {278}, {278}},
    {"field 13 against MB field 18", {{13, "20"}}, {}, {279}, {279}},
    {"field 30 against MB field 26", {{30, "20"}}, {}, {280}, {280}},
    {"field 31 against MB field 27", {{31, "20"}}, {}, {281}, {281}},
    {"field 32 against MB field 28", {{32, "21"}}, {}, {282}, {282}},
    {"detail codes of category C", {{2, "21"}, {13, "20"}, {30, ""}, {31, ""}, {32, ""}}, {{5, "C"}}, {}, {}},
    // 283: main cost centre
    {"cost centre M100", {}, {{23, "M100"}}, {283}, {283}},
    {"cost centre empty", {}, {{23, ""}}, {283}, {283}},
};

// Each case runs twice, without and with correction mode, and the messages on the MP line are
// compared in order.
TEST(PsychiatryRules, EachRuleWithAndWithoutCorrection) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckPsychiatry(c.mp, c.mb).Numbers(kMPLine), c.expected);
        EXPECT_EQ(CheckPsychiatry(c.mp, c.mb, 1).Numbers(kMPLine), c.expectedCorrected);
    }
}

// Within a family, each field gets two message numbers: base + 2 × offset when it is empty, and
// one more when it is invalid. Field 18 gives 242 and 243; field 29 gives 242 + 22 = 264 and 265.
// "01" is invalid like "2", and "0" passes.
TEST(PsychiatryRules, IndicatorFamilies) {
    struct Family {
        int first, last, base;
    };
    for (Family f : {Family{3, 11, 211}, Family{18, 29, 242}}) {
        for (int k = f.first; k <= f.last; ++k) {
            SCOPED_TRACE("field " + std::to_string(k));
            const int warning = f.base + 2 * (k - f.first);
            EXPECT_EQ(CheckPsychiatry({{k, ""}}).Numbers(kMPLine), std::vector<int>{warning});
            EXPECT_EQ(CheckPsychiatry({{k, "2"}}).Numbers(kMPLine), std::vector<int>{warning + 1});
            EXPECT_EQ(CheckPsychiatry({{k, "01"}}).Numbers(kMPLine), std::vector<int>{warning + 1});
            EXPECT_EQ(CheckPsychiatry({{k, "0"}}).Numbers(kMPLine), std::vector<int>{});
        }
    }
    // Every indicator empty: the messages come field by field, in ascending order.
    Fields empty;
    std::vector<int> expected;
    // The comma operator lets one loop body both empty field k and record its expected message.
    for (int k = 3; k <= 11; ++k) empty.push_back({k, ""}), expected.push_back(211 + 2 * (k - 3));
    EXPECT_EQ(CheckPsychiatry(empty).Numbers(kMPLine), expected);
}

// Field 14 "" raises 234 only in the 2015 delivery. The message still appears in correction mode
// while the field is rewritten to "9". The default 2016 delivery raises nothing.
TEST(PsychiatryRules, Field14IsRequiredUpTo2015) {
    CheckResult r2015 = CheckPsychiatry({{14, ""}}, kCase2015, 0, kYear2015);
    EXPECT_EQ(r2015.Numbers(kMPLine), std::vector<int>{234});
    CheckResult corrected = CheckPsychiatry({{14, ""}}, kCase2015, 1, kYear2015);
    EXPECT_EQ(corrected.Numbers(kMPLine), std::vector<int>{234});
    EXPECT_EQ(CorrectedFields(corrected, "MP").at(14), "9");
    EXPECT_EQ(CheckPsychiatry({{14, ""}}).Numbers(kMPLine), std::vector<int>{});
}

struct CorrectionCase {
    const char* name;
    Fields mp;
    Fields mb;
    // Pairs of MP field index and expected corrected value.
    std::vector<std::pair<int, std::string>> fields;  // corrected MP fields
};

TEST(PsychiatryRules, CorrectedValues) {
    const CorrectionCase cases[] = {
        {"civil status", {{1, ""}}, {}, {{1, "9"}}},
        {"invalid civil status", {{1, "7"}}, {}, {{1, "9"}}},
        {"admission detail code", {{2, "31"}}, {}, {{2, "90"}}},
        {"referring institution", {{13, "3"}}, {}, {{13, "90"}}},
        {"discharge codes", {{30, "1"}, {31, ""}, {32, "99"}}, {}, {{30, "90"}, {31, "90"}, {32, "90"}}},
        {"discharge codes of category C", {{30, "1"}, {31, "11"}, {32, "10"}}, {{5, "C"}}, {{30, ""}, {31, ""}, {32, ""}}},
    };
    for (const CorrectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> fields = CorrectedFields(CheckPsychiatry(c.mp, c.mb, 1), "MP");
        // 33 fields plus the empty remainder after the last "|". The size check guards the
        // indexing below.
        ASSERT_EQ(fields.size(), 34u);
        for (const auto& [i, v] : c.fields) EXPECT_EQ(fields[static_cast<std::size_t>(i)], v) << "field " << i;
    }
    // Without correction mode nothing is written and nothing changes.
    EXPECT_EQ(CheckPsychiatry({{1, ""}, {30, "1"}}).corrected, "");
}

// 276 fires when the discharge (MB field 25) lies after the period end or before the period start,
// as 2015 does against the default 2016 period. A category B case raises nothing.
TEST(PsychiatryRules, DischargeOutsideThePeriodRemovesTheDatasetInCorrectionMode) {
    const Fields outside = {{25, "2017010110"}};
    EXPECT_EQ(CheckPsychiatry({}, outside).Numbers(kMPLine), std::vector<int>{276});
    EXPECT_EQ(CheckPsychiatry({}, {{25, "2016123110"}}).Numbers(kMPLine), std::vector<int>{});
    EXPECT_EQ(CheckPsychiatry({}, {{25, "2015123110"}, {15, "2015120108"}}).Numbers(kMPLine), std::vector<int>{276});
    EXPECT_EQ(CheckPsychiatry({{30, ""}, {31, ""}, {32, ""}}, {{5, "B"}, {25, "2017010110"}}).Numbers(kMPLine),
              std::vector<int>{});

    // -1 shows whether inspect ran at all.
    int hasMP = -1;
    std::string field7;
    // In correction mode the case loses its MP dataset. MB hasMP becomes 0 and MB field 7 becomes
    // "0", so rule 277 also fires and no MP line reaches the corrected file.
    CheckResult r = CheckPsychiatry({}, outside, 1, {}, [&](kv::Datasource& ds) {
        hasMP = ds.MB()->hasMP;
        field7 = ds.MB()->F(7);
    });
    EXPECT_EQ(r.Numbers(kMPLine), (std::vector<int>{276, 277}));
    EXPECT_EQ(hasMP, 0);
    EXPECT_EQ(field7, "0");
    EXPECT_TRUE(CorrectedFields(r, "MP").empty());
}

}  // namespace
