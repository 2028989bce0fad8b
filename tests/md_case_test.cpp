// The patient-group line: its layout and what Prepare derives (counts, extents, dates, net
// stay), the DRG statistics, the case key of the log lines, a valid case, and that the family
// rows skip only entries on which they cannot fire.
#include <algorithm>

#include "CodeCases.h"
#include "CodeView.h"
#include "Datasource.h"
#include "RecordMB.h"
#include "RecordMD.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;

// Checks one case with an MD line on the sample release and hands the context to inspect.
CheckResult CheckOne(const Changes& mb, const Changes& md,
                     const std::function<void(kv::Datasource&)>& inspect, CheckOptions options = {}) {
    DeliveryFile file;
    DataLine& c = file.AddCase({{8, "1"}});
    for (const auto& [pos, value] : mb) c.Set(pos, value);
    DataLine& line = file.Add(DefaultMDLine());
    for (const auto& [pos, value] : md) line.Set(pos, value);
    if (options.folder.empty()) options.folder = SampleRelease();
    return RunCheck(file, options, inspect);
}

#define REQUIRE_SAMPLE() \
    if (SampleRelease().empty()) GTEST_SKIP() << "the sample release is not in the program folder"

TEST(MDCase, AValidCaseRaisesNoFinding) {
    REQUIRE_SAMPLE();
    for (const kv::EngineProfile* profile : kBothProfiles) {
        SCOPED_TRACE(profile->versionText);
        CaseBatch batch;
        std::vector<int> cases = {
            batch.Add(2016, {}, true),
            batch.Add(2016, {{19, "3"}}, true),
            batch.Add(2016, {{19, "3"}, {DiagnosisField(2), "I200"}, {TreatmentField(1, 90), "0040"}}, true,
                      {{MDDiagnosisField(2), "I200"},
                       {MDTreatmentField(1), "0040"},
                       {MDTreatmentDateField(1), "20160305"}}),
        };
        CheckOptions options;
        options.profile = profile;
        ASSERT_TRUE(batch.Run(options));
        ASSERT_EQ(batch.Result().status, 0) << batch.Result().panic;
        for (int c : cases) {
            EXPECT_EQ(batch.Result().Findings(batch.MBLine(c)), Numbers{}) << "case " << c;
            EXPECT_EQ(batch.Result().Findings(batch.MDLine(c)), Numbers{}) << "case " << c;
        }
    }
}

TEST(MDCase, PrepareCountsSlotsAndParsesDates) {
    REQUIRE_SAMPLE();
    Changes md = {{MDDiagnosisField(1), "F322"},
                  {MDDiagnosisField(2), "I200"},
                  {MDDiagnosisField(5), "C61"},
                  {MDTreatmentField(1), "0040"},
                  {MDTreatmentDateField(1), "2016030512"},
                  {MDTreatmentField(3), "0040"}};
    CheckOne({}, md, [](kv::Datasource& ds) {
        const kv::RecordMD& r = *ds.MD();
        EXPECT_EQ(r.diagnosisCount, 4);
        EXPECT_EQ(r.diagnosisExtent, 3);  // slots 0, 1, 2 without a gap, then 5
        EXPECT_EQ(r.treatmentCount, 3);
        EXPECT_EQ(r.treatmentExtent, 2);
        EXPECT_TRUE(r.diagnoses[5].found);
        EXPECT_STREQ(r.diagnoses[5].code(), "C61");
        EXPECT_EQ(r.treatmentDates[1].hasHour, 1);
        EXPECT_EQ(r.treatmentDates[1].hour, 12);
        EXPECT_EQ(r.treatmentDates[3].isEmpty, 1);
        // The search ends one slot after the extent: slot 4 is searched, slot 5 is not.
        EXPECT_EQ(r.HasDiagnosisPrefix("I20"), 1);
        EXPECT_EQ(r.HasDiagnosisPrefix("C61"), 0);
        EXPECT_TRUE(r.plzLookup.found);
    });
}

// The last diagnosis slot (50: code in field 151, attributes up to 153) and the last treatment
// (99: fields 649 to 653).
TEST(MDCase, LastSlotsAreChecked) {
    REQUIRE_SAMPLE();
    CaseBatch batch;
    int unknown = batch.Add(2016, {}, true,
                            {{MDDiagnosisField(50), "XXXX"},
                             {MDTreatmentField(99), "XXXX"},
                             {MDTreatmentDateField(99), "20160305"}});
    int known = batch.Add(2016, {}, true, {{MDDiagnosisField(50), "I200"}, {MDTreatmentField(99), "0040"}});
    ASSERT_TRUE(batch.Run());
    EXPECT_EQ(MDDiagnosisField(50), 151);
    EXPECT_EQ(MDTreatmentDateField(99), 651);
    EXPECT_TRUE(batch.Raised(unknown, 684 + 50, true));
    EXPECT_TRUE(batch.Raised(unknown, 886 + 50, true));  // slot 49 is empty
    EXPECT_TRUE(batch.Raised(unknown, 2225 + 99, true));
    EXPECT_TRUE(batch.Raised(unknown, 2625 + 99, true));
    EXPECT_TRUE(batch.Raised(known, 3226 + 50, true));
    EXPECT_TRUE(batch.Raised(known, 3277 + 99, true));
    EXPECT_TRUE(batch.Raised(known, 3834 + 99, true));  // no date
    EXPECT_FALSE(batch.Raised(known, 684 + 50, true));
    EXPECT_FALSE(batch.Raised(known, 2225 + 99, true));
}

int NetStay(const Changes& mb, const Changes& md) {
    int days = -999;
    CheckOne(mb, md, [&](kv::Datasource& ds) { days = ds.MD()->netStayDays; });
    return days;
}

// Admission 2016-03-01, discharge 2016-03-10: nine days; leave over 24 hours counts in whole days;
// each interruption leaves out its days, a segment between two equal days counts 1.
TEST(MDCase, NetStayWithInterruptionsAndLeave) {
    REQUIRE_SAMPLE();
    const Changes first = {{663, "20160303"}, {664, "20160305"}, {665, "1"}};
    struct Row {
        const char* what;
        Changes mb, md;
        int days;
    } rows[] = {
        {"no interruption, no leave", {}, {}, 9},
        {"leave of 30 hours", {{22, "30"}}, {}, 8},
        {"leave of 24 hours", {{22, "24"}}, {}, 9},
        {"leave of 49 hours", {{22, "49"}}, {}, 7},
        {"one interruption", {}, first, 2 + 5},
        {"one interruption and a leave day", {{22, "30"}}, first, 2 + 5 - 1},
        {"interruption from the admission day",
         {},
         {{663, "20160301"}, {664, "20160302"}, {665, "1"}},
         1 + 8},
        {"two interruptions",
         {},
         {{663, "20160302"}, {664, "20160303"}, {665, "1"}, {666, "20160305"}, {667, "20160307"}, {668, "1"}},
         1 + 2 + 3},
        {"a second interruption without a valid start ends the chain",
         {},
         {{663, "20160302"}, {664, "20160303"}, {665, "1"}, {666, "201603"}, {667, "20160307"}, {668, "1"}},
         1 + 7},
        {"an interruption with an hour counts by its day",
         {},
         {{663, "2016030312"}, {664, "20160305"}, {665, "1"}},
         2 + 5},
        {"no valid first start: the whole stay", {}, {{663, "2016"}, {664, "20160305"}}, 9},
    };
    for (const Row& r : rows) EXPECT_EQ(NetStay(r.mb, r.md), r.days) << r.what;
}

// The key of field 662 is the case text of the extended log lines of the whole case.
TEST(MDCase, CaseKeyInTheExtendedLogLines) {
    REQUIRE_SAMPLE();
    DeliveryFile file;
    DataLine& withMD = file.AddCase({{8, "1"}, {10, "3"}});
    DataLine& md = file.Add(DefaultMDLine().Set(662, "KEY42").Set(2, "x"));
    DataLine& without = file.AddCase({{10, "3"}});
    CheckOptions options;
    options.folder = SampleRelease();
    CheckResult r = RunCheck(file, options);
    int checked = 0;
    for (const auto& row : LogRows(r.log)) {
        int line = std::stoi(row.at(0));
        const std::string expected = line == without.number ? "" : "KEY42";
        if (line != withMD.number && line != md.number && line != without.number) continue;
        EXPECT_EQ(row.at(6), expected) << "line " << line;
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

std::string StatisticsLine(const std::string& statistics, const std::string& key) {
    for (const std::string& line : SplitLines(statistics))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "<missing>";
}

// Category-A inpatient cases count by DRG status in their cost-centre group (M500 is group 7,
// M100 group 3); every MD line counts its status and MEDI text.
TEST(MDCase, DrgStatisticsInTheStatisticsFile) {
    REQUIRE_SAMPLE();
    CaseBatch batch;
    batch.Add(2016, {{19, "3"}}, true, {{676, "0"}});
    batch.Add(2016, {{19, "3"}}, true, {{676, "1"}, {677, "MEDI"}});
    batch.Add(2016, {{19, "3"}, {23, "M100"}}, true, {{676, "1"}});
    batch.Add(2016, {{19, "3"}}, true, {{676, "2"}});
    batch.Add(2016, {{19, "2"}}, true, {{676, "0"}});                        // semi-inpatient: status only
    batch.Add(2016, {{19, "3"}, {5, "C"}}, true, {{676, "1"}, {677, "X"}});  // category C: status only
    CheckOptions options;
    options.statistics = true;
    ASSERT_TRUE(batch.Run(options));
    const std::string& s = batch.Result().statistics;
    EXPECT_EQ(StatisticsLine(s, "MX_DRGS0COUNT"), "1,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(StatisticsLine(s, "MX_DRGS1COUNT"), "2,0,0,1,0,0,0,1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(StatisticsLine(s, "MX_DRGSECOUNT"), "1,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(StatisticsLine(s, "MX_DRGSTATUS0COUNT"), "2");
    EXPECT_EQ(StatisticsLine(s, "MX_DRGSTATUS1COUNT"), "3");
    EXPECT_EQ(StatisticsLine(s, "MX_MEDICOUNT"), "2");
    EXPECT_EQ(StatisticsLine(s, "MX_MDCOUNT"), "6");
}

// Rules 356 and 446 correct: the newborn value of a case without MN is emptied, and the MB
// line's indicator of the patient-group dataset becomes "1".
TEST(MDCase, Corrections) {
    REQUIRE_SAMPLE();
    CheckOptions options;
    options.correction = true;
    CheckResult r = CheckOne({{8, "0"}}, {{661, "40"}}, {}, options);
    std::vector<std::string> lines = r.CorrectedLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(SplitFields(lines[2])[8], "1");
    EXPECT_EQ(SplitFields(lines[3])[661], "");
    EXPECT_EQ(SplitFields(lines[3]).size(), 697u);
}

// The family rows walk only the entries that can fire. For a spread of cases, no condition holds
// on an entry outside its row's walk (so the walk gives the messages of a walk over every entry).
TEST(MDCase, FamilyWalksSkipOnlyEntriesThatCannotFire) {
    REQUIRE_SAMPLE();
    const std::vector<std::pair<Changes, Changes>> cases = {
        {{}, {}},
        {{{DiagnosisField(2), "F322"}, {TreatmentField(3, 90), "0040"}}, {{MDDiagnosisField(4), "O80"}}},
        {{{DiagnosisField(29), "Z370"}, {12, "0"}, {5, "B"}},
         {{MDDiagnosisField(50), "Z370"},
          {MDTreatmentDateField(40), "2016"},
          {MDTreatmentDateField(99), "20160229"}}},
        {{{TreatmentField(29, 90), "XXXX"}, {11, "20160220"}, {12, "0"}},
         {{MDTreatmentField(7), "740"},
          {MDTreatmentDateField(7), "2016030107"},
          {MDDiagnosisField(9), "C01"}}},
    };
    int checkedViews = 0;
    for (const auto& [mb, md] : cases) {
        for (bool withMD : {false, true}) {
            CheckOne(mb, md, [&](kv::Datasource& ds) {
                kv::RecordMB& caseRecord = *ds.MB();
                if (!withMD) caseRecord.hasMD = 0;
                kv::CodeView v = withMD ? kv::CodeView(*ds.MD()) : kv::CodeView(caseRecord);
                for (auto rules : {kv::kSharedCodeRulesFirst, kv::kSharedCodeRulesSecond,
                                   kv::kPatientGroupComparisons, kv::kPatientGroupCodeRules}) {
                    if (!withMD && (rules.data() == kv::kPatientGroupComparisons.data() ||
                                    rules.data() == kv::kPatientGroupCodeRules.data()))
                        continue;
                    for (const kv::CodeRule& rule : rules) {
                        if (rule.over == kv::Over::Once) continue;
                        const kv::SlotList& walked = v.Slots(rule.over);
                        for (int n = 0; n < v.SlotCount(rule.over); ++n) {
                            if (std::find(walked.begin(), walked.end(), n) != walked.end()) continue;
                            bool fires = rule.count ? rule.count(v, n) > 0 : rule.condition(v, n);
                            EXPECT_FALSE(fires) << rule.message << " + " << n << (withMD ? " (MD)" : " (MB)");
                        }
                    }
                }
                ++checkedViews;
            });
        }
    }
    EXPECT_EQ(checkedViews, 8);
}

}  // namespace
}  // namespace kvtest
