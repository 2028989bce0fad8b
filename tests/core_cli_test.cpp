/*
 * Tests the command-line parser in process and the built korvan5 program as a whole. The Parse
 * helper calls kv::ParseCommandLine and captures its warnings, and kv::DerivedFileName is tested
 * for output names. kvtest::Run starts DistProgram("korvan5") in a temporary folder and returns
 * its exit status and console output. The Korvan5Run fixture writes a test release and a one-case
 * delivery d.dat in SetUp. Its tests then check the log, stat and corrected files, the INFO
 * summary and the exit status of 0 on success, 1 on a panic and 255 without a data file.
 */
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DeliveryBuilder.h"
#include "TestSupport.h"

namespace {

using kvtest::DistProgram;
using kvtest::MBLine;
using kvtest::MXLine;
using kvtest::TempDir;

// Puts the program name in front as argv[0], so callers list only the options. Warnings go to an
// open_memstream buffer, which is read only after fclose because buf and size are final only once
// the stream is closed. The buffer is then freed whether or not the caller asked for the text.
kv::CommandLine Parse(std::vector<const char*> args, std::string* warnings = nullptr) {
    args.insert(args.begin(), "korvan5");
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buf, &size);
    kv::CommandLine cl = kv::ParseCommandLine(static_cast<int>(args.size()), args.data(), out);
    std::fclose(out);
    if (warnings) *warnings = std::string(buf, size);
    free(buf);
    return cl;
}

// Only a trailing lowercase ".dat" is swapped for the new extension; any other name gets it
// appended. For example, "dat" has no dot, so it becomes "dat.log".
TEST(CommandLine, DerivedNamesReplaceOnlyALowerCaseDat) {
    EXPECT_EQ(kv::DerivedFileName("x/case.dat", ".log"), "x/case.log");
    EXPECT_EQ(kv::DerivedFileName("case.DAT", ".log"), "case.DAT.log");
    EXPECT_EQ(kv::DerivedFileName("case.txt", ".stat"), "case.txt.stat");
    EXPECT_EQ(kv::DerivedFileName("dat", ".log"), "dat.log");
}

// A bare -log derives its name from the data file, whether it comes before or after it. A named
// -log=... wins over a bare -log in either order, and the last named form wins over earlier ones.
TEST(CommandLine, BareAndNamedOutputForms) {
    EXPECT_EQ(Parse({"d.dat", "-log"}).logFile, "d.log");
    EXPECT_EQ(Parse({"-log", "d.dat"}).logFile, "d.log");
    EXPECT_EQ(Parse({"-log=a.txt", "-log", "d.dat"}).logFile, "a.txt");
    EXPECT_EQ(Parse({"d.dat", "-log", "-log=a.txt", "-log=b.txt"}).logFile, "b.txt");
    EXPECT_EQ(Parse({"-stat", "d.dat"}).statFile, "d.stat");
    EXPECT_EQ(Parse({"d.dat"}).logFile, "");
    EXPECT_EQ(Parse({"-log"}).logFile, "");  // no data file: nothing to derive from
}

TEST(CommandLine, SettingsFromOptions) {
    // Options such as -a, -append, -report, -pos and -progress=5 must parse without warnings, but
    // their settings are not checked here.
    kv::CommandLine cl = Parse({"-fr", "-e", "-corr", "-kvpath=p/", "-MKGR", "-a", "-append", "-report", "-report=r",
                                "-pos", "-pos=1", "-progress=5", "d.dat"});
    EXPECT_EQ(cl.language, 'f');
    EXPECT_EQ(cl.lookupLanguage, 1);
    EXPECT_TRUE(cl.extended);
    EXPECT_EQ(cl.correction, 1);
    EXPECT_EQ(cl.parameterFolder, "p/");
    EXPECT_EQ(cl.mkVariant, 3);
    EXPECT_EQ(cl.dataFile, "d.dat");
    // With -notext and no language option, both language fields stay 0. -MKLU selects variant 2,
    // where -MKGR selected 3.
    kv::CommandLine nt = Parse({"-notext", "-MKLU", "d.dat"});
    EXPECT_EQ(nt.language, 0);
    EXPECT_EQ(nt.lookupLanguage, 0);
    EXPECT_FALSE(nt.messageText);
    EXPECT_EQ(nt.mkVariant, 2);
    kv::CommandLine it = Parse({"-it", "d.dat"});
    EXPECT_EQ(it.language, 'i');
    EXPECT_EQ(it.lookupLanguage, 1);
}

TEST(CommandLine, WarningsForIllegalOptionsAndTrailingNames) {
    std::string warnings;
    // -log= with an empty name, -kvpath and -progress without "=value", and the unknown -x are
    // each rejected. Only the first plain name becomes the data file. The warnings come in
    // argument order, one line each.
    kv::CommandLine cl = Parse({"-log=", "-kvpath", "-x", "a.dat", "b.dat", "-progress"}, &warnings);
    EXPECT_EQ(cl.dataFile, "a.dat");
    EXPECT_EQ(warnings,
              "Warning: illegal option -log=\n"
              "Warning: illegal option -kvpath\n"
              "Warning: illegal option -x\n"
              "Warning: ignored unexpected trailing parameter b.dat\n"
              "Warning: illegal option -progress\n");
}

TEST(CommandLine, VersionStopsParsingWherever) {
    EXPECT_TRUE(Parse({"d.dat", "-log", "-version"}).version);
    // Although the data file is missing, the run exits 0 and prints only the version line, so
    // -version ends the run before any file is opened.
    kvtest::RunResult r = kvtest::Run(DistProgram("korvan5"), {"-fr", "missing.dat", "-version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "Korvan, Version 5.0.8.2 x64, 11.06.2016\n");
}

TEST(Korvan5, WithoutDataFileShowsReadmeOrUsage) {
    TempDir dir;
    // The folder holds no readme.txt. Output must start with the missing-readme banner (rfind(...,
    // 0) == 0 is a starts-with test) and must also contain the usage text.
    kvtest::RunResult r = kvtest::Run(DistProgram("korvan5"), {"-log"}, dir.path().string());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.output.rfind("\n    ************************\n    *  MISSING README.TXT  *\n", 0), 0u);
    EXPECT_NE(r.output.find("Usage:\n" + DistProgram("korvan5") + " [options] DataFilename\n"), std::string::npos);
    kvtest::WriteFile(dir.file("readme.txt"), "read me\n");
    // Once readme.txt exists in the working folder, a run without arguments prints exactly its
    // contents.
    r = kvtest::Run(DistProgram("korvan5"), {}, dir.path().string());
    EXPECT_EQ(r.output, "read me\n");
}

class Korvan5Run : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        // A header whose empty field 2 is message 1, the leading line, and a valid case, which
        // raises only its statistics messages. The header's error makes the leading line report
        // the delivery header (462, 465, 466).
        kvtest::WriteTestRelease(dir.folder());
        kvtest::DeliveryFile file;
        file.Header().Set(2, "");
        file.AddCase();
        kvtest::WriteFile(dir.file("d.dat"), file.Text());
    }
    // Runs the program with the fixture's folder as the working directory, so relative names like
    // d.dat and d.log resolve there.
    kvtest::RunResult Korvan(std::vector<std::string> args) {
        return kvtest::Run(DistProgram("korvan5"), args, dir.path().string());
    }
};

TEST_F(Korvan5Run, CompletedRunWritesLogListAndSummary) {
    kvtest::RunResult r = Korvan({"-kvpath=" + dir.folder(), "-log", "-stat", "d.dat"});
    EXPECT_EQ(r.status, 0);
    // The header's empty field 2 is message 1 on line 1.
    EXPECT_EQ(kvtest::ReadFile(dir.file("d.log")),
              "1|M1|E|1|1|12345678||||text 1|\n"
              "2|M462|C|1|2|12345678||||text 462|\n2|M465|C|1|2|12345678||||text 465|\n"
              "2|M466|C|1|2|12345678||||text 466|\n"
              "3|M128|C|1|3|12345678|A|M500|BE|text 128|\n3|M134|C|1|3|12345678|A|M500|BE|text 134|\n"
              "3|M135|C|1|3|12345678|A|M500|BE|text 135|\n"
              "3|M3225|C|1|3|12345678|A|M500|BE|text 3225|\n3|M3226|C|1|3|12345678|A|M500|BE|text 3226|\n"
              "3|M3277|C|1|3|12345678|A|M500|BE|text 3277|\n3|M3582|C|1|3|12345678|A|M500|BE|text 3582|\n");
    EXPECT_EQ(kvtest::ReadFile(dir.file("d.stat")), "type\tcount\tgmsg\tmsg\ttext\nE\t1\tM1\tM1\ttext 1\n");
    const std::string stars(43, '*');
    EXPECT_EQ(r.output.rfind("INFO\t" + stars + "\nINFO\t" + stars + "\nINFO\tKorvan, Version 5.0.8.2 x64, 11.06.2016\n"
                             "INFO\tDataFilename = d.dat\nDataFilename = d.datINFO\tkv: End LoadDataFile FileBufferSize: '",
                             0),
              0u);
    for (const char* line : {"\nINFO\tTime: Loading Param took ", "\nINFO\tTime: Loading Data took ", "\nINFO\tTesting took ",
                             "\nINFO\tStatistic took ", "\nINFO\tTotal time ", "\nINFO\tErrorCount:1\n",
                             "\nINFO\tWarningCount:0\n", "\nINFO\tHintCount:0\n", "\nINFO\tControlCount:10\n",
                             "\nINFO\tStructCount:0\n", "\nINFO\tMessageCount:11\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line;
    EXPECT_EQ(r.output.substr(r.output.size() - 8), "INFO\t\n\n\n");  // the last INFO line is two newlines
    // Without -corr no corrected file may be written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("d_corr.dat")));
}

TEST_F(Korvan5Run, ExtendedAndTextlessLogLines) {
    // With -e, two more empty columns appear. With -notext, the text column stays empty, so the
    // line ends in seven separators after the header field.
    ASSERT_EQ(Korvan({"-kvpath=" + dir.folder(), "-e", "-notext", "-log=x.log", "d.dat"}).status, 0);
    EXPECT_EQ(kvtest::SplitLines(kvtest::ReadFile(dir.file("x.log")))[0], "1|M1|E|1|1|12345678|||||||");
    // -fr switches the log text to the French message table.
    ASSERT_EQ(Korvan({"-kvpath=" + dir.folder(), "-fr", "-log", "d.dat"}).status, 0);
    EXPECT_EQ(kvtest::SplitLines(kvtest::ReadFile(dir.file("d.log")))[0], "1|M1|E|1|1|12345678||||fr text 1|");
}

TEST_F(Korvan5Run, PanicsEndWithStatusOne) {
    kvtest::RunResult r = Korvan({"-kvpath=" + dir.folder(), "missing.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("PANIC\tkv: Could not open data file 'missing.dat'\n"), std::string::npos);
    r = Korvan({"-kvpath=" + dir.folder(), "-log=/nonexistent/x.log", "d.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("PANIC\tCould not open output file '/nonexistent/x.log'\n"), std::string::npos);
    // Removing the German message table turns an otherwise good run into a panic.
    std::filesystem::remove(dir.file("message_d.txt"));
    r = Korvan({"-kvpath=" + dir.folder(), "d.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("PANIC\tCould not open MsgTextFile '" + dir.folder() + "message_d.txt'! Check -kvpath\n"),
              std::string::npos);
    // A panic ends the run before the count summary is printed.
    EXPECT_EQ(r.output.find("ErrorCount"), std::string::npos);
}

TEST_F(Korvan5Run, CorrectionModeWritesTheCorrectedFile) {
    // With -corr the corrected file's name is the data file's name with ".dat" replaced by
    // "_corr.dat", so d.dat gives d_corr.dat.
    kvtest::RunResult r = Korvan({"-kvpath=" + dir.folder(), "-corr", "d.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("INFO\tRecordMX.Mode: 1\nINFO\tRecordMX  WriteCorrectedOut to: d_corr.dat\n"),
              std::string::npos);
    std::vector<std::string> lines = kvtest::SplitLines(kvtest::ReadFile(dir.file("d_corr.dat")), '\n');
    ASSERT_EQ(lines.size(), 3u);  // the header, the leading line and the case
    EXPECT_EQ(kvtest::SplitFields(lines[0])[7], "3");
}

}  // namespace
