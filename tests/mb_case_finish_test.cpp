// The case finish: summary and case-structure messages (library only) and the corrected file
// (line order, dropped cases and lines, the recounted MX field 7, several deliveries).
#include "DeliveryBuilder.h"

namespace kvtest {
namespace {

using Numbers = std::vector<int>;

// Keeps only the numbers 448 to 456 in the order r.Numbers lists them. That covers the summary
// numbers and the case-structure numbers, which the structure test later separates by taking those
// from 453 up.
Numbers Summary(const CheckResult& r, int line) {
    Numbers out;
    for (int n : r.Numbers(line))
        if (n >= 448 && n <= 456) out.push_back(n);
    return out;
}

// Each row changes the default case and compares its summary numbers: with default options first,
// then with the command-line profile, which must raise none.
TEST(CaseFinish, SummaryMessagesInTheLibraryOnly) {
    struct Row {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        Numbers summary;
    };
    // The rows show the pattern: 448 for an error, 449 for a warning, 450 for a hint, 451 with an
    // error or a warning, and 452 with any of the three. So a hint alone gives 450, 452 without
    // 451.
    const Row rows[] = {
        {"valid", {}, {}},
        {"an error", {{1, ""}}, {448, 451, 452}},
        {"a warning", {{13, "CHE"}}, {449, 451, 452}},
        {"a hint", {{60, ""}}, {450, 452}},
        {"all three", {{1, ""}, {13, "CHE"}, {60, ""}}, {448, 449, 450, 451, 452}},
        // The statistics messages raise no counter.
        {"statistics only", {{26, "9"}, {10, "2"}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeliveryFile file;
        DataLine& c = file.AddCase();
        // Each pair is an MB field position and the value written to it; an empty value clears the
        // field.
        for (const auto& [pos, value] : row.changes) c.Set(pos, value);
        CheckOptions options;
        EXPECT_EQ(Summary(RunCheck(file, options), c.number), row.summary);
        options.profile = &kv::kCommandLineProfile;
        // Runs the same file a second time; only the profile differs.
        EXPECT_EQ(Summary(RunCheck(file, options), c.number), Numbers{});
    }
}

// Supplementary lines with the case category; corrected file in both profiles.
struct StructureRow {
    const char* what;
    // MB field positions and values applied to the default case before the supplementary lines are
    // added.
    std::vector<std::pair<int, std::string>> changes;
    std::vector<std::string> supplementary;  // record types, in file order
    Numbers structure;                       // library
    std::vector<std::string> keptLines;      // types of the corrected case lines, library
    std::vector<std::pair<int, std::string>> corrected;  // MB fields in the library's corrected line
};

// Any type other than MN, MP and MD yields an MK line with "BE" in field 1. The MD line gets field
// 156 set on its 696 fields.
DataLine Supplementary(const std::string& type) {
    if (type == "MN") return RecordLine("MN", 18);
    if (type == "MP") return RecordLine("MP", 33);
    if (type == "MD") return RecordLine("MD", 696).Set(156, "2016030110");
    return RecordLine("MK", 12).Set(1, "BE");
}

// Takes the first two characters of each line from index from onwards. From 2 skips the MX line
// and the leading MB line, so only the case and its supplementary lines are compared.
std::vector<std::string> Types(const std::vector<std::string>& lines, std::size_t from) {
    std::vector<std::string> types;
    for (std::size_t i = from; i < lines.size(); ++i) types.push_back(lines[i].substr(0, 2));
    return types;
}

TEST(CaseFinish, CaseStructureMessagesAndWhatTheCorrectedFileKeeps) {
    // Case fields 6 to 9 pair with MN, MP, MD and MK lines. When the library drops a line, it
    // resets the matching field to "0". Example: a B case with an MN line raises 453, keeps only
    // MB and ends with field 6 "0". A C case keeps its MD line yet still raises 455, and field 8
    // stays unchanged.
    const StructureRow rows[] = {
        {"A case with newborn and psychiatry lines", {{6, "1"}, {7, "1"}}, {"MN", "MP"}, {}, {"MB", "MN", "MP"}, {}},
        {"B case with a newborn line", {{5, "B"}, {6, "1"}}, {"MN"}, {453}, {"MB"}, {{6, "0"}}},
        {"C case with a newborn line", {{5, "C"}, {6, "1"}}, {"MN"}, {453}, {"MB"}, {{6, "0"}}},
        {"B case with a psychiatry line", {{5, "B"}, {7, "1"}}, {"MP"}, {454}, {"MB"}, {{7, "0"}}},
        {"C case with a psychiatry line", {{5, "C"}, {7, "1"}}, {"MP"}, {}, {"MB", "MP"}, {}},
        {"B case with a patient-group line", {{5, "B"}, {8, "1"}}, {"MD"}, {455}, {"MB"}, {{8, "0"}}},
        {"C case with a patient-group line keeps it", {{5, "C"}, {8, "1"}}, {"MD"}, {455}, {"MB", "MD"}, {}},
        {"A case with a cantonal line", {{9, "1"}}, {"MK"}, {456}, {"MB"}, {{9, "0"}}},
        {"every line, in file order", {{6, "1"}, {7, "1"}, {8, "1"}, {9, "1"}}, {"MN", "MP", "MD", "MK"}, {456},
         {"MB", "MN", "MP", "MD"}, {{9, "0"}}},
    };
    for (const StructureRow& row : rows) {
        SCOPED_TRACE(row.what);
        for (const kv::EngineProfile* profile : kBothProfiles) {
            SCOPED_TRACE(profile->versionText);
            DeliveryFile file;
            DataLine& c = file.AddCase();
            for (const auto& [pos, value] : row.changes) c.Set(pos, value);
            for (const std::string& type : row.supplementary) file.Add(Supplementary(type));
            CheckOptions options;
            options.profile = profile;
            options.correction = true;
            CheckResult r = RunCheck(file, options);
            ASSERT_EQ(r.status, 0) << r.panic;
            std::vector<std::string> lines = r.CorrectedLines();
            // The command-line program has no case-structure step: every line stays as it was.
            std::vector<std::string> kept = {"MB"};
            // This is the expectation for the command-line profile: the MB line, then every
            // supplementary line in file order.
            kept.insert(kept.end(), row.supplementary.begin(), row.supplementary.end());
            Numbers structure;
            for (int n : Summary(r, c.number))
                if (n >= 453) structure.push_back(n);
            // The profile flag decides whether the row's library expectations apply.
            if (profile->caseSummaryMessages) {
                kept = row.keptLines;
                EXPECT_EQ(structure, row.structure);
            } else {
                EXPECT_EQ(Summary(r, c.number), Numbers{});
            }
            EXPECT_EQ(Types(lines, 2), kept);
            // MX field 7 counts every corrected line, the MX itself included. For example, the
            // "every line" row in the library gives MX, leading MB, MB, MN, MP and MD, which is 6.
            EXPECT_EQ(SplitFields(lines.at(0))[7], std::to_string(lines.size()));
            // Index 2 is the case's MB line. Fields 6 to 9 keep the case's own values unless the
            // library profile's row.corrected replaces one of them.
            std::vector<std::string> fields = SplitFields(lines.at(2));
            for (int pos = 6; pos <= 9; ++pos) {
                std::string expected = c.Get(pos);
                if (profile->caseSummaryMessages)
                    for (const auto& [p, v] : row.corrected)
                        if (p == pos) expected = v;
                EXPECT_EQ(fields.at(static_cast<std::size_t>(pos)), expected) << "field " << pos;
            }
        }
    }
}

TEST(CorrectedFile, TwoCasesWithNewbornLinesAndNothingCorrected) {
    DeliveryFile file;
    DataLine& a = file.AddCase({{6, "1"}});
    file.Add(RecordLine("MN", 18));
    // The second case differs from the first in field 4 as well.
    DataLine& b = file.AddCase({{6, "1"}, {4, "0F0F0F0F0F0F0F0F"}});
    file.Add(RecordLine("MN", 18));
    for (const kv::EngineProfile* profile : kBothProfiles) {
        CheckOptions options;
        options.profile = profile;
        options.correction = true;
        CheckResult r = RunCheck(file, options);
        std::vector<std::string> lines = r.CorrectedLines();
        // With nothing dropped or corrected, the corrected file repeats all six input lines
        // unchanged.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(SplitFields(lines[0])[7], "6");
        EXPECT_EQ(lines[1], file.Leading().Text());
        EXPECT_EQ(lines[2], a.Text());
        EXPECT_EQ(lines[4], b.Text());
        EXPECT_EQ(Types(lines, 0), (std::vector<std::string>{"MX", "MB", "MB", "MN", "MB", "MN"}));
        // Every line ends with "|" and CR LF.
        for (const std::string& line : SplitLines(r.corrected, '\n')) EXPECT_EQ(line.substr(line.size() - 2), "|\r");
    }
}

TEST(CorrectedFile, DroppedCasesLeaveWithTheirLinesAndAreNotCounted) {
    DeliveryFile file;
    DataLine& kept = file.AddCase();
    file.AddCase({{25, "2017010110"}, {6, "1"}});  // discharged after the period: 88
    file.Add(RecordLine("MN", 18));
    file.AddCase({{19, "1"}});                  // outpatient: 132
    file.AddCase({{23, "M100"}});               // semi-inpatient outside psychiatry: 63
    DataLine& last = file.AddCase({{4, "0F0F0F0F0F0F0F0F"}});
    CheckOptions options;
    options.correction = true;
    CheckResult r = RunCheck(file, options);
    std::vector<std::string> lines = r.CorrectedLines();
    // Only the MX, the leading line, the first case and the last case remain. The MN line leaves
    // together with its dropped case, and MX field 7 becomes 4.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(SplitFields(lines[0])[7], "4");
    EXPECT_EQ(lines[2], kept.Text());
    EXPECT_EQ(lines[3], last.Text());
    // The messages are the same without correction mode.
    options.correction = false;
    CheckResult plain = RunCheck(file, options);
    // Compares every line number of the input, so dropping cases in correction mode must not
    // change the numbers raised.
    for (int line = 1; line <= file.LineCount(); ++line) EXPECT_EQ(plain.Numbers(line), r.Numbers(line)) << line;
}

TEST(CorrectedFile, EachDeliveryIsAppendedWithItsOwnCount) {
    DeliveryFile file;
    file.AddCase();
    file.AddCase({{19, "1"}});  // dropped
    file.StartDelivery().Set(2, "");
    DataLine& second = file.AddCase({{16, ""}});
    file.AddCase();
    file.AddCase();
    CheckOptions options;
    options.correction = true;
    CheckResult r = RunCheck(file, options);
    std::vector<std::string> lines = r.CorrectedLines();
    // The first delivery keeps MX, leading line and one case, so field 7 is 3. The second keeps
    // MX, leading line and three cases, so field 7 is 5.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(SplitFields(lines[0])[7], "3");
    EXPECT_EQ(lines[3].substr(0, 3), "MX|");
    // The second MX had field 2 cleared; the corrected file writes "Dummy" there.
    EXPECT_EQ(SplitFields(lines[3])[2], "Dummy");
    EXPECT_EQ(SplitFields(lines[3])[7], "5");
    // Index 5 is the second delivery's first case, and its cleared field 16 is written back as
    // "9".
    EXPECT_EQ(SplitFields(lines[5])[16], "9");
    EXPECT_EQ(SplitFields(lines[5])[4], second.Get(4));
}

TEST(CorrectedFile, TextAfterTheLastSeparatorIsNotCarriedOver) {
    DeliveryFile file;
    DataLine& c = file.AddCase();
    c.tail = "remark";
    CheckOptions options;
    options.correction = true;
    CheckResult r = RunCheck(file, options);
    ASSERT_EQ(r.status, 0) << r.panic;
    std::vector<std::string> lines = r.CorrectedLines();
    ASSERT_EQ(lines.size(), 3u);
    c.tail.clear();
    // With the tail removed, the expected line equals the corrected one, so the rest of the line
    // is unchanged.
    EXPECT_EQ(lines[2], c.Text());
}

TEST(CorrectedFile, FiftyFieldLayout) {
    DeliveryFile file(50);
    DataLine& c = file.AddCase({{38, "F322"}, {49, "9438"}, {16, ""}});
    CheckOptions options;
    options.correction = true;
    CheckResult r = RunCheck(file, options);
    ASSERT_EQ(r.status, 0) << r.panic;
    std::vector<std::string> lines = r.CorrectedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], file.Leading().Text());
    c.Set(16, "9");
    EXPECT_EQ(lines[2], c.Text());
    // 50 fields plus the empty text after the last "|" split into 51 parts.
    EXPECT_EQ(SplitFields(lines[2]).size(), 51u);
}

}  // namespace
}  // namespace kvtest
