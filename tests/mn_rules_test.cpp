// Newborn dataset: each rule at its boundaries, the corrections and what later rules see, and
// the MB fields the rules read.
#include "SupplementaryTest.h"

namespace {

using kvtest::CheckOptions;
using kvtest::CheckResult;
using kvtest::CorrectedFields;
using kvtest::Fields;
using kvtest::Join;

constexpr int kMNLine = 4;

// The default case as an inpatient newborn of 2016 (a semi-inpatient case outside psychiatry
// would leave the corrected file), and a live-born single child whose MN line raises nothing.
const Fields kNewbornMB = {{6, "1"}, {11, "20160301"}, {12, "0"}, {19, "3"}, {23, "M300"}};
// Each value sits inside the range of its rule. Weight 3400 over length 50 gives the integer ratio
// 68, which is within 20 to 120. The gestational ages 395 and 395 are equal. The counts 1, 1, 0
// and 0 make fields 14 to 16 add up to field 13. The date 198503 lies well before the birth month
// of kNewbornMB.
const Fields kValidMN = {{1, "830"}, {3, "1"},  {4, "1"},   {5, "1"},   {6, "3400"}, {7, "50"},
                         {8, "0"},   {9, "0"},  {10, "198503"}, {11, "395"}, {12, "395"}, {13, "1"},
                         {14, "1"},  {15, "0"}, {16, "0"},  {17, "0"}};

// Join lays the given fields over the defaults, so each case names only the fields that differ
// from a valid newborn. Correction mode is off unless the caller asks for it.
CheckResult CheckNewborn(const Fields& mn, const Fields& mb = {}, bool correction = false) {
    CheckOptions options;
    options.correction = correction;
    // The delivery holds one case: the MB line and one MN line declared with 18 fields.
    return kvtest::RunCheck(
        kvtest::OneCase(Join(kNewbornMB, mb), {kvtest::Supplementary("MN", 18, Join(kValidMN, mn))}), options);
}

// One boundary case for the MN rules, run without correction mode.
struct RuleCase {
    const char* name;
    Fields mn;
    Fields mb;
    std::vector<int> expected;  // messages of the MN line, in order
};

// Some cases raise more than one message because a bad value also fails the weight-to-length ratio
// (integer weight / length). For example, weight -1 over length 50 gives 0, below 20, so 201
// follows 164 and 165. Lengths 0 and 00 differ because only the text "0" raises 169. A stillbirth
// case sets MB field 26 to "5" so that 205 stays out of the result.
const RuleCase kRuleCases[] = {
    {"valid newborn", {}, {}, {}},
    // 154, 155: field 1, 0 to 9999
    {"field 1 empty", {{1, ""}}, {}, {154}},
    {"field 1 9999", {{1, "9999"}}, {}, {}},
    {"field 1 10000", {{1, "10000"}}, {}, {155}},
    {"field 1 with leading blank and sign", {{1, " +10000"}}, {}, {155}},
    // 156, 157: live birth
    {"field 3 empty", {{3, ""}}, {}, {156}},
    {"field 3 not 0 or 1", {{3, "2"}}, {}, {157}},
    // 158 to 162: multiple birth and rank
    {"field 4 empty", {{4, ""}}, {}, {158}},
    {"field 4 0", {{4, "0"}}, {}, {159}},
    {"field 4 10", {{4, "10"}}, {}, {159}},
    {"twins without rank", {{4, "2"}, {5, ""}}, {}, {160}},
    {"twins rank 3", {{4, "2"}, {5, "3"}}, {}, {160}},
    {"twins rank 2", {{4, "2"}, {5, "2"}}, {}, {}},
    {"single birth rank 2", {{4, "1"}, {5, "2"}}, {}, {161}},
    {"single birth rank X", {{4, "1"}, {5, "X"}}, {}, {161, 162}},
    {"single birth without rank", {{4, "1"}, {5, ""}}, {}, {}},
    {"twins rank 0", {{4, "2"}, {5, "0"}}, {}, {162}},
    // 163 to 167: weight
    {"weight empty", {{6, ""}}, {}, {163, 201}},
    {"weight -1", {{6, "-1"}}, {}, {164, 165, 201}},
    {"weight 500 live", {{6, "500"}, {7, "25"}}, {}, {165}},
    {"weight 501 live", {{6, "501"}, {7, "25"}}, {}, {}},
    {"weight 5999", {{6, "5999"}}, {}, {}},
    {"weight 6000", {{6, "6000"}}, {}, {167}},
    {"weight 6500", {{6, "6500"}, {7, "60"}}, {}, {167}},
    {"weight 7000", {{6, "7000"}, {7, "60"}}, {}, {167}},
    {"weight 7001", {{6, "7001"}, {7, "60"}}, {}, {164}},
    // 166: stillbirth weight against gestational age (217 is the last value below 22 weeks)
    {"stillbirth 400 g at 230", {{3, "0"}, {6, "400"}, {7, "20"}, {11, "230"}, {12, "230"}}, {{26, "5"}}, {166}},
    {"stillbirth 600 g at 230", {{3, "0"}, {6, "600"}, {7, "20"}, {11, "230"}, {12, "230"}}, {{26, "5"}}, {}},
    {"stillbirth 501 g at 216", {{3, "0"}, {6, "501"}, {7, "20"}, {11, "216"}, {12, "230"}}, {{26, "5"}}, {166}},
    {"stillbirth 500 g at 216", {{3, "0"}, {6, "500"}, {7, "20"}, {11, "216"}, {12, "230"}}, {{26, "5"}}, {}},
    {"stillbirth 501 g at 217", {{3, "0"}, {6, "501"}, {7, "20"}, {11, "217"}, {12, "230"}}, {{26, "5"}}, {166, 182}},
    {"stillbirth 500 g at 220", {{3, "0"}, {6, "500"}, {7, "20"}, {11, "220"}, {12, "230"}}, {{26, "5"}}, {166}},
    {"stillbirth 501 g at 220", {{3, "0"}, {6, "501"}, {7, "20"}, {11, "220"}, {12, "230"}}, {{26, "5"}}, {}},
    // 168 to 170: length
    {"length empty", {{7, ""}}, {}, {168}},
    {"live birth length 0", {{7, "0"}}, {}, {169}},
    {"live birth length 00", {{7, "00"}}, {}, {}},
    {"live birth length 65", {{7, "65"}}, {}, {}},
    {"live birth length 66", {{7, "66"}}, {}, {169}},
    {"live birth length 24", {{6, "2400"}, {7, "24"}}, {}, {170}},
    {"live birth length 25", {{6, "2500"}, {7, "25"}}, {}, {}},
    {"stillbirth length 0", {{3, "0"}, {7, "0"}}, {{26, "5"}}, {}},
    // 171 to 174
    {"field 8 empty", {{8, ""}}, {}, {171}},
    {"field 8 2", {{8, "2"}}, {}, {172}},
    {"field 8 9", {{8, "9"}}, {}, {}},
    {"field 9 empty", {{9, ""}}, {}, {173}},
    {"field 9 2", {{9, "2"}}, {}, {174}},
    // 175 to 179: date of field 10
    {"date empty", {{10, ""}}, {}, {175}},
    {"date 1899", {{10, "189912"}}, {}, {176}},
    {"date 1900", {{10, "190001"}}, {}, {}},
    {"date bare year", {{10, "1985"}}, {}, {176, 177}},
    {"date month 13", {{10, "198513"}}, {}, {177}},
    {"date seven digits", {{10, "1985031"}}, {}, {178}},
    {"date 30 February", {{10, "19850230"}}, {}, {178}},
    {"date day 00", {{10, "19850200"}}, {}, {}},
    {"date with day", {{10, "19850215"}}, {}, {}},
    {"date with hour", {{10, "1985021510"}}, {}, {178}},
    {"date equals birth month", {{10, "201603"}}, {}, {179}},
    {"date with day in birth month", {{10, "20160315"}}, {}, {179}},
    {"malformed date equals birth month", {{10, "201603xx"}}, {}, {179}},
    // 180 to 188: gestational ages
    {"gestation empty", {{11, ""}}, {}, {180}},
    {"gestation 156", {{11, "156"}, {12, "160"}}, {}, {181, 183}},
    {"gestation 160", {{11, "160"}, {12, "160"}}, {}, {}},
    {"gestation 446", {{11, "446"}, {12, "446"}}, {}, {}},
    {"gestation 450", {{11, "450"}, {12, "450"}}, {}, {181, 183}},
    {"gestation 455, second 455", {{11, "455"}, {12, "455"}}, {}, {181, 183}},
    {"gestation 218", {{11, "218"}, {12, "218"}}, {}, {182, 186}},
    {"gestation 39", {{11, "39"}}, {}, {181, 182, 183, 188}},
    {"gestation 3950", {{11, "3950"}}, {}, {181, 182, 183}},
    {"second gestation empty", {{12, ""}}, {}, {184}},
    {"second gestation 460", {{11, "420"}, {12, "460"}}, {}, {185, 187}},
    {"second gestation 397", {{12, "397"}}, {}, {186}},
    {"second gestation 4 weeks later", {{11, "350"}, {12, "390"}}, {}, {}},
    {"second gestation 5 weeks later", {{11, "350"}, {12, "400"}}, {}, {188}},
    // 189 to 196: counts
    {"field 13 empty", {{13, ""}}, {}, {189}},
    {"field 13 40", {{13, "40"}, {14, "20"}, {15, "20"}}, {}, {}},
    {"field 13 41", {{13, "41"}, {14, "20"}, {15, "20"}, {16, "1"}}, {}, {190}},
    {"field 13 -1", {{13, "-1"}}, {}, {190}},
    {"field 14 empty", {{14, ""}}, {}, {191}},
    {"field 14 21", {{14, "21"}}, {}, {192}},
    {"field 14 -1", {{13, "0"}, {14, "-1"}}, {}, {192, 200}},
    {"field 15 empty", {{15, ""}}, {}, {193}},
    {"field 15 20", {{15, "20"}}, {}, {}},
    {"field 15 21", {{15, "21"}}, {}, {194}},
    {"field 16 empty", {{16, ""}}, {}, {195}},
    {"field 16 21", {{16, "21"}}, {}, {196}},
    // 197, 198
    {"field 17 empty", {{17, ""}}, {}, {197}},
    {"field 17 2", {{17, "2"}}, {}, {198}},
    // 199: discharge outside the delivery period (category A only)
    {"discharge 31 December", {}, {{25, "2016123110"}}, {}},
    {"discharge 1 January next year", {}, {{25, "2017010110"}}, {199}},
    {"discharge before the period", {{10, "198503"}}, {{11, "20151230"}, {15, "2015123008"}, {25, "2015123110"}}, {199}},
    {"discharge without a day", {}, {{25, "2017"}}, {}},
    {"category B outside the period", {}, {{5, "B"}, {25, "2017010110"}}, {}},
    // 200: the three counts below field 13
    {"counts below field 13", {{13, "3"}, {14, "1"}, {15, "1"}, {16, "0"}}, {}, {200}},
    {"counts equal field 13", {{13, "3"}, {14, "1"}, {15, "1"}, {16, "1"}}, {}, {}},
    // 201: weight per length, 20 to 120
    {"ratio 150", {{6, "3000"}, {7, "20"}}, {}, {170, 201}},
    {"ratio 144", {{6, "3600"}, {7, "25"}}, {}, {201}},
    {"ratio 120", {{6, "3000"}, {7, "25"}}, {}, {}},
    {"ratio 19", {{6, "1000"}, {7, "51"}}, {}, {201}},
    {"ratio 20", {{6, "1000"}, {7, "50"}}, {}, {}},
    {"negative length", {{6, "-2147483648"}, {7, "-1"}}, {}, {164, 165, 201}},
    // 202 to 205: the case's MB line
    {"MB field 6 0", {}, {{6, "0"}}, {202}},
    {"MB age 1", {}, {{12, "1"}}, {203}},
    {"MB age empty", {}, {{12, ""}}, {}},
    {"cost centre M400", {}, {{23, "M400"}}, {}},
    {"cost centre M500", {}, {{23, "M500"}}, {204}},
    {"cost centre empty", {}, {{23, ""}}, {204}},
    {"stillbirth, patient did not die", {{3, "0"}}, {}, {205}},
    {"stillbirth, patient died", {{3, "0"}}, {{26, "5"}}, {}},
};

// Every case is checked twice: the run must not panic, and the MN line must carry exactly the
// expected messages in that order.
TEST(NewbornRules, EachRuleAtItsBoundaries) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        CheckResult r = CheckNewborn(c.mn, c.mb);
        EXPECT_EQ(r.panic, "");
        EXPECT_EQ(r.Numbers(kMNLine), c.expected);
    }
}

// MB field 6 "0" raises 202 on the MN line, not on the MB line. Outside correction mode the
// messages still come, but no corrected file text is produced.
TEST(NewbornRules, WithoutCorrectionModeNothingChanges) {
    CheckResult r = CheckNewborn({{1, ""}, {4, "1"}, {5, "X"}, {17, "7"}}, {{6, "0"}});
    EXPECT_EQ(r.Numbers(kMNLine), (std::vector<int>{154, 161, 162, 198, 202}));
    EXPECT_EQ(r.corrected, "");
}

// Checks a correction by the field value it leaves in the corrected file, together with the
// messages raised before it.
struct CorrectionCase {
    const char* name;
    Fields mn;
    Fields mb;
    std::vector<int> expected;
    // "MN" or "MB". It also chooses which occurrence of that line type CorrectedFields reads.
    std::string type;  // the corrected line that shows the correction
    // Index into the split corrected line, where index k holds field k.
    int field;
    std::string value;
};

// A correction takes effect before later rules run. For example, rank "X" of a single birth raises
// 161 and is rewritten to "1", so 162, which fires for "X" without correction, no longer fires.
const CorrectionCase kCorrectionCases[] = {
    {"field 1 empty becomes 0, 155 then passes", {{1, ""}}, {}, {154}, "MN", 1, "0"},
    {"field 1 too large becomes 0", {{1, "10000"}}, {}, {155}, "MN", 1, "0"},
    {"rank of a single birth becomes 1, 162 then passes", {{4, "1"}, {5, "X"}}, {}, {161}, "MN", 5, "1"},
    {"invalid rank becomes 1", {{4, "2"}, {5, "0"}}, {}, {162}, "MN", 5, "1"},
    {"invalid field 17 is emptied", {{17, "7"}}, {}, {198}, "MN", 17, ""},
    {"MB field 6 becomes 1", {}, {{6, "0"}}, {202}, "MB", 6, "1"},
};

// Runs each case with correction mode on and then reads the corrected line that the case names.
TEST(NewbornRules, CorrectionsAndWhatLaterRulesSee) {
    for (const CorrectionCase& c : kCorrectionCases) {
        SCOPED_TRACE(c.name);
        CheckResult r = CheckNewborn(c.mn, c.mb, true);
        EXPECT_EQ(r.Numbers(kMNLine), c.expected);
        // The leading line is an MB line too, so the case's own MB line is the second MB line
        // (index 1), while the MN line is the first of its type.
        std::vector<std::string> fields = CorrectedFields(r, c.type, c.type == "MB" ? 1 : 0);
        // The size is asserted first so that a short corrected line fails the test instead of
        // being indexed out of range.
        ASSERT_GT(fields.size(), static_cast<std::size_t>(c.field));
        EXPECT_EQ(fields[static_cast<std::size_t>(c.field)], c.value);
    }
}

// Splitting on "|" yields one piece per field plus the empty remainder after the last separator.
// Field 10 keeps its input "198503", which shows that correcting field 1 leaves the other fields
// untouched.
TEST(NewbornRules, CorrectedLineKeepsItsEighteenFields) {
    CheckResult r = CheckNewborn({{1, ""}}, {}, true);
    std::vector<std::string> fields = CorrectedFields(r, "MN");
    ASSERT_EQ(fields.size(), 19u);  // 18 fields and the empty text after the last "|"
    EXPECT_EQ(fields[18], "");
    EXPECT_EQ(fields[10], "198503");
}

}  // namespace
