// The loader splits runs of empty fields eight at a time: every field must still land in its slot,
// at every position of a run, at the end of the data with or without the last line end, at the
// record's field limit, and the separator count must stay exact. A record's line for the
// corrected file is rebuilt from its split text when nothing was corrected: it must be the same
// as the fields joined one by one.
#include <algorithm>
#include <string>
#include <vector>

#include "Datasource.h"
#include "Logger.h"
#include "MessageHandler.h"
#include "Record.h"
#include "RecordMD.h"
#include "RecordMK.h"
#include "RecordMN.h"
#include "TestSupport.h"

namespace {

using kvtest::MBLine;
using kvtest::MXLine;
using kvtest::TempDir;

const std::string kHead = MXLine() + "\r\n" + MBLine({{4, "0123456789ABCDEF"}}) + "\r\n" +
                          MBLine({{4, "1A2B3C4D5E6F7081"}, {5, "A"}}) + "\r\n";

// Fields of a line: empty mostly, in runs of every length from 0 to 20, with short texts between.
std::vector<std::string> RunsOfEmptyFields(const char* type, int count, unsigned seed) {
    std::vector<std::string> fields(static_cast<std::size_t>(count));
    fields[0] = type;
    int run = 0, runLength = 0;
    for (int i = 1; i < count; ++i) {
        if (run < runLength) {
            ++run;
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        fields[static_cast<std::size_t>(i)] = "v" + std::to_string(i);
        run = 0;
        runLength = static_cast<int>((seed >> 16) % 21);
    }
    return fields;
}

std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) line += f + "|";
    return line;
}

class LoaderRuns : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        kv::ResetStatus();
        kvtest::WriteMinimalRelease(dir.folder());
    }
    void TearDown() override { kv::ResetStatus(); }

    std::unique_ptr<kv::Datasource> Check(const std::string& bytes, int mkVariant = 1) {
        kv::ResetStatus();
        kvtest::WriteFile(dir.file("d.dat"), bytes);
        auto ds = std::make_unique<kv::Datasource>(kv::kLibraryProfile, dir.folder().c_str(), dir.file("d.dat").c_str(),
                                                   'd', mkVariant, 0);
        if (kv::GetStatus() == kv::kStatusOk && ds->LoadParameters(0) == 1) ds->TestAll();
        return ds;
    }
};

TEST_F(LoaderRuns, EveryFieldOfAPatientGroupLineLandsInItsSlot) {
    struct Case {
        const char* name;
        unsigned seed;
        const char* lineEnd;  // after the MD line, the last line of the file
    };
    const Case cases[] = {
        {"with CR LF", 1, "\r\n"},
        {"last line without CR LF", 2, ""},
        {"another pattern", 3, "\r\n"},
        {"all empty, no line end", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> fields = c.seed ? RunsOfEmptyFields("MD", 696, c.seed) : std::vector<std::string>(696);
        fields[0] = "MD";
        auto ds = Check(kHead + Join(fields) + c.lineEnd);
        ASSERT_EQ(kv::GetStatus(), kv::kStatusOk) << kv::GetStatusText();
        const kv::RecordMD& md = *ds->MD();
        ASSERT_EQ(md.sepCount, 696);
        for (int i = 0; i < 696; ++i) ASSERT_EQ(md.F(i), fields[static_cast<std::size_t>(i)]) << "field " << i;
    }
}

// A line with more separators than its record has fields is refused with the exact count, also
// when the surplus comes in long runs and the line ends the file.
TEST_F(LoaderRuns, SurplusSeparatorsInRunsAreCountedExactly) {
    for (int surplus : {1, 7, 8, 9, 16, 17, 64, 700}) {
        for (const char* lineEnd : {"\r\n", ""}) {
            SCOPED_TRACE(std::to_string(surplus) + (*lineEnd ? " with CR LF" : " at the end"));
            std::vector<std::string> fields(static_cast<std::size_t>(18 + surplus));
            fields[0] = "MN";
            fields[3] = "1";
            Check(kHead + Join(fields) + lineEnd);
            EXPECT_EQ(std::string(kv::GetStatusText()), "#E: kv: To many fields in record MN in line 4, (" + std::to_string(18 + surplus) + "/18)");
        }
    }
}

// A cantonal line of the automatic variant takes its field count from the line; its slots are
// filled only up to their number, whatever the runs.
TEST_F(LoaderRuns, AutomaticCantonalLineKeepsItsSlotsAndCountsAllFields) {
    for (int count : {20, 29, 30, 31, 38, 45, 120}) {
        SCOPED_TRACE(count);
        std::vector<std::string> fields = RunsOfEmptyFields("MK", count, static_cast<unsigned>(count));
        fields[1] = "BE";
        auto ds = Check(kHead + Join(fields) + "\r\n");
        ASSERT_EQ(kv::GetStatus(), kv::kStatusOk) << kv::GetStatusText();
        const kv::RecordMK& mk = *ds->MK();
        EXPECT_EQ(mk.sepCount, count);
        for (int i = 0; i < count && i < mk.SlotCount(); ++i) EXPECT_EQ(mk.F(i), fields[static_cast<std::size_t>(i)]) << i;
    }
}

// The corrected line of a record: fields 0 to the record's field count - 1, each followed by "|",
// whether the line comes back from its split text or field by field after a correction; text after
// the last separator and fields beyond the record's slots are not part of it.
TEST_F(LoaderRuns, CorrectedLineIsTheFieldsEachFollowedByASeparator) {
    struct Case {
        const char* name;
        int count;
        const char* tail;
        bool correct;
    };
    const Case cases[] = {
        {"uncorrected", 45, "", false},
        {"uncorrected, text after the last separator", 25, "tail", false},
        {"uncorrected, more fields than slots", 64, "", false},
        {"corrected", 45, "", true},
        {"corrected, more fields than slots", 64, "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> fields = RunsOfEmptyFields("MK", c.count, static_cast<unsigned>(c.count) + 7);
        fields[1] = "BE";
        auto ds = Check(kHead + Join(fields) + c.tail + "\r\n");
        ASSERT_EQ(kv::GetStatus(), kv::kStatusOk) << kv::GetStatusText();
        kv::RecordMK& mk = *ds->MK();
        if (c.correct) {
            mk.SetField(2, "new");
            fields[2] = "new";
        }
        fields.resize(static_cast<std::size_t>(std::min(c.count, mk.SlotCount())));
        EXPECT_EQ(std::string(mk.BuildLine()), Join(fields));
    }
}

}  // namespace
