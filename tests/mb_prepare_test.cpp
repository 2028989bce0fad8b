// What the MB line's preparation derives before the rules run: layout, code counts, dates, ages,
// stay, cost-centre group and case counts, and the delivery year of the command-line program.
#include <ctime>

#include "Datasource.h"
#include "DeliveryBuilder.h"
#include "RecordMB.h"
#include "RecordMX.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;

// Checks a file whose last case is c and hands its prepared record to look.
void Inspect(const DeliveryFile& file, const std::function<void(const kv::RecordMB&, kv::Datasource&)>& look,
             const kv::EngineProfile& profile = kv::kLibraryProfile) {
    CheckOptions options;
    options.profile = &profile;
    bool seen = false;
    CheckResult r = RunCheck(file, options, [&](kv::Datasource& context) {
        seen = true;
        look(*context.MB(), context);
    });
    ASSERT_EQ(r.status, 0) << r.panic;
    EXPECT_TRUE(seen);
}

TEST(MBPrepare, AFirstLineOfAnotherLengthIsAPanic) {
    for (int count : {60, 49, 91}) {
        DeliveryFile file(count);
        file.AddCase();
        CheckResult r = RunCheck(file);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.panic, "#E: Unsupported fieldcount (" + std::to_string(count) + ") in MB (50 or 90 are allowed)");
    }
}

TEST(MBPrepare, BothLayoutsPlaceCodesAndTheMainTreatmentStart) {
    for (int layout : {90, 50}) {
        SCOPED_TRACE(layout);
        DeliveryFile file(layout);
        const int lastDiagnosis = layout == 90 ? 58 : 38;
        const int lastTreatment = layout - 1;
        file.AddCase({{30, "F321"}, {lastDiagnosis, "LASTD"}, {TreatmentField(1, layout), "0009"}, {lastTreatment, "LASTT"}});
        Inspect(file, [&](const kv::RecordMB& mb, kv::Datasource&) {
            const int slots = layout == 90 ? 30 : 10;
            EXPECT_EQ(mb.layoutSlots, slots);
            EXPECT_EQ(mb.diagSlots, slots);
            EXPECT_EQ(mb.treatSlots, slots);
            EXPECT_EQ(mb.fieldCount, layout);
            EXPECT_STREQ(mb.diagnoses[0].code(), kDefaultDiagnosis);
            EXPECT_STREQ(mb.diagnoses[1].code(), "F321");
            EXPECT_STREQ(mb.diagnoses[slots - 1].code(), "LASTD");
            EXPECT_STREQ(mb.diagnoses[slots].code(), "");  // beyond the layout
            EXPECT_STREQ(mb.treatments[0].code(), kDefaultTreatment);
            EXPECT_STREQ(mb.treatments[1].code(), "0009");
            EXPECT_STREQ(mb.treatments[slots - 1].code(), "LASTT");
            EXPECT_STREQ(mb.treatments[slots].code(), "");
            EXPECT_EQ(mb.mainTreatmentDate.hourNumber, mb.admissionDate.hourNumber + 2);
            EXPECT_EQ(mb.diagnoses[0].found, 1);
            EXPECT_EQ(mb.treatments[0].found, 1);
            EXPECT_EQ(mb.diagnoses[slots - 1].found, 0);
            EXPECT_EQ(mb.diagCount, 3);
            EXPECT_EQ(mb.treatCount, 3);
        });
    }
}

TEST(MBPrepare, CodeCountsAndTheLastFilledEntry) {
    DeliveryFile file;
    // Diagnoses in entries 0, 1 and 5: three codes, and the last position counter stops at 2.
    file.AddCase({{30, "F321"}, {34, "F322"}, {TreatmentField(2), "0009"}});
    Inspect(file, [](const kv::RecordMB& mb, kv::Datasource&) {
        EXPECT_EQ(mb.diagCount, 3);
        EXPECT_EQ(mb.lastDiag, 2);
        EXPECT_EQ(mb.treatCount, 2);
        EXPECT_EQ(mb.lastTreat, 1);
        EXPECT_EQ(mb.HasDiagnosisPrefix("F32"), 1);
        EXPECT_EQ(mb.HasDiagnosisPrefix("F3221"), 0);
        EXPECT_EQ(mb.HasDiagnosisPrefix("K"), 0);
    });
    // HasDiagnosisPrefix reads the entries up to lastDiag + 1 only.
    DeliveryFile gap;
    gap.AddCase({{34, "Z380"}});
    Inspect(gap, [](const kv::RecordMB& mb, kv::Datasource&) {
        EXPECT_EQ(mb.lastDiag, 1);
        EXPECT_EQ(mb.HasDiagnosisPrefix("Z38"), 0);
    });
    DeliveryFile near;
    near.AddCase({{30, "Z380"}});
    Inspect(near, [](const kv::RecordMB& mb, kv::Datasource&) { EXPECT_EQ(mb.HasDiagnosisPrefix("Z38"), 1); });
}

TEST(MBPrepare, AgesAndStay) {
    struct Row {
        std::vector<std::pair<int, std::string>> changes;
        int ageYears, ageYearDiff;
        long long stayHours;
        const char* ageText;
    };
    const Row rows[] = {
        // Admission 2016-03-01 08h, discharge 2016-03-10 10h: 9 days and 3 hours.
        {{}, 45, 46, 9 * 24 + 3, "46"},
        {{{11, "19700000"}}, 45, 46, 219, "46"},           // the age field stands in for the birth date
        {{{11, "19700000"}, {12, ""}}, -1, 46, 219, "46"},
        {{{11, ""}, {12, ""}}, -1, 0, 219, "0"},
        {{{11, "19700301"}}, 46, 46, 219, "46"},          // the birthday is the admission day
        {{{15, "2016010108"}, {25, "2016010310"}, {22, "24"}, {60, "2016010110"}}, 45, 46, 27, "46"},
        {{{22, "-5"}}, 45, 46, 219, "46"},                // leave hours below 1 are not subtracted
        // No discharge hour, leave hours held at the end of the int range: 64 bits hold the stay.
        {{{25, "20160310"}, {22, std::string(44, '9')}}, 45, 46, -1894856LL - 2147483647LL, "46"},
    };
    for (const Row& row : rows) {
        DeliveryFile file;
        DataLine& c = file.AddCase();
        for (const auto& [pos, value] : row.changes) c.Set(pos, value);
        SCOPED_TRACE(c.Text());
        Inspect(file, [&](const kv::RecordMB& mb, kv::Datasource&) {
            EXPECT_EQ(mb.ageYears, row.ageYears);
            EXPECT_EQ(mb.ageYearDiff, row.ageYearDiff);
            EXPECT_STREQ(mb.ageText, row.ageText);
            EXPECT_EQ(mb.stayHours, row.stayHours);
            if (mb.birthDate.hasYear) {
                EXPECT_EQ(mb.ageDays, mb.admissionDate.dayNumber - mb.birthDate.dayNumber);
            }
        });
    }
}

TEST(MBPrepare, CostCentreGroupAndCaseCounts) {
    struct Row {
        const char* costCentre;
        const char* category;
        int group;
        int row;
    };
    const Row rows[] = {
        {"M000", "A", 1, 2},   {"M050", "A", 2, 2},   {"M500", "B", 7, 3}, {"M850", "C", 11, 4},
        {"M990", "A", 14, 2},  {"M960", "A", 15, 2},  {"", "X", 15, 4},    {"m100", "A", 15, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.costCentre);
        DeliveryFile file;
        DataLine& c = file.AddCase({{23, row.costCentre}, {5, row.category}, {1, ""}});
        CheckResult r = RunCheck(file, {}, [&](kv::Datasource& context) {
            const kv::MessageHandler& h = *context.Handler();
            EXPECT_EQ(h.CaseCount(0, 0), 1);
            EXPECT_EQ(h.CaseCount(0, row.group), 1);
            EXPECT_EQ(h.CaseCount(row.row, 0), 1);
            EXPECT_EQ(h.CaseCount(row.row, row.group), 1);
            EXPECT_EQ(h.CaseCount(1, 0), 0);
            // Message 17 of the case counts in its group.
            EXPECT_EQ(h.GroupCount(17, row.group), 1);
            EXPECT_EQ(h.GroupCount(17, 0), 1);
        });
        EXPECT_EQ(r.Numbers(c.number).front(), 17);
    }
}

TEST(MBPrepare, TheCommandLineChecksEachCaseAgainstItsDischargeYear) {
    // Discharged in 2015 in a delivery of 2016: the command-line program checks the case as one
    // of 2015, where M960 is no cost centre; the library checks it as one of 2016.
    DeliveryFile file;
    DataLine& c = file.AddCase({{23, "M960"}, {25, "2015123110"}});
    DataLine& next = file.AddCase({{23, "M960"}});
    CheckOptions options;
    options.profile = &kv::kCommandLineProfile;
    CheckResult cli = RunCheck(file, options);
    options.profile = &kv::kLibraryProfile;
    CheckResult lib = RunCheck(file, options);
    EXPECT_EQ(cli.Findings(c.number), (Numbers{63, 72, 88, 103, 104}));
    EXPECT_EQ(lib.Findings(c.number), (Numbers{63, 88, 103, 104}));
    EXPECT_EQ(cli.Findings(next.number), Numbers{63});
    EXPECT_EQ(lib.Findings(next.number), Numbers{63});
    // The year of each case, as the header record holds it after the preparation.
    Inspect(
        file, [](const kv::RecordMB& mb, kv::Datasource&) { EXPECT_EQ(mb.Year(), 2016); }, kv::kCommandLineProfile);
    DeliveryFile open;
    open.AddCase({{25, "2017"}});
    // Without a discharge year the case is one of the current calendar year.
    std::time_t now = std::time(nullptr);
    const int thisYear = std::localtime(&now)->tm_year + 1900;
    Inspect(
        open, [&](const kv::RecordMB& mb, kv::Datasource&) { EXPECT_EQ(mb.Year(), thisYear); }, kv::kCommandLineProfile);
    Inspect(open, [](const kv::RecordMB& mb, kv::Datasource&) { EXPECT_EQ(mb.Year(), 2016); });
}

}  // namespace
}  // namespace kvtest
