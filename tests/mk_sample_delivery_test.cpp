// A sample delivery with newborn, psychiatry and cantonal cases, checked with the sample release
// in each MK variant: by the engine in both profiles, with and without corrections, and by
// korvan5 with its variant options.
#include <cstdio>

#include "SupplementaryTest.h"

namespace {

using kvtest::CheckOptions;
using kvtest::CheckResult;
using kvtest::DataLine;
using kvtest::DeliveryFile;
using kvtest::Fields;
using kvtest::Join;
using kvtest::Supplementary;

constexpr int kAutomatic = 1, kLU = 2, kGR = 3;

// Sixteen fields of an 18-field MN line that, in the findings case, are spoiled one by one.
const Fields kNewborn = {{1, "830"}, {3, "1"},  {4, "1"},      {5, "1"},     {6, "3400"},  {7, "50"},
                         {8, "0"},   {9, "0"},  {10, "198503"}, {11, "395"}, {12, "395"}, {13, "1"},
                         {14, "1"},  {15, "0"}, {16, "0"},     {17, "0"}};

// Fields 3–11 are "0" and 18–29 are "1", filling the 33-field MP line around the explicit values.
Fields Psychiatry() {
    Fields f = {{1, "1"},  {2, "11"}, {12, "1"}, {13, "11"}, {14, "1"},  {15, "1"},
                {16, "5"}, {17, "1"}, {30, "11"}, {31, "11"}, {32, "10"}};
    for (int k = 3; k <= 11; ++k) f.push_back({k, "0"});
    for (int k = 18; k <= 29; ++k) f.push_back({k, "1"});
    return f;
}

// A cantonal line of the variant's layout; the automatic variant's lines vary in length.
DataLine Cantonal(int variant, int n, const Fields& changes = {}) {
    if (variant == kLU) return Supplementary("MK", 6, Join({{1, "LU"}, {2, "A1"}, {3, "B2"}}, changes));
    if (variant == kGR)
        return Supplementary("MK", 30,
                             Join({{1, "GR"}, {2, "70000001"}, {3, "1.0"}, {4, "X1"}, {5, "t"}, {6, "5.0A"},
                                   {7, "1.25"}, {8, "3"}, {9, "0008"}, {10, "42"}, {11, "12000.5"}, {12, "C7"}},
                                  changes));
    // The automatic lines' lengths cycle with n: n=0 gives 12, n=1 gives 6, n=2 gives 30 and n=3
    // gives 2. Lines of different lengths follow each other in the corrected output.
    const int lengths[] = {12, 6, 30, 2};
    return Supplementary("MK", lengths[n % 4], Join({{1, "LU"}}, changes));
}

// The sample delivery; findings holds the numbers of the supplementary lines that must raise
// something.
DeliveryFile SampleDelivery(int variant, std::vector<int>* findings = nullptr) {
    DeliveryFile file;
    std::vector<int> lines;
    int patient = 0;
    // Each case gets a distinct patient key. The first call writes "1A2B3C4D5E6F0001" into MB
    // field 4 of the default case.
    auto addCase = [&](Fields mb) {
        char key[32];
        std::snprintf(key, sizeof key, "1A2B3C4D5E6F%04d", ++patient);
        mb.push_back({4, key});
        return file.Add(kvtest::With(kvtest::DefaultCase(), mb));
    };
    const Fields newbornMB = {{6, "1"}, {11, "20160301"}, {12, "0"}, {19, "3"}, {23, "M300"}};
    // MB field 9 is "1" (a "0" would raise 334), and the canton in field 3 matches the MK-LU
    // layout's field 1, or GR otherwise.
    const Fields mk = {{9, "1"}, {3, variant == kLU ? "LU" : "GR"}};

    addCase({});
    addCase(newbornMB);
    file.Add(Supplementary("MN", 18, kNewborn));
    addCase({{7, "1"}});
    file.Add(Supplementary("MP", 33, Psychiatry()));
    addCase(Join(Join(newbornMB, {{7, "1"}}), mk));
    file.Add(Supplementary("MN", 18, kNewborn));
    file.Add(Supplementary("MP", 33, Psychiatry()));
    file.Add(Cantonal(variant, 0));
    addCase(Join({{7, "1"}}, mk));
    file.Add(Supplementary("MP", 33, Psychiatry()));
    DataLine mu = Cantonal(variant, 1);
    // fields[0] holds the record name, so this turns the variant's cantonal line into an MU line
    // with the same fields.
    mu.fields[0] = "MU";
    file.Add(mu);
    // Findings and corrections in every supplementary line.
    addCase(Join(newbornMB, {{6, "0"}, {7, "1"}, {9, "0"}, {3, variant == kLU ? "LU" : "GR"}}));
    lines.push_back(file.Add(Supplementary("MN", 18, Join(kNewborn, {{1, ""}, {4, "1"}, {5, "X"}, {17, "7"}}))).number);
    lines.push_back(
        file.Add(Supplementary("MP", 33, Join(Psychiatry(), {{1, ""}, {2, "3"}, {13, "3"}, {30, "1"}, {20, "x"}})))
            .number);
    const Fields grFindings = {{2, "1"}, {7, "1.2.3"}, {9, "9999"}};
    // Every variant gets an empty field 1. MK-GR also gets an out-of-range field 2, a malformed
    // field 7 and an unknown field 9.
    lines.push_back(file.Add(Cantonal(variant, 2, Join({{1, ""}}, variant == kGR ? grFindings : Fields{}))).number);
    // findings is copied before the category C case, whose cantonal line is not expected to raise
    // anything.
    if (findings) *findings = lines;
    // A category C case with cantonal data only.
    addCase(Join({{5, "C"}}, mk));
    file.Add(Cantonal(variant, 3));
    return file;
}

TEST(SampleDelivery, ChecksInEveryVariant) {
    const std::string release = kvtest::SampleRelease();
    if (release.empty()) GTEST_SKIP() << "the sample release is not in the program folder";
    for (int variant : {kAutomatic, kLU, kGR}) {
        std::vector<int> findings;
        const DeliveryFile file = SampleDelivery(variant, &findings);
        for (const kv::EngineProfile* profile : kvtest::kBothProfiles) {
            for (bool correction : {false, true}) {
                SCOPED_TRACE("variant " + std::to_string(variant) + (correction ? ", correction" : "") +
                             (profile == &kv::kLibraryProfile ? ", library" : ", command line"));
                CheckOptions options;
                options.folder = release;
                options.mkVariant = variant;
                options.profile = profile;
                options.correction = correction;
                CheckResult r = kvtest::RunCheck(file, options);
                EXPECT_EQ(r.panic, "");
                EXPECT_EQ(r.status, 0);
                // Each spoiled line must raise at least one message, in both profiles, with or
                // without corrections.
                for (int line : findings) EXPECT_FALSE(r.Numbers(line).empty()) << "line " << line;
                EXPECT_EQ(r.correctedWritten, correction);
            }
        }
    }
}

TEST(SampleDelivery, Korvan5TakesTheVariantOptions) {
    const std::string release = kvtest::SampleRelease();
    if (release.empty()) GTEST_SKIP() << "the sample release is not in the program folder";
    const struct {
        int variant;
        const char* option;
    } variants[] = {{kAutomatic, ""}, {kLU, "-MKLU"}, {kGR, "-MKGR"}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v.variant);
        kvtest::TempDir dir;
        kvtest::WriteFile(dir.file("d.dat"), SampleDelivery(v.variant).Text());
        std::vector<std::string> args = {"-kvpath=" + release, "-corr", "-log", "d.dat"};
        // The variant option is placed before the other arguments; the automatic variant passes
        // none.
        if (*v.option) args.insert(args.begin(), v.option);
        kvtest::RunResult r = kvtest::Run(kvtest::DistProgram("korvan5"), args, dir.path().string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("PANIC"), std::string::npos) << r.output;
        // Each cantonal line is announced when the next one replaces it.
        std::size_t announced = 0;
        // The delivery holds four cantonal lines, counting the MU one. The last is never replaced,
        // so three announcements are expected.
        for (std::size_t p = 0; (p = r.output.find("RecordMK.onProcessData\n", p)) != std::string::npos; ++p) ++announced;
        EXPECT_EQ(announced, 3u);
        // The corrected delivery checks again without a panic.
        kvtest::RunResult again = kvtest::Run(kvtest::DistProgram("korvan5"), {"-kvpath=" + release, "d_corr.dat"},
                                              dir.path().string());
        EXPECT_EQ(again.status, 0) << again.output;
        // The wrong layout for the variant is refused.
        if (v.variant != kAutomatic) {
            // MK-LU is given the MK-GR layout and vice versa, so the field-count panic names
            // (30/6) or (6/30), and korvan5 exits with status 1.
            kvtest::WriteFile(dir.file("w.dat"), SampleDelivery(v.variant == kLU ? kGR : kLU).Text());
            kvtest::RunResult wrong = kvtest::Run(kvtest::DistProgram("korvan5"), {v.option, "-kvpath=" + release, "w.dat"},
                                                  dir.path().string());
            EXPECT_EQ(wrong.status, 1);
            EXPECT_NE(wrong.output.find(v.variant == kLU ? "(30/6)" : "(6/30)"), std::string::npos) << wrong.output;
        }
    }
}

}  // namespace
