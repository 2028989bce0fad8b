// How the supplementary rules read numbers: integers the standard decimal-prefix way held to
// the int range, decimals as floating-point numbers whatever the host program's locale.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "SupplementaryRecord.h"

namespace {

using kv::SupplementaryRecord;

TEST(SupplementaryValues, IntegerPrefix) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},          {"x", 0},           {"12", 12},         {" 12", 12},
        {"\t+7", 7},      {"-3", -3},         {"45x", 45},        {"1.9", 1},
        {"+-1", 0},       {"- 1", 0},         {"2147483647", 2147483647},
        {"2147483648", 2147483647},           {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},     {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(SupplementaryRecord::ValueOf(c.text), c.value) << '"' << c.text << '"';
}

TEST(SupplementaryValues, DecimalPrefix) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0.0},      {".", 0.0},     {"x", 0.0},       {"12.5", 12.5},  {" 12.5", 12.5}, {"-1.5", -1.5},
        {"+.5", 0.5},   {"-.5", -0.5},  {"12.", 12.0},    {"1.2.3", 1.2},  {"1e3", 1000.0}, {"9999.001", 9999.001},
        {"+-1", 0.0},   {"1e-400", 0.0}, {"0.0001e-400", 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(SupplementaryRecord::DecimalValueOf(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf("1e400"), HUGE_VAL);
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf("-1e400"), -HUGE_VAL);
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf(("1" + std::string(400, '0')).c_str()), HUGE_VAL);
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf(("0." + std::string(400, '0') + "1").c_str()), 0.0);
    // Exponents beyond the long long range: the power of ten is compared, never summed past it.
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf("11e99999999999999999999"), HUGE_VAL);
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf("0.01e-99999999999999999999"), 0.0);
}

// A host program (the desktop program) may switch to a locale with a decimal comma.
TEST(SupplementaryValues, DecimalsIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_CH.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(SupplementaryRecord::DecimalValueOf("9999.5"), 9999.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The decimal reader agrees with the standard library's correctly rounded reading on texts of
// every shape the rules meet and beyond: long digit strings, halfway cases, exponents, the edges
// of the double range.
TEST(SupplementaryValues, DecimalsReadAsTheStandardLibrary) {
    std::mt19937_64 random(20240611);
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + random() % 10);
        return s;
    };
    std::vector<std::string> texts = {"9007199254740993", "9007199254740992.5", "0.1", "2.2250738585072011e-308",
                                      "4.9406564584124654e-324", "2.4703282292062327e-324", "1.7976931348623157e308",
                                      "1.7976931348623159e308", "123456789012345678901234567890", "1e23", "8.5e-1"};
    for (int i = 0; i < 20000; ++i) {
        std::string t = digits(1 + random() % 25);
        if (random() % 2) t += "." + digits(random() % 25);
        if (random() % 4 == 0) t += "e" + std::string(random() % 2 ? "-" : "") + std::to_string(random() % 330);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        double expected = 0.0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), expected);
        if (r.ec != std::errc()) continue;  // out of range: covered by DecimalPrefix
        EXPECT_EQ(SupplementaryRecord::DecimalValueOf(t.c_str()), expected) << t;
    }
}

}  // namespace
