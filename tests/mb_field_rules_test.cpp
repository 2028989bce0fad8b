// The minimal-dataset field, date, header and statistics rules: the messages a changed default
// case raises, in order, and what correction mode writes and drops.
#include <optional>

#include "DeliveryBuilder.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;
using Fields = std::vector<std::pair<int, std::string>>;

// The statistics messages of the default case (category A, semi-inpatient) follow its findings.
Numbers WithStats(Numbers findings) {
    // Appends the three statistics messages after the findings, so WithStats({17}) gives {17, 128,
    // 134, 135} and WithStats({}) gives {128, 134, 135}; rows whose statistics differ, such as an
    // empty category or another treatment type, spell out their full list instead.
    findings.insert(findings.end(), {128, 134, 135});
    return findings;
}

// The case summary and case-structure messages of the library's case finish and the code rules
// (467 to 3782) are tested apart.
Numbers CaseRules(const CheckResult& r, int line) {
    // Keeps the messages of one line in the order RunCheck reported them, so an expected list
    // checks order as well as content.
    Numbers out;
    // The filter removes 448 to 456 and 467 to 3782 only; for example {17, 450, 128, 500, 134}
    // becomes {17, 128, 134}.
    for (int n : r.Numbers(line))
        if ((n < 448 || n > 456) && (n < 467 || n > 3782)) out.push_back(n);
    return out;
}

// One variant of the default case, run by CheckRow: field changes, the messages they must raise in
// order, and what correction mode must write or drop.
struct RuleRow {
    const char* what;
    Fields changes;
    Numbers numbers;  // the messages of the case line
    // Only the positions listed here may differ in the corrected case line; every other position
    // from 0 to 89 must keep the text the case was given. A later entry for the same position
    // wins.
    Fields corrected = {};  // fields of the corrected line
    // When unset, the correction run must report exactly the plain run's messages; when set, it
    // replaces them, as when a corrected value triggers a later rule.
    std::optional<Numbers> correctionNumbers = std::nullopt;  // when a correction changes what later rules see
    // A dropped case is absent from the corrected file, which then holds two lines and whose first
    // line reports "2" in field 7.
    bool dropped = false;
};

// Runs a row in both profiles, without and with correction mode.
void CheckRow(const RuleRow& row) {
    // Failure output carries the row label and, below it, the profile version, so a mismatch names
    // both.
    SCOPED_TRACE(row.what);
    // Every row runs under each profile in kBothProfiles with identical expectations, so a rule
    // that differs by profile cannot be listed here.
    for (const kv::EngineProfile* profile : kBothProfiles) {
        SCOPED_TRACE(profile->versionText);
        // A fresh file per profile keeps one profile's run from seeing changes from the other's.
        DeliveryFile file;
        // c.number is the line number of the case, the key for reading its messages from the
        // result.
        DataLine& c = file.AddCase();
        for (const auto& [pos, value] : row.changes) c.Set(pos, value);
        CheckOptions options;
        options.profile = profile;
        CheckResult plain = RunCheck(file, options);
        // A nonzero status ends this row for the current profile and prints the panic text; the
        // remaining rows still run.
        ASSERT_EQ(plain.status, 0) << plain.panic;
        EXPECT_EQ(CaseRules(plain, c.number), row.numbers);
        // Without correction mode no corrected file may be written, even when the case raises
        // correcting messages.
        EXPECT_FALSE(plain.correctedWritten);

        // The second run differs from the first only in this flag, so any change in its messages
        // comes from the corrections.
        options.correction = true;
        CheckResult fixed = RunCheck(file, options);
        ASSERT_EQ(fixed.status, 0) << fixed.panic;
        // value_or falls back to the plain run's list when the row leaves correctionNumbers unset.
        EXPECT_EQ(CaseRules(fixed, c.number), row.correctionNumbers.value_or(row.numbers));
        std::vector<std::string> lines = fixed.CorrectedLines();
        // The corrected text is printed on failure so the actual lines can be seen.
        ASSERT_EQ(lines.size(), row.dropped ? 2u : 3u) << fixed.corrected;  // MX, leading line, case
        // Field 7 of the first corrected line must match the line count asserted just above: "3"
        // with the case, "2" when it was dropped.
        EXPECT_EQ(SplitFields(lines[0])[7], row.dropped ? "2" : "3");
        // A dropped case leaves no case line to compare, so the field loop is skipped for this
        // profile.
        if (row.dropped) continue;
        // lines[2] is the case line, after the MX line and the leading line.
        std::vector<std::string> fields = SplitFields(lines[2]);
        // The split yields 91 entries, but the loop below compares positions 0 to 89 only.
        ASSERT_EQ(fields.size(), 91u);
        // Every field keeps its text unless the row names its correction.
        for (int pos = 0; pos < 90; ++pos) {
            // c.Get returns the text after row.changes were applied, so a changed field that
            // correction leaves alone must come back unchanged.
            std::string expected = c.Get(pos);
            // Later entries for the same position override earlier ones.
            for (const auto& [p, v] : row.corrected)
                if (p == pos) expected = v;
            // The streamed position tells which field differs when a row fails.
            EXPECT_EQ(fields[static_cast<std::size_t>(pos)], expected) << "field " << pos;
        }
    }
}

// Each row changes the default case (category A, semi-inpatient) and lists its messages. A
// semi-inpatient case that turns into an error (63) is dropped in correction mode, which is why
// cost-centre and canton rows set dropped.
const RuleRow kFieldRows[] = {
    {"institution empty", {{1, ""}}, WithStats({17})},
    {"site empty", {{2, ""}}, WithStats({18})},
    {"site too long and no NOGA code", {{2, "123"}}, WithStats({19, 20}), {{2, ""}}},
    {"site beyond 36", {{2, "37"}}, WithStats({20}), {{2, ""}}},
    {"site of one digit", {{2, "1"}}, WithStats({20}), {{2, ""}}},
    // Outside Bern a semi-inpatient case is an error (63) and leaves the corrected file.
    {"canton empty", {{3, ""}}, WithStats({21, 63}), {}, std::nullopt, true},
    {"canton unknown", {{3, "be"}}, WithStats({22, 63}), {}, std::nullopt, true},
    {"linkage code empty", {{4, ""}}, WithStats({23})},
    {"linkage code short", {{4, "1A2B"}}, WithStats({24})},
    {"linkage code not hexadecimal", {{4, "1A2B3C4D5E6F708G"}}, WithStats({25})},
    {"linkage code short and not hexadecimal", {{4, "XYZ"}}, WithStats({24, 25})},
    {"linkage code all zeros", {{4, "0000000000000000"}}, WithStats({26})},
    {"category empty", {{5, ""}}, {27}},
    {"category unknown", {{5, "X"}}, {28}},
    {"newborn indicator empty", {{6, ""}}, WithStats({29}), {{6, "0"}}},
    {"newborn indicator 2", {{6, "2"}}, WithStats({30}), {{6, "0"}}},
    {"psychiatry indicator empty", {{7, ""}}, WithStats({31}), {{7, "0"}}},
    {"psychiatry indicator x", {{7, "x"}}, WithStats({32}), {{7, "0"}}},
    {"patient-group indicator empty", {{8, ""}}, WithStats({33}), {{8, "0"}}},
    {"patient-group indicator 2", {{8, "2"}}, WithStats({34}), {{8, "0"}}},
    {"cantonal indicator empty", {{9, ""}}, WithStats({35}), {{9, "0"}}},
    {"cantonal indicator 01", {{9, "01"}}, WithStats({36}), {{9, "0"}}},
    {"indicators empty and invalid together", {{6, ""}, {7, "3"}}, WithStats({29, 32}), {{6, "0"}, {7, "0"}}},
    {"sex empty", {{10, ""}}, WithStats({37})},
    {"sex 3", {{10, "3"}}, WithStats({38})},
    {"birth date empty", {{11, ""}}, WithStats({39})},
    {"birth date of seven digits", {{11, "1970031"}}, WithStats({40, 41})},
    {"birth date with an hour is cut", {{11, "1970031512"}}, WithStats({40, 41}), {{11, "19700315"}}},
    {"birth year only", {{11, "19700000"}}, WithStats({})},
    {"birth year only and age below 2", {{11, "19700000"}, {12, "1"}}, WithStats({96, 97})},
    {"birth year only and died", {{11, "19700000"}, {26, "5"}},
     {98, 114, 128, 134, 135, 147}},
    {"birth year 1800", {{11, "18000101"}}, WithStats({40})},
    {"born more than 120 years before the header date", {{11, "18950101"}, {12, "121"}}, WithStats({43, 95})},
    {"age empty", {{12, ""}}, WithStats({42})},
    {"age negative", {{12, "-5"}}, WithStats({43, 96})},
    {"age 121", {{12, "121"}}, WithStats({43, 96})},
    {"age not a number", {{12, "abc"}}, WithStats({96})},
    {"age one more than the year difference allows", {{12, "44"}}, WithStats({96})},
    {"age equal to the year difference", {{12, "46"}}, WithStats({})},
    {"residence empty", {{13, ""}}, WithStats({44, 45}), {{13, "XXXX"}}},
    {"residence unknown", {{13, "9999"}}, WithStats({45})},
    {"residence CHE", {{13, "CHE"}}, WithStats({46})},
    // The correction of 48 makes field 14 a text that is no nationality: 49 follows.
    {"nationality empty", {{14, ""}}, WithStats({48}), {{14, "XXX"}}, WithStats({48, 49})},
    {"nationality unknown", {{14, "XXX"}}, WithStats({49})},
    {"admission empty", {{15, ""}}, WithStats({51})},
    {"admission without day", {{15, "201603"}}, WithStats({52}), {{15, ""}}},
    {"admission without hour", {{15, "20160301"}}, WithStats({})},
    {"admission with a broken hour", {{15, "201603010"}}, WithStats({53})},
    {"admission with minutes", {{15, "201603010815"}}, WithStats({})},
    {"admission after the main treatment start", {{15, "2016030111"}}, WithStats({102, 105})},
    {"admission on the discharge day, later hour", {{15, "2016031011"}}, WithStats({102, 106})},
    {"admission after discharge", {{15, "2016031111"}}, WithStats({102, 104})},
    {"admission three years before the period", {{15, "2013030108"}, {12, "42"}}, WithStats({99})},
    {"place before admission empty", {{16, ""}}, {54, 128, 134, 135}, {{16, "9"}}, Numbers{54, 128, 134, 135, 140}},
    {"place before admission 0", {{16, "0"}}, WithStats({55}), {{16, "9"}}, Numbers{55, 128, 134, 135, 140}},
    {"admission type empty", {{17, ""}}, WithStats({56}), {{17, "9"}}, Numbers{56, 128, 134, 135, 142}},
    {"admission type 6", {{17, "6"}}, WithStats({57}), {{17, "9"}}, Numbers{57, 128, 134, 135, 142}},
    {"emergency without admission hour", {{17, "1"}, {15, "20160301"}}, WithStats({100})},
    {"referring instance empty", {{18, ""}}, WithStats({58}), {{18, "9"}}, Numbers{58, 128, 134, 135, 144}},
    {"referring instance 7", {{18, "7"}}, WithStats({59}), {{18, "9"}}, Numbers{59, 128, 134, 135, 144}},
    // A treatment type corrected to "9" is then reported by 62.
    {"treatment type empty", {{19, ""}}, {60, 128, 134}, {{19, "9"}}, Numbers{60, 62, 128, 134, 146}},
    {"treatment type 4", {{19, "4"}}, {61, 128, 134}, {{19, "9"}}, Numbers{61, 62, 128, 134, 146}},
    {"treatment type 9", {{19, "9"}}, {62, 128, 134, 146}},
    {"inpatient without patient-group line", {{19, "3"}}, {125, 128, 131, 134, 139}},
    {"inpatient of unknown class", {{19, "3"}, {20, "9"}}, {66, 125, 128, 131, 134, 136, 139}},
    {"outpatient stays longer than a day", {{19, "1"}}, {117, 128, 132, 134}, {}, std::nullopt, true},
    {"semi-inpatient outside psychiatry", {{23, "M100"}}, WithStats({63}), {}, std::nullopt, true},
    {"class empty", {{20, ""}}, WithStats({64}), {{20, "9"}}, Numbers{64, 128, 134, 135, 136}},
    {"class 4", {{20, "4"}}, WithStats({65}), {{20, "9"}}, Numbers{65, 128, 134, 135, 136}},
    {"intensive-care hours empty", {{21, ""}}, WithStats({67})},
    {"intensive-care hours 10000", {{21, "10000"}}, WithStats({68, 112}), {{21, "9999"}}},
    // -1 is no stay overrun; its correction 9999 is one.
    {"intensive-care hours negative", {{21, "-1"}}, WithStats({68}), {{21, "9999"}}, WithStats({68, 112})},
    {"intensive-care hours one above the stay", {{21, "241"}}, WithStats({112})},
    {"intensive-care hours the whole stay", {{21, "240"}}, WithStats({})},
    {"leave hours empty", {{22, ""}}, WithStats({69})},
    {"leave hours 10000", {{22, "10000"}}, WithStats({70, 113}), {{22, ""}}, WithStats({70})},
    {"leave hours one above the stay", {{22, "241"}}, WithStats({113})},
    {"main cost centre empty", {{23, ""}}, WithStats({63, 71}), {}, std::nullopt, true},
    {"main cost centre M960 from 2016", {{23, "M960"}}, WithStats({63}), {}, std::nullopt, true},
    {"main cost centre unknown", {{23, "M999"}}, WithStats({63, 72}), {}, std::nullopt, true},
    {"main payer empty", {{24, ""}}, WithStats({73}), {{24, "9"}}, Numbers{73, 128, 134, 135, 137}},
    {"main payer 6", {{24, "6"}}, WithStats({74}), {{24, "9"}}, Numbers{74, 128, 134, 135, 137}},
    {"discharge empty", {{25, ""}}, WithStats({75})},
    {"discharge without day", {{25, "201603"}}, WithStats({76})},
    {"discharge with a broken hour", {{25, "201603100"}}, WithStats({77})},
    {"discharge after the period", {{25, "2017010110"}}, WithStats({88}), {}, std::nullopt, true},
    {"discharge before the period and the admission", {{25, "2015123110"}}, WithStats({88, 103, 104}), {},
     std::nullopt, true},
    {"discharge before the main treatment hour", {{25, "2016030109"}}, WithStats({103})},
    {"discharge decision empty", {{26, ""}}, {78, 128, 134, 135}, {{26, "9"}}, Numbers{78, 128, 134, 135, 148}},
    {"discharge decision 6", {{26, "6"}}, WithStats({79}), {{26, "9"}}, Numbers{79, 128, 134, 135, 148}},
    {"died", {{26, "5"}}, {114, 128, 134, 135, 147}},
    {"died, discharge without hour", {{26, "5"}, {25, "20160310"}}, {114, 115, 128, 134, 135, 147}},
    {"died, no place or treatment after", {{26, "5"}, {27, "0"}, {28, "0"}}, {128, 134, 135, 147}},
    {"place after discharge empty", {{27, ""}}, WithStats({80}), {{27, "9"}}, Numbers{80, 128, 134, 135, 150}},
    {"place after discharge X", {{27, "X"}}, WithStats({81}), {{27, "9"}}, Numbers{81, 128, 134, 135, 150}},
    {"place after discharge 0 without death", {{27, "0"}}, WithStats({116})},
    {"treatment after discharge empty", {{28, ""}}, WithStats({82}), {{28, "9"}}, Numbers{82, 128, 134, 135, 152}},
    {"treatment after discharge 6", {{28, "6"}}, WithStats({83}), {{28, "9"}}, Numbers{83, 128, 134, 135, 152}},
    {"treatment after discharge 0 without death", {{28, "0"}}, WithStats({116})},
    {"main treatment start empty, psychiatry", {{60, ""}}, WithStats({87})},
    {"main treatment start empty, M000", {{60, ""}, {23, "M000"}}, WithStats({63, 84}), {}, std::nullopt, true},
    {"main treatment start without day", {{60, "201603"}}, WithStats({85})},
    {"main treatment start without hour", {{60, "20160301"}}, WithStats({86})},
    {"main treatment before admission", {{60, "2016022910"}}, WithStats({102})},
    {"main treatment after discharge", {{60, "2016031111"}}, WithStats({103})},
    {"main treatment before birth", {{60, "1969010110"}}, WithStats({102, 107})},
    {"M400 for an adult", {{23, "M400"}}, WithStats({63, 108}), {}, std::nullopt, true},
    {"M900 for a 25-year-old", {{23, "M900"}, {11, "19900315"}, {12, "25"}}, WithStats({63, 109}), {}, std::nullopt, true},
    {"birth in hospital of a 45-year-old", {{17, "3"}}, WithStats({110, 111})},
    {"birth in hospital without newborn dataset", {{17, "3"}, {11, "20160301"}, {12, "0"}}, WithStats({121})},
    {"newborn dataset announced, none there", {{6, "1"}}, WithStats({120}), {{6, "0"}}},
    {"psychiatry dataset announced, none there", {{7, "1"}}, WithStats({122}), {{7, "0"}}},
    {"patient-group dataset announced, none there", {{8, "1"}}, WithStats({123}), {{8, "0"}}},
    {"cantonal dataset announced, none there", {{9, "1"}}, WithStats({124}), {{9, "0"}}},
    {"institution differs from the header's", {{1, "99999999"}}, WithStats({119})},
    {"female patient", {{10, "2"}}, {128, 133, 134, 135}},
    {"class unknown", {{20, "9"}}, {128, 134, 135, 136}},
    {"payer unknown and other", {{24, "9"}}, {128, 134, 135, 137}},
    {"payer other", {{24, "8"}}, {128, 134, 135, 138}},
    {"place before admission unknown", {{16, "9"}}, {128, 134, 135, 140}},
    {"place before admission other", {{16, "8"}}, {128, 134, 135, 141}},
    {"admission type unknown", {{17, "9"}}, {128, 134, 135, 142}},
    {"admission type other", {{17, "8"}}, {128, 134, 135, 143}},
    {"referring instance unknown", {{18, "9"}}, {128, 134, 135, 144}},
    {"referring instance other", {{18, "8"}}, {128, 134, 135, 145}},
    {"discharge decision unknown", {{26, "9"}}, {128, 134, 135, 148}},
    {"discharge decision other", {{26, "8"}}, {128, 134, 135, 149}},
    {"place after discharge unknown", {{27, "9"}}, {128, 134, 135, 150}},
    {"place after discharge other", {{27, "8"}}, {128, 134, 135, 151}},
    {"treatment after discharge unknown", {{28, "9"}}, {128, 134, 135, 152}},
    {"treatment after discharge other", {{28, "8"}}, {128, 134, 135, 153}},
};

// ASSERT failures inside CheckRow return only from that call, so one failing row does not stop the
// rows after it.
TEST(MBFieldRules, EachRowRaisesItsMessagesInOrderAndCorrects) {
    // Rows run in table order, each on its own new file.
    for (const RuleRow& row : kFieldRows) CheckRow(row);
}

// Category B and C cases against the reporting period; 93 and 94 empty what such a case must
// not carry.
const RuleRow kCategoryRows[] = {
    {"B case discharged in the period", {{5, "B"}}, {90, 93},
     {{25, ""}, {26, ""}, {27, ""}, {28, ""}, {60, ""}, {29, ""}, {30, ""}, {59, ""}, {61, ""}}},
    {"B case without discharge, with codes", {{5, "B"}, {25, ""}, {26, ""}, {27, ""}, {28, ""}}, {93},
     {{60, ""}, {29, ""}, {59, ""}}},
    {"B inpatient case admitted before the period", {{5, "B"}, {19, "3"}, {15, "2015120108"}, {12, "45"}},
     {89, 90, 93, 129}, {{25, ""}, {26, ""}, {27, ""}, {28, ""}, {60, ""}, {29, ""}, {59, ""}}},
    {"B case without anything after admission", {{5, "B"}, {25, ""}, {26, ""}, {27, ""}, {28, ""}, {29, ""}, {59, ""}, {60, ""}},
     {}},
    // diagCount 2 empties entries 0 to 2; the code in entry 4 stays.
    {"B case with a gap in its diagnoses", {{5, "B"}, {25, ""}, {26, ""}, {27, ""}, {28, ""}, {59, ""}, {60, ""}, {33, "F322"}},
     {93}, {{29, ""}}},
    {"C case", {{5, "C"}}, {91, 92, 94}, {{25, ""}, {26, ""}, {27, ""}, {28, ""}, {60, ""}}},
    {"C inpatient case admitted before the period, still there", {{5, "C"}, {19, "3"}, {15, "2015120108"}, {25, ""}, {26, ""}, {27, ""}, {28, ""}},
     {130}},
};

// The corrected lists of these rows record what 93 and 94 empty; for "B case discharged in the
// period", fields 25 to 28, 60, 29, 30, 59 and 61 must come back empty.
TEST(MBFieldRules, CategoryBAndCCasesAgainstThePeriod) {
    for (const RuleRow& row : kCategoryRows) CheckRow(row);
}

// A delivery of another year: header period and the case's dates moved to that year. Returns
// the case line.
DataLine& AddCaseOfYear(DeliveryFile& file, int year) {
    // For 2016 the three header values are "20170115", "20160101" and "20161231": a creation date
    // in January of the next year and a period covering the whole calendar year.
    std::string y = std::to_string(year);
    // Header positions 3, 5 and 6 are set in one call; the other header fields keep their
    // defaults.
    file.Header().Set({{3, std::to_string(year + 1) + "0115"}, {5, y + "0101"}, {6, y + "1231"}});
    // The age is year minus 1971, so 45 for 2016. Admission on 1 March at 08, main treatment start
    // at 10 the same day and discharge on 10 March at 10 keep the same offsets in every year, so
    // only the year-dependent rules change.
    return file.AddCase({{12, std::to_string(year - 1971)}, {15, y + "030108"}, {25, y + "031010"}, {60, y + "030110"}});
}

// Each row names the delivery year, the field changes made after the case is moved to that year,
// and the expected messages, checked without correction mode.
TEST(MBFieldRules, RulesOfTheDeliveryYear) {
    struct Row {
        int year;
        Fields changes;
        Numbers numbers;
    };
    // Rows pair neighbouring years around a change in a rule, so the pair shows the year in which
    // the rule starts; for example M960 raises 72 in 2015 but not in 2016, and an empty site
    // raises 18 in 2011 but nothing in 2010.
    const Row rows[] = {
        {2016, {{23, "M960"}}, WithStats({63})},
        {2015, {{23, "M960"}}, WithStats({63, 72})},
        {2015, {{23, "M990"}}, WithStats({63})},
        {2011, {{2, ""}}, WithStats({18})},
        {2010, {{2, ""}}, WithStats({})},
        {2010, {{2, "99"}}, WithStats({})},
        {2014, {{19, "3"}}, {125, 128, 131, 134, 139}},
        {2013, {{19, "3"}}, {128, 131, 134, 139}},
        {2010, {{17, "3"}}, WithStats({110, 111})},
        {2009, {{17, "3"}}, WithStats({110})},
        // A semi-inpatient case outside psychiatry in Bern is an error from discharge year 2009.
        {2008, {{23, "M100"}}, WithStats({})},
        {2009, {{23, "M100"}}, WithStats({63})},
    };
    // Failure output carries the year, since several rows share the same changes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.year);
        for (const kv::EngineProfile* profile : kBothProfiles) {
            DeliveryFile file;
            // A fresh file per profile; AddCaseOfYear sets the header period and moves the case
            // dates before the row's changes are applied.
            DataLine& c = AddCaseOfYear(file, row.year);
            for (const auto& [pos, value] : row.changes) c.Set(pos, value);
            CheckOptions options;
            options.profile = profile;
            // The status is not asserted here, so a panic shows up as a message mismatch, with the
            // log printed alongside it.
            CheckResult r = RunCheck(file, options);
            // The failure text adds the profile version and the full log, which is needed here
            // because the loop has no per-profile trace.
            EXPECT_EQ(CaseRules(r, c.number), row.numbers) << profile->versionText << "\n" << r.log;
        }
    }
}

}  // namespace
}  // namespace kvtest
