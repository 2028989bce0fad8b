// Inputs on which the fuzzers found undefined behaviour, kept in tests/fixtures/findings. Each
// runs through the whole check in every mode of the fuzz target (both front-end profiles, with
// and without corrections, the three MK variants), with the sample release when the build wrote
// one; the sanitizer build makes any undefined behaviour fatal. What each check shows for the
// absurd value is pinned here too.
#include <algorithm>
#include <filesystem>

#include "DeliveryBuilder.h"

namespace kvtest {
namespace {

const std::string kFindings = std::string(KV5_SOURCE_DIR) + "/tests/fixtures/findings/";

std::string ReleaseFolder() {
    const std::string sample = SampleRelease();
    return sample.empty() ? TestRelease() : sample;
}

bool Raises(const CheckResult& r, int line, int number) {
    const std::vector<int> numbers = r.Numbers(line);
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The line of the statistics file that starts with key and "=".
std::string StatisticsLine(const CheckResult& r, const std::string& key) {
    for (const std::string& line : SplitLines(r.statistics))
        if (line.rfind(key + "=", 0) == 0) return line;
    return "";
}

TEST(FuzzFindings, EveryFindingChecksInEveryMode) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kFindings)) {
        const std::string data = ReadFile(entry.path().string());
        ++files;
        for (const kv::EngineProfile* profile : kBothProfiles)
            for (bool correction : {false, true})
                for (int mkVariant = 1; mkVariant <= 3; ++mkVariant) {
                    SCOPED_TRACE(entry.path().filename().string() + " correction " + std::to_string(correction) +
                                 " MK variant " + std::to_string(mkVariant));
                    CheckOptions options;
                    options.profile = profile;
                    options.correction = correction;
                    options.mkVariant = mkVariant;
                    options.folder = ReleaseFolder();
                    options.statistics = profile == &kv::kLibraryProfile;
                    CheckResult r = RunCheck(data, options);
                    EXPECT_NE(r.status, -1) << r.panic;
                }
    }
    EXPECT_GE(files, 5);
}

CheckResult CheckFinding(const std::string& name) {
    CheckOptions options;
    options.folder = ReleaseFolder();
    options.statistics = true;
    CheckResult r = RunCheck(ReadFile(kFindings + name), options);
    EXPECT_NE(r.status, -1) << r.panic;
    return r;
}

// An age far beyond any real one (44 digits, read as 2147483647) does not match the dates.
TEST(FuzzFindings, AgeBeyondTheIntRangeIsAnAgeThatDoesNotMatch) {
    CheckResult r = CheckFinding("age-beyond-int-rule96.dat");
    EXPECT_TRUE(Raises(r, 4, 43));
    EXPECT_TRUE(Raises(r, 4, 96));
}

// Ages are summed exactly; the statistics file shows the sum held to the int range.
TEST(FuzzFindings, AgeSumsBeyondTheIntRangeAreHeldAtItsEnds) {
    CheckResult above = CheckFinding("age-sum-beyond-int.dat");
    EXPECT_EQ(StatisticsLine(above, "MX_PATCOUNT"), "MX_PATCOUNT=2,0,0,2,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(StatisticsLine(above, "MX_PATAGESUM"),
              "MX_PATAGESUM=2147483647,0,0,2147483647,0,0,0,0,0,0,0,0,0,0,0,0");
    CheckResult below = CheckFinding("age-sum-below-int.dat");
    EXPECT_EQ(StatisticsLine(below, "MX_PATAGESUM"),
              "MX_PATAGESUM=-2147483648,0,0,-2147483648,0,0,0,0,0,0,0,0,0,0,0,0");
}

// Leave hours beyond the int range: out of range, and more than the stay allows.
TEST(FuzzFindings, LeaveHoursBeyondTheIntRange) {
    CheckResult r = CheckFinding("leave-hours-beyond-int.dat");
    EXPECT_TRUE(Raises(r, 3, 70));
    EXPECT_TRUE(Raises(r, 3, 113));
}

// MB intensive-care hours beyond the int range: out of range there; the patient-group line's
// ten hours are not more than them plus 15.
TEST(FuzzFindings, IntensiveCareHoursBeyondTheIntRange) {
    CheckResult r = CheckFinding("intensive-care-hours-beyond-int.dat");
    EXPECT_TRUE(Raises(r, 3, 68));
    EXPECT_FALSE(Raises(r, 4, 341));
    EXPECT_FALSE(Raises(r, 4, 342));
}

}  // namespace
}  // namespace kvtest
