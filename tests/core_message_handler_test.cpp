/*
 * Tests kv::MessageHandler on a small message table read by position. The fixture writes the table
 * and builds the handler from it. It passes SetLineContext the addresses of four pointer fields,
 * so the handler reads their current values at each AddMsg. The tests then call AddMsg and set
 * group, currentOrdinal, textFlag and extended directly. They check per-type totals, occurrence
 * lists, group and case counts, the log text, the filtered message list and Reset.
 */
#include <memory>
#include <string>

#include "Logger.h"
#include "MessageHandler.h"
#include "TestSupport.h"

namespace {

using kvtest::TempDir;

// message 0 E, 1 W, 2 H, 3 C, 4 S, 5 with the letter X, 6 without a type
const char kMessages[] =
    "name\ttype\ttext\r\n"
    "ERR01\tE\tan error\r\n"
    "WAR01\tW\ta warning\n"
    "HIN01\tH\ta hint\textra column\n"
    "CTL01\tC\ta control\n"
    "STR01\tS\ta structure\n"
    "ODD01\tX\todd type\n"
    "NOTYPE\n";

struct HandlerFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<kv::MessageHandler> h;
    // Header and case values for the log columns. A test may point these at other text before
    // AddMsg, as the long-line test does.
    const char* mx1 = "12345678";
    const char* mb3 = "BE";
    const char* mb5 = "A";
    const char* mb23 = "M100";

    void SetUp() override {
        kv::ResetStatus();
        kvtest::WriteFile(dir.file("m.txt"), kMessages);
        h = std::make_unique<kv::MessageHandler>(dir.file("m.txt").c_str());
        h->SetLineContext(&mx1, &mb3, &mb5, &mb23);
    }
    std::string Log() const {
        // Copies out Total() bytes of the log into a buffer one byte larger, so CopyOut has room
        // past the text.
        std::vector<char> buf(h->Log().Total() + 1);
        h->Log().CopyOut(buf.data());
        return std::string(buf.data(), h->Log().Total());
    }
};

TEST_F(HandlerFixture, LoadsNamesTypesAndTextsByPosition) {
    // Seven lines after the header, the last one ending in LF: an eighth, empty message.
    ASSERT_EQ(h->MessageTotal(), 8);
    EXPECT_STREQ(h->Msg(0)->name, "ERR01");
    EXPECT_STREQ(h->Msg(0)->text, "an error");  // CR dropped
    EXPECT_STREQ(h->Msg(2)->text, "a hint");    // further columns ignored
    EXPECT_EQ(h->Msg(5)->type, 'X');
    EXPECT_STREQ(h->Msg(6)->name, "NOTYPE");
    EXPECT_EQ(h->Msg(6)->type, 0);
    EXPECT_STREQ(h->Msg(7)->name, "");
    EXPECT_EQ(h->FindMsg("HIN01"), 2);
    // FindMsg needs the whole name; a prefix gives -1.
    EXPECT_EQ(h->FindMsg("HIN0"), -1);
}

TEST_F(HandlerFixture, CountsByTypeLetter) {
    for (int n = 0; n <= 6; ++n) h->AddMsg(n, 10 + n);
    const kv::RunTotals& t = h->Totals();
    EXPECT_EQ(t.errorCount, 1);
    EXPECT_EQ(t.warningCount, 1);
    EXPECT_EQ(t.hintCount, 1);
    EXPECT_EQ(t.controlCount, 1);
    EXPECT_EQ(t.structCount, 1);
    // Each typed counter rises once, while MessageCount counts all seven calls.
    EXPECT_EQ(t.messageCount, 7);  // X and no type raise only MessageCount
}

// Traced: four calls give Count 4, and the occurrences keep call order and duplicates (4, 9, 9,
// 12). Group 0 holds the sum of the grouped calls, 2 + 1 = 3, and leaves out the call made before
// group was set.
TEST_F(HandlerFixture, OccurrencesAndGroupCounts) {
    h->AddMsg(0, 4);  // no group yet: not counted by group
    h->group = 3;
    h->AddMsg(0, 9);
    h->AddMsg(0, 9);  // twice on the same line: listed twice
    h->group = 15;
    h->AddMsg(0, 12);
    EXPECT_EQ(h->Count(0), 4);
    int lines[8] = {};
    ASSERT_EQ(h->CopyOccurrences(0, lines), 4);
    EXPECT_EQ(std::vector<int>(lines, lines + 4), (std::vector<int>{4, 9, 9, 12}));
    EXPECT_EQ(h->GroupCount(0, 0), 3);
    EXPECT_EQ(h->GroupCount(0, 3), 2);
    EXPECT_EQ(h->GroupCount(0, 15), 1);
    EXPECT_EQ(kvtest::SplitLines(Log()).size(), 4u);
}

TEST_F(HandlerFixture, LogLineColumns) {
    // The fifth column is currentOrdinal. From ordinal 5 on, the case columns appear in the order
    // mb5, mb23, mb3.
    h->currentOrdinal = 2;  // the header's neighbourhood: no case columns
    h->AddMsg(0, 2);
    h->currentOrdinal = 5;
    h->AddMsg(1, 5);
    h->textFlag = 0;
    h->AddMsg(2, 6);
    // With extended on, the case text comes before the case columns and the supplementary text
    // after the message text.
    h->extended = 1;
    h->SetCaseText("CASE-KEY");
    h->SetSupplementaryText("detail");
    h->AddMsg(3, 7);
    h->AddMsg(4, 8);  // the supplementary text is shown once
    EXPECT_EQ(Log(),
              "2|ERR01|E|1|2|12345678||||an error|\n"
              "5|WAR01|W|1|5|12345678|A|M100|BE|a warning|\n"
              "6|HIN01|H|1|5|12345678|A|M100|BE||\n"
              "7|CTL01|C|1|5|12345678|CASE-KEY|A|M100|BE||detail|\n"
              "8|STR01|S|1|5|12345678|CASE-KEY|A|M100|BE|||\n");
}

TEST_F(HandlerFixture, LongLogLinesAreWrittenWhole) {
    std::string longInstitution(5000, '7');
    // The context is read through the pointer's address, so the new value is used without calling
    // SetLineContext again.
    mx1 = longInstitution.c_str();
    h->AddMsg(0, 1);
    EXPECT_EQ(Log(), "1|ERR01|E|1|0|" + longInstitution + "||||an error|\n");
}

TEST_F(HandlerFixture, NumbersOutsideTheTableTouchNothing) {
    // 8 is one past the last message, 7. Each out-of-range number still raises MessageCount and
    // writes a log line with "#" and the number, but no type and no text.
    h->AddMsg(8, 3);
    h->AddMsg(-1, 3);
    h->AddMsg(100000, 3);
    EXPECT_EQ(h->Totals().messageCount, 3);
    EXPECT_EQ(h->Totals().errorCount, 0);
    EXPECT_EQ(Log(), "3|#8||1|0|12345678|||||\n3|#-1||1|0|12345678|||||\n3|#100000||1|0|12345678|||||\n");
    EXPECT_EQ(h->Count(100000), 0);
    EXPECT_EQ(h->CopyOccurrences(-1, nullptr), 0);
}

TEST_F(HandlerFixture, MessageListOrderAndFilter) {
    // The list sorts by count, highest first, and breaks ties by the lower message number. Only
    // types named in the filter string appear.
    for (int i = 0; i < 5; ++i) h->AddMsg(1, i);  // W five times
    for (int i = 0; i < 5; ++i) h->AddMsg(0, i);  // E five times: same count, lower number first
    h->AddMsg(2, 1);
    for (int i = 0; i < 9; ++i) h->AddMsg(3, i);  // C: filtered out
    ASSERT_TRUE(h->WriteMsgList(dir.file("list.txt").c_str(), "EWH"));
    EXPECT_EQ(kvtest::ReadFile(dir.file("list.txt")),
              "type\tcount\tgmsg\tmsg\ttext\n"
              "E\t5\tERR01\tERR01\tan error\n"
              "W\t5\tWAR01\tWAR01\ta warning\n"
              "H\t1\tHIN01\tHIN01\ta hint\n");
    EXPECT_TRUE(h->WriteMsgList("", "EWH"));  // no path: nothing written, no failure
    // A folder that does not exist makes the write fail and sets a panic.
    EXPECT_FALSE(h->WriteMsgList(dir.file("missing/list.txt").c_str(), "EWH"));
    EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
    kv::ResetStatus();
}

TEST_F(HandlerFixture, ResetClearsTheRun) {
    h->group = 2;
    h->AddMsg(0, 1);
    h->CountCase(2, 2);
    // Reset clears the occurrences, group and case counts, totals and log, so only the call after
    // it remains.
    h->Reset();
    h->AddMsg(0, 77);
    int line = 0;
    EXPECT_EQ(h->CopyOccurrences(0, &line), 1);
    EXPECT_EQ(line, 77);
    EXPECT_EQ(h->GroupCount(0, 2), 0);
    EXPECT_EQ(h->CaseCount(0, 0), 0);
    EXPECT_EQ(h->Totals().messageCount, 1);
    EXPECT_EQ(Log(), "77|ERR01|E|1|0|12345678||||an error|\n");
}

TEST_F(HandlerFixture, CaseCountTable) {
    // CountCase also counts in row 0 and column 0: after these two calls (0, 0) is 2, (0, 3) is 1
    // and (2, 0) is 1. Row 5 lies outside the table.
    h->CountCase(2, 3);
    h->CountCase(4, 15);
    EXPECT_EQ(h->CaseCount(0, 0), 2);
    EXPECT_EQ(h->CaseCount(0, 3), 1);
    EXPECT_EQ(h->CaseCount(2, 0), 1);
    EXPECT_EQ(h->CaseCount(4, 15), 1);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(h->CaseCount(1, c), 0);
    EXPECT_EQ(h->CaseCount(5, 0), 0);  // outside the table
}

TEST(MessageFile, MissingFileIsAPanic) {
    kv::ResetStatus();
    // A missing file leaves the handler with no messages and sets a panic.
    kv::MessageHandler h("/nonexistent/message_d.txt");
    EXPECT_EQ(h.MessageTotal(), 0);
    EXPECT_STREQ(kv::GetStatusText(), "#E: Could not open MsgTextFile '/nonexistent/message_d.txt'! Check -kvpath");
    kv::ResetStatus();
}

TEST(MessageFile, MoreThan8192MessagesIsAPanicNotAnOverflow) {
    TempDir dir;
    kv::ResetStatus();
    kvtest::WriteFile(dir.file("full.txt"), kvtest::MessageFileText(kv::kMaxMessages));
    kv::MessageHandler full(dir.file("full.txt").c_str());
    EXPECT_EQ(kv::GetStatus(), kv::kStatusOk);  // 8192 messages and the final LF fit
    EXPECT_EQ(full.MessageTotal(), kv::kMaxMessages);

    kvtest::WriteFile(dir.file("over.txt"), kvtest::MessageFileText(kv::kMaxMessages + 1));
    kv::MessageHandler over(dir.file("over.txt").c_str());
    EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
    EXPECT_NE(std::string(kv::GetStatusText()).find("at line 8194"), std::string::npos);
    kv::ResetStatus();
}

}  // namespace
