// The shared value lists: members, order and membership tests.
#include <cstring>
#include <set>
#include <string>

#include "TestSupport.h"
#include "ValueLists.h"

namespace {

using kv::InList;
using kv::ValueList;

// list refers to the library's own object, so the checks run on the real list.
struct ListCase {
    const char* name;
    const ValueList& list;
    int size;
    const char* first;
    const char* last;
};

// Every list with its size and its first and last member. A list whose name carries a count
// holds that many members.
const ListCase kLists[] = {
    {"_NOGA", kv::_NOGA, 36, "01", "36"},
    {"_26_KANTON", kv::_26_KANTON, 26, "AG", "ZG"},
    {"_6_KTLU", kv::_6_KTLU, 6, "LU", "ZG"},
    {"_14_KST", kv::_14_KST, 14, "M000", "M990"},
    {"_16_KST", kv::_16_KST, 16, "M000", "M990"},
    {"_AC", kv::_AC, 2, "A", "C"},
    {"_ABC", kv::_ABC, 3, "A", "C"},
    {"_T", kv::_T, 1, "T", "T"},
    {"_TM", kv::_TM, 2, "T", "M"},
    {"_ST", kv::_ST, 2, "S", "T"},
    {"_01", kv::_01, 2, "0", "1"},
    {"_01234589", kv::_01234589, 8, "0", "9"},
    {"_0123456789", kv::_0123456789, 10, "0", "9"},
    {"_12", kv::_12, 2, "1", "2"},
    {"_134", kv::_134, 3, "1", "4"},
    {"_12389", kv::_12389, 5, "1", "9"},
    {"_1239", kv::_1239, 4, "1", "9"},
    {"_12345689", kv::_12345689, 8, "1", "9"},
    {"_7_1234589", kv::_7_1234589, 7, "1", "9"},
    {"_1234569", kv::_1234569, 7, "1", "9"},
    {"_9_123456789", kv::_9_123456789, 9, "1", "9"},
    {"_1234589", kv::_1234589, 7, "1", "9"},
    {"_6_EINART", kv::_6_EINART, 6, "1", "9"},
    {"_9_AUFVOR", kv::_9_AUFVOR, 9, "1", "9"},
    {"_8_INSTANZ", kv::_8_INSTANZ, 8, "1", "9"},
    {"_4_BEHART", kv::_4_BEHART, 4, "1", "9"},
    {"_4_KLASSE", kv::_4_KLASSE, 4, "1", "9"},
    {"_KLASSE", kv::_KLASSE, 4, "1", "9"},
    {"_KOTRAE", kv::_KOTRAE, 7, "1", "9"},
    {"_7_AUSENT", kv::_7_AUSENT, 7, "1", "9"},
    {"_KCODE_ICDTYP", kv::_KCODE_ICDTYP, 2, "1", "4"},
    {"_DIA02_ICDTYP", kv::_DIA02_ICDTYP, 3, "1", "4"},
    {"_16_DIA_PERINAT_LEN2", kv::_16_DIA_PERINAT_LEN2, 16, "20", "75"},
    {"_10_DIA_PERINAT_LEN3", kv::_10_DIA_PERINAT_LEN3, 10, "293", "832"},
    {"_DIA01_3S", kv::_DIA01_3S, 4, "V", "Y"},
    {"_DIA01_XX", kv::_DIA01_XX, 4, "V", "Y"},
    {"_DIA01_TOD1", kv::_DIA01_TOD1, 8, "R95", "O97"},
    {"_DIA01_TOD2", kv::_DIA01_TOD2, 2, "I461", "P964"},
    {"_DIA01_QUA", kv::_DIA01_QUA, 3, "5", "71"},
    {"_2_KST_MN", kv::_2_KST_MN, 2, "M300", "M400"},
    {"_9_MEHRLING", kv::_9_MEHRLING, 9, "1", "9"},
    {"_9_GEBRANG", kv::_9_GEBRANG, 9, "1", "9"},
    {"_3_KONGEN_MISSB", kv::_3_KONGEN_MISSB, 3, "0", "9"},
    {"_3_GEBJAHR_MUTTER", kv::_3_GEBJAHR_MUTTER, 3, "18", "20"},
    {"_13_MONAT", kv::_13_MONAT, 13, "00", "12"},
    {"_6_ZIVILSTAND", kv::_6_ZIVILSTAND, 6, "1", "9"},
    {"_22_AUFEIN_PSY", kv::_22_AUFEIN_PSY, 22, "1", "90"},
    {"_9_AUFEIN", kv::_9_AUFEIN, 9, "1", "9"},
    {"_7_AUSBILD_PSY", kv::_7_AUSBILD_PSY, 7, "1", "9"},
    {"_20_EININST_PSY", kv::_20_EININST_PSY, 20, "11", "90"},
    {"_8_EININST", kv::_8_EININST, 8, "1", "9"},
    {"_3_FREIWILLIGKEIT", kv::_3_FREIWILLIGKEIT, 3, "1", "9"},
    {"_12_BEHPSY", kv::_12_BEHPSY, 12, "1", "12"},
    {"_9_AUSENT_PSY", kv::_9_AUSENT_PSY, 9, "11", "90"},
    {"_10_AUSAUF", kv::_10_AUSAUF, 10, "0", "9"},
    {"_13_AUSAUF_PSY", kv::_13_AUSAUF_PSY, 13, "00", "90"},
    {"_8_AUSBEH", kv::_8_AUSBEH, 8, "0", "9"},
    {"_20_AUSBEH_PSY", kv::_20_AUSBEH_PSY, 20, "00", "90"},
    {"_7_HKSTW", kv::_7_HKSTW, 7, "M050", "M950"},
    {"_5_HKSTH", kv::_5_HKSTH, 5, "M100", "M950"},
    {"_3_SCOREART", kv::_3_SCOREART, 3, "S", "C"},
    {"_3_HKST_PSY_REHA", kv::_3_HKST_PSY_REHA, 3, "M500", "M990"},
    {"_8_SDRG_VERSION", kv::_8_SDRG_VERSION, 8, "2.0A", "5.0G"},
    {"_5_VSNR", kv::_5_VSNR, 5, "UV", "GE"},
};

// Unique names keep any list from being entered twice. ASSERT_EQ on the size returns from the
// whole test on a mismatch, before items[size - 1] is read.
TEST(ValueLists, SixtyFourListsWithTheirSizesAndEnds) {
    EXPECT_EQ(std::size(kLists), 64u);
    std::set<std::string> names;
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(names.insert(c.name).second);
        ASSERT_EQ(c.list.size, c.size);
        EXPECT_STREQ(c.list.items[0], c.first);
        EXPECT_STREQ(c.list.items[c.size - 1], c.last);
        // A name of the form _<count>_<content> announces its member count.
        const std::string name = c.name;
        // For "_26_KANTON", the second "_" is at 3 and the first non-digit after position 1 is
        // also at 3, so 26 is checked. "_01" has no second "_", and "_KCODE_ICDTYP" has a
        // non-digit at 1, so both are skipped. second > 1 skips names starting "__".
        const std::size_t second = name.find('_', 1);
        if (second != std::string::npos && second > 1 &&
            name.find_first_not_of("0123456789", 1) == second) {
            EXPECT_EQ(std::stoi(name.substr(1, second - 1)), c.size);
        }
    }
}

// Members are distinct, so InList failing at count i and succeeding at i + 1 shows that the count
// limits the search to the first entries.
TEST(ValueLists, MembersAreDistinctNonEmptyAndFoundByInList) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        std::set<std::string> seen;
        for (int i = 0; i < c.list.size; ++i) {
            const char* m = c.list.items[i];
            // ASSERT_NE stops before the null would be dereferenced on the next line.
            ASSERT_NE(m, nullptr);
            EXPECT_NE(*m, '\0');
            EXPECT_TRUE(seen.insert(m).second) << "duplicate member " << m;
            EXPECT_EQ(InList(m, c.list), 1) << m;
            // Only the first n members count: the member at i is outside the first i.
            EXPECT_EQ(InList(m, c.list, i), 0) << m;
            EXPECT_EQ(InList(m, c.list, i + 1), 1) << m;
        }
    }
}

TEST(ValueLists, MembersInTheirPublishedOrder) {
    struct Order {
        const ValueList& list;
        std::string joined;
    };
    // A comma goes before every member but the first.
    auto join = [](const ValueList& l) {
        std::string s;
        for (int i = 0; i < l.size; ++i) s += std::string(i ? "," : "") + l.items[i];
        return s;
    };
    // Some orders are not alphabetical: _26_KANTON ends "ZH,ZG" and _5_VSNR starts "UV,MV".
    // Alphabetical order alone would therefore fail these checks.
    const Order orders[] = {
        {kv::_26_KANTON, "AG,AI,AR,BE,BL,BS,FR,GE,GL,GR,JU,LU,NE,NW,OW,SG,SH,SO,SZ,TG,TI,UR,VD,VS,ZH,ZG"},
        {kv::_16_KST, "M000,M050,M100,M200,M300,M400,M500,M600,M700,M800,M850,M900,M950,M960,M970,M990"},
        {kv::_14_KST, "M000,M050,M100,M200,M300,M400,M500,M600,M700,M800,M850,M900,M950,M990"},
        {kv::_22_AUFEIN_PSY, "1,2,3,4,5,6,7,8,9,11,12,21,22,30,40,41,50,60,70,81,82,90"},
        {kv::_20_EININST_PSY, "11,12,20,31,32,33,34,35,36,37,38,39,40,50,60,81,82,83,84,90"},
        {kv::_20_AUSBEH_PSY, "00,10,21,22,23,24,25,26,27,28,30,41,42,43,51,52,53,81,82,90"},
        {kv::_13_AUSAUF_PSY, "00,11,12,20,31,32,40,50,60,70,81,82,90"},
        {kv::_16_DIA_PERINAT_LEN2, "20,21,22,24,38,50,51,52,57,58,70,71,72,73,74,75"},
        {kv::_10_DIA_PERINAT_LEN3, "293,550,551,560,590,760,782,830,831,832"},
        {kv::_DIA01_TOD1, "R95,R96,R98,R99,P95,O95,O96,O97"},
        {kv::_01234589, "0,1,2,3,4,5,8,9"},
        {kv::_12345689, "1,2,3,4,5,6,8,9"},
        {kv::_1234569, "1,2,3,4,5,6,9"},
        {kv::_6_EINART, "1,2,3,4,8,9"},
        {kv::_8_AUSBEH, "0,1,2,3,4,5,8,9"},
        {kv::_7_HKSTW, "M050,M100,M200,M400,M500,M900,M950"},
        {kv::_5_HKSTH, "M100,M400,M500,M900,M950"},
        {kv::_8_SDRG_VERSION, "2.0A,2.0G,3.0A,3.0G,4.0A,4.0G,5.0A,5.0G"},
        {kv::_5_VSNR, "UV,MV,IV,SZ,GE"},
        {kv::_12_BEHPSY, "1,2,3,4,5,6,7,8,9,10,11,12"},
        {kv::_9_AUSENT_PSY, "11,12,20,30,40,51,52,80,90"},
    };
    // A wrong member or a wrong order shows as a difference in the joined texts.
    for (const Order& o : orders) EXPECT_EQ(join(o.list), o.joined);
}

TEST(ValueLists, MembershipIsExactWholeText) {
    struct Probe {
        const ValueList& list;
        const char* text;
        int expected;
    };
    // Lowercase, an extra character, a prefix and empty text all give 0. "1" is not "01" in _NOGA,
    // "01" is not "1" in _12_BEHPSY, and M960 is in _16_KST but not in _14_KST.
    const Probe probes[] = {
        {kv::_26_KANTON, "ZH", 1}, {kv::_26_KANTON, "zh", 0},  {kv::_26_KANTON, "ZHX", 0},
        {kv::_26_KANTON, "Z", 0},  {kv::_26_KANTON, "", 0},    {kv::_NOGA, "1", 0},
        {kv::_NOGA, "37", 0},      {kv::_NOGA, "00", 0},       {kv::_16_KST, "M960", 1},
        {kv::_14_KST, "M960", 0},  {kv::_01, " 0", 0},         {kv::_DIA01_QUA, "51", 1},
        {kv::_DIA01_QUA, "1", 0},  {kv::_ABC, "AB", 0},        {kv::_12_BEHPSY, "01", 0},
    };
    for (const Probe& p : probes) EXPECT_EQ(InList(p.text, p.list), p.expected) << p.text;
    // A count beyond the list's size is bounded by it; a count of 0 or less matches nothing.
    EXPECT_EQ(InList("ZG", kv::_6_KTLU, 100), 1);
    EXPECT_EQ(InList("LU", kv::_6_KTLU, 0), 0);
    EXPECT_EQ(InList("LU", kv::_6_KTLU, -3), 0);
    // Without a count, the whole list is searched; a null text gives 0.
    EXPECT_EQ(InList(nullptr, kv::_6_KTLU), 0);
}

}  // namespace
