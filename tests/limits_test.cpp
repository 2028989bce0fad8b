// Every bound of the engine holds under hostile input: past it a clear panic or a documented
// truncation, never a memory error; and nothing the engine writes harms its input.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Datasource.h"
#include "FileUtil.h"
#include "Logger.h"
#include "RecordMK.h"
#include "RecordMX.h"
#include "TestSupport.h"

namespace {

using kvtest::MBLine;
using kvtest::MXLine;
using kvtest::TempDir;

std::string Crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

TEST(Limits, PatientListHoldsAtMost100000Identifiers) {
    kv::RecordMX mx(0, kv::kLibraryProfile);
    char id[17];
    for (int i = 0; i <= kv::kMaxPatients; ++i) {
        std::snprintf(id, sizeof id, "%016X", i);
        static std::vector<std::string> keep;  // the list refers to the texts, as to the data buffer
        keep.emplace_back(id);
        mx.AddCaseStatistics(keep.back().c_str(), "40", 3, 2, "3");
    }
    EXPECT_EQ(mx.stats.fallCount[0], kv::kMaxPatients + 1);  // every case counts
    EXPECT_EQ(mx.stats.patCount[0], kv::kMaxPatients);      // patients beyond the list do not
    EXPECT_EQ(mx.stats.patAgeSum[3], 40 * kv::kMaxPatients);
}

TEST(Limits, AutomaticMKLineKeepsAtMost30Fields) {
    TempDir dir;
    kv::ResetStatus();
    kvtest::WriteMinimalRelease(dir.folder());
    std::string mk = "MK";
    for (int i = 1; i < 40; ++i) mk += "|" + std::to_string(i);
    mk += "|";
    kvtest::WriteFile(dir.file("d.dat"), Crlf({MXLine(), MBLine({}), MBLine({{9, "1"}}), mk}));
    kv::Datasource ds(kv::kCommandLineProfile, dir.folder().c_str(), dir.file("d.dat").c_str(), 'd', 1, 1);
    ASSERT_EQ(ds.LoadParameters(0), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ds.TestAll(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ds.MK()->sepCount, 40);
    std::string corrected = kvtest::ReadFile(dir.file("d_corr.dat"));
    std::string expected = "MK";
    for (int i = 1; i < 30; ++i) expected += "|" + std::to_string(i);
    EXPECT_NE(corrected.find(expected + "|\r\n"), std::string::npos);
}

// Runs korvan5 with a file size limit of limitBytes; writes past it fail instead of killing it.
kvtest::RunResult RunWithFileSizeLimit(const std::vector<std::string>& args, const std::string& workDir,
                                       rlim_t limitBytes) {
    kvtest::RunResult result;
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (chdir(workDir.c_str()) != 0) _exit(127);
        if (!freopen("out.txt", "w", stdout)) _exit(127);
        std::string program = kvtest::DistProgram("korvan5");
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(DataSafety, AFullDiskNeverPassesAsSuccessAndNeverHarmsTheInput) {
    TempDir dir;
    kvtest::WriteMinimalRelease(dir.folder());
    // Every near-empty case raises a few dozen messages: the log outgrows the limit.
    std::string data = MXLine({{2, ""}}) + "\r\n" + MBLine({}) + "\r\n";
    for (int i = 0; i < 2000; ++i) data += MBLine({{5, "A"}}) + "\r\n";
    kvtest::WriteFile(dir.file("d.dat"), data);
    kvtest::RunResult r = RunWithFileSizeLimit({"-kvpath=" + dir.folder(), "-corr", "-log", "d.dat"},
                                               dir.path().string(), 64 * 1024);
    std::string out = kvtest::ReadFile(dir.file("out.txt"));
    EXPECT_EQ(r.status, 1) << out;  // the log could not be written completely: a failure
    EXPECT_NE(out.find("could not write the corrected file completely, removed"), std::string::npos) << out;
    EXPECT_NE(out.find("PANIC\tCould not open output file 'd.log'"), std::string::npos) << out;
    EXPECT_EQ(kvtest::ReadFile(dir.file("d.dat")), data);
    EXPECT_FALSE(std::filesystem::exists(dir.file("d_corr.dat")));  // no half-written corrected file
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.log")));
}

TEST(DataSafety, CorrectedFileNeverOverwritesTheDataFile) {
    TempDir dir;
    kvtest::WriteMinimalRelease(dir.folder());
    std::string data = Crlf({MXLine(), MBLine({}), MBLine({{5, "A"}})});
    kvtest::WriteFile(dir.file("d.dat"), data);
    std::filesystem::create_symlink(dir.file("d.dat"), dir.file("d_corr.dat"));
    kvtest::RunResult r = kvtest::Run(kvtest::DistProgram("korvan5"), {"-kvpath=" + dir.folder(), "-corr", "d.dat"},
                                      dir.path().string());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("could not open the corrected file"), std::string::npos);
    EXPECT_EQ(kvtest::ReadFile(dir.file("d.dat")), data);
}

// A large file read in pieces at once comes out as read in one piece, with its zero bytes after
// it, whatever the number of readers (a piece's last byte is the next one's neighbour).
TEST(Limits, FileReadInPiecesEqualsTheFile) {
    TempDir dir;
    const std::string path = dir.file("pieces.dat");
    std::string content(std::size_t{97} << 20, '\0');
    std::uint32_t x = 12345;
    for (char& c : content) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size());
        ASSERT_EQ(std::fclose(f), 0);
    }
    for (int readers : {1, 2, 3, 8}) {
        kv::FileContent file;
        ASSERT_TRUE(kv::ReadWholeFile(path.c_str(), 2, file, readers)) << readers;
        ASSERT_EQ(file.size, content.size());
        EXPECT_EQ(std::memcmp(file.data.get(), content.data(), content.size()), 0) << readers;
        EXPECT_EQ(file.data[content.size()], '\0');
        EXPECT_EQ(file.data[content.size() + 1], '\0');
    }
}

// A file of more than 4 GiB: one line carries 4.3 GB of text after its last separator, and the
// case after it must still be read at its true offset and line number.
TEST(Limits, FilesBeyondFourGiBAreReadAtTheirTrueOffsets) {
    const std::uintmax_t filler = (std::uintmax_t{1} << 32) + (std::uintmax_t{1} << 28);
    TempDir dir;
    std::error_code ec;
    if (std::filesystem::space(dir.path(), ec).available < filler + (std::uintmax_t{1} << 30))
        GTEST_SKIP() << "not enough disk space for a file beyond 4 GiB";
    kvtest::WriteMinimalRelease(dir.folder());
    {
        std::FILE* f = std::fopen(dir.file("big.dat").c_str(), "wb");
        ASSERT_TRUE(f);
        std::string head = Crlf({MXLine(), MBLine({})}) + MBLine({{5, "A"}});
        std::fwrite(head.data(), 1, head.size(), f);
        std::string chunk(1 << 20, 'x');
        for (std::uintmax_t written = 0; written < filler; written += chunk.size())
            std::fwrite(chunk.data(), 1, chunk.size(), f);
        std::string tail = "\r\nXY|\r\n";
        std::fwrite(tail.data(), 1, tail.size(), f);
        ASSERT_EQ(std::fclose(f), 0);
    }
    const std::uintmax_t fileSize = std::filesystem::file_size(dir.file("big.dat"));
    kvtest::RunResult r = kvtest::Run(kvtest::DistProgram("korvan5"),
                                      {"-kvpath=" + dir.folder(), "-log", "big.dat"}, dir.path().string());
    std::filesystem::remove(dir.file("big.dat"));
    // The line after the long one is reached and named by its true number.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("PANIC\tunknown RecordType in line 4 \n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("FileBufferSize: '" + std::to_string(fileSize) + "'"), std::string::npos) << r.output;
}

}  // namespace

namespace {

TEST(Limits, RebuiltLinesLongerThan16384BytesAreWrittenWhole) {
    TempDir dir;
    kv::ResetStatus();
    kvtest::WriteMinimalRelease(dir.folder());
    std::vector<std::string> md(696, std::string(30, 'x'));
    md[0] = "MD";
    std::string mdLine = kvtest::Line(md);  // about 21,500 bytes
    kvtest::WriteFile(dir.file("d.dat"), Crlf({MXLine(), MBLine({}), MBLine({{5, "A"}, {8, "1"}}), mdLine}));
    kv::Datasource ds(kv::kCommandLineProfile, dir.folder().c_str(), dir.file("d.dat").c_str(), 'd', 1, 1);
    ASSERT_EQ(ds.LoadParameters(0), 1);
    ds.TestAll();
    EXPECT_EQ(kv::GetStatus(), kv::kStatusOk);
    std::string corrected = kvtest::ReadFile(dir.file("d_corr.dat"));
    // The MD line comes back with every field; a correction may have replaced some values.
    std::size_t at = corrected.find("\r\nMD|");
    ASSERT_NE(at, std::string::npos);
    std::string rebuilt = corrected.substr(at + 2, corrected.find("\r\n", at + 2) - at - 2);
    EXPECT_GT(rebuilt.size(), 16384u);
    EXPECT_EQ(kvtest::SplitFields(rebuilt).size(), 697u);  // 696 fields, each followed by "|"
}

}  // namespace
