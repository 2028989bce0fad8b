// kv5-param, the release builder: building .ix5 files and the message texts from sources,
// every refusal, the round trip through dump, and the ICD-10-GM importer.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Scramble.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs kv5-param with the arguments; captures standard output and standard error.
Result Param(const std::vector<std::string>& args) {
    const std::string program = kvtest::DistProgram("kv5-param");
    Result r;
    int out[2], err[2];
    // When either pipe cannot be made, the Result goes back untouched: status -1 and empty text,
    // the same value a child ended by a signal yields.
    if (pipe(out) != 0 || pipe(err) != 0) return r;
    const pid_t pid = fork();
    // Child branch: it points descriptors 1 and 2 at the pipes' write ends and closes all four
    // originals. Each stream then has exactly one writer in the child, so the parent reads
    // end-of-file once the program exits.
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        // execv takes a null-terminated array of char pointers. argv[0] is the program path,
        // followed by each argument in order. The strings are owned by program and args and stay
        // alive until the exec replaces the process.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the copied parent's atexit handlers and stdio
        // buffers, and the parent then sees status 127.
        _exit(127);
    }
    // The parent must drop its own write ends; otherwise read on out[0] or err[0] would block
    // forever after the child exits, because a writer would still be open.
    close(out[1]);
    close(err[1]);
    // Standard error stays small; read it after standard output is drained.
    std::array<char, 65536> buf;
    ssize_t n;
    while ((n = read(out[0], buf.data(), buf.size())) > 0) r.out.append(buf.data(), static_cast<std::size_t>(n));
    while ((n = read(err[0], buf.data(), buf.size())) > 0) r.err.append(buf.data(), static_cast<std::size_t>(n));
    close(out[0]);
    close(err[0]);
    int status = 0;
    // waitpid reaps the child after both pipes are drained. A normal exit gives its exit code; a
    // child killed by a signal leaves status at -1.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Collects the name of every entry in the folder, whatever its extension. A missing folder gives
// an empty list, so the "nothing written" checks pass both when the output folder was never made
// and when it is empty.
std::vector<std::string> Ix5Files(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// A source folder and an output folder in one temporary folder.
class Builder : public ::testing::Test {
protected:
    std::string Src(const std::string& name) const { return (dir.path() / "src" / name).string(); }
    // Creates the src folder on first use, so a test can write sources right after wiping the
    // temporary folder.
    void Source(const std::string& name, const std::string& text) {
        fs::create_directories(dir.path() / "src");
        WriteFile(Src(name), text);
    }
    // Runs "build <src> <out>" on the whole source folder; every file present in src takes part in
    // the build.
    Result Build() { return Param({"build", (dir.path() / "src").string(), out()}); }
    std::string out() const { return (dir.path() / "out").string(); }
    // With raw set, "dump --raw" is run instead of the plain dump. A failing dump is reported
    // through EXPECT with its standard error, and only standard output is returned.
    std::string Dump(const std::string& name, bool raw = false) {
        Result r = raw ? Param({"dump", "--raw", out() + "/" + name}) : Param({"dump", out() + "/" + name});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // Each test gets its own temporary folder, so sources and outputs never leak from one test
    // into another.
    TempDir dir;
};

// The keys come out in Windows-1252 byte order: A000 (0x41), Z370 (0x5A), a1 (0x61), €1 (0x80), Ä1
// (0xC4). The dump gives them back in that order as UTF-8 with LF line ends.
TEST_F(Builder, RoundTripGivesTheSortedSourceText) {
    // Keys sort bytewise in Windows-1252: "€" is 0x80, "Ä" 0xC4 (in UTF-8 the order would differ).
    Source("icd.tsv",
           "\xEF\xBB\xBF"  // a byte-order mark is dropped
           "code\ttype\ttext_de\ttext_fr\r\n"  // and so is the CR of CR LF
           "Z370\t3\tEinling\tenfant unique\n"
           "\xC3\x84" "1\t1\t\xC3\x84rger\t\xC3\xA9nervement\n"
           "A000\t1\tCholera\tchol\xC3\xA9ra\n"
           "\xE2\x82\xAC" "1\t1\tEuro \xC5\x92uvre\t\xE2\x80\x9C" "fr\xE2\x80\x9D\n"
           "a1\t1\tklein\tpetit");  // the last line may lack its line end
    // SEX appears before KLASSE in the source, so the SEX block is dumped first even though K
    // sorts before S.
    Source("domainkey.tsv",
           "domain\tkey_de\tkey_fr\ttext_de\ttext_fr\n"
           "SEX\t2\t2\tweiblich\tf\xC3\xA9minin\n"
           "KLASSE\t9\t9\tunbekannt\tinconnue\n"
           "SEX\t1\t1\tm\xC3\xA4nnlich\tmasculin\n"
           "KLASSE\t1\t1\tallgemein\tcommune\n");
    // The R line names the record type, and F lines describe its fields. The last F line already
    // ends with a tab, and the dump still shows only one.
    Source("fields.tsv", "fields\n" "R\tMX\n" "F\tV0100\t\t\tSatzart\ttype\n" "F\tV0101\tLOOKUP\tBUR\tBUR-Nummer\tnum\xC3\xA9ro REE\t\n");
    Result r = Build();
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(Dump("icd.ix5"),
              "code\ttype\ttext_de\ttext_fr\n"
              "A000\t1\tCholera\tchol\xC3\xA9ra\n"
              "Z370\t3\tEinling\tenfant unique\n"
              "a1\t1\tklein\tpetit\n"
              "\xE2\x82\xAC" "1\t1\tEuro \xC5\x92uvre\t\xE2\x80\x9C" "fr\xE2\x80\x9D\n"
              "\xC3\x84" "1\t1\t\xC3\x84rger\t\xC3\xA9nervement\n");
    // Domains keep the order of their first appearance; keys are sorted within each.
    EXPECT_EQ(Dump("domainkey.ix5"),
              "domain\tkey_de\tkey_fr\ttext_de\ttext_fr\n"
              "SEX\t1\t1\tm\xC3\xA4nnlich\tmasculin\n"
              "SEX\t2\t2\tweiblich\tf\xC3\xA9minin\n"
              "KLASSE\t1\t1\tallgemein\tcommune\n"
              "KLASSE\t9\t9\tunbekannt\tinconnue\n");
    // Field definitions keep their order; every line ends with a tab, so its last column is read.
    EXPECT_EQ(Dump("fields.ix5"),
              "fields\n" "R\tMX\t\n" "F\tV0100\t\t\tSatzart\ttype\t\n" "F\tV0101\tLOOKUP\tBUR\tBUR-Nummer\tnum\xC3\xA9ro REE\t\n");

    // The file holds Windows-1252 text, every byte raised by the reader's offset.
    const std::string raw = Dump("icd.ix5", true);
    // The raw dump shows the stored Windows-1252 bytes: € as 0x80, Œ as 0x8C, and the curly quotes
    // as 0x93 and 0x94.
    EXPECT_NE(raw.find("\x80" "1\t1\tEuro \x8C" "uvre\t\x93" "fr\x94\n"), std::string::npos);
    const std::string stored = ReadFile(out() + "/icd.ix5");
    // Equal sizes mean one stored byte per text byte, so the loop can compare position by position
    // against kv::Scramble of each raw byte.
    ASSERT_EQ(stored.size(), raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(stored[i]), kv::Scramble(static_cast<unsigned char>(raw[i]))) << i;
}

// Each refusal names the file, the line and the reason, and nothing is written.
TEST_F(Builder, RefusesWhatTheReaderCouldNotHoldOrWouldMisread) {
    // Both texts go one column past the limit of 26. wide does it in a data line with 27 columns
    // after the key, and wideHeader does it in the header line.
    std::string wide = "code\n" "A";
    for (int c = 0; c < 27; ++c) wide += "\tx";
    std::string wideHeader = "code";
    for (int c = 0; c < 27; ++c) wideHeader += "\th";
    const std::string domainHead = "domain\tkey_de\tkey_fr\n";
    struct Case {
        const char* file;
        std::string text;
        const char* expected;  // file name:line: reason
    };
    // Each case writes a single source file. The expected text ends in the refused line's number
    // within that file, or has no number when the whole file is refused.
    const Case cases[] = {
        {"icd.tsv", "code\tx\nA000\ta\nB000\tb\nA000\tc\n", "icd.tsv:4: duplicate key \"A000\" (first on line 2)"},
        {"chop.tsv", wide + "\n", "chop.tsv:2: 27 columns after the key; at most 26"},
        {"chop.tsv", wideHeader + "\nA\tx\n", "chop.tsv:1: header line has 27 columns"},
        {"icd.tsv", "code\tx\nA000\t\xC4\x80ra\n", "icd.tsv:2: character U+0100 is not in Windows-1252 (character 6)"},
        {"icd.tsv", "code\tx\nA000\t\x81x\n", "icd.tsv:2: malformed UTF-8"},
        {"icd.tsv", "code\tx\nA000\ta\n\tb\n", "icd.tsv:3: empty key"},
        {"icd.tsv", "code\tx\nA000\ta\n\nB000\tb\n", "icd.tsv:3: empty key"},
        {"icd.tsv", "code\tx\nA000 \ta\n", "icd.tsv:2: key \"A000 \" begins or ends with a blank"},
        {"icd.tsv", "code\tx\nA000\ta\x01\n", "icd.tsv:2: control character 0x01"},
        {"icd.tsv", "", "icd.tsv:1: missing header line"},
        {"icd.tsv", "code\tx\n", "icd.tsv: no entries"},
        {"plz.tsv", "plz\nZ\nA\tlong enough\n", "plz.tsv:2: the last entry in key order (\"Z\") is shorter than 3 characters"},
        {"sites.tsv", "key\tx\nA\tb\n", "sites.tsv: not a parameter file of the engine"},
        {"domainkey.tsv", domainHead + "SEX\t1\t1\nSEX\t1\t2\n", "domainkey.tsv:3: duplicate German key \"1\" in domain \"SEX\""},
        {"domainkey.tsv", domainHead + "K\ta\tz\nK\tb\ty\n", "domainkey.tsv:3: French key \"y\" of domain \"K\" is not in the order of the German keys"},
        {"domainkey.tsv", domainHead + "SEX\t1\n", "domainkey.tsv:2: empty key"},
        {"domainkey.tsv", domainHead + "\t1\t1\n", "domainkey.tsv:2: empty domain name"},
        {"domainkey.tsv", domainHead + "ICD\t1\t1\n", "domainkey.tsv:2: domain name \"ICD\" is the name of a lookup table"},
        {"fields.tsv", "fields\nF\tV1\t\t\ta\tb\n", "fields.tsv:2: field line before the first record line"},
        {"fields.tsv", "fields\nR\tMZ\n", "fields.tsv:2: unknown record type \"MZ\""},
        {"fields.tsv", "fields\nR\tMX\nR\tMX\n", "fields.tsv:3: record type MX is described twice"},
        {"fields.tsv", "fields\nR\tMX\nF\tV1\tCOMBO\t\ta\tb\n", "fields.tsv:3: a COMBO field needs a domain"},
        {"fields.tsv", "fields\nR\tMX\nF\tV1\t\n", "fields.tsv:3: a field line holds F, variable name"},
        {"fields.tsv", "fields\nR\tMX\n# note\n", "fields.tsv:3: a line begins with \"R\""},
        {"fields.tsv", "Records\nR\tMX\n", "fields.tsv:1: the header line must not begin with \"R\" or \"F\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The whole temporary folder is wiped per case, so only this case's source exists and an
        // output folder left by an earlier case cannot hide a write.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        Source(c.file, c.text);
        Result r = Build();
        EXPECT_EQ(r.status, 1);
        // Src prefixes the full path of the source folder, so the message must name the file by
        // its full path, followed by line and reason.
        EXPECT_NE(r.err.find(Src(c.expected)), std::string::npos) << r.err;
        EXPECT_TRUE(Ix5Files(out()).empty());
    }
}

// fields.tsv has "fields" on its 1st line and R MN on its 2nd, then 19 F lines on the 3rd to 21st.
// The 19th is refused because MN holds 18. R MX is on the 22nd line, COMBO NOPE on the 23rd is
// refused, and the LOOKUP ICD and COMBO SEX lines after it are accepted.
TEST_F(Builder, RefusesMoreFieldsThanTheRecordHasAndUnknownDomains) {
    std::string fields = "fields\nR\tMN\n";
    for (int f = 0; f < 19; ++f) fields += "F\tV" + std::to_string(f) + "\t\t\tde\tfr\n";
    Source("fields.tsv", fields + "R\tMX\nF\tV1\tCOMBO\tNOPE\tde\tfr\nF\tV2\tLOOKUP\tICD\tde\tfr\nF\tV3\tCOMBO\tSEX\tde\tfr\n");
    // domainkey.tsv declares only SEX, which makes NOPE unknown and lets the COMBO SEX field pass.
    Source("domainkey.tsv", "domain\tde\tfr\nSEX\t1\t1\n");
    Result r = Build();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(Src("fields.tsv") + ":21: record MN has only 18 fields"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Src("fields.tsv") + ":23: domain \"NOPE\" is neither a lookup table nor a domain"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(":24:"), std::string::npos) << r.err;  // a lookup table's name is a domain
    EXPECT_EQ(r.err.find(":25:"), std::string::npos) << r.err;
    EXPECT_TRUE(Ix5Files(out()).empty());
}

// 64000 entries in all tables together (a lookup file's header takes one), 128 tables.
TEST_F(Builder, TheStoreLimitsHoldOverTheWholeRelease) {
    // Builds a table with a header and rows keyed K100000, K100001 and so on. The keys are
    // distinct, of equal length and already sorted, so only the count can be refused.
    auto table = [](int rows) {
        std::string t = "code\tx\n";
        for (int i = 0; i < rows; ++i) t += "K" + std::to_string(100000 + i) + "\tx\n";
        return t;
    };
    // Builds n domains D0 to D(n-1), each with the single key k and one line per domain.
    auto domains = [](int n) {
        std::string t = "domain\tde\tfr\n";
        for (int d = 0; d < n; ++d) t += "D" + std::to_string(d) + "\tk\tk\n";
        return t;
    };
    // icd: 1 + 63997 entries, chop: 1 header + 1 entry = 64000.
    Source("icd.tsv", table(63997));
    Source("chop.tsv", table(1));
    Source("domainkey.tsv", domains(0).substr(0) + "D\tk\tk\n");  // one more: 64001
    Result r = Build();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(Src("domainkey.tsv") + ":2: this entry is past the limit of 64000 entries"), std::string::npos) << r.err;

    // Without the extra domain, the release holds exactly 64000 entries and builds, so the limit
    // itself is allowed.
    fs::remove(Src("domainkey.tsv"));
    r = Build();
    EXPECT_EQ(r.status, 0) << r.err;

    // Clears all sources, so that only domainkey.tsv counts toward the table limit.
    fs::remove_all(dir.path() / "src");
    Source("domainkey.tsv", domains(120));
    r = Build();
    EXPECT_EQ(r.status, 1);
    // D119 is the 120th domain and stands on the 121st line after the header. It is refused, while
    // 119 domains build.
    EXPECT_NE(r.err.find(Src("domainkey.tsv") + ":121: domain \"D119\" is past the limit of 128 tables"), std::string::npos) << r.err;
    Source("domainkey.tsv", domains(119));
    EXPECT_EQ(Build().status, 0);
}

// First a valid release is built. Then two faulty sources must both be reported in one run, the
// earlier icd.ix5 must stay byte for byte, and no chop.ix5 may appear.
TEST_F(Builder, ReportsEveryProblemAndKeepsAnEarlierRelease) {
    Source("icd.tsv", "code\tx\nA000\ta\n");
    ASSERT_EQ(Build().status, 0);
    const std::string before = ReadFile(out() + "/icd.ix5");
    Source("icd.tsv", "code\tx\nA000\ta\nA000\tb\n");
    Source("chop.tsv", "code\tx\n\tb\n");
    Result r = Build();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("icd.tsv:3: duplicate key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("chop.tsv:2: empty key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 problem(s); nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out() + "/icd.ix5"), before);
    EXPECT_FALSE(fs::exists(out() + "/chop.ix5"));
}

// Usage errors exit with 2: no arguments, a missing output folder and an unknown command. A
// missing input folder or an unreadable file exits with 1 and names the path.
TEST_F(Builder, UsageErrorsAndUnreadableInput) {
    EXPECT_EQ(Param({}).status, 2);
    EXPECT_EQ(Param({"build", "only-one"}).status, 2);
    EXPECT_EQ(Param({"frobnicate", "a", "b"}).status, 2);
    Result r = Param({"build", (dir.path() / "missing").string(), out()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing: not a folder"), std::string::npos) << r.err;
    r = Param({"dump", (dir.path() / "missing.ix5").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.ix5: cannot read the file"), std::string::npos) << r.err;
}

// ---- message catalogue ----

class Catalogue : public Builder {
protected:
    Result Messages(const std::string& text) {
        Source("messages.tsv", text);
        return Param({"messages", Src("messages.tsv"), out()});
    }
};

// Comment lines and blank lines are skipped. The family "1+3" covers numbers 1 to 3: the name base
// D0001 gets the digits 0 to 2, and {i} is replaced by the same digit. Each language file has its
// own header and is written in Windows-1252: ü as 0xFC, é as 0xE9, € as 0x80.
TEST_F(Catalogue, WritesBothLanguagesWithFamiliesExpanded) {
    Result r = Messages(
        "# comment\n\n"
        "0\tMX000\tE\tde\tFeld 1 fehlt.\n"
        "0\tMX000\tE\tfr\tChamp 1 manquant.\n"
        "1+3\tD0001\tW\tde\tDiagnose {i}: gepr\xC3\xBC" "ft.\n"
        "1+3\tD0001\tW\tfr\tDiagnostic {i}: v\xC3\xA9rifi\xC3\xA9 \xE2\x82\xAC.\n"
        "4\tX0101\tC\tfr\tCas avec erreurs.\n"  // languages in any order
        "4\tX0101\tC\tde\tFall mit Fehlern.\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out() + "/message_d.txt"),
              "Name\tTyp\tText\n"
              "MX000\tE\tFeld 1 fehlt.\n"
              "D00010\tW\tDiagnose 0: gepr\xFC" "ft.\n"
              "D00011\tW\tDiagnose 1: gepr\xFC" "ft.\n"
              "D00012\tW\tDiagnose 2: gepr\xFC" "ft.\n"
              "X0101\tC\tFall mit Fehlern.\n");
    EXPECT_EQ(ReadFile(out() + "/message_f.txt"),
              "Nom\tType\tTexte\n"
              "MX000\tE\tChamp 1 manquant.\n"
              "D00010\tW\tDiagnostic 0: v\xE9rifi\xE9 \x80.\n"
              "D00011\tW\tDiagnostic 1: v\xE9rifi\xE9 \x80.\n"
              "D00012\tW\tDiagnostic 2: v\xE9rifi\xE9 \x80.\n"
              "X0101\tC\tCas avec erreurs.\n");
}

TEST_F(Catalogue, RefusesInconsistentCatalogues) {
    // A valid message 0 in both languages. The faulty lines of a case then start on the 3rd line.
    const std::string ok0 = "0\tA\tE\tde\tx\n0\tA\tE\tfr\tx\n";
    struct Case {
        std::string text;
        const char* expected;  // after "messages.tsv:"
    };
    // For a disagreement between languages, the second line of the pair is the one reported, and
    // the first is cited in parentheses.
    const Case cases[] = {
        {ok0 + "1\tB\tE\tde\tx\n1\tC\tE\tfr\tx\n", "4: German and French disagree on the name of message 1: \"B\" (line 3) and \"C\""},
        {ok0 + "1\tB\tE\tde\tx\n1\tB\tW\tfr\tx\n", "4: German and French disagree on the type of message 1: E (line 3) and W"},
        {ok0 + "1+2\tBBBBB\tE\tde\tx\n1+3\tBBBBB\tE\tfr\tx\n", "4: German and French disagree on the numbers: 1+2 (line 3) and 1+3"},
        {ok0 + "1\tB\tE\tde\tx\n", "3: message 1 has no French line"},
        {ok0 + "0\tA\tE\tde\ty\n", "3: message 0 has a second German line (first on line 1)"},
        {ok0 + "3\tB\tE\tde\tx\n3\tB\tE\tfr\tx\n", "3: no message for numbers 1 to 2 (every number needs a line)"},
        {ok0 + "1+3\tBBBBB\tE\tde\tx\n1+3\tBBBBB\tE\tfr\tx\n2\tC\tE\tde\tx\n2\tC\tE\tfr\tx\n", "5: message 2 overlaps the numbers of the row before it"},
        {"0\tABCDEF\tE\tde\tx\n", "1: a message name has 1 to 5 characters: \"ABCDEF\""},
        {"0+2\tABCD\tE\tde\tx\n", "1: a family's name base has exactly 5 characters: \"ABCD\""},
        {"0\tA B\tE\tde\tx\n", "1: name \"A B\" holds a blank or \"|\""},
        {"0\tA\tX\tde\tx\n", "1: type \"X\" is not one of E, W, H, C, S"},
        {"0\tA\tE\tit\tx\n", "1: language \"it\" is not de or fr"},
        {"0\tA\tE\tde\t\n", "1: empty message text"},
        {"0\tA\tE\tde\ta|b\n", "1: message text holds \"|\""},
        {"0\tA\tE\tde\tDiagnose {i}\n", "1: placeholder in the text of a single message"},
        {"0+2\tAAAAA\tE\tde\tDiagnose {n}\n", "1: unknown placeholder in the text"},
        {"x\tA\tE\tde\tx\n", "1: bad message number \"x\""},
        {"0\tA\tE\tde\n", "1: a catalogue line holds 5 tab-separated columns"},
        {ok0 + "1\tA\tE\tde\tx\n1\tA\tE\tfr\tx\n", "3: message name \"A\" is used twice"},
        {ok0 + "1\tBBBBB\tE\tde\tx\n1\tBBBBB\tE\tfr\tx\n2+2\tBBBBB\tE\tde\tx\n2+2\tBBBBB\tE\tfr\tx\n",
         "3: message name \"BBBBB\" is the name of a family"},
        {ok0 + "1\tB\tE\tde\tx \xE2\x88\x9A\n1\tB\tE\tfr\tx\n", "3: character U+221A is not in Windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        Result r = Messages(c.text);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(Src("messages.tsv:") + c.expected), std::string::npos) << r.err;
        // On any refusal, neither language file is written.
        EXPECT_FALSE(fs::exists(out() + "/message_d.txt"));
        EXPECT_FALSE(fs::exists(out() + "/message_f.txt"));
    }
}

TEST_F(Catalogue, RefusesMoreMessagesThanTheHandlerHolds) {
    // "0+8191" covers numbers 0 to 8190, which is 8191 messages, one past the limit. "0+8190" is
    // the largest family that is accepted.
    Result r = Messages("0+8191\tAAAAA\tE\tde\tx\n0+8191\tAAAAA\tE\tfr\tx\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("8191 messages; the engine holds at most 8190"), std::string::npos) << r.err;
    EXPECT_EQ(Messages("0+8190\tAAAAA\tE\tde\tx\n0+8190\tAAAAA\tE\tfr\tx\n").status, 0);
}

// ---- ICD-10-GM importer ----

// A line of the publisher's code file: 30 fields separated by ";".
std::string Kode(const std::string& level, const std::string& terminal, const std::string& dotted, const std::string& code,
                 const std::string& title, const std::string& usage, const std::string& sex, const std::string& lower,
                 const std::string& upper, const std::string& ageKind, const std::string& rare, const std::string& notify) {
    // The fields not set here stay empty. Field 4 takes the first three characters of the code.
    // The title and the usage each fill two neighbouring fields, and fields 20, 21 and 23 get
    // fixed values.
    std::vector<std::string> f(30);
    f[0] = level, f[1] = terminal, f[2] = "X", f[3] = "01", f[4] = code.substr(0, 3), f[5] = dotted, f[6] = dotted, f[7] = code;
    f[8] = title, f[9] = title, f[12] = usage, f[13] = usage;
    f[19] = sex, f[20] = "9", f[21] = "999", f[22] = lower, f[23] = "999", f[24] = upper, f[25] = ageKind;
    f[26] = rare, f[27] = "J", f[28] = notify, f[29] = "N";
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? ";" : "") + f[i];
    // The code file uses CR LF line ends, and so does each generated line.
    return line + "\r\n";
}

TEST_F(Builder, ImportsTheCodableCodesInOurColumnLayout) {
    const std::string kodes = (dir.path() / "icd10gm2016syst_kodes.txt").string();
    // Seven lines, of which O80 has terminal flag "N" and is not imported, which leaves 6 codes.
    // Per the expected output, usage P gives type 1, O gives 2, and Z gives 3 with main 2.
    WriteFile(kodes, Kode("3", "N", "O80", "O80", "Spontangeburt", "V", "9", "9999", "9999", "9", "N", "N") +
                         Kode("4", "T", "Z37.0", "Z370", "Lebendgeborener Einling", "Z", "9", "9999", "9999", "9", "N", "N") +
                         Kode("4", "T", "O80.0", "O800", "Spontangeburt aus Sch\xC3\xA4" "dellage", "P", "W", "j012", "j055", "K", "N", "N") +
                         Kode("4", "T", "G63.2", "G632", "Diabetische Polyneuropathie", "O", "9", "9999", "9999", "9", "N", "N") +
                         Kode("4", "T", "A00.0", "A000", "Cholera", "P", "9", "9999", "9999", "9", "J", "J") +
                         Kode("4", "T", "P07.0", "P070", "Untergewicht", "P", "9", "t000", "j001", "M", "N", "N") +
                         Kode("3", "T", "C61", "C61", "Prostatakrebs", "P", "M", "j030", "j124", "K", "N", "N"));
    Result r = Param({"import-icd10gm", kodes, out() + ".tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("6 codes of ICD-10-GM 2016"), std::string::npos) << r.out;
    // lines[0] is the header. The codes then follow in key order: A000, C61, G632, O800, P070,
    // Z370.
    const auto lines = kvtest::SplitLines(ReadFile(out() + ".tsv"));
    ASSERT_GE(lines.size(), 7u);
    // key, dotted, type, side, sex, age group, rare, main, years (4), chapter, age kind, notify (2), texts (2)
    EXPECT_EQ(lines[1], "A000\tA00.0\t1\t\t\t\t1\t1\t2016\t2016\t2016\t2016\t01\t\t1\t0\tCholera\tCholera");
    EXPECT_EQ(lines[2], "C61\tC61\t1\t\t1\tk\t0\t1\t2016\t2016\t2016\t2016\t01\tK\t0\t0\tProstatakrebs\tProstatakrebs");
    EXPECT_EQ(lines[3], "G632\tG63.2\t2\t\t\t\t0\t1\t2016\t2016\t2016\t2016\t01\t\t0\t0\tDiabetische Polyneuropathie\tDiabetische Polyneuropathie");
    EXPECT_TRUE(lines[4].starts_with("O800\tO80.0\t1\t\t2\th\t0\t1\t2016\t")) << lines[4];
    EXPECT_TRUE(lines[5].starts_with("P070\tP07.0\t1\t\t\ta\t0\t1\t2016\t")) << lines[5];
    // An exclamation code is never a main diagnosis.
    EXPECT_TRUE(lines[6].starts_with("Z370\tZ37.0\t3\t\t\t\t0\t2\t2016\t")) << lines[6];

    // The builder accepts what the importer writes.
    fs::create_directories(dir.path() / "src");
    // The importer's output is used unchanged as the ICD source of a build.
    fs::rename(out() + ".tsv", Src("icd.tsv"));
    EXPECT_EQ(Build().status, 0);

    // The year comes from the file name or from --year.
    const std::string renamed = (dir.path() / "codes.txt").string();
    fs::copy_file(kodes, renamed);
    // codes.txt carries no year in its name, so the importer stops with usage status 2 unless
    // --year is given.
    r = Param({"import-icd10gm", renamed, out() + ".tsv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("give it with --year=YYYY"), std::string::npos) << r.err;
    r = Param({"import-icd10gm", "--year=2017", renamed, out() + ".tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The year given with --year fills all four year columns.
    EXPECT_NE(ReadFile(out() + ".tsv").find("\t2017\t2017\t2017\t2017\t"), std::string::npos);
}

TEST_F(Builder, ImportRefusesMalformedCodeFiles) {
    const std::string kodes = (dir.path() / "icd10gm2016syst_kodes.txt").string();
    const std::string good = Kode("4", "T", "A00.0", "A000", "Cholera", "P", "9", "9999", "9999", "9", "J", "J");
    struct Case {
        std::string text;
        const char* expected;
    };
    // A short line, a duplicate code, an unknown usage and a character outside Windows-1252 each
    // refuse the whole file.
    const Case cases[] = {
        {good + "4;T;A00.1\r\n", "_kodes.txt:2: 3 fields; the code file has 30"},
        {good + good, "_kodes.txt:2: duplicate code A000 (first on line 1)"},
        {Kode("4", "T", "A00.0", "A000", "Cholera", "Q", "9", "9999", "9999", "9", "J", "J"), "_kodes.txt:1: unknown usage \"Q\""},
        {good + Kode("4", "T", "A00.1", "A001", "x \xE2\x88\x9A", "P", "9", "9999", "9999", "9", "J", "J"),
         "_kodes.txt:2: character U+221A is not in Windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        WriteFile(kodes, c.text);
        // The output from the previous case is removed first, so the existence check below shows
        // only this case's result.
        fs::remove(out() + ".tsv");
        Result r = Param({"import-icd10gm", kodes, out() + ".tsv"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out() + ".tsv"));
    }
}

TEST_F(Builder, ImportsTheIcd10gm2016CodeFile) {
    const std::string kodes = std::string(KV5_SHARED_DATA) + "/icd10gm2016/icd10gm2016syst_kodes.txt";
    // The public reference file is optional, and the test is skipped without it.
    if (!fs::exists(kodes)) GTEST_SKIP() << "ICD-10-GM 2016 reference data not found at " << kodes;
    fs::create_directories(dir.path() / "src");
    const auto start = std::chrono::steady_clock::now();
    Result r = Param({"import-icd10gm", kodes, Src("icd.tsv")});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("13486 codes of ICD-10-GM 2016"), std::string::npos) << r.out;
    // The import's time is recorded as the test property import_ms. Nothing asserts on it.
    RecordProperty("import_ms", static_cast<int>(ms));
    r = Build();
    ASSERT_EQ(r.status, 0) << r.err;
    // The round trip keeps every code and its German title, umlauts included.
    const std::string dumped = Dump("icd.ix5");
    // The dump reproduces the importer's file exactly, so the importer already writes keys in
    // Windows-1252 order with LF line ends.
    EXPECT_EQ(dumped, ReadFile(Src("icd.tsv")));
    EXPECT_NE(dumped.find("\nF172\tF17.2\t1\t"), std::string::npos);
    EXPECT_NE(dumped.find("Pl\xC3\xB6tzlicher Herztod"), std::string::npos);
}

}  // namespace
