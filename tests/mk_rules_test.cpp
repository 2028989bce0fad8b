// Cantonal dataset: the three variants with their field counts, each rule at its boundaries,
// the VSNR lookup, the correction of the MB record and the line the command-line program
// prints for each finished cantonal line.
#include <unistd.h>

#include <cstdio>

#include "SupplementaryTest.h"

namespace {

using kvtest::CheckOptions;
using kvtest::CheckResult;
using kvtest::CorrectedFields;
using kvtest::DataLine;
using kvtest::Fields;
using kvtest::Join;

constexpr int kMKLine = 4;
// The values given to options.mkVariant. Each variant has its own MK layout and rule set, and the
// engine takes the variant from the options rather than from the line.
constexpr int kAutomatic = 1, kLU = 2, kGR = 3;

// The default case as an inpatient case outside psychiatry, announcing its MK line.
const Fields kCantonalMB = {{9, "1"}, {19, "3"}, {23, "M100"}};

// Twelve fields that pass every MK-GR rule, as the "MK-GR, valid" row shows. Each table row joins
// its own fields over these, so one changed field raises only that field's messages.
const Fields kValidGR = {{1, "GR"},  {2, "70000000"}, {3, "1.0"}, {4, "AB12"},  {5, "text"},    {6, "5.0A"},
                         {7, "12.5"}, {8, "10"},      {9, "UV"},  {10, "100"},  {11, "1000.5"}, {12, "CODE1"}};
// LU's three required fields. Field 1 is LU so that it matches the MB canton CheckCantonal sets
// for this variant; any other canton there raises 289.
const Fields kValidLU = {{1, "LU"}, {2, "second"}, {3, "third"}};

// An MK line of the variant (by default of its field count: automatic 12), valid but for mk.
DataLine MKLine(int variant, const Fields& mk, int fieldCount = 0) {
    // A fieldCount of 0 picks the layout's own length (30 for MK-GR, 6 for MK-LU); a non-zero
    // count lets FieldCountsOfTheVariants build lines that are too long or too short. The mk
    // entries replace the valid values for the same field numbers, as the one-field rows rely on.
    if (variant == kGR) return kvtest::Supplementary("MK", fieldCount ? fieldCount : 30, Join(kValidGR, mk));
    if (variant == kLU) return kvtest::Supplementary("MK", fieldCount ? fieldCount : 6, Join(kValidLU, mk));
    // The automatic layout checks only field 1, so only that field is filled in.
    return kvtest::Supplementary("MK", fieldCount ? fieldCount : 12, Join({{1, "LU"}}, mk));
}

// MK-LU cases are from Lucerne.
CheckResult CheckCantonal(int variant, const Fields& mk, const Fields& mb = {}, const Fields& mx = {},
                          CheckOptions options = {}) {
    // options is taken by value, so setting the variant here leaves the caller's options
    // unchanged.
    options.mkVariant = variant;
    // mb is joined after caseMB, so a row can still override MB field 3. For example, "MK-LU, MB
    // ZH" turns LU into ZH and gets 290 and 291, while an empty canton raises nothing.
    Fields caseMB = Join(kCantonalMB, variant == kLU ? Fields{{3, "LU"}} : Fields{});
    // mx goes to OneCase's third argument, the delivery's header fields. The delivery-year test
    // uses it to set the reporting period.
    return kvtest::RunCheck(kvtest::OneCase(Join(caseMB, mb), {MKLine(variant, mk)}, mx), options);
}

struct RuleCase {
    const char* name;
    int variant;
    Fields mk;
    Fields mb;
    std::vector<int> expected;  // messages of the MK line, in order
};

const std::string k50Upper(50, 'A');
const std::string k51Upper(51, 'A');
const std::string k51Lower(51, 'a');

const RuleCase kRuleCases[] = {
    // automatic: field 1 is a canton; nothing else is checked
    {"automatic, valid", kAutomatic, {}, {}, {}},
    {"automatic, field 1 empty", kAutomatic, {{1, ""}}, {}, {284}},
    {"automatic, field 1 no canton", kAutomatic, {{1, "XX"}}, {}, {285}},
    {"automatic, field 1 lower case", kAutomatic, {{1, "lu"}}, {}, {285}},
    {"automatic, other fields", kAutomatic, {{1, "GR"}, {2, ""}, {3, "x"}, {11, "y"}}, {}, {}},
    // MK-LU
    {"MK-LU, valid", kLU, {}, {}, {}},
    {"MK-LU, field 1 empty", kLU, {{1, ""}}, {}, {286}},
    {"MK-LU, field 2 empty", kLU, {{2, ""}}, {}, {287}},
    {"MK-LU, field 3 empty", kLU, {{3, ""}}, {}, {288}},
    {"MK-LU, field 1 BE, MB LU", kLU, {{1, "BE"}}, {}, {289, 291}},
    {"MK-LU, field 1 BE, MB BE", kLU, {{1, "BE"}}, {{3, "BE"}}, {289, 290}},
    {"MK-LU, MB ZH", kLU, {}, {{3, "ZH"}}, {290, 291}},
    {"MK-LU, MB NW", kLU, {}, {{3, "NW"}}, {291}},
    {"MK-LU, MB canton empty", kLU, {}, {{3, ""}}, {}},
    {"MK-LU, fields 4 and 5", kLU, {{4, "x"}, {5, "y"}}, {}, {}},
    // MK-GR
    {"MK-GR, valid", kGR, {}, {}, {}},
    {"MK-GR, field 1 empty", kGR, {{1, ""}}, {}, {292}},
    {"MK-GR, field 1 no canton", kGR, {{1, "XX"}}, {}, {293}},
    {"MK-GR, field 2 empty", kGR, {{2, ""}}, {}, {294}},
    {"MK-GR, field 2 69999999", kGR, {{2, "69999999"}}, {}, {295}},
    {"MK-GR, field 2 89999999", kGR, {{2, "89999999"}}, {}, {}},
    {"MK-GR, field 2 90000000", kGR, {{2, "90000000"}}, {}, {295}},
    {"MK-GR, field 2 not digits", kGR, {{2, "7000000A"}}, {}, {295}},
    {"MK-GR, field 2 very long", kGR, {{2, "70000000000000000000000"}}, {}, {295}},
    {"MK-GR, field 3 empty", kGR, {{3, ""}}, {}, {296}},
    {"MK-GR, field 3 1.00", kGR, {{3, "1.00"}}, {}, {297}},
    {"MK-GR, field 3 1", kGR, {{3, "1"}}, {}, {297}},
    {"MK-GR, field 4 empty", kGR, {{4, ""}}, {}, {298}},
    {"MK-GR, field 4 lower case", kGR, {{4, "ab12"}}, {}, {299}},
    {"MK-GR, field 5 empty", kGR, {{5, ""}}, {}, {300}},
    {"MK-GR, field 6 empty", kGR, {{6, ""}}, {}, {301}},
    {"MK-GR, field 6 6.0A", kGR, {{6, "6.0A"}}, {}, {302}},
    {"MK-GR, field 7 empty", kGR, {{7, ""}}, {}, {303}},
    {"MK-GR, field 7 1.2.3", kGR, {{7, "1.2.3"}}, {}, {304}},
    {"MK-GR, field 7 9999", kGR, {{7, "9999"}}, {}, {}},
    {"MK-GR, field 7 9999.0", kGR, {{7, "9999.0"}}, {}, {}},
    {"MK-GR, field 7 9999.001", kGR, {{7, "9999.001"}}, {}, {304}},
    {"MK-GR, field 7 10000", kGR, {{7, "10000"}}, {}, {304}},
    {"MK-GR, field 7 .5", kGR, {{7, ".5"}}, {}, {}},
    {"MK-GR, field 7 -1", kGR, {{7, "-1"}}, {}, {304}},
    {"MK-GR, field 7 1e3", kGR, {{7, "1e3"}}, {}, {304}},
    {"MK-GR, field 8 empty", kGR, {{8, ""}}, {}, {305}},
    {"MK-GR, field 8 9999", kGR, {{8, "9999"}}, {}, {}},
    {"MK-GR, field 8 10000", kGR, {{8, "10000"}}, {}, {306}},
    {"MK-GR, field 8 1.5", kGR, {{8, "1.5"}}, {}, {306}},
    {"MK-GR, field 9 empty", kGR, {{9, ""}}, {}, {307}},
    {"MK-GR, field 9 9999", kGR, {{9, "9999"}}, {}, {308}},
    {"MK-GR, field 9 GE", kGR, {{9, "GE"}}, {}, {}},
    {"MK-GR, field 9 unknown", kGR, {{9, "XX"}}, {}, {308}},
    {"MK-GR, field 10 empty", kGR, {{10, ""}}, {}, {309}},
    {"MK-GR, field 10 99999", kGR, {{10, "99999"}}, {}, {}},
    {"MK-GR, field 10 100000", kGR, {{10, "100000"}}, {}, {310}},
    {"MK-GR, field 11 empty", kGR, {{11, ""}}, {}, {311}},
    {"MK-GR, field 11 999999", kGR, {{11, "999999"}}, {}, {}},
    {"MK-GR, field 11 999999.5", kGR, {{11, "999999.5"}}, {}, {312}},
    {"MK-GR, field 11 1000000", kGR, {{11, "1000000"}}, {}, {312}},
    {"MK-GR, field 11 1..5", kGR, {{11, "1..5"}}, {}, {312}},
    {"MK-GR, field 12 empty", kGR, {{12, ""}}, {}, {313}},
    {"MK-GR, field 12 50 letters", kGR, {{12, k50Upper}}, {}, {}},
    {"MK-GR, field 12 51 letters", kGR, {{12, k51Upper}}, {}, {314}},
    {"MK-GR, field 12 lower case", kGR, {{12, "code"}}, {}, {315}},
    {"MK-GR, field 12 51 lower case", kGR, {{12, k51Lower}}, {}, {314, 315}},
    {"MK-GR, field 13", kGR, {{13, "x"}}, {}, {316}},
    {"MK-GR, field 20", kGR, {{20, "x"}}, {}, {323}},
    {"MK-GR, field 29", kGR, {{29, "x"}}, {}, {332}},
    // psychiatry and rehabilitation need not give fields 5, 6, 7, 8 and 11
    {"MK-GR, DRG fields empty, M100", kGR, {{5, ""}, {6, ""}, {7, ""}, {8, ""}, {11, ""}}, {}, {300, 301, 303, 305, 311}},
    {"MK-GR, DRG fields empty, M500", kGR, {{5, ""}, {6, ""}, {7, ""}, {8, ""}, {11, ""}}, {{23, "M500"}}, {}},
    {"MK-GR, DRG fields empty, M950", kGR, {{5, ""}, {6, ""}, {7, ""}, {8, ""}, {11, ""}}, {{23, "M950"}}, {}},
    {"MK-GR, DRG fields empty, M990", kGR, {{5, ""}, {6, ""}, {7, ""}, {8, ""}, {11, ""}}, {{23, "M990"}}, {}},
    {"MK-GR, DRG fields invalid, M500", kGR, {{6, "x"}, {7, "x"}, {8, "x"}, {11, "x"}}, {{23, "M500"}}, {302, 304, 306, 312}},
    // the MK-GR rules apply only to category "A"
    {"MK-GR, category B", kGR, {{1, ""}, {2, "1"}, {20, "x"}}, {{5, "B"}}, {}},
    // the other variants' rules never fire
    {"MK-GR, LU rules", kGR, {{1, "ZH"}}, {{3, "ZH"}}, {}},
    {"automatic, GR field values", kAutomatic, {{2, "1"}, {3, "2.0"}, {9, "9999"}}, {}, {}},
    // 333, 334 in every variant
    {"automatic, discharge after the period", kAutomatic, {}, {{25, "2017010110"}}, {333}},
    {"MK-LU, discharge after the period", kLU, {}, {{25, "2017010110"}}, {333}},
    {"MK-GR, discharge after the period", kGR, {}, {{25, "2017010110"}}, {333}},
    {"MK-GR, discharge on the last day", kGR, {}, {{25, "2016123123"}}, {}},
    {"category C, discharge after the period", kAutomatic, {}, {{5, "C"}, {25, "2017010110"}}, {}},
    {"automatic, MB field 9 0", kAutomatic, {}, {{9, "0"}}, {334}},
    {"MK-LU, MB field 9 0", kLU, {}, {{9, "0"}}, {334}},
    {"MK-GR, MB field 9 0", kGR, {}, {{9, "0"}}, {334}},
};

// The trace names the row in any failure. The empty panic is checked first, since a panic would
// leave the message list meaningless.
TEST(CantonalRules, EachRuleAtItsBoundaries) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        CheckResult r = CheckCantonal(c.variant, c.mk, c.mb);
        EXPECT_EQ(r.panic, "");
        EXPECT_EQ(r.Numbers(kMKLine), c.expected);
    }
}

// The same bad fields are checked under three settings. With a 2012 period, none of the GR field
// rules fire. A discharge of 2013010110 falls after that period's end (20121231), and MB field 9
// is "0", so only 333 and 334 appear. With a 2013 period every field rule fires: 292 for the empty
// field 1, 295 for "1", 297 for "2.0", 304 for "x", 315 for the one-letter lower-case "a" (too
// short for 314) and 323 for field 20.
TEST(CantonalRules, GraubuendenRulesStartWithDeliveryYear2013) {
    const Fields bad = {{1, ""}, {2, "1"}, {3, "2.0"}, {7, "x"}, {12, "a"}, {20, "x"}};
    const Fields year2012 = {{3, "20130115"}, {5, "20120101"}, {6, "20121231"}};
    const Fields case2012 = {{15, "2012030108"}, {25, "2012031010"}};
    EXPECT_EQ(CheckCantonal(kGR, bad, case2012, year2012).Numbers(kMKLine), std::vector<int>{});
    EXPECT_EQ(CheckCantonal(kGR, bad, Join(case2012, {{9, "0"}, {25, "2013010110"}}), year2012).Numbers(kMKLine),
              (std::vector<int>{333, 334}));
    const Fields year2013 = {{3, "20140115"}, {5, "20130101"}, {6, "20131231"}};
    const Fields case2013 = {{15, "2013030108"}, {25, "2013031010"}};
    EXPECT_EQ(CheckCantonal(kGR, bad, case2013, year2013).Numbers(kMKLine), (std::vector<int>{292, 295, 297, 304, 315, 323}));
}

// The release folder is written from the default tables with only the vsnr.ix5 table replaced. The
// results: AB01 is found, AB02 raises 308, 9999 raises 308 even though it is listed, and MV passes
// although it is absent from the written table.
TEST(CantonalRules, InsuranceNumberFoundInTheVsnrTable) {
    kvtest::TempDir release;
    kvtest::ReleaseTables tables = kvtest::DefaultTables();
    tables["vsnr.ix5"] = {"9999\tunknown", "AB01\tinsurer"};
    kvtest::WriteTestRelease(release.folder(), tables);
    CheckOptions options;
    // Without this folder the check would read the default release, not the table written above.
    options.folder = release.folder();
    EXPECT_EQ(CheckCantonal(kGR, {{9, "AB01"}}, {}, {}, options).Numbers(kMKLine), std::vector<int>{});
    EXPECT_EQ(CheckCantonal(kGR, {{9, "AB02"}}, {}, {}, options).Numbers(kMKLine), std::vector<int>{308});
    EXPECT_EQ(CheckCantonal(kGR, {{9, "9999"}}, {}, {}, options).Numbers(kMKLine), std::vector<int>{308});
    EXPECT_EQ(CheckCantonal(kGR, {{9, "MV"}}, {}, {}, options).Numbers(kMKLine), std::vector<int>{});
}

struct FieldCountCase {
    const char* name;
    int variant;
    int fieldCount;
    std::string panic;
};

// The automatic variant takes any of these lengths from 2 to 45, while MK-LU and MK-GR require
// exactly 6 and 30 fields. The panic text gives found/expected, for example (31/30).
TEST(CantonalRules, FieldCountsOfTheVariants) {
    const FieldCountCase cases[] = {
        {"automatic, 12 fields", kAutomatic, 12, ""},
        {"automatic, 2 fields", kAutomatic, 2, ""},
        {"automatic, 20 fields", kAutomatic, 20, ""},
        {"automatic, 45 fields", kAutomatic, 45, ""},
        {"MK-LU, 6 fields", kLU, 6, ""},
        {"MK-LU, 20 fields", kLU, 20, "#E: kv: To many fields in record MK in line 4, (20/6)"},
        {"MK-LU, 5 fields", kLU, 5, "#E: kv: to few fields record MK in line 4, (5/6)"},
        {"MK-GR, 30 fields", kGR, 30, ""},
        {"MK-GR, 31 fields", kGR, 31, "#E: kv: To many fields in record MK in line 4, (31/30)"},
        {"MK-GR, 29 fields", kGR, 29, "#E: kv: to few fields record MK in line 4, (29/30)"},
    };
    for (const FieldCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckOptions options;
        options.mkVariant = c.variant;
        CheckResult r = kvtest::RunCheck(kvtest::OneCase(kCantonalMB, {MKLine(c.variant, {}, c.fieldCount)}), options);
        EXPECT_EQ(r.panic, c.panic);
        // A panic always comes with status -1, and a run without a panic ends with status 0.
        EXPECT_EQ(r.status, c.panic.empty() ? 0 : -1);
    }
}

// Two cases with cantonal lines: the second case with a different patient.
kvtest::DeliveryFile TwoCantonalCases(const DataLine& first, const DataLine& second) {
    // The first case carries the first line. The second case gets its own patient key in MB field
    // 4, and second is added after that case's MB line so that it belongs to the second case.
    kvtest::DeliveryFile file = kvtest::OneCase(kCantonalMB, {first});
    file.Add(kvtest::With(kvtest::DefaultCase(), Join(kCantonalMB, {{4, "1A2B3C4D5E6F7082"}})));
    file.Add(second);
    return file;
}

// With the automatic variant each line keeps its own length in the corrected file, and a short
// line after a long one shows none of the long line's fields.
TEST(CantonalRules, AutomaticLinesKeepTheirOwnFields) {
    // This test needs corrections and the command-line profile. Under the library profile the
    // cantonal line is left out of the corrected file, as MissingIndicatorIsCorrectedInTheMBLine
    // shows.
    CheckOptions options;
    options.correction = true;
    options.profile = &kv::kCommandLineProfile;
    DataLine shortLine = kvtest::Supplementary("MU", 3, {{1, "LU"}, {2, "x"}});
    // A 25-field MK line with field 11 set, followed in the next case by a 3-field MU line that
    // sets only fields 1 and 2.
    CheckResult r = kvtest::RunCheck(TwoCantonalCases(MKLine(kAutomatic, {{11, "long"}}, 25), shortLine), options);
    EXPECT_EQ(r.panic, "");
    std::vector<std::string> first = CorrectedFields(r, "MK");
    // 26 entries are the record name at index 0 plus 25 fields, so index 11 is field 11.
    ASSERT_EQ(first.size(), 26u);
    EXPECT_EQ(first[11], "long");
    // The MU line comes out with its own four entries: the name, two values and an empty third
    // field. Nothing is carried over from the longer MK line before it.
    EXPECT_EQ(CorrectedFields(r, "MU"), (std::vector<std::string>{"MU", "LU", "x", ""}));
}

TEST(CantonalRules, MissingIndicatorIsCorrectedInTheMBLine) {
    CheckOptions options;
    options.correction = true;
    options.profile = &kv::kCommandLineProfile;
    // MB field 9 "0" with a valid automatic MK line, so 334 should be the MK line's only message.
    CheckResult r = CheckCantonal(kAutomatic, {}, {{9, "0"}}, {}, options);
    EXPECT_EQ(r.Numbers(kMKLine), std::vector<int>{334});
    // The command-line profile corrects MB field 9 to "1" and keeps the MK line.
    EXPECT_EQ(CorrectedFields(r, "MB", 1).at(9), "1");
    EXPECT_EQ(CorrectedFields(r, "MK").at(1), "LU");

    // The library's case finish then reports the cantonal line (456) and leaves it out.
    options.profile = &kv::kLibraryProfile;
    r = CheckCantonal(kAutomatic, {}, {{9, "0"}}, {}, options);
    EXPECT_EQ(r.Numbers(kMKLine), std::vector<int>{334});
    // The library profile raises 456 once, leaves MB field 9 at "0" and writes no MK line to the
    // corrected file.
    EXPECT_EQ(r.Count(456), 1);
    EXPECT_EQ(CorrectedFields(r, "MB", 1).at(9), "0");
    EXPECT_TRUE(CorrectedFields(r, "MK").empty());
}

// What the engine writes to standard output while the object lives.
class StdoutCapture {
public:
    // stdout is flushed before the redirection so that earlier buffered output still reaches the
    // real stdout. Descriptor 1 is saved, then pointed at the temp file. If tmpfile fails, nothing
    // is redirected and Text returns empty.
    StdoutCapture() : file_(std::tmpfile()) {
        std::fflush(stdout);
        saved_ = dup(1);
        if (file_) dup2(fileno(file_), 1);
    }
    ~StdoutCapture() {
        Restore();
        if (file_) std::fclose(file_);
    }
    // Restore runs first: its flush pushes the engine's buffered output into the file before the
    // file is read. After that, later printing goes to the real stdout. Rewinding means a second
    // call reads the same text again.
    std::string Text() {
        Restore();
        std::string text;
        if (!file_) return text;
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
        return text;
    }

private:
    // saved_ is set to -1 after the first restore, so the destructor's call after Text does
    // nothing.
    void Restore() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
            saved_ = -1;
        }
    }
    std::FILE* file_;
    int saved_ = -1;
};

// The command-line program announces a cantonal line when the next one replaces it; the
// library prints nothing.
TEST(CantonalRules, CommandLineAnnouncesEachFinishedCantonalLine) {
    // Two cases, each with one cantonal line. Only the first line is replaced by another, so the
    // command-line profile prints exactly one announcement and the library profile prints nothing.
    for (int variant : {kAutomatic, kLU, kGR}) {
        SCOPED_TRACE(variant);
        kvtest::DeliveryFile file = TwoCantonalCases(MKLine(variant, {}), MKLine(variant, {}));
        for (const kv::EngineProfile* profile : kvtest::kBothProfiles) {
            CheckOptions options;
            options.mkVariant = variant;
            options.profile = profile;
            // A fresh capture for each run, read before it goes out of scope, so one profile's
            // output never mixes with the other's.
            StdoutCapture capture;
            CheckResult r = kvtest::RunCheck(file, options);
            EXPECT_EQ(r.panic, "");
            EXPECT_EQ(capture.Text(), profile == &kv::kCommandLineProfile ? "RecordMK.onProcessData\n" : "");
        }
    }
}

}  // namespace
