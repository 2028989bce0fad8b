// The default delivery of the test builder is valid: its cases raise no finding.
#include "DeliveryBuilder.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;

TEST(DefaultDelivery, RaisesNoFindingInEitherProfileAndEitherLayout) {
    // Both field layouts are checked in both profiles.
    for (int layout : {90, 50}) {
        for (const kv::EngineProfile* profile : kBothProfiles) {
            SCOPED_TRACE(std::string(profile->versionText) + " layout " + std::to_string(layout));
            DeliveryFile file(layout);
            DataLine& first = file.AddCase();
            // The second case differs from the first only in field 4.
            DataLine& second = file.AddCase({{4, "0F0F0F0F0F0F0F0F"}});
            CheckOptions options;
            options.profile = profile;
            CheckResult r = RunCheck(file, options);
            ASSERT_EQ(r.status, 0) << r.panic;
            EXPECT_EQ(r.Findings(1), Numbers{});
            EXPECT_EQ(r.Findings(2), Numbers{});
            EXPECT_EQ(r.Findings(first.number), Numbers{});
            EXPECT_EQ(r.Findings(second.number), Numbers{});
            // A category-A case always raises its statistics messages, and the listing messages of
            // its main diagnosis (3225, 3226 + 0) and main treatment (3277 + 0, 3582).
            EXPECT_EQ(r.Numbers(first.number), (Numbers{128, 134, 135, 3225, 3226, 3277, 3582}));
            // Every counter must stay at zero, so the statistics and listing messages raise none
            // of them.
            EXPECT_EQ(r.totals.errorCount + r.totals.warningCount + r.totals.hintCount + r.totals.structCount, 0);
        }
    }
}

TEST(DefaultDelivery, IsCleanOnTheSampleRelease) {
    std::string sample = SampleRelease();
    // SampleRelease gives an empty path when the folder is absent, and the test is skipped.
    if (sample.empty()) GTEST_SKIP() << "the sample release is not in the program folder";
    for (const kv::EngineProfile* profile : kBothProfiles) {
        SCOPED_TRACE(profile->versionText);
        DeliveryFile file;
        DataLine& c = file.AddCase();
        CheckOptions options;
        options.profile = profile;
        options.folder = sample;
        CheckResult r = RunCheck(file, options);
        ASSERT_EQ(r.status, 0) << r.panic;
        EXPECT_EQ(r.Findings(c.number), Numbers{}) << r.log;
        EXPECT_EQ(r.Findings(1), Numbers{}) << r.log;
        EXPECT_EQ(r.Findings(2), Numbers{}) << r.log;
    }
}

TEST(DeliveryBuilder, WritesLinesWithTheLineCountOfEachDelivery) {
    DeliveryFile file;
    file.AddCase();
    file.Add(RecordLine("MN", 5).Set(3, "1"));
    file.StartDelivery();
    file.AddCase({{12, "7"}});
    std::vector<std::string> lines = SplitLines(file.Text(), '\n');
    // The first delivery has MX, leading MB, case and MN, which is 4 lines. The second has MX,
    // leading MB and case, which is 3. That makes 7 in all.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(SplitFields(lines[0])[7], "4");
    EXPECT_EQ(SplitFields(lines[4])[7], "3");
    // Five fields, only field 3 set, each followed by "|"; splitting on '\n' leaves the "\r" at
    // the end.
    EXPECT_EQ(lines[3], "MN|||1||\r");
    EXPECT_EQ(SplitFields(lines[6])[12], "7");
    EXPECT_EQ(SplitFields(lines[6]).size(), 91u);  // 90 fields and the empty text after the last "|"
    EXPECT_EQ(file.Leading(0).number, 2);
    EXPECT_EQ(file.Header().number, 5);
}

}  // namespace
}  // namespace kvtest
