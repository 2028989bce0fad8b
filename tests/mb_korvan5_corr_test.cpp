// korvan5 -corr writes a corrected file that korvan5 checks again without any of the corrected
// messages.
#include <set>

#include "DeliveryBuilder.h"

namespace kvtest {
namespace {

// Message numbers of a korvan5 log (the test release names message n "M<n>").
std::set<int> LoggedNumbers(const std::string& log) {
    std::set<int> numbers;
    for (const auto& row : LogRows(log))
        if (row.size() > 1 && row[1].size() > 1 && row[1][0] == 'M') numbers.insert(std::stoi(row[1].substr(1)));
    return numbers;
}

// The rules that correct a value, and those that drop their case.
const std::set<int> kCorrecting = {1,  2,  5,  6,  8,  10, 20, 29, 30, 31, 32, 33, 34, 35, 36, 41, 44, 48, 52,
                                   54, 55, 56, 57, 58, 59, 60, 61, 64, 65, 68, 70, 73, 74, 78, 79, 80, 81, 82,
                                   83, 93, 94, 120, 122, 123, 124};
const std::set<int> kDropping = {63, 88, 132};

TEST(Korvan5Correction, TheCorrectedFileRaisesNoneOfTheCorrectedMessages) {
    TempDir dir;
    WriteTestRelease(dir.folder());
    DeliveryFile file;
    file.Header().Set({{2, "ABCDEFGHIJ"}, {4, "0"}, {6, "201612312359"}});
    file.AddCase({{2, "99"}, {6, ""}, {7, "2"}, {8, "x"}, {9, ""}, {11, "1970031512"}});
    file.AddCase({{13, ""}, {14, ""}, {16, ""}, {17, "x"}, {18, ""}, {20, "7"}, {21, "10000"}, {22, "-3"}, {24, ""},
                  {26, "x"}, {27, ""}, {28, "x"}});
    file.AddCase({{15, "201603"}, {16, "0"}, {18, "7"}, {20, ""}, {24, "6"}, {26, ""}, {27, "X"}, {28, ""}});
    file.AddCase({{19, ""}, {8, "1"}, {17, ""}});
    file.AddCase({{19, "4"}, {6, "1"}, {7, "1"}, {9, "1"}});
    file.AddCase({{5, "B"}});
    file.AddCase({{5, "C"}});
    file.AddCase({{25, "2017010110"}});  // dropped
    file.AddCase({{19, "1"}});           // dropped
    file.AddCase({{23, "M100"}});        // dropped
    file.StartDelivery().Set({{4, ""}, {3, "20170115"}});
    file.AddCase({{24, "6"}});
    WriteFile(dir.file("d.dat"), file.Text());

    RunResult first = kvtest::Run(DistProgram("korvan5"), {"-kvpath=" + dir.folder(), "-corr", "-log", "d.dat"}, dir.path().string());
    ASSERT_EQ(first.status, 0) << first.output;
    std::set<int> raised = LoggedNumbers(ReadFile(dir.file("d.log")));
    for (int n : {2, 5, 6, 10, 20, 29, 32, 34, 35, 41, 44, 48, 52, 54, 55, 57, 58, 59, 60, 61, 64, 65, 68, 70, 73, 74,
                  78, 79, 80, 81, 82, 83, 93, 94, 120, 122, 123, 124, 63, 88, 132})
        EXPECT_TRUE(raised.count(n)) << "the sample delivery should raise " << n;

    std::string corrected = ReadFile(dir.file("d_corr.dat"));
    ASSERT_FALSE(corrected.empty());
    EXPECT_EQ(SplitLines(corrected).size(), static_cast<std::size_t>(file.LineCount() - 3));  // three dropped cases
    RunResult second = kvtest::Run(DistProgram("korvan5"), {"-kvpath=" + dir.folder(), "-log=again.log", "d_corr.dat"},
                           dir.path().string());
    ASSERT_EQ(second.status, 0) << second.output;
    std::set<int> again = LoggedNumbers(ReadFile(dir.file("again.log")));
    for (int n : again) {
        EXPECT_FALSE(kCorrecting.count(n) && raised.count(n)) << "corrected message " << n << " raised again";
        EXPECT_FALSE(kDropping.count(n)) << "message " << n << " of a dropped case raised again";
    }
    // The header line counts match the corrected file: no line-count message.
    EXPECT_FALSE(again.count(118));
    EXPECT_FALSE(again.count(12));
}

}  // namespace
}  // namespace kvtest
