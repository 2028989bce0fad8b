// kv5-gen: the files it writes are deliveries in the exact file format, the same options give
// the same bytes, a delivery without injected faults passes korvan5 without an error, and the
// error rate puts faults into the cases.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kvtest::DistProgram;
using kvtest::ReadFile;
using kvtest::SplitFields;
using kvtest::TempDir;

bool ReleaseBuilt() { return fs::exists(std::string(KV5_DIST_DIR) + "/icd.ix5") && fs::exists(DistProgram("kv5-gen")); }

kvtest::RunResult Generate(const std::string& out, std::vector<std::string> args) {
    args.insert(args.end(), {"--out", out, "--quiet", "--kvpath", std::string(KV5_DIST_DIR) + "/"});
    return kvtest::Run(DistProgram("kv5-gen"), args);
}

// Lines of a file that ends each line with CR LF (the CR LF removed); fails the test on a line
// end of another form.
std::vector<std::string> DeliveryLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t cr = bytes.find('\r', start);
        std::size_t lf = bytes.find('\n', start);
        if (cr == std::string::npos || lf != cr + 1) {
            ADD_FAILURE() << "line " << lines.size() + 1 << " does not end with CR LF";
            break;
        }
        lines.push_back(bytes.substr(start, cr - start));
        start = lf + 1;
    }
    return lines;
}

struct FormatCase {
    const char* name;
    std::vector<std::string> args;
    int mbFields;
    int mkFields;
    int deliveries;
    bool faults;
};

// Every line is one record of its type with its exact field count and a "|" after every field;
// records come in delivery and case order; the header counts its delivery's lines; the MB
// indicators tell which supplementary lines follow.
TEST(GenDelivery, FileFormatRecordOrderAndCounts) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    const FormatCase cases[] = {
        {"standard", {"--cases", "1500", "--seed", "11", "--error-rate", "0"}, 90, 20, 1, false},
        {"50 fields, MK-GR", {"--cases", "800", "--seed", "12", "--layout", "50", "--mk", "gr", "--error-rate", "0"}, 50, 30, 1, false},
        {"MK-LU, 3 deliveries", {"--cases", "900", "--seed", "13", "--mk", "lu", "--deliveries", "3", "--error-rate", "0"}, 90, 6, 3, false},
        {"with faults", {"--cases", "600", "--seed", "14", "--error-rate", "1", "--deliveries", "2"}, 90, 20, 2, true},
    };
    const std::map<std::string, std::size_t> fixed = {{"MX", 9}, {"MN", 18}, {"MP", 33}, {"MD", 696}};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string file = dir.file("g.dat");
        ASSERT_EQ(Generate(file, c.args).status, 0);
        std::string bytes = ReadFile(file);
        for (unsigned char b : bytes) {
            // Windows-1252 text: no control bytes but the line ends, none of the five undefined bytes.
            bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
            ASSERT_TRUE((b >= 0x20 && b != 0x7F && !undefined) || b == '\r' || b == '\n') << "byte " << int(b);
        }
        std::vector<std::string> lines = DeliveryLines(bytes);
        ASSERT_FALSE(lines.empty());

        int deliveries = 0, cases = 0;
        std::size_t headerLine = 0;
        long long declared = 0;
        std::string order;  // supplementary types since the case's MB line
        std::vector<std::string> mb;
        bool leading = false;
        auto finishCase = [&] {
            if (mb.empty() || c.faults) return;  // a fault may set an indicator wrongly
            EXPECT_EQ(mb[6], order.find('N') != std::string::npos ? "1" : "0") << "case at MB " << mb[4];
            EXPECT_EQ(mb[7], order.find('P') != std::string::npos ? "1" : "0");
            EXPECT_EQ(mb[8], order.find('D') != std::string::npos ? "1" : "0");
            EXPECT_EQ(mb[9], order.find('K') != std::string::npos ? "1" : "0");
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            ASSERT_GE(line.size(), 3u);
            ASSERT_EQ(line.back(), '|') << "line " << i + 1;
            std::vector<std::string> f = SplitFields(line.substr(0, line.size() - 1));
            const std::string type = f[0];
            if (type == "MX") {
                finishCase();
                mb.clear();
                if (deliveries > 0) {
                    EXPECT_EQ(static_cast<long long>(i - headerLine), declared);
                }
                ++deliveries;
                headerLine = i;
                ASSERT_EQ(f.size(), 9u) << "line " << i + 1;
                declared = std::stoll(f[7]);
                EXPECT_EQ(f[8].size(), 256u);
                leading = true;
            } else if (type == "MB") {
                ASSERT_EQ(f.size(), static_cast<std::size_t>(c.mbFields)) << "line " << i + 1;
                if (leading) {  // only the delivery's linkage key
                    for (std::size_t k = 1; k < f.size(); ++k) {
                        EXPECT_EQ(f[k].empty(), k != 4) << "field " << k;
                    }
                    leading = false;
                    continue;
                }
                finishCase();
                mb = f;
                order.clear();
                ++cases;
                continue;
            } else {
                ASSERT_FALSE(mb.empty()) << "line " << i + 1 << ": " << type << " before any case";
                const std::string kinds = "NPDK";
                char kind = type == "MN" ? 'N' : type == "MP" ? 'P' : type == "MD" ? 'D' : type == "MK" ? 'K' : '?';
                ASSERT_NE(kind, '?') << "line " << i + 1 << ": unknown record " << type;
                ASSERT_TRUE(order.empty() || kinds.find(order.back()) < kinds.find(kind)) << "line " << i + 1;
                order += kind;
                std::size_t want = kind == 'K' ? static_cast<std::size_t>(c.mkFields) : fixed.at(type);
                ASSERT_EQ(f.size(), want) << "line " << i + 1;
            }
        }
        finishCase();
        EXPECT_EQ(static_cast<long long>(lines.size() - headerLine), declared);
        EXPECT_EQ(deliveries, c.deliveries);
        EXPECT_EQ(cases, std::stoi(c.args[1]));
    }
}

TEST(GenDelivery, SameOptionsSameBytes) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    TempDir dir;
    const std::vector<std::string> args = {"--cases", "700", "--seed", "5", "--layout", "50", "--error-rate", "0.2"};
    ASSERT_EQ(Generate(dir.file("a.dat"), args).status, 0);
    ASSERT_EQ(Generate(dir.file("b.dat"), args).status, 0);
    std::vector<std::string> other = args;
    other[3] = "6";
    ASSERT_EQ(Generate(dir.file("c.dat"), other).status, 0);
    EXPECT_EQ(ReadFile(dir.file("a.dat")), ReadFile(dir.file("b.dat")));
    EXPECT_NE(ReadFile(dir.file("a.dat")), ReadFile(dir.file("c.dat")));
}

TEST(GenDelivery, RefusesBadOptionsAndMissingRelease) {
    TempDir dir;
    const std::vector<std::vector<std::string>> bad = {
        {"--cases", "x"}, {"--layout", "60"}, {"--mk", "zh"}, {"--error-rate", "1.5"}, {"--deliveries", "0"}, {"--bogus"},
    };
    for (const auto& args : bad) {
        kvtest::RunResult r = Generate(dir.file("x.dat"), args);
        EXPECT_EQ(r.status, 2) << args[0];
    }
    kvtest::RunResult r = kvtest::Run(DistProgram("kv5-gen"), {"--cases", "3", "--out", dir.file("y.dat"), "--kvpath", dir.folder()});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(fs::exists(dir.file("y.dat")));
}

// Messages of the given type in a log, by name, with their counts.
std::map<std::string, int> OfType(const std::string& log, const char* type) {
    std::map<std::string, int> counts;
    for (const auto& row : kvtest::LogRows(log))
        if (row.size() > 2 && row[2] == type) ++counts[row[1]];
    return counts;
}

std::string Describe(const std::map<std::string, int>& counts) {
    std::string s;
    for (const auto& [name, n] : counts) s += name + " x" + std::to_string(n) + " ";
    return s;
}

// A delivery without injected faults is a valid delivery: korvan5 finds no error and no warning
// in it, in any layout and cantonal variant (hints and control messages remain). Two warnings
// fire on valid data with the sample release: MD336 for residents abroad, whose postal-code
// field holds their country code (the sample postal-code table has Swiss codes only), and
// MB084/D0468 for stillbirths (no main treatment; unlike D0467 they do not exempt them).
TEST(GenDelivery, DeliveryWithoutFaultsHasNoErrors) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    struct Variant {
        std::vector<std::string> gen;
        std::string mk;
    };
    const Variant variants[] = {
        {{"--cases", "3000", "--seed", "21"}, ""},
        {{"--cases", "1500", "--seed", "22", "--layout", "50", "--mk", "gr"}, "-MKGR"},
        {{"--cases", "1500", "--seed", "23", "--mk", "lu", "--deliveries", "2", "--year", "2015"}, "-MKLU"},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.gen[3]);
        TempDir dir;
        std::vector<std::string> gen = v.gen;
        gen.insert(gen.end(), {"--error-rate", "0"});
        ASSERT_EQ(Generate(dir.file("clean.dat"), gen).status, 0);
        std::vector<std::string> args = {"-kvpath=" + std::string(KV5_DIST_DIR) + "/", "-log", dir.file("clean.dat")};
        if (!v.mk.empty()) args.insert(args.begin(), v.mk);
        kvtest::RunResult r = kvtest::Run(DistProgram("korvan5"), args);
        ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
        const std::string log = ReadFile(dir.file("clean.log"));
        std::map<std::string, int> errors = OfType(log, "E");
        EXPECT_TRUE(errors.empty()) << "errors in a delivery without faults: " << Describe(errors);
        const std::vector<std::string> lines = DeliveryLines(ReadFile(dir.file("clean.dat")));
        std::map<std::string, int> warnings;
        for (const auto& row : kvtest::LogRows(log)) {
            if (row.size() < 3 || row[2] != "W" || row[1] == "MD336") continue;
            // A stillbirth: the case (its MB line at or before the message's line) is a death at age 0.
            std::size_t at = static_cast<std::size_t>(std::stoi(row[0]) - 1);
            while (at > 0 && lines.at(at).rfind("MB|", 0) != 0) --at;
            const std::vector<std::string> mb = SplitFields(lines.at(at));
            const bool stillbirth = mb.size() > 26 && mb[26] == "5" && mb[12] == "0";
            if (!(stillbirth && (row[1] == "MB084" || row[1] == "D0468"))) ++warnings[row[1]];
        }
        EXPECT_TRUE(warnings.empty()) << "warnings in a delivery without faults: " << Describe(warnings);
    }
}

// With an error rate of 1 every case carries a fault that a data manager makes; most of them
// are errors of the case.
TEST(GenDelivery, ErrorRateInjectsFaults) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    TempDir dir;
    const int cases = 1000;
    ASSERT_EQ(Generate(dir.file("f.dat"), {"--cases", std::to_string(cases), "--seed", "31", "--error-rate", "1"}).status, 0);
    kvtest::RunResult r =
        kvtest::Run(DistProgram("korvan5"), {"-kvpath=" + std::string(KV5_DIST_DIR) + "/", "-log", dir.file("f.dat")});
    ASSERT_EQ(r.status, 0);
    // Cases by the line number of their MB line: a case's messages carry the lines of its records,
    // so count the distinct MB lines among the lines with an error.
    std::vector<std::string> lines = DeliveryLines(ReadFile(dir.file("f.dat")));
    std::vector<int> caseOfLine(lines.size() + 1, 0);
    int current = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("MB|", 0) == 0) current = static_cast<int>(i + 1);
        caseOfLine[i + 1] = current;
    }
    std::map<int, int> casesWithErrors;
    for (const auto& row : kvtest::LogRows(ReadFile(dir.file("f.log"))))
        if (row.size() > 2 && row[2] == "E") ++casesWithErrors[caseOfLine.at(static_cast<std::size_t>(std::stoi(row[0])))];
    EXPECT_GT(static_cast<int>(casesWithErrors.size()), cases / 2);
}

}  // namespace
