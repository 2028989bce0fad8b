// The diagnosis and treatment code rules of a case without an MD line, on the codes of the
// sample release: every rule once where it fires and once where it stays silent.
#include <algorithm>

#include "CodeCases.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;

// Maps a diagnosis entry number to its field number in the case. Unlike T it takes no layout,
// because DiagnosisField is called with the entry alone.
int D(int n) { return DiagnosisField(n); }
// Fixes the 90-field layout, so the field numbers it gives only fit batches built in that layout.
// The family test therefore calls TreatmentField with its own layout instead of using T.
int T(int n) { return TreatmentField(n, 90); }

// One row of the rule table becomes one case of a single batch. Its position in kRuleCases is the
// case index later passed to Raised, so rows must not be reordered apart from the Add loop.
struct RuleCase {
    const char* what;
    // The message number checked for this case alone; other messages the case raises are not
    // looked at.
    int message;
    // Passed to CaseBatch::Add as the year the case is checked against. Rows that differ only in
    // this value, such as 786 in 2016 and 2011, show the year a rule starts or stops.
    int year;
    // Field edits applied to the sample case, as field number and new text; an empty text clears
    // the field. An empty list checks the sample case unchanged, as in the 2825 rows.
    Changes changes;
    // Whether the message must appear (true) or must be absent (false) for this case.
    bool raised;
};

// Codes of the sample release and what the rules read from them: F322 a plain primary code,
// A000 rare and notifiable, D630 a code that may not be the main diagnosis (type 2), B956 a
// secondary-only code (type 3, main column 2), A170 type 4, N800 female only, N40 male only,
// Z380 age group a, R950 b, Q531 c, F642 d, J4400 e, F101 f, F500 g, Z370 h, I200 j, C61 k,
// U990 valid until 2015, U071 valid from 2020; CHOP 9438 non-surgical, 0040 surgical, 0074 no
// longer usable after 2011, 9999 valid until 2012, 0083 valid from 2017, 470 type 2, 0009
// type 3, 6501 female only, 740 obstetric ("i"), 3965 with extra fee, 8981 autopsy.
const std::vector<RuleCase> kRuleCases = {
    {"main diagnosis empty, category A", 467, 2016, {{D(0), ""}}, true},
    {"main diagnosis empty, category C", 467, 2016, {{D(0), ""}, {5, "C"}}, true},
    {"main diagnosis empty, category B", 467, 2016, {{D(0), ""}, {5, "B"}}, false},
    {"no main treatment, cost centre M000", 468, 2016, {{T(0), ""}, {23, "M000"}}, true},
    {"no main treatment, M000, newborn main diagnosis",
     468,
     2016,
     {{T(0), ""}, {23, "M000"}, {D(0), "Z380"}},
     false},
    {"no main treatment, cost centre M500", 468, 2016, {{T(0), ""}}, false},
    {"no main treatment, cost centre M500", 469, 2016, {{T(0), ""}}, true},
    {"no main treatment, M500, main diagnosis Z758", 469, 2016, {{T(0), ""}, {D(0), "Z758"}}, false},
    {"no main treatment, cost centre M000", 469, 2016, {{T(0), ""}, {23, "M000"}}, false},
    {"born on the admission day, age 0", 470, 2016, {{12, "0"}, {11, "20160301"}}, true},
    {"born on the admission day with Z381", 470, 2016, {{12, "0"}, {11, "20160301"}, {D(2), "Z381"}}, false},
    {"born on the admission day, admitted as a birth",
     470,
     2016,
     {{12, "0"}, {11, "20160301"}, {17, "3"}},
     false},
    {"rare main diagnosis", 471, 2016, {{D(0), "A000"}}, true},
    {"rare diagnosis in entry 5", 476, 2016, {{D(5), "A000"}}, true},
    {"rare code in entry 1", 472, 2016, {{D(1), "A000"}}, false},
    {"rare main diagnosis, 2011", 471, 2011, {{D(0), "A000"}}, false},
    {"code valid until 2015, discharge 2016", 524, 2016, {{D(2), "U990"}}, true},
    {"code valid until 2015, discharge 2015", 524, 2016, {{D(2), "U990"}, {25, "20151231"}}, false},
    {"code valid from 2020, discharge 2016", 576, 2016, {{D(3), "U071"}}, true},
    {"code valid from 2020, no discharge date", 576, 2016, {{D(3), "U071"}, {25, ""}}, false},
    {"unknown code in the last entry", 713, 2016, {{D(29), "XXXX"}}, true},
    {"known code in the last entry", 713, 2016, {{D(29), "F322"}}, false},
    {"treatment no longer usable in 2016", 786, 2016, {{T(0), "0074"}}, true},
    {"treatment still usable in 2011", 786, 2011, {{T(0), "0074"}}, false},
    {"entry 3 after an empty entry 2, 2014", 889, 2014, {{D(3), "F322"}}, true},
    {"entry 3 after an empty entry 2, 2013", 889, 2013, {{D(3), "F322"}}, false},
    {"entry 1 without a main diagnosis", 887, 2016, {{D(0), ""}, {D(1), "F322"}}, true},
    {"entry 2 after an empty entry 1", 888, 2016, {{D(2), "F322"}}, false},
    {"main diagnosis of type 2", 937, 2016, {{D(0), "D630"}}, true},
    {"main diagnosis of type 1", 937, 2016, {}, false},
    {"entry 1 of type 1", 938, 2016, {{D(1), "F322"}}, true},
    {"entry 1 of type 4", 938, 2016, {{D(1), "A170"}}, true},
    {"entry 1 of type 3", 938, 2016, {{D(1), "B956"}}, false},
    {"entry 1 of type 3, 2013", 939, 2013, {{D(1), "B956"}}, true},
    {"entry 1 of type 3, external cause, 2013", 939, 2013, {{D(1), "V99"}}, false},
    {"entry 1 of type 3, 2014", 939, 2014, {{D(1), "B956"}}, false},
    {"female code for a man", 940, 2016, {{D(0), "N800"}}, true},
    {"female code for a woman", 940, 2016, {{D(0), "N800"}, {10, "2"}}, false},
    {"male code for a woman in entry 2", 942, 2016, {{D(2), "N40"}, {10, "2"}}, true},
    {"male code for a man in entry 2", 942, 2016, {{D(2), "N40"}}, false},
    {"age group a at 45", 991, 2016, {{D(0), "Z380"}}, true},
    {"age group a at 29 days", 991, 2016, {{D(0), "Z380"}, {11, "20160201"}, {12, "0"}}, false},
    {"age group b at 45", 1042, 2016, {{D(0), "R950"}}, true},
    {"age group b at 0 days", 1042, 2016, {{D(0), "R950"}, {11, "20160301"}, {12, "0"}}, true},
    {"age group b at one year", 1042, 2016, {{D(0), "R950"}, {11, "20150301"}, {12, "1"}}, false},
    {"age group c at 45", 1093, 2016, {{D(0), "Q531"}}, true},
    {"age group c at 0 days", 1093, 2016, {{D(0), "Q531"}, {11, "20160301"}, {12, "0"}}, true},
    {"age group c at 9", 1093, 2016, {{D(0), "Q531"}, {11, "20070101"}, {12, "9"}}, false},
    {"age group d at 45", 1144, 2016, {{D(0), "F642"}}, true},
    {"age group d at 0 days", 1144, 2016, {{D(0), "F642"}, {11, "20160301"}, {12, "0"}}, true},
    {"age group d at 18", 1144, 2016, {{D(0), "F642"}, {11, "19980101"}, {12, "18"}}, false},
    {"age group e at 10 days", 1195, 2016, {{D(0), "J4400"}, {11, "20160220"}, {12, "0"}}, true},
    {"age group e at 45", 1195, 2016, {{D(0), "J4400"}}, false},
    {"age group f under one year", 1246, 2016, {{D(0), "F101"}, {11, "20150601"}, {12, "0"}}, true},
    {"age group f at 45", 1246, 2016, {{D(0), "F101"}}, false},
    {"age group g at 45", 1297, 2016, {{D(0), "F500"}}, true},
    {"age group g at 16", 1297, 2016, {{D(0), "F500"}, {11, "20000101"}, {12, "16"}}, false},
    {"age group h at 66", 1348, 2016, {{D(0), "Z370"}, {11, "19500101"}, {12, "66"}}, true},
    {"age group h at 45", 1348, 2016, {{D(0), "Z370"}}, false},
    {"obstetric treatment at 66", 1399, 2016, {{T(0), "740"}, {11, "19500101"}, {12, "66"}}, true},
    {"obstetric treatment at 45", 1399, 2016, {{T(0), "740"}}, false},
    {"age group j at 6", 1499, 2016, {{D(0), "I200"}, {11, "20100101"}, {12, "6"}}, true},
    {"age group j at 45", 1499, 2016, {{D(0), "I200"}}, false},
    {"age group k at 16", 1550, 2016, {{D(0), "C61"}, {11, "20000101"}, {12, "16"}}, true},
    {"age group k at 45", 1550, 2016, {{D(0), "C61"}}, false},
    {"perinatal P1 code 29 days after birth",
     1603,
     2016,
     {{D(2), "P100"}, {11, "20160201"}, {12, "0"}},
     true},
    {"perinatal P1 code 28 days after birth",
     1603,
     2016,
     {{D(2), "P100"}, {11, "20160202"}, {12, "0"}},
     false},
    {"perinatal P20 code", 1603, 2016, {{D(2), "P200"}, {11, "20160101"}, {12, "0"}}, true},
    {"perinatal P293 code", 1603, 2016, {{D(2), "P293"}, {11, "20160101"}, {12, "0"}}, true},
    {"P000 is not in the perinatal lists", 1603, 2016, {{D(2), "P000"}, {11, "20160101"}, {12, "0"}}, false},
    {"external cause as main diagnosis", 1652, 2016, {{D(0), "V99"}}, true},
    {"plain main diagnosis", 1652, 2016, {}, false},
    {"injury without external cause, 2013", 1653, 2013, {{D(0), "S060"}}, true},
    {"T code injury, 2013", 1653, 2013, {{D(0), "T424"}}, true},
    {"late effect T9, 2013", 1653, 2013, {{D(0), "T900"}}, false},
    {"injury with follow-up care, 2013", 1653, 2013, {{D(0), "S060"}, {D(2), "Z501"}}, false},
    {"injury with an external cause, 2013", 1653, 2013, {{D(0), "S060"}, {D(1), "W499"}}, false},
    {"injury without external cause, 2014", 1653, 2014, {{D(0), "S060"}}, false},
    {"death code, discharged alive", 1657, 2016, {{D(3), "R950"}}, true},
    {"S18 code, discharged alive", 1657, 2016, {{D(3), "S18"}}, true},
    {"death code, died", 1657, 2016, {{D(3), "R950"}, {26, "5"}}, false},
    {"entry 1 of type 1, 2010", 1757, 2010, {{D(1), "F322"}}, true},
    {"entry 1 of type 1, 2009", 1757, 2009, {{D(1), "F322"}}, false},
    {"secondary-only main diagnosis", 1758, 2016, {{D(0), "Z370"}}, true},
    {"secondary-only main diagnosis, 2009", 1758, 2009, {{D(0), "Z370"}}, false},
    {"HIV disease with R75", 1760, 2016, {{D(0), "B20"}, {D(1), "R75"}}, true},
    {"HIV disease with B230", 1760, 2016, {{D(0), "B20"}, {D(1), "B230"}}, true},
    {"HIV disease with Z21 in entry 2", 1761, 2016, {{D(0), "B24"}, {D(2), "Z21"}}, true},
    {"B230 alone is no HIV disease", 1760, 2016, {{D(0), "B230"}, {D(1), "R75"}}, false},
    {"main diagnosis Z510, 2011", 1810, 2011, {{D(0), "Z510"}}, true},
    {"main diagnosis Z510, 2012", 1810, 2012, {{D(0), "Z510"}}, false},
    {"main diagnosis Z511, 2010", 1811, 2010, {{D(0), "Z511"}}, true},
    {"main diagnosis Z511, 2009", 1811, 2009, {{D(0), "Z511"}}, false},
    {"birth outcome for age 0", 1814, 2016, {{D(2), "Z370"}, {12, "0"}}, true},
    {"birth outcome for age 45", 1814, 2016, {{D(2), "Z370"}}, false},
    {"liveborn code for age 45", 1865, 2016, {{D(2), "Z380"}}, true},
    {"liveborn code for age 0", 1865, 2016, {{D(2), "Z380"}, {12, "0"}}, false},
    {"obstetric code without O09", 1914, 2016, {{D(0), "O600"}}, true},
    {"obstetric code with O09", 1914, 2016, {{D(0), "O600"}, {D(2), "O090"}}, false},
    {"O75 is no obstetric code of the list", 1914, 2016, {{D(0), "O750"}}, false},
    {"F172 in entry 3, 2011", 1968, 2011, {{D(3), "F172"}}, true},
    {"F172 in entry 3, 2012", 1968, 2012, {{D(3), "F172"}}, false},
    {"delivery without outcome", 2016, 2016, {{D(0), "O80"}}, true},
    {"delivery with outcome", 2016, 2016, {{D(0), "O80"}, {D(2), "Z370"}}, false},
    {"outcome as main diagnosis counts for nothing", 2018, 2016, {{D(0), "Z370"}, {D(2), "O80"}}, true},
    {"delivery as entry 1", 2068, 2016, {{D(1), "O80"}}, true},
    {"delivery as main diagnosis", 2067, 2016, {{D(0), "O80"}}, false},
    {"delivery as entry 1, 2011", 2068, 2011, {{D(1), "O80"}}, false},
    {"main diagnosis not allowed as main", 2118, 2016, {{D(0), "B956"}}, true},
    {"main diagnosis not allowed as main, 2011", 2118, 2011, {{D(0), "B956"}}, false},
    {"Z5182 in entry 2", 2121, 2016, {{D(2), "Z5182"}}, true},
    {"Z512 in entry 2", 2121, 2016, {{D(2), "Z512"}}, false},
    {"late effect with external cause", 2170, 2016, {{D(0), "T900"}, {D(1), "W499"}}, true},
    {"late effect alone", 2170, 2016, {{D(0), "T900"}}, false},
    {"injury, external cause and Z47, 2012",
     2173,
     2012,
     {{D(0), "S060"}, {D(1), "W499"}, {D(2), "Z470"}},
     true},
    {"injury, external cause and Z47, 2014",
     2173,
     2014,
     {{D(0), "S060"}, {D(1), "W499"}, {D(2), "Z470"}},
     false},
    {"no injury, external cause and Z47, 2012",
     2173,
     2012,
     {{D(0), "F322"}, {D(1), "W499"}, {D(2), "Z470"}},
     false},
    {"Z768 without an MD line, 2013", 2222, 2013, {{D(0), "Z768"}, {T(0), ""}}, false},
    {"Z758 without an MD line", 2223, 2016, {{D(0), "Z758"}}, false},
    {"Z758, not admitted as a transfer", 2224, 2016, {{D(0), "Z758"}}, true},
    {"Z758, admission type 4", 2224, 2016, {{D(0), "Z758"}, {17, "4"}}, false},
    {"unknown treatment in the last entry", 2254, 2016, {{T(29), "XXXX"}}, true},
    {"treatment of type 2", 2326, 2016, {{T(1), "470"}}, true},
    {"treatment of type 3", 2426, 2016, {{T(1), "0009"}}, true},
    {"treatment of type 1", 2326, 2016, {{T(1), "0040"}}, false},
    {"no treatment 9999, 2012", 2525, 2012, {{T(0), "9999"}}, true},
    {"no treatment 9999, 2013", 2525, 2013, {{T(0), "9999"}}, false},
    {"treatment 2 after an empty treatment 1, 2014", 2627, 2014, {{T(2), "0040"}}, true},
    {"treatment 2 after an empty treatment 1, 2013", 2627, 2013, {{T(2), "0040"}}, false},
    {"female treatment for a man", 2726, 2016, {{T(1), "6501"}}, true},
    {"female treatment for a woman", 2726, 2016, {{T(1), "6501"}, {10, "2"}}, false},
    {"female treatment with F64", 2726, 2016, {{T(1), "6501"}, {D(1), "F642"}}, false},
    {"non-surgical treatment, 2008", 2825, 2008, {}, true},
    {"non-surgical treatment, 2009", 2825, 2009, {}, false},
    {"treatment valid until 2012, discharge 2016", 2925, 2016, {{T(0), "9999"}}, true},
    {"treatment valid until 2012, discharge 2012", 2925, 2016, {{T(0), "9999"}, {25, "20121231"}}, false},
    {"treatment valid from 2017, discharge 2016", 3025, 2016, {{T(0), "0083"}}, true},
    {"treatment valid from 2017, discharge 2017", 3025, 2016, {{T(0), "0083"}, {25, "20171231"}}, false},
    {"autopsy, discharged alive", 3126, 2016, {{T(1), "8981"}}, true},
    {"autopsy, died", 3126, 2016, {{T(1), "8981"}, {26, "5"}}, false},
    {"listing: main diagnosis of a category-A case", 3225, 2016, {}, true},
    {"listing: main diagnosis of a category-B case", 3225, 2016, {{5, "B"}}, false},
    {"listing: diagnosis 0", 3226, 2016, {}, true},
    {"listing: treatment 0 of a category-C case", 3277, 2016, {{5, "C"}}, false},
    {"listing: entry 1", 3377, 2016, {{D(1), "F322"}}, true},
    {"listing: no entry 1", 3377, 2016, {}, false},
    {"listing: further diagnosis 2", 3380, 2016, {{D(2), "F322"}}, true},
    {"listing: entry 1 is no further diagnosis", 3379, 2016, {{D(1), "F322"}}, false},
    {"listing: notifiable code", 3429, 2016, {{D(0), "A000"}}, true},
    {"listing: notifiable code, category C", 3429, 2016, {{D(0), "A000"}, {5, "C"}}, false},
    {"listing: notifiable by laboratory", 3480, 2016, {{D(0), "A000"}}, true},
    {"listing: not notifiable by laboratory", 3480, 2016, {{D(0), "C61"}}, false},
    {"notifiable code of the four-character list", 3531, 2016, {{D(0), "A392"}}, true},
    {"notifiable code of the three-character list in entry 2", 3533, 2016, {{D(2), "J13"}}, true},
    {"code outside the lists", 3531, 2016, {{D(0), "A390"}}, false},
    {"notifiable code, 2011", 3531, 2011, {{D(0), "A392"}}, false},
    {"listing: main treatment", 3582, 2016, {}, true},
    {"listing: no main treatment", 3582, 2016, {{T(0), ""}}, false},
    {"listing: surgical treatment", 3583, 2016, {{T(0), "0040"}}, true},
    {"listing: non-surgical treatment", 3583, 2016, {}, false},
    {"listing: treatment with extra fee", 3683, 2016, {{T(0), "3965"}}, true},
    {"listing: treatment without extra fee", 3683, 2016, {}, false},
};

// All rows go into one batch that runs once, so a single run covers every rule. The per-row
// expectations then read the result by row index.
TEST(CodeRules, EachRuleFiresAndStaysSilent) {
    CaseBatch batch;
    // Add is called in table order, which is what lets index i in the loop below stand for row i.
    for (const RuleCase& c : kRuleCases) batch.Add(c.year, c.changes);
    // Run returns false when the sample release cannot be found, and the test is skipped rather
    // than failed.
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    // A non-zero status means the run itself failed, so every Raised check would be meaningless.
    // The panic text is printed to show why.
    ASSERT_EQ(batch.Result().status, 0) << batch.Result().panic;
    for (std::size_t i = 0; i < kRuleCases.size(); ++i) {
        const RuleCase& c = kRuleCases[i];
        // The failure text names the message, the row description and its year, because one batch
        // holds well over a hundred rows with repeated message numbers.
        EXPECT_EQ(batch.Raised(static_cast<int>(i), c.message), c.raised)
            << c.message << " " << c.what << " (year " << c.year << ")";
    }
}

// A family row for the position test: the code that makes entry n fire, the first entry the
// family can fire on, further changes of the case, and whether entry 0 of the family's kind
// (main diagnosis or main treatment) is emptied.
struct FamilyCase {
    // Message number for entry 0 of the family; entry n raises base + n. With base 886 and first
    // 1, entry 1 raises 887, the number of the "entry 1 without a main diagnosis" row above.
    int base;
    // Selects TreatmentField over DiagnosisField, both for the entry that receives the code and
    // for the entry 0 that emptyFirst clears.
    bool treatment;
    const char* code;
    // Lowest entry the family is tested at. For base 3378 with first 2, the code goes into entry 2
    // and must raise 3380, matching the "listing: further diagnosis 2" row.
    int first;
    // Edits needed before the code can fire, such as a birth date and age for the age-group
    // families or a B20 main diagnosis for 1759. They are applied before the code and the cleared
    // entry.
    Changes changes;
    // Set only for families with first 1, so entry 0 is never both cleared and given the code.
    bool emptyFirst = false;
};

// Each family is added twice per layout, at entry first and at the layout's last entry. The second
// test expects both cases to raise and neither to raise the number one past the last entry.
const std::vector<FamilyCase> kFamilies = {
    {471, false, "A000", 0, {}},
    {522, false, "U990", 0, {}},
    {573, false, "U071", 0, {}},
    {684, false, "XXXX", 0, {}},
    {786, true, "0074", 0, {}},
    {886, false, "F322", 1, {}, true},
    {940, false, "N800", 0, {}},
    {991, false, "Z380", 0, {}},
    {1042, false, "R950", 0, {{11, "20160301"}, {12, "0"}}},
    {1093, false, "Q531", 0, {{11, "20160301"}, {12, "0"}}},
    {1144, false, "F642", 0, {{11, "20160301"}, {12, "0"}}},
    {1195, false, "J4400", 0, {{11, "20160220"}, {12, "0"}}},
    {1246, false, "F101", 0, {{11, "20150601"}, {12, "0"}}},
    {1297, false, "F500", 0, {}},
    {1348, false, "Z370", 0, {{11, "19500101"}, {12, "66"}}},
    {1399, true, "740", 0, {{11, "19500101"}, {12, "66"}}},
    {1499, false, "I200", 0, {{11, "20100101"}, {12, "6"}}},
    {1550, false, "C61", 0, {{11, "20000101"}, {12, "16"}}},
    {1601, false, "P100", 0, {{11, "20160101"}, {12, "0"}}},
    {1654, false, "R950", 0, {}},
    {1759, false, "R75", 1, {{D(0), "B20"}}},
    {1812, false, "Z370", 0, {{12, "0"}}},
    {1863, false, "Z380", 0, {}},
    {1914, false, "O600", 0, {}},
    {2016, false, "O80", 0, {}},
    {2067, false, "O80", 1, {}},
    {2119, false, "Z5182", 0, {}},
    {2225, true, "XXXX", 0, {}},
    {2325, true, "470", 0, {}},
    {2425, true, "0009", 0, {}},
    {2625, true, "0040", 1, {}, true},
    {2725, true, "6501", 0, {}},
    {2925, true, "9999", 0, {}},
    {3025, true, "0083", 0, {}},
    {3125, true, "8981", 0, {}},
    {3226, false, "F322", 0, {}},
    {3277, true, "0040", 0, {}},
    {3378, false, "F322", 2, {}},
    {3429, false, "A000", 0, {}},
    {3480, false, "A000", 0, {}},
    {3531, false, "A392", 0, {}},
    {3583, true, "0040", 0, {}},
    {3683, true, "3965", 0, {}},
};

// Each family at its first and its last entry in both layouts: 30 entries of each kind in the
// 90-field layout, 10 in the 50-field layout (so 684 + 29 = 713 and 684 + 9 = 693).
TEST(CodeRules, FamiliesReachTheFirstAndLastEntryOfEitherLayout) {
    // Both layouts run as separate batches, and SCOPED_TRACE tags every failure inside with the
    // layout number.
    for (int layout : {90, 50}) {
        SCOPED_TRACE(layout);
        // Last entry index: 29 for 30 entries in the 90-field layout, 9 for 10 in the 50-field
        // layout.
        const int last = layout == 90 ? 29 : 9;
        // The batch is built in the same layout that TreatmentField is given below, so the field
        // numbers and the case layout agree.
        CaseBatch batch(layout);
        // This nested order (family, then first, then last) must be the same as the checking loop
        // below, which rebuilds the case indices by counting.
        for (const FamilyCase& f : kFamilies)
            for (int n : {f.first, last}) {
                // Copied so that the edits for n = first do not stay in the list used for n =
                // last.
                Changes changes = f.changes;
                // Clearing entry 0 is pushed before the code edit. Because first is 1 for these
                // families, the code edit never targets the cleared entry.
                if (f.emptyFirst)
                    changes.push_back({f.treatment ? TreatmentField(0, layout) : DiagnosisField(0), ""});
                // The family's code goes into entry n of its kind. Being the last edit, it wins
                // over any earlier edit of the same field.
                changes.push_back({f.treatment ? TreatmentField(n, layout) : DiagnosisField(n), f.code});
                // All family cases are checked against 2016, a year in which every family in the
                // table is expected to fire.
                batch.Add(2016, changes);
            }
        if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
        ASSERT_EQ(batch.Result().status, 0) << batch.Result().panic;
        // Counts cases in the same order they were added, so index matches the value Add would
        // have returned.
        int index = 0;
        for (const FamilyCase& f : kFamilies)
            for (int n : {f.first, last}) {
                // For 684 at n = 29 in the 90-field layout this expects 713. In the 50-field
                // layout it expects 693.
                EXPECT_TRUE(batch.Raised(index, f.base + n)) << f.base << " + " << n << " " << f.code;
                // Nothing past the layout's last entry.
                EXPECT_FALSE(batch.Raised(index, f.base + last + 1)) << f.base << " + " << last + 1;
                // Advanced once per (family, n) pair, exactly as many times as Add was called
                // above.
                ++index;
            }
    }
}

// Only the messages of the rules; the field rules of the case are not the subject here.
Numbers CodeMessages(const CaseBatch& batch, int index) {
    // Keeps only the numbers from 467 to 3782 among the messages OnMB gives for the case. That
    // range spans the rule messages of this file, lowest 467, highest family base 3683. Field
    // messages outside it do not affect the comparison.
    return batch.Between(batch.OnMB(index), 467, 3782);
}

// The same set of triggers goes into two cases, one added with the third argument true. The case
// without it must raise some rule message; this proves the triggers work, so the empty result for
// the other case comes from that argument and not from inert edits.
TEST(CodeRules, ACaseWithAnMDLineRaisesNoneOfThem) {
    CaseBatch batch;
    // Each edit trips a different rule: cleared main diagnosis (467), unknown codes, a rare code,
    // no main treatment, and a death code outside a death.
    Changes triggers = {{D(0), ""}, {D(3), "XXXX"}, {D(5), "A000"},
                        {T(0), ""}, {T(2), "XXXX"}, {D(29), "R950"}};
    int without = batch.Add(2016, triggers);
    int with = batch.Add(2016, triggers, true);
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    EXPECT_FALSE(CodeMessages(batch, without).empty());
    // Numbers{} is an empty vector, so any rule message at all on the case with the flag fails the
    // test.
    EXPECT_EQ(CodeMessages(batch, with), Numbers{});
}

// The rules that read the case's MN line.
TEST(CodeRules, NewbornLine) {
    // The three-argument AddNewborn takes the case edits, then edits of the newborn line. Field 3
    // of that line is "0" or "1" in every case here, and the expectations split on it.
    CaseBatch batch;
    // An empty main diagnosis, which alone raises 467 on an ordinary case (rows above). Here it
    // must stay silent with field 3 at "0".
    int stillborn = batch.AddNewborn(2016, {{D(0), ""}}, {{3, "0"}});
    int liveborn = batch.AddNewborn(2016, {{D(0), ""}}, {{3, "1"}});
    // Admission type 3 with a newborn line and no Z38 code must raise 1705. The following cases
    // add Z380 at entry 2 and entry 3, and a 2011 year where it must not.
    int birthWithoutZ38 = batch.AddNewborn(2016, {{17, "3"}}, {{3, "1"}});
    int birthWithZ38 = batch.AddNewborn(2016, {{17, "3"}, {D(2), "Z380"}}, {{3, "1"}});
    int birthWithZ38AfterGap = batch.AddNewborn(2016, {{17, "3"}, {D(3), "Z380"}}, {{3, "1"}});
    // The same case as birthWithoutZ38 but checked against 2011, where 1705 is expected to stay
    // silent.
    int liveborn2011 = batch.AddNewborn(2011, {{17, "3"}}, {{3, "1"}});
    // Z380 with newborn field 3 at "0" must raise 1708, and with "1" must not.
    int z38Stillborn = batch.AddNewborn(2016, {{D(2), "Z380"}}, {{3, "0"}});
    int z38Liveborn = batch.AddNewborn(2016, {{D(2), "Z380"}}, {{3, "1"}});
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    EXPECT_FALSE(batch.Raised(stillborn, 467));
    EXPECT_TRUE(batch.Raised(liveborn, 467));
    EXPECT_TRUE(batch.Raised(birthWithoutZ38, 1705));
    EXPECT_FALSE(batch.Raised(birthWithZ38, 1705));
    // The search for Z38 ends one entry after the last filled one (counted without gaps).
    EXPECT_TRUE(batch.Raised(birthWithZ38AfterGap, 1705));
    EXPECT_FALSE(batch.Raised(liveborn2011, 1705));
    EXPECT_TRUE(batch.Raised(z38Stillborn, 1708));
    EXPECT_FALSE(batch.Raised(z38Liveborn, 1708));
}

// The command-line program checks each case against its own discharge year.
TEST(CodeRules, CommandLineYearIsTheDischargeYear) {
    // Each profile gets its own batch and run, because the profile is an option of the run and not
    // of the case.
    for (const kv::EngineProfile* profile : kBothProfiles) {
        CaseBatch batch;
        // Treatment 9999 (valid until 2012) with discharge 2012-12-31, added as a 2016 case. Rule
        // 2525 fires in 2012 but not in 2013 (rows above). So it is expected only when the
        // discharge year 2012 is used, that is only for kCommandLineProfile.
        int c = batch.Add(2016, {{T(0), "9999"}, {25, "20121231"}});
        CheckOptions options;
        options.profile = profile;
        if (!batch.Run(options)) GTEST_SKIP() << "the sample release is not in the program folder";
        // The expected value is the comparison itself: true for the command-line profile, false
        // for the other, with the profile's version text in the failure output.
        EXPECT_EQ(batch.Raised(c, 2525), profile == &kv::kCommandLineProfile) << profile->versionText;
    }
}

// Rows the sample release does not have: a code that is in the table for the delivery year but
// not valid in it (735 + n), and codes longer than the entries of the notifiable lists.
TEST(CodeRules, ValidityYearsAndListPrefixesOnATestRelease) {
    // The temporary folder receives a release built from the sample release plus the extra rows
    // below; its path becomes options.folder.
    TempDir dir;
    // Builds one tab-separated table row: the code, then 17 columns, with columns 1 and 6 set to
    // "1" and columns 7 to 10 holding the four year bounds passed in. All other columns stay
    // empty.
    auto icd = [](const std::string& code, const std::string& from, const std::string& to,
                  const std::string& useFrom, const std::string& useTo) {
        std::vector<std::string> cols(17);
        cols[1] = "1";
        cols[6] = "1";
        cols[7] = from, cols[8] = to, cols[9] = useFrom, cols[10] = useTo;
        std::string row = code;
        for (const std::string& c : cols) row += "\t" + c;
        return row;
    };
    // Rows added to the icd.ix5 table. Z999 has its second pair of bounds end at 2012 and Z998
    // starts its second pair at 2011. J0910 and A3921 are longer than entries of the notifiable
    // lists, and A3 is shorter.
    ReleaseTables extra = {
        {"icd.ix5",
         {icd("Z999", "2008", "9999", "2008", "2012"), icd("J0910", "2008", "9999", "2008", "9999"),
          icd("A3921", "2008", "9999", "2008", "9999"), icd("A3", "2008", "9999", "2008", "9999"),
          icd("Z998", "2008", "9999", "2011", "9999")}}};
    CaseBatch batch;
    // Entry 4, so the expected message is 735 + 4 = 739.
    int invalid = batch.Add(2016, {{D(4), "Z999"}});
    int stillValid = batch.Add(2012, {{D(4), "Z999"}});
    // With Z998's second pair of bounds starting at 2011, the expectations below require 739 in
    // 2010 and none in 2009.
    int notYetValid2010 = batch.Add(2010, {{D(4), "Z998"}});
    int notYetValid2009 = batch.Add(2009, {{D(4), "Z998"}});
    // Entry 2 of the notifiable family with base 3531, so the expected message is 3533.
    int threeCharacters = batch.Add(2016, {{D(2), "J0910"}});
    int fourCharacters = batch.Add(2016, {{D(2), "A3921"}});
    // A code shorter than the list entries must not match, so only codes that begin with a list
    // entry raise 3533.
    int shortCode = batch.Add(2016, {{D(2), "A3"}});
    CheckOptions options;
    options.folder = ReleaseWith(dir.folder(), extra);
    // Unlike the other tests a failed run here fails instead of skipping, because the folder is
    // one this test has just built.
    ASSERT_TRUE(batch.Run(options));
    EXPECT_TRUE(batch.Raised(invalid, 739));
    EXPECT_FALSE(batch.Raised(stillValid, 739));
    EXPECT_TRUE(batch.Raised(notYetValid2010, 739));
    EXPECT_FALSE(batch.Raised(notYetValid2009, 739));
    EXPECT_TRUE(batch.Raised(threeCharacters, 3533));
    EXPECT_TRUE(batch.Raised(fourCharacters, 3533));
    EXPECT_FALSE(batch.Raised(shortCode, 3533));
}

}  // namespace
}  // namespace kvtest
