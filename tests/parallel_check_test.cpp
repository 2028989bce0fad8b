// Checking on several threads gives the outputs of one thread, byte for byte: korvan5 and the
// library on generated deliveries, and the engine on files cut into chunks of single cases.
// Streamed output files appear only complete: not after a panic, not when the disk fills up.
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Datasource.h"
#include "LibraryHost.h"
#include "Logger.h"
#include "LookupFile.h"
#include "MessageHandler.h"
#include "OutputFile.h"
#include "Profile.h"
#include "RecordMK.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kvtest::DistProgram;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

const std::string kRelease = std::string(KV5_DIST_DIR) + "/";

bool ReleaseBuilt() { return fs::exists(kRelease + "icd.ix5") && fs::exists(DistProgram("kv5-gen")); }

void Generate(const std::string& out, std::vector<std::string> args) {
    args.insert(args.end(), {"--out", out, "--quiet", "--kvpath", kRelease});
    ASSERT_EQ(kvtest::Run(DistProgram("kv5-gen"), args).status, 0);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

// Everything a korvan5 run leaves: status, standard output without the timing lines, files.
std::string CommandLineOutcome(const TempDir& dir, const std::string& data, const std::vector<std::string>& options,
                               int threads) {
    ScopedEnv env("KV5_THREADS", std::to_string(threads));
    for (const char* suffix : {".log", ".stat", "_corr.dat"}) fs::remove(dir.file("d" + std::string(suffix)));
    WriteFile(dir.file("d.dat"), data);
    std::vector<std::string> args = {"-kvpath=" + kRelease};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("d.dat");
    kvtest::RunResult r = kvtest::Run(DistProgram("korvan5"), args, dir.path().string());
    std::string outcome = "status " + std::to_string(r.status) + "\n";
    for (const std::string& line : kvtest::SplitLines(r.output))
        if (line.find(" took ") == std::string::npos && line.find("Total time") == std::string::npos)
            outcome += line + "\n";
    for (const char* suffix : {".log", ".stat", "_corr.dat"}) {
        const std::string path = dir.file("d" + std::string(suffix));
        outcome += std::string("== ") + suffix + (fs::exists(path) ? "\n" + ReadFile(path) : " none\n");
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".kv5tmp") outcome += "left behind: " + entry.path().string() + "\n";
    return outcome;
}

// What the engine keeps of a check: result, status, log, every message's counts, groups and
// lines, the case table, the lookup use, the statistics and corrected files.
std::string EngineOutcome(const std::string& data, const kv::EngineProfile& profile, int mkVariant, int correction,
                          const kv::Threading& threading) {
    TempDir dir;
    const std::string path = dir.file("d.dat");
    WriteFile(path, data);
    kv::ResetStatus();
    kv::Datasource context(profile, kRelease.c_str(), nullptr, 'd', mkVariant, correction);
    context.LoadParameters(0);
    context.LoadDataFile(path.c_str());
    context.SetStatisticsPath(dir.file("d.rep"));
    context.SetThreading(threading);
    const kv::MessageHandler& h = *context.Handler();
    std::string out = "result " + std::to_string(context.TestAll()) + "\n";
    if (kv::GetStatus() == kv::kStatusPanic) out += std::string(kv::GetStatusText()) + "\n";
    std::string log(h.Log().Total() + 1, '\0');
    h.Log().CopyOut(log.data());
    log.resize(h.Log().Total());
    out += log;
    const kv::RunTotals& t = h.Totals();
    out += "totals " + std::to_string(t.messageCount) + " " + std::to_string(t.errorCount) + " " +
           std::to_string(t.warningCount) + " " + std::to_string(t.hintCount) + " " + std::to_string(t.controlCount) +
           " " + std::to_string(t.structCount) + "\n";
    for (int n = 0; n < h.MessageTotal(); ++n) {
        if (h.Count(n) == 0) continue;
        out += "msg " + std::to_string(n) + ":";
        for (int g = 0; g < kv::kGroupCount; ++g) out += " " + std::to_string(h.GroupCount(n, g));
        std::vector<int> lines(static_cast<std::size_t>(h.Count(n)));
        h.CopyOccurrences(n, lines.data());
        out += " |";
        for (int line : lines) out += " " + std::to_string(line);
        out += "\n";
    }
    for (int r = 0; r < kv::kCaseRows; ++r)
        for (int g = 0; g < kv::kGroupCount; ++g) out += std::to_string(h.CaseCount(r, g)) + ",";
    out += "\nused " + std::to_string(context.Lookup()->CountUsedCodes(kv::kChopTable)) + " " +
           std::to_string(context.Lookup()->CountUsedCodes(kv::kIcdTable)) + " " +
           std::to_string(context.Lookup()->CountUsedCodes(kv::kFirstDomainSlot)) + "\n";
    for (const char* suffix : {".rep", "_corr.dat"}) {
        const std::string file = dir.file("d" + std::string(suffix));
        out += std::string("== ") + suffix + (fs::exists(file) ? "\n" + ReadFile(file) : " none\n");
    }
    kv::ResetStatus();
    return out;
}

// A generated delivery with one line replaced or inserted at about the given share of the file.
std::string WithFaultAt(const std::string& data, double share, const std::string& line, bool replace) {
    std::size_t at = data.find("\r\nMB|", static_cast<std::size_t>(static_cast<double>(data.size()) * share));
    if (at == std::string::npos) return data;
    at += 2;
    if (!replace) return data.substr(0, at) + line + "\r\n" + data.substr(at);
    return data.substr(0, at) + line + data.substr(data.find("\r\n", at));
}

struct GeneratedCase {
    const char* name;
    std::vector<std::string> generator;
    std::vector<std::string> options;
};

// korvan5 with three threads writes what it writes with one: log, message list, corrected file
// and standard output, for deliveries of one and of many deliveries, every MK variant, both
// layouts and a file that panics in a late chunk.
TEST(ParallelCheck, CommandLineOutputsEqualOneThread) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    const GeneratedCase cases[] = {
        {"many deliveries", {"--cases", "3000", "--seed", "21", "--deliveries", "60"}, {"-log", "-stat", "-corr"}},
        {"one delivery, French, extended", {"--cases", "3000", "--seed", "22", "--deliveries", "1"}, {"-fr", "-e", "-log", "-stat"}},
        {"50 fields, no text", {"--cases", "3000", "--seed", "23", "--layout", "50"}, {"-notext", "-log", "-corr"}},
        {"MK-LU", {"--cases", "2500", "--seed", "24", "--mk", "lu", "--deliveries", "3"}, {"-MKLU", "-log", "-corr"}},
        {"MK-GR", {"--cases", "2500", "--seed", "25", "--mk", "gr"}, {"-MKGR", "-log", "-stat"}},
        {"faults", {"--cases", "3000", "--seed", "26", "--error-rate", "0.5", "--deliveries", "7"}, {"-log", "-stat", "-corr"}},
    };
    TempDir dir;
    for (const GeneratedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Generate(dir.file("gen.dat"), c.generator);
        const std::string data = ReadFile(dir.file("gen.dat"));
        const std::string one = CommandLineOutcome(dir, data, c.options, 1);
        EXPECT_TRUE(kvtest::SameText(CommandLineOutcome(dir, data, c.options, 3), one));
        EXPECT_NE(one.find("== .log\n"), std::string::npos);
    }
    // Panics in a late chunk: the same text, status and files as with one thread.
    Generate(dir.file("gen.dat"), {"--cases", "3000", "--seed", "27", "--deliveries", "4"});
    const std::string data = ReadFile(dir.file("gen.dat"));
    const std::string panics[] = {
        WithFaultAt(data, 0.8, "MD|" + std::string(695, '|') + "\r\nMN|" + std::string(17, '|'), false),
        WithFaultAt(data, 0.7, "MB" + std::string(91, '|'), true),
        WithFaultAt(data, 0.9, "XY|", false),
    };
    for (const std::string& faulty : panics) {
        const std::string one = CommandLineOutcome(dir, faulty, {"-log", "-stat", "-corr"}, 1);
        EXPECT_NE(one.find("status 1\n"), std::string::npos);
        EXPECT_NE(one.find("PANIC\t"), std::string::npos);
        EXPECT_NE(one.find("== .log none\n"), std::string::npos);
        EXPECT_TRUE(kvtest::SameText(CommandLineOutcome(dir, faulty, {"-log", "-stat", "-corr"}, 2), one));
    }
}

// The library answers every query alike with one thread and with two, also for the file it
// checks next, whose result owes nothing to the file before: its header messages carry no case
// key, and a patient-group line after its header line sees no dates or codes of earlier cases.
TEST(ParallelCheck, LibraryAnswersEqualOneThread) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    TempDir dir;
    Generate(dir.file("gen.dat"), {"--cases", "3000", "--seed", "31", "--deliveries", "40", "--error-rate", "0.2"});
    const std::string data = ReadFile(dir.file("gen.dat"));
    // The next file: a header whose control value is not hex, the line after it, and a
    // patient-group line of a case of the first file.
    std::vector<std::string> header = kvtest::SplitFields(data.substr(0, data.find("\r\n")), '|');
    ASSERT_GT(header.size(), 8u);
    header[8] = "ZZ";
    std::string next;
    for (const std::string& field : header) next += (next.empty() ? "" : "|") + field;
    const std::size_t second = data.find("\r\n") + 2;
    next += "\r\n" + data.substr(second, data.find("\r\n", second) + 2 - second);
    const std::size_t md = data.find("\r\nMD|") + 2;
    ASSERT_NE(md, std::string::npos + 2);
    next += data.substr(md, data.find("\r\n", md) + 2 - md);
    const std::string fresh = [&] {
        kvtest::CurrentDir cwd(KV5_DIST_DIR);
        WriteFile(dir.file("e.dat"), next);
        kvtest::LibraryHost lib;
        lib.TestFile(dir.file("e.dat").c_str(), 'd', 1, 1);
        return ReadFile(dir.file("e.log"));
    }();
    auto outcome = [&](int threads) {
        ScopedEnv env("KV5_THREADS", std::to_string(threads));
        kvtest::CurrentDir cwd(KV5_DIST_DIR);
        WriteFile(dir.file("d.dat"), data);
        kvtest::LibraryHost lib;
        EXPECT_TRUE(lib.ok());
        std::string out;
        const char* failure = lib.TestFile(dir.file("d.dat").c_str(), 'd', 1, 1);
        out += failure ? failure : "(null)";
        out += "\n" + ReadFile(dir.file("d.log")) + ReadFile(dir.file("d.rep")) + ReadFile(dir.file("d_corr.dat"));
        for (int r = 0; r < kv::kCaseRows; ++r)
            for (int g = 0; g < kv::kGroupCount; ++g) out += std::to_string(lib.GetMBCount(r, g)) + ",";
        out += "\n" + std::to_string(lib.Command(1000, 0)) + " " + std::to_string(lib.Command(1001, 0)) + " " +
               std::to_string(lib.Command(1007, 0)) + "\n";
        lib.GetFileMsgList(dir.file("d.lst").c_str(), "EWHCS");
        out += ReadFile(dir.file("d.lst"));
        for (const std::string& line : kvtest::SplitLines(ReadFile(dir.file("d.lst")))) {
            const std::vector<std::string> columns = kvtest::SplitFields(line, '\t');
            if (columns.size() < 4 || columns[0] == "type") continue;
            const char* key = columns[3].c_str();
            std::vector<int32_t> lines(static_cast<std::size_t>(lib.GetFileMsgData(nullptr, key)));
            lib.GetFileMsgData(lines.data(), key);
            for (int32_t l : lines) out += std::to_string(l) + " ";
            for (int g = 0; g < kv::kGroupCount; ++g) out += "/" + std::to_string(lib.GetMsgHKSTCount(g, key));
            out += "\n";
        }
        WriteFile(dir.file("e.dat"), next);
        failure = lib.TestFile(dir.file("e.dat").c_str(), 'd', 1, 1);
        out += failure ? failure : "(null)";
        return out + "\n" + ReadFile(dir.file("e.log"));
    };
    const std::string two = outcome(2);
    EXPECT_TRUE(kvtest::SameText(two, outcome(1)));
    // The next file's log is the one a fresh library writes.
    EXPECT_NE(fresh.find("|MX014|"), std::string::npos);
    EXPECT_NE(fresh.find("\n3|MD"), std::string::npos);
    EXPECT_TRUE(kvtest::SameText(two.substr(two.size() - std::min(two.size(), fresh.size())), fresh));
}

// The engine cut into chunks of one case each, with more threads than cases or chunks: every
// chunk boundary lies exactly where a case ends. Both profiles, correction on and off.
TEST(ParallelCheck, ChunksOfSingleCasesEqualOneThread) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    TempDir dir;
    struct Case {
        std::vector<std::string> generator;
        int mkVariant;
    };
    const Case cases[] = {
        {{"--cases", "3", "--seed", "41"}, kv::kMKAutomatic},
        {{"--cases", "120", "--seed", "42", "--deliveries", "9", "--error-rate", "0.4"}, kv::kMKAutomatic},
        {{"--cases", "80", "--seed", "43", "--mk", "gr", "--deliveries", "2"}, kv::kMKGR},
        {{"--cases", "80", "--seed", "44", "--mk", "lu", "--layout", "50"}, kv::kMKLU},
    };
    for (const Case& c : cases) {
        Generate(dir.file("gen.dat"), c.generator);
        const std::string data = ReadFile(dir.file("gen.dat"));
        for (const kv::EngineProfile* profile : {&kv::kLibraryProfile, &kv::kCommandLineProfile}) {
            for (int correction : {0, 1}) {
                SCOPED_TRACE(c.generator[1] + " cases, correction " + std::to_string(correction));
                const std::string one = EngineOutcome(data, *profile, c.mkVariant, correction, {1, 1});
                EXPECT_TRUE(kvtest::SameText(EngineOutcome(data, *profile, c.mkVariant, correction, {8, 1}), one));
                EXPECT_TRUE(kvtest::SameText(EngineOutcome(data, *profile, c.mkVariant, correction, {2, 3000}), one));
            }
        }
    }
    // Cantonal lines of the automatic variant of different lengths, and panics in a late chunk.
    Generate(dir.file("gen.dat"), {"--cases", "60", "--seed", "45", "--deliveries", "3"});
    std::string data = ReadFile(dir.file("gen.dat"));
    std::string bare = data;
    for (std::size_t at = bare.find("\r\nMK|"); at != std::string::npos; at = bare.find("\r\nMK|", at + 9))
        if ((at / 7) % 2 == 0) bare.replace(at + 2, bare.find("\r\n", at + 2) - at - 2, "MK|BE");
    const std::string variants[] = {
        bare,
        WithFaultAt(data, 0.7, "MD|" + std::string(695, '|') + "\r\nMN|" + std::string(17, '|'), false),
        WithFaultAt(data, 0.6, "MB" + std::string(89, '|'), true),
        WithFaultAt(data, 0.8, "", false),
    };
    for (const std::string& v : variants) {
        const std::string one = EngineOutcome(v, kv::kLibraryProfile, kv::kMKAutomatic, 1, {1, 1});
        EXPECT_TRUE(kvtest::SameText(EngineOutcome(v, kv::kLibraryProfile, kv::kMKAutomatic, 1, {3, 1}), one));
    }
}

// Inputs on which the fuzzer's two-thread mode found faults (tests/fixtures/parallel): with one
// case per chunk two threads give what one thread gives, in both profiles, with and without
// corrections, and the sanitizers see nothing.
TEST(ParallelCheck, FuzzFindingsEqualOneThread) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(std::string(KV5_SOURCE_DIR) + "/tests/fixtures/parallel")) {
        const std::string data = ReadFile(entry.path().string());
        ++files;
        for (const kv::EngineProfile* profile : {&kv::kLibraryProfile, &kv::kCommandLineProfile})
            for (int correction : {0, 1}) {
                SCOPED_TRACE(entry.path().filename().string() + ", correction " + std::to_string(correction));
                const std::string one = EngineOutcome(data, *profile, kv::kMKAutomatic, correction, {1, 1});
                EXPECT_TRUE(kvtest::SameText(EngineOutcome(data, *profile, kv::kMKAutomatic, correction, {2, 1}), one));
            }
    }
    EXPECT_GE(files, 1);
}

// The streamed file: all blocks in order, whether copied, reserved or given (more given text
// than the writer's blocks hold waits for the writer), its name only on success, an older file
// untouched by a run that is abandoned.
TEST(OutputFileTest, CommitsWholeFileAndAbandonKeepsTheOlderOne) {
    TempDir dir;
    const std::string path = dir.file("out.log");
    WriteFile(path, "older");
    auto writeLines = [](kv::OutputFile& out) {
        std::string written;
        for (int i = 0; i < 600; ++i) {
            const std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
            written += line;
            if (i % 3 == 0) {
                out.Append(line.data(), line.size());
            } else if (i % 3 == 1) {
                char* p = out.Reserve(line.size());
                std::memcpy(p, line.data(), line.size());
            } else {
                auto given = std::make_unique<char[]>(line.size());
                std::memcpy(given.get(), line.data(), line.size());
                out.AppendBlock(std::move(given), line.size());
            }
        }
        return written;
    };
    {
        kv::OutputFile out(64, 2);
        ASSERT_TRUE(out.Open(path));
        writeLines(out);
        EXPECT_EQ(ReadFile(path), "older");
        out.Abandon();
    }
    EXPECT_EQ(ReadFile(path), "older");
    EXPECT_FALSE(fs::exists(path + ".kv5tmp"));
    kv::OutputFile out(64, 2);
    ASSERT_TRUE(out.Open(path));
    const std::string expected = writeLines(out);
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_FALSE(fs::exists(path + ".kv5tmp"));
    EXPECT_FALSE(out.Open(dir.file("missing/out.log")));
}

// A folder that fills up while the log is written: the run fails with the output panic and
// leaves neither the log nor its temporary file; an older log stays.
TEST(OutputFileTest, FullDiskLeavesNoLog) {
    if (!ReleaseBuilt()) GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    TempDir dir;
    Generate(dir.file("d.dat"), {"--cases", "2500", "--seed", "51", "--error-rate", "0.3"});
    WriteFile(dir.file("d.log"), "older log");
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    for (int threads : {1, 2}) {
        ScopedEnv env("KV5_THREADS", std::to_string(threads));
        rlimit small = saved;
        small.rlim_cur = 200000;  // far below the log's size, above the files read
        setrlimit(RLIMIT_FSIZE, &small);
        kvtest::RunResult r = kvtest::Run(DistProgram("korvan5"), {"-kvpath=" + kRelease, "-log", "d.dat"},
                                          dir.path().string());
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("PANIC\tCould not open output file 'd.log'"), std::string::npos) << r.output;
        EXPECT_EQ(ReadFile(dir.file("d.log")), "older log");
        EXPECT_FALSE(fs::exists(dir.file("d.log.kv5tmp")));
    }
    sigaction(SIGXFSZ, &previous, nullptr);
}

}  // namespace
