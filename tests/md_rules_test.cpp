// The rules of the patient-group line on the sample release: every rule once where it fires
// and once where it stays silent, in the case fields, the interruptions and dates, the
// diagnoses and the treatments.
#include <algorithm>

#include "CodeCases.h"

namespace kvtest {
namespace {

// Turns an MD diagnosis slot into its field number through MDDiagnosisField. Slot 0 is the main
// diagnosis, as the rows "main diagnosis empty" and "same code in slots 0 and 5" use it. The short
// wrappers keep each table row on one readable line.
int D(int slot) { return MDDiagnosisField(slot); }
// Field number of MD treatment t, through MDTreatmentField. Rows that test a treatment set T(t)
// together with TD(t), because a treatment without a date fires 3835 on its own.
int T(int t) { return MDTreatmentField(t); }
// Field number of the date that belongs to MD treatment t. The rows on the main treatment date set
// TD(0) together with MB field 60, so that only the hour part decides 4034 and 4134.
int TD(int t) { return MDTreatmentDateField(t); }
// Field number of diagnosis n on the MB line, through DiagnosisField. It appears only in the mb
// changes of rows, where it makes an MD slot equal to the MB entry of the same number, or leaves
// an MB entry with no MD counterpart (653).
int MBD(int n) { return DiagnosisField(n); }
// Field number of MB treatment n. TreatmentField gets the same second argument, 90, in every call,
// so all MB treatments in the rows are addressed the same way.
int MBT(int n) { return TreatmentField(n, 90); }

// One table case: a rule number, the year the case is added under, the edits to the MB line and to
// the MD line, and whether the rule is expected on that case.
struct MDCaseRow {
    // Label printed when an expectation fails. Labels repeat: the same text is checked against 436
    // and 437, and against 441 and 436. So the message number and year are printed beside it.
    const char* what;
    // Rule number passed to Raised. Neighbouring numbers often form one rule counted by slot:
    // diagnosis comparisons use 624 + slot (626 for slot 2) and treatment comparisons use 654 +
    // slot (655 for treatment 1).
    int message;
    // First argument to CaseBatch::Add. Rows that differ only here show a rule switched on or off
    // by year. For example, 338 fires without score fields in 2013 and stays silent in 2014.
    int year;
    // Edits to the MB line, by plain field number or through MBD and MBT. {} passes no edit.
    Changes mb;
    // Edits to the MD line, by plain field number or through D, T and TD.
    Changes md;
    // Value Raised must return for this row's case and message number.
    bool raised;
};

// One character past the limit of the text fields it is used on. Together with k50 it brackets
// field 690: 51 characters fire 383, 50 do not.
const std::string k51(51, 'x');
// Exactly at the limit; used only in the silent row of 383.
const std::string k50(50, 'x');
// A valid interruption 1 inside the stay (admission 2016-03-01, discharge 2016-03-10).
const Changes kFirst = {{663, "20160303"}, {664, "20160305"}, {665, "1"}};

// Rows are grouped by topic and mostly come in pairs on one message number, one firing and one
// silent, so a rule that fires always or never fails one of the pair. Dates are YYYYMMDD,
// optionally followed by an hour, and the rows bracket the stay from both sides. Hour 08 on
// 2016-03-01 is silent for 4235 while 07 fires, and hour 09 on 2016-03-10 is silent for 4335 while
// 11 fires. D(2) + 2 is the field two past slot 2's diagnosis, the attribute that silences 3785.
const std::vector<MDCaseRow> kRows = {
    // Case fields.
    {"PLZ empty", 335, 2016, {}, {{1, ""}}, true},
    {"PLZ given", 335, 2016, {}, {}, false},
    {"PLZ unknown", 336, 2016, {}, {{1, "9999"}}, true},
    {"PLZ empty is not unknown", 336, 2016, {}, {{1, ""}}, false},
    {"reserved field 2", 337, 2016, {}, {{2, "x"}}, true},
    {"intensive care without score fields, 2013", 338, 2013, {{21, "12"}}, {}, true},
    {"intensive care with score fields, 2013",
     338,
     2013,
     {{21, "12"}},
     {{654, "12"}, {655, "5"}, {656, "S"}, {657, "10"}},
     false},
    {"intensive care without score fields, 2014", 338, 2014, {{21, "12"}}, {}, false},
    {"intensive care without hours and score, 2014", 339, 2014, {{21, "12"}}, {}, true},
    {"intensive care with hours and score, 2014", 339, 2014, {{21, "12"}}, {{654, "12"}, {655, "5"}}, false},
    {"no intensive care, 2014", 339, 2014, {}, {}, false},
    {"intensive-care hours above 99999", 340, 2016, {}, {{654, "100000"}}, true},
    {"intensive-care hours 99999", 340, 2016, {}, {{654, "99999"}}, false},
    {"MD hours above MB hours + 15", 341, 2016, {{21, "100"}}, {{654, "116"}}, true},
    {"MD hours at MB hours + 15", 341, 2016, {{21, "100"}}, {{654, "115"}}, false},
    {"MD hours without MB hours", 341, 2016, {}, {{654, "120"}}, false},
    {"MD hours above stay hours + 15", 342, 2016, {}, {{654, "235"}}, true},  // stay 219 hours
    {"MD hours at stay hours + 15", 342, 2016, {}, {{654, "234"}}, false},
    {"score above 999", 343, 2016, {}, {{655, "1000"}, {656, "S"}}, true},
    {"score without type", 344, 2016, {}, {{655, "10"}}, true},
    {"score with type", 344, 2016, {}, {{655, "10"}, {656, "S"}}, false},
    {"type without score", 345, 2016, {}, {{656, "S"}}, true},
    {"unknown score type", 346, 2016, {}, {{655, "1"}, {656, "X"}}, true},
    {"score type P", 346, 2016, {}, {{655, "1"}, {656, "P"}}, false},
    {"points above 999999", 347, 2016, {}, {{657, "1000000"}}, true},
    {"points 999999", 347, 2016, {}, {{657, "999999"}}, false},
    {"reserved field 658", 348, 2016, {}, {{658, "x"}}, true},
    {"reserved field 659", 349, 2016, {}, {{659, "x"}}, true},
    {"birth in hospital without weight", 350, 2016, {{17, "3"}}, {}, true},
    {"birth in hospital with weight", 350, 2016, {{17, "3"}}, {{660, "3000"}}, false},
    {"10 days old without weight", 351, 2016, {{11, "20160220"}, {12, "0"}}, {}, true},
    {"10 days old with weight", 351, 2016, {{11, "20160220"}, {12, "0"}}, {{660, "3000"}}, false},
    {"under one year without weight", 352, 2016, {{11, "20150601"}, {12, "0"}}, {}, true},
    {"under one year without weight, 2011", 352, 2011, {{11, "20150601"}, {12, "0"}}, {}, false},
    {"weight above 16000", 353, 2016, {}, {{660, "16001"}}, true},
    {"weight 16000", 353, 2016, {}, {{660, "16000"}}, false},
    {"newborn value without newborn line", 356, 2016, {}, {{661, "40"}}, true},
    {"newborn value with discharge decision 8", 357, 2016, {{26, "8"}}, {{661, "12"}}, true},
    {"newborn value with discharge decision 9", 357, 2016, {{26, "9"}}, {{661, "51"}}, true},
    {"newborn value with discharge decision 5", 357, 2016, {{26, "5"}}, {{661, "12"}}, false},
    {"newborn value 15 with discharge decision 8", 357, 2016, {{26, "8"}}, {{661, "15"}}, false},
    {"under a year without gestational age, 2016", 358, 2016, {{11, "20150601"}, {12, "0"}}, {}, true},
    {"under a year with gestational age, 2016",
     358,
     2016,
     {{11, "20150601"}, {12, "0"}},
     {{691, "392"}},
     false},
    {"under a year without gestational age, 2015", 358, 2015, {{11, "20150601"}, {12, "0"}}, {}, false},
    {"47 weeks", 359, 2016, {}, {{691, "472"}}, true},
    {"39 weeks", 359, 2016, {}, {{691, "392"}}, false},
    {"day digit 7", 360, 2016, {}, {{691, "397"}}, true},
    {"two characters", 360, 2016, {}, {{691, "39"}}, true},
    {"day digit 6", 360, 2016, {}, {{691, "396"}}, false},
    {"indicator 2, 2012", 361, 2012, {}, {{675, "2"}}, true},
    {"indicator 1, 2012", 361, 2012, {}, {{675, "1"}}, false},
    {"indicator 2, 2011", 361, 2011, {}, {{675, "2"}}, false},
    {"case key of 17 characters", 362, 2016, {}, {{662, "12345678901234567"}}, true},
    {"case key of 16 characters", 362, 2016, {}, {{662, "1234567890123456"}}, false},
    {"case key with lower case", 363, 2016, {}, {{662, "Abc"}}, true},
    {"case key of digits and capitals", 363, 2016, {}, {{662, "ABC123"}}, false},
    {"gestational age in 2015", 364, 2015, {}, {{691, "392"}}, true},
    {"gestational age in 2016", 364, 2016, {}, {{691, "392"}}, false},
    {"reserved field 692", 365, 2016, {}, {{692, "x"}}, true},
    {"reserved field 695", 368, 2016, {}, {{695, "x"}}, true},
    {"DRG status of two characters", 369, 2016, {}, {{676, "01"}}, true},
    {"MEDI text of 51 characters", 370, 2016, {}, {{677, k51}}, true},
    {"free text 690 of 51 characters", 383, 2016, {}, {{690, k51}}, true},
    {"free text 690 of 50 characters", 383, 2016, {}, {{690, k50}}, false},
    {"gestational age of 51 characters", 384, 2016, {}, {{691, k51}}, true},
    {"reserved field 695 of 51 characters", 388, 2016, {}, {{695, k51}}, true},
    {"DRG status 2", 389, 2016, {}, {{676, "2"}}, true},
    {"DRG status 0", 389, 2016, {}, {{676, "0"}}, false},
    {"DRG status missing, 2012", 390, 2012, {}, {{676, ""}}, true},
    {"DRG status missing, 2011", 390, 2011, {}, {{676, ""}}, false},
    // Interruptions and dates.
    {"start 1 not a full date", 391, 2016, {}, {{663, "201603"}}, true},
    {"start 1 with an hour", 391, 2016, {}, {{663, "2016030312"}, {664, "20160305"}, {665, "1"}}, true},
    {"end 4 not a full date", 398, 2016, {}, {{673, "2016030"}}, true},
    {"start 1 not a full date, 2011", 391, 2011, {}, {{663, "201603"}}, false},
    {"start 1 before admission", 399, 2016, {}, {{663, "20160229"}, {664, "20160305"}, {665, "1"}}, true},
    {"end 1 before admission", 400, 2016, {}, {{663, "20160303"}, {664, "20160229"}, {665, "1"}}, true},
    {"start 1 before admission, category C", 399, 2016, {{5, "C"}}, {{663, "20160229"}}, false},
    {"start 1 after discharge", 407, 2016, {}, {{663, "20160311"}, {664, "20160312"}, {665, "1"}}, true},
    {"start 1 on the discharge day",
     407,
     2016,
     {},
     {{663, "20160310"}, {664, "20160310"}, {665, "1"}},
     false},
    {"start 2 before start 1", 415, 2016, {}, {{663, "20160305"}, {666, "20160304"}}, true},
    {"start 2 after start 1", 415, 2016, {}, {{663, "20160303"}, {666, "20160304"}}, false},
    {"start 4 before start 3", 417, 2016, {}, {{669, "20160305"}, {672, "20160304"}}, true},
    {"end 2 before end 1", 418, 2016, {}, {{664, "20160306"}, {667, "20160305"}}, true},
    {"kind 1 is 5", 421, 2016, {}, {{665, "5"}}, true},
    {"kind 4 is 4", 424, 2016, {}, {{674, "4"}}, true},
    {"kind 1 is 9", 421, 2016, {}, {{665, "9"}}, false},
    {"start 1 without end", 425, 2016, {}, {{663, "20160303"}}, true},
    {"start 1 with end", 425, 2016, {}, kFirst, false},
    {"end 1 without kind", 429, 2016, {}, {{663, "20160303"}, {664, "20160305"}}, true},
    {"start 1 in another year than the discharge",
     433,
     2016,
     {},
     {{663, "20150303"}, {664, "20150304"}, {665, "1"}},
     true},
    {"start 1 in the discharge year", 433, 2016, {}, kFirst, false},
    {"start 1 in another year, 2013",
     433,
     2013,
     {},
     {{663, "20150303"}, {664, "20150304"}, {665, "1"}},
     false},
    {"leave longer than the stay", 435, 2016, {{22, "240"}}, {}, true},
    {"leave shorter than the stay", 435, 2016, {{22, "48"}}, {}, false},
    {"leave longer than the stay, 2013", 435, 2013, {{22, "240"}}, {}, false},
    {"interruption of 19 days",
     436,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160321"}, {665, "1"}},
     true},
    {"interruption of 18 days",
     436,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160320"}, {665, "1"}},
     false},
    {"interruption of 19 days, 2013",
     436,
     2013,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160321"}, {665, "1"}},
     false},
    {"second interruption ends 19 days after the first starts, 2013",
     436,
     2013,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160303"}, {665, "1"}, {666, "20160305"}, {667, "20160321"}, {668, "1"}},
     true},
    {"fourth interruption ends 19 days after the first starts, 2013",
     436,
     2013,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160303"}, {665, "1"}, {672, "20160305"}, {673, "20160321"}, {674, "1"}},
     true},
    {"end 1 with an hour 19 days after",
     436,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "2016032112"}, {665, "1"}},
     true},
    {"end 1 with an hour 19 days after",
     437,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "2016032112"}, {665, "1"}},
     false},
    {"interruption of 19 days",
     437,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160321"}, {665, "1"}},
     true},
    {"second interruption ends 19 days after the first starts",
     438,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160303"}, {665, "1"}, {666, "20160305"}, {667, "20160321"}, {668, "1"}},
     true},
    {"fourth interruption ends 19 days after the first starts",
     440,
     2016,
     {{25, "2016040110"}},
     {{663, "20160302"}, {664, "20160303"}, {665, "1"}, {672, "20160305"}, {673, "20160321"}, {674, "1"}},
     true},
    {"interruption 1 ends before it starts",
     441,
     2016,
     {},
     {{663, "20160305"}, {664, "20160304"}, {665, "1"}},
     true},
    {"interruption 1 ends before it starts",
     436,
     2016,
     {},
     {{663, "20160305"}, {664, "20160304"}, {665, "1"}},
     false},
    {"interruption 1 starts before admission",
     441,
     2016,
     {},
     {{663, "20160229"}, {664, "20160304"}, {665, "1"}},
     true},
    {"interruption 1 without end", 441, 2016, {}, {{663, "20160303"}}, true},
    {"interruption 1 ends before it starts, 2013",
     441,
     2013,
     {},
     {{663, "20160305"}, {664, "20160304"}, {665, "1"}},
     false},
    {"interruption 1 ends before it starts, category C",
     441,
     2016,
     {{5, "C"}},
     {{663, "20160305"}, {664, "20160304"}, {665, "1"}},
     false},
    {"interruption 2 starts before interruption 1 ends",
     442,
     2016,
     {},
     {{663, "20160302"}, {664, "20160305"}, {665, "1"}, {666, "20160304"}, {667, "20160306"}, {668, "1"}},
     true},
    {"interruption 2 starts before interruption 1 ends",
     415,
     2016,
     {},
     {{663, "20160302"}, {664, "20160305"}, {665, "1"}, {666, "20160304"}, {667, "20160306"}, {668, "1"}},
     false},
    {"interruption 3 ends after discharge",
     443,
     2016,
     {},
     {{669, "20160308"}, {670, "20160311"}, {671, "1"}},
     true},
    {"interruption 4 starts with a month only",
     444,
     2016,
     {},
     {{672, "201603"}, {673, "20160305"}, {674, "1"}},
     true},
    {"a valid chain of two interruptions",
     441,
     2016,
     {},
     {{663, "20160302"}, {664, "20160304"}, {665, "1"}, {666, "20160305"}, {667, "20160306"}, {668, "1"}},
     false},
    {"a valid chain of two interruptions",
     442,
     2016,
     {},
     {{663, "20160302"}, {664, "20160304"}, {665, "1"}, {666, "20160305"}, {667, "20160306"}, {668, "1"}},
     false},
    {"discharge after the reporting period", 445, 2016, {{25, "2017010110"}}, {}, true},
    {"discharge after the reporting period, category C",
     445,
     2016,
     {{25, "2017010110"}, {5, "C"}},
     {},
     false},
    {"MB says there is no MD line", 446, 2016, {{8, "0"}}, {}, true},
    {"first treatment date differs from the MB main treatment start",
     447,
     2016,
     {},
     {{TD(0), "2016030111"}},
     true},
    {"first treatment date differs, category B", 447, 2016, {{5, "B"}}, {{TD(0), "2016030111"}}, false},
    // Diagnoses.
    {"main diagnosis empty", 467, 2016, {}, {{D(0), ""}}, true},
    {"main diagnosis empty, category B", 467, 2016, {{5, "B"}}, {{D(0), ""}}, false},
    {"slot 2 differs from MB diagnosis 2", 626, 2016, {}, {{D(2), "I200"}}, true},
    {"slot 2 equals MB diagnosis 2", 626, 2016, {{MBD(2), "I200"}}, {{D(2), "I200"}}, false},
    {"MB diagnosis 29 missing in the MD line", 653, 2016, {{MBD(29), "I200"}}, {}, true},
    {"slot 2 differs, category C", 626, 2016, {{5, "C"}}, {{D(2), "I200"}}, false},
    {"treatment 1 differs from MB treatment 1", 655, 2016, {}, {{T(1), "0040"}, {TD(1), "20160305"}}, true},
    {"treatment 1 equals MB treatment 1",
     655,
     2016,
     {{MBT(1), "0040"}},
     {{T(1), "0040"}, {TD(1), "20160305"}},
     false},
    {"MB treatment 1 is a prefix of the MD code",
     655,
     2016,
     {{MBT(1), "0040"}},
     {{T(1), "004012"}, {TD(1), "20160305"}},
     false},
    {"MD treatment 1 is a prefix of the MB code",
     655,
     2016,
     {{MBT(1), "0040"}},
     {{T(1), "004"}, {TD(1), "20160305"}},
     true},
    {"unknown MB treatment 1 is a prefix of the MD code",
     655,
     2016,
     {{MBT(1), "XXXX"}},
     {{T(1), "XXXX12"}, {TD(1), "20160305"}},
     true},
    {"codes that differ only after five characters",
     655,
     2016,
     {{MBT(1), "XXXXX1"}},
     {{T(1), "XXXXX2"}, {TD(1), "20160305"}},
     false},
    {"MB treatment 29 missing in the MD line", 683, 2016, {{MBT(29), "0040"}}, {}, true},
    {"unknown code in slot 7", 691, 2016, {}, {{D(7), "XXXX"}}, true},
    {"rare code in slot 5", 476, 2016, {}, {{D(5), "A000"}}, true},
    {"rare code in slot 1", 472, 2016, {}, {{D(1), "A000"}}, false},
    {"slot 3 after an empty slot 2, 2014", 889, 2014, {}, {{D(3), "I200"}}, true},
    {"slot 2 after an empty slot 1", 888, 2014, {}, {{D(2), "I200"}}, false},
    {"age group b at 0 days", 1043, 2016, {{11, "20160301"}, {12, "0"}}, {{D(1), "R950"}}, true},
    {"P1 code in slot 2, 29 days after birth",
     1603,
     2016,
     {{11, "20160201"}, {12, "0"}},
     {{D(2), "P100"}},
     true},
    {"P1 code in slot 2, 28 days after birth",
     1603,
     2016,
     {{11, "20160202"}, {12, "0"}},
     {{D(2), "P100"}},
     false},
    {"injury, external cause, Z47 in slot 3, 2012",
     2174,
     2012,
     {},
     {{D(0), "S060"}, {D(1), "W499"}, {D(3), "Z470"}},
     true},
    {"Z758 with DRG status 1", 2223, 2016, {}, {{D(0), "Z758"}}, true},
    {"Z758 with DRG status 0", 2223, 2016, {}, {{D(0), "Z758"}, {676, "0"}}, false},
    // Treatments, listings and the MD line's own rules.
    {"treatment 3 after an empty treatment 2, 2014",
     2628,
     2014,
     {},
     {{T(3), "0040"}, {TD(3), "20160305"}},
     true},
    {"listing: slot 1", 3377, 2016, {}, {{D(1), "I200"}}, true},
    {"listing: category B", 3226, 2016, {{5, "B"}}, {}, false},
    {"tumour code without attribute 2, 2013", 3785, 2013, {}, {{D(2), "C61"}}, true},
    {"tumour code with attribute 2, 2013", 3785, 2013, {}, {{D(2), "C61"}, {D(2) + 2, "x"}}, false},
    {"tumour code in slot 1, 2013", 3784, 2013, {}, {{D(1), "C61"}}, false},
    {"tumour code without attribute 2, 2014", 3785, 2013 + 1, {}, {{D(2), "C61"}}, false},
    {"unknown code C01, 2013", 3785, 2013, {}, {{D(2), "C01"}}, true},
    {"C00 is outside the range, 2013", 3785, 2013, {}, {{D(2), "C009"}}, false},
    {"D47 is inside the range, 2013", 3785, 2013, {}, {{D(2), "D479"}}, true},
    {"D48 is outside the range, 2013", 3785, 2013, {}, {{D(2), "D480"}}, false},
    {"C97 is left out, 2013", 3785, 2013, {}, {{D(2), "C97"}}, false},
    {"treatment without date", 3835, 2016, {}, {{T(1), "0040"}}, true},
    {"treatment with date", 3835, 2016, {}, {{T(1), "0040"}, {TD(1), "20160305"}}, false},
    {"treatment date of year and month", 3935, 2016, {}, {{T(1), "0040"}, {TD(1), "201603"}}, true},
    {"date without treatment", 3935, 2016, {}, {{TD(1), "201603"}}, true},
    {"main treatment date without hour", 4034, 2016, {{60, "20160301"}}, {{TD(0), "20160301"}}, true},
    {"main treatment date with hour", 4034, 2016, {}, {}, false},
    {"later treatment date without hour", 4035, 2016, {}, {{T(1), "0040"}, {TD(1), "20160305"}}, false},
    {"later treatment date with a broken hour", 4035, 2016, {}, {{T(1), "0040"}, {TD(1), "201603051"}}, true},
    {"later treatment date with a broken hour", 4135, 2016, {}, {{T(1), "0040"}, {TD(1), "201603051"}}, true},
    {"later treatment date with an hour", 4135, 2016, {}, {{T(1), "0040"}, {TD(1), "2016030512"}}, true},
    {"later treatment date with an hour", 4035, 2016, {}, {{T(1), "0040"}, {TD(1), "2016030512"}}, false},
    {"main treatment date with hour and minute",
     4134,
     2016,
     {{60, "201603011030"}},
     {{TD(0), "201603011030"}},
     false},
    {"treatment the day before admission", 4235, 2016, {}, {{T(1), "0040"}, {TD(1), "20160229"}}, true},
    {"treatment the day before admission, category B",
     4235,
     2016,
     {{5, "B"}},
     {{T(1), "0040"}, {TD(1), "20160229"}},
     false},
    {"treatment an hour before admission, category B",
     4235,
     2016,
     {{5, "B"}},
     {{T(1), "0040"}, {TD(1), "2016030107"}},
     true},
    {"treatment at the admission hour", 4235, 2016, {}, {{T(1), "0040"}, {TD(1), "2016030108"}}, false},
    {"treatment the day after discharge", 4335, 2016, {}, {{T(1), "0040"}, {TD(1), "20160311"}}, true},
    {"treatment an hour after discharge", 4335, 2016, {}, {{T(1), "0040"}, {TD(1), "2016031011"}}, true},
    {"treatment an hour before discharge", 4335, 2016, {}, {{T(1), "0040"}, {TD(1), "2016031009"}}, false},
    {"malformation with a newborn indicator", 4436, 2016, {{6, "1"}}, {{D(2), "Q531"}}, true},
    {"malformation without a newborn indicator", 4436, 2016, {}, {{D(2), "Q531"}}, false},
    {"malformation with a newborn indicator, 2011", 4436, 2011, {{6, "1"}}, {{D(2), "Q531"}}, false},
    {"same code in slots 0 and 5", 4490, 2016, {}, {{D(5), kDefaultDiagnosis}}, true},
    {"obstetric treatment for a man", 4537, 2016, {}, {{T(1), "740"}, {TD(1), "20160305"}}, true},
    {"obstetric treatment for a woman", 4537, 2016, {{10, "2"}}, {{T(1), "740"}, {TD(1), "20160305"}}, false},
    {"obstetric treatment for a man, 2012", 4537, 2012, {}, {{T(1), "740"}, {TD(1), "20160305"}}, false},
    {"obstetric treatment at 6",
     4637,
     2016,
     {{10, "2"}, {11, "20100101"}, {12, "6"}},
     {{T(1), "740"}, {TD(1), "20160305"}},
     true},
    {"obstetric treatment at 45", 4637, 2016, {{10, "2"}}, {{T(1), "740"}, {TD(1), "20160305"}}, false},
    {"treatment 76 is outside the obstetric range",
     4637,
     2016,
     {{10, "2"}, {11, "20100101"}, {12, "6"}},
     {{T(1), "7736"}, {TD(1), "20160305"}},
     false},
};

// All rows share one batch and one run. The check below passes the row index i as the case number,
// which matches only while row i is the i-th case added to this batch. Inserting another Add
// before the loop would shift every row.
TEST(MDRules, EachRuleFiresAndStaysSilent) {
    CaseBatch batch;
    // Every row is added with the same third argument, true, whatever its year or edits.
    for (const MDCaseRow& r : kRows) batch.Add(r.year, r.mb, true, r.md);
    // A false Run is read as a missing sample release, and the test is skipped rather than failed,
    // so none of the rows is checked in that case.
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    // A nonzero status stops the test before any row is looked at, and the panic text is shown
    // with the failure.
    ASSERT_EQ(batch.Result().status, 0) << batch.Result().panic;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const MDCaseRow& r = kRows[i];
        // The failure text carries message number, label and year, since the label alone can match
        // several rows.
        EXPECT_EQ(batch.Raised(static_cast<int>(i), r.message, true), r.raised)
            << r.message << " " << r.what << " (year " << r.year << ")";
    }
}

// Rule 434 compares the interruption days with a value that nothing sets: it never fires.
TEST(MDRules, RuleNever434) {
    // Builds exactly the table's batch, so 434 is searched for over every input the table uses.
    CaseBatch batch;
    for (const MDCaseRow& r : kRows) batch.Add(r.year, r.mb, true, r.md);
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    // Count totals 434 over the whole result rather than per case, so a single case raising it
    // fails the test.
    EXPECT_EQ(batch.Result().Count(434), 0);
}

// An unknown code in slot 7 raises 684 + 7 and none of the rules on found codes: beside it only
// the comparison with the MB line, the gap before it and the listings.
TEST(MDRules, UnknownCodeInSlot7) {
    CaseBatch batch;
    // Baseline case with no MD edits: whatever it raises is raised by the sample case anyway and
    // is removed from the comparison.
    int plain = batch.Add(2016, {}, true);
    // Same case with one edit only, an unknown code in slot 7, so any extra number comes from that
    // slot.
    int unknown = batch.Add(2016, {}, true, {{D(7), "XXXX"}});
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    // before holds the numbers OnMD lists for the baseline case; added collects the rest.
    std::vector<int> before = batch.OnMD(plain), added;
    // A number also present for the baseline is dropped, even if the unknown-code case raises it
    // more often. added keeps the order OnMD yields for the unknown-code case.
    for (int n : batch.OnMD(unknown))
        if (std::find(before.begin(), before.end(), n) == before.end()) added.push_back(n);
    // EXPECT_EQ on vectors checks order and count, so each extra number must appear once, in this
    // order. Traced: 624 + 7 = 631 follows the slot pattern of row 626, 684 + 7 = 691 is the
    // table's "unknown code in slot 7" row, and 886 + 7 = 893 follows row 889, which is 886 + 3.
    EXPECT_EQ(added, (std::vector<int>{624 + 7, 684 + 7, 886 + 7, 3226 + 7, 3378 + 7}));
}

// Duplicates raise the later slot's message once per earlier equal slot.
TEST(MDRules, DuplicatesAcrossThreeSlots) {
    CaseBatch batch;
    // The same code in slots 2, 3 and 4, each other slot left as in the sample case.
    int c = batch.Add(2016, {}, true, {{D(2), "I200"}, {D(3), "I200"}, {D(4), "I200"}});
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    std::vector<int> numbers = batch.OnMD(c);
    // Counts occurrences of n, so a message raised twice on one case counts as 2.
    auto count = [&](int n) { return std::count(numbers.begin(), numbers.end(), n); };
    // The message number is 4485 + slot, as in the table's 4490 for slot 5. Slot 2 has no earlier
    // equal slot, so 4487 is absent.
    EXPECT_EQ(count(4487), 0);
    // Slot 3 repeats slot 2 only: 4488 once.
    EXPECT_EQ(count(4488), 1);
    // Slot 4 repeats slots 2 and 3: 4489 twice, one per earlier equal slot.
    EXPECT_EQ(count(4489), 2);
}

// The newborn rules of the MD line.
TEST(MDRules, NewbornCase) {
    CaseBatch batch;
    // Shared MB edits for every newborn case. Field 17 "3" is the value that needs a weight in row
    // 350, and the birth date 2016-03-01 with field 12 "0" falls on the admission day.
    Changes birth = {{17, "3"}, {11, "20160301"}, {12, "0"}};
    // The newborn line's field 6 (3250) differs from MD weight 660 (3200), so 354 is expected.
    int weightDiffers =
        batch.AddNewborn(2016, birth, {{3, "1"}, {6, "3250"}}, true, {{660, "3200"}, {661, "40"}});
    // Equal weights and a 661 value: none of 354, 355 or 356 may fire.
    int weightEqual =
        batch.AddNewborn(2016, birth, {{3, "1"}, {6, "3200"}}, true, {{660, "3200"}, {661, "40"}});
    // No 661 on the MD line fires 355. Row 356 of the table shows the opposite case: a 661 value
    // with no newborn line.
    int noValue = batch.AddNewborn(2016, birth, {{3, "1"}, {6, "3200"}}, true, {{660, "3200"}});
    // Year 2013, main diagnosis Z768, main treatment and its date emptied: 2222 fires.
    int z768 = batch.AddNewborn(2013, birth, {{3, "1"}}, true,
                                {{D(0), "Z768"}, {T(0), ""}, {TD(0), ""}, {660, "3200"}});
    // Same case with DRG status 676 "0", which silences 2222, as status 0 silences 2223 for Z758
    // in the table.
    int z768Status0 = batch.AddNewborn(2013, birth, {{3, "1"}}, true,
                                       {{D(0), "Z768"}, {T(0), ""}, {TD(0), ""}, {660, "3200"}, {676, "0"}});
    // Same case with a second diagnosis in slot 2, which also silences 2222.
    int z768Slot2 =
        batch.AddNewborn(2013, birth, {{3, "1"}}, true,
                         {{D(0), "Z768"}, {D(2), "I200"}, {T(0), ""}, {TD(0), ""}, {660, "3200"}});
    // Newborn field 3 is "0" where the other cases carry "1". With it, an empty main diagnosis
    // does not fire 467, although the table's "main diagnosis empty" row does.
    int stillborn = batch.AddNewborn(2016, birth, {{3, "0"}}, true, {{D(0), ""}, {660, "3200"}});
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    EXPECT_TRUE(batch.Raised(weightDiffers, 354, true));
    EXPECT_FALSE(batch.Raised(weightEqual, 354, true));
    EXPECT_FALSE(batch.Raised(weightEqual, 355, true));
    EXPECT_FALSE(batch.Raised(weightEqual, 356, true));
    EXPECT_TRUE(batch.Raised(noValue, 355, true));
    EXPECT_TRUE(batch.Raised(z768, 2222, true));
    EXPECT_FALSE(batch.Raised(z768Status0, 2222, true));
    EXPECT_FALSE(batch.Raised(z768Slot2, 2222, true));
    EXPECT_FALSE(batch.Raised(stillborn, 467, true));
}

// Delivery years apply in the library, discharge years in the command-line program.
TEST(MDRules, YearOfTheCommandLineProgram) {
    // Each profile gets a fresh batch, since the profile is chosen per Run through CheckOptions.
    for (const kv::EngineProfile* profile : kBothProfiles) {
        CaseBatch batch;
        // Added under 2016, but MB field 25, the discharge time as the 445 rows use it, lies in
        // 2013. The table shows 3785 firing for a 2013 case and silent for 2014. So the tumour
        // code in slot 2 fires only where the discharge year is used.
        int c = batch.Add(2016, {{25, "2013123110"}}, true, {{D(2), "C61"}});
        CheckOptions options;
        options.profile = profile;
        // A skip here ends the whole test, so the second profile goes unchecked as well.
        if (!batch.Run(options)) GTEST_SKIP() << "the sample release is not in the program folder";
        // versionText tells which profile produced a failure.
        EXPECT_EQ(batch.Raised(c, 3785, true), profile == &kv::kCommandLineProfile) << profile->versionText;
    }
}

// The comparisons with the MB codes stop at the MB line's last entry (10 in the 50-field layout).
TEST(MDRules, ComparisonsFollowTheMBLayout) {
    // 50 selects the smaller MB layout named in the comment above; every other batch in this
    // document uses the default constructor.
    CaseBatch batch(50);
    // Slots 9 and 10 get the same edits, diagnoses and dated treatments, so the only difference
    // between them is their position against the MB line's last entry.
    int c = batch.Add(2016, {}, true,
                      {{D(9), "I200"},
                       {D(10), "C61"},
                       {T(9), "0040"},
                       {TD(9), "20160305"},
                       {T(10), "0040"},
                       {TD(10), "20160305"}});
    if (!batch.Run()) GTEST_SKIP() << "the sample release is not in the program folder";
    // Slot 9 is still within the MB entries and differs from them: 624 + 9 = 633 fires.
    EXPECT_TRUE(batch.Raised(c, 624 + 9, true));
    // Slot 10 is past the last MB entry and is not compared, so 634 stays silent.
    EXPECT_FALSE(batch.Raised(c, 624 + 10, true));
    // The same boundary for treatments: 654 + 9 = 663 fires.
    EXPECT_TRUE(batch.Raised(c, 654 + 9, true));
    // 654 + 10 = 664 stays silent, since treatment 10 has no MB entry to compare with.
    EXPECT_FALSE(batch.Raised(c, 654 + 10, true));
}

}  // namespace
}  // namespace kvtest
