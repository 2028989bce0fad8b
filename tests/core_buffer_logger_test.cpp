#include <memory>
#include <string>
#include <vector>

#include "Logger.h"
#include "TestSupport.h"
#include "tBuffer.h"

namespace {

std::string Contents(const kv::tBuffer& b) {
    std::vector<char> out(b.Total() + 1);
    b.CopyOut(out.data());
    return std::string(out.data(), b.Total());
}

TEST(TBuffer, AppendSplitsOverBlocksAndCopiesOutWhole) {
    kv::tBuffer b(1);  // 1024-byte blocks
    std::string text(1000, 'a');
    b.Append(text);
    std::string more = std::string(100, 'b') + std::string(2000, 'c');
    EXPECT_EQ(b.Append(more), 3100u);
    EXPECT_EQ(Contents(b), text + more);
    EXPECT_EQ(b.Append("", 0), 3100u);  // an empty append changes nothing
    EXPECT_EQ(b.Append("xyz", -1), 3103u);
}

TEST(TBuffer, ResetKeepsBlocksAndOutputsOnlyNewData) {
    kvtest::TempDir dir;
    kv::tBuffer b(1);
    b.Append(std::string(5000, 'x'));
    b.Reset();
    EXPECT_EQ(b.Total(), 0u);
    b.Append("after reset");
    EXPECT_EQ(Contents(b), "after reset");
    ASSERT_TRUE(b.WriteToFile(dir.file("out.txt").c_str()));
    EXPECT_EQ(kvtest::ReadFile(dir.file("out.txt")), "after reset");
}

TEST(TBuffer, AllocateServesStorageFromTheBlocks) {
    kv::tBuffer b(1);
    char* p = b.Allocate(1000);
    EXPECT_EQ(p[0], '\0');
    char* q = b.Allocate(100);  // does not fit: next block
    EXPECT_NE(p, q);
    char* big = b.Allocate(5000);  // larger than a block: a block of its own
    std::fill(big, big + 5000, 'z');
    EXPECT_EQ(b.Total(), 6100u);
}

// Bytes that change owner instead of being copied: taken blocks follow the taker's text, both
// buffers go on writing (the taker's spare blocks and the giver's are used again), and giving
// hands over exactly the blocks in use, in order.
TEST(TBuffer, TakeFromAndGiveAwayMoveBlocksInOrder) {
    kv::tBuffer taker(1), giver(1);
    taker.Append(std::string(3000, 'a'));
    taker.Reset();  // three spare blocks
    taker.Append(std::string(700, 'b'));
    giver.Append(std::string(2500, 'c'));
    giver.Reset();
    giver.Append(std::string(1500, 'd'));
    taker.TakeFrom(giver);
    EXPECT_EQ(giver.Total(), 0u);
    EXPECT_EQ(Contents(giver), "");
    taker.TakeFrom(giver);  // nothing to take
    taker.Append(std::string(2100, 'e'));
    giver.Append("f");
    const std::string expected = std::string(700, 'b') + std::string(1500, 'd') + std::string(2100, 'e');
    EXPECT_EQ(taker.Total(), expected.size());
    EXPECT_EQ(Contents(taker), expected);
    EXPECT_EQ(Contents(giver), "f");
    taker.Reset();
    taker.Append(std::string(4000, 'g'));  // over the blocks it took
    EXPECT_EQ(Contents(taker), std::string(4000, 'g'));

    std::string given;
    std::size_t pieces = 0;
    taker.GiveAway([&](std::unique_ptr<char[]> data, std::size_t n) {
        given.append(data.get(), n);
        ++pieces;
    });
    EXPECT_EQ(given, std::string(4000, 'g'));
    EXPECT_EQ(pieces, 4u);
    EXPECT_EQ(taker.Total(), 0u);
    taker.Append("next");
    EXPECT_EQ(Contents(taker), "next");
}

// A buffer that takes a delivery's text again and again holds the blocks of one delivery, not
// of all of them.
TEST(TBuffer, TakingAgainAfterResetHoldsNoMoreBlocks) {
    kv::tBuffer taker(1);
    for (int delivery = 0; delivery < 50; ++delivery) {
        taker.Reset();
        taker.Append("header");
        kv::tBuffer part(1);
        part.Append(std::string(3000, 'x'));
        taker.TakeFrom(part);
        EXPECT_EQ(taker.Total(), 3006u);
    }
    EXPECT_LE(taker.Blocks(), 5u);
}

TEST(TBuffer, WriteToUnopenableFileRaisesThePanic) {
    kv::ResetStatus();
    kv::tBuffer b(1);
    b.Append("x");
    EXPECT_FALSE(b.WriteToFile("/nonexistent-folder/out.txt"));
    EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
    EXPECT_STREQ(kv::GetStatusText(), "#E: Could not open output file '/nonexistent-folder/out.txt'");
    kv::ResetStatus();
}

TEST(Logger, PanicTextAndStatus) {
    kv::DestroyLogger();
    EXPECT_EQ(kv::GetStatus(), kv::kStatusOk);
    EXPECT_STREQ(kv::GetStatusText(), "OK");
    kv::LogInfo("line %i of %s", 3, "x");
    EXPECT_STREQ(kv::GetStatusText(), "line 3 of x");
    kv::LogPanic("empty line in line %i ", 7);
    EXPECT_EQ(kv::GetStatus(), kv::kStatusPanic);
    EXPECT_STREQ(kv::GetStatusText(), "#E: empty line in line 7 ");
    kv::ResetStatus();
    EXPECT_EQ(kv::GetStatus(), kv::kStatusOk);
    EXPECT_STREQ(kv::GetStatusText(), "empty line in line 7 ");
}

TEST(Logger, TextsLongerThanTheAreaAreCut) {
    std::string path(40000, 'p');
    kv::LogPanic("kv: Could not open data file '%s'", path.c_str());
    std::string text = kv::GetStatusText();
    EXPECT_EQ(text.size(), static_cast<std::size_t>(kv::kLogTextSize - 1));
    EXPECT_EQ(text.rfind("#E: kv: Could not open data file 'ppp", 0), 0u);
    kv::ResetStatus();
}

}  // namespace
