// How the supplementary rules read numbers: integers the standard decimal-prefix way held to
// the int range, decimals as floating-point numbers whatever the host program's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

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

}  // namespace
