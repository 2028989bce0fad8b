// The Windows builds under Wine: the program folder, the export table of kv5.dll, the library's
// scenarios through the 32-bit test host (bound by name, by ordinal and through the import
// library), and the results of both Windows front ends against the Linux builds, byte for byte.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "LibraryHost.h"

namespace kvtest {
namespace {

const std::string kWindowsDir = KV5_WINDOWS_DIR;
const std::string kHostsDir = KV5_WINDOWS_HOSTS_DIR;
const std::string kLinuxHost = KV5_LINUX_HOST;
const char kWine[] = "/usr/bin/wine";

// The number after the first occurrence of label in text (base 10 or 16), -1 when absent.
long NumberAfter(const std::string& text, const std::string& label, int base = 10) {
    std::size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::strtol(text.c_str() + at + label.size(), nullptr, base);
}

std::string WithoutCR(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Wine's view of a path of this machine: drive Z: is the root folder.
std::string WinePath(const std::string& path) {
    std::string p = "Z:" + path;
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}

class Wine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(std::string(KV5_WINEPREFIX) + "/system.reg"))
            << "no Wine prefix in " << KV5_WINEPREFIX << " (make wine-prefix makes it)";
        ASSERT_TRUE(fs::exists(kWindowsDir + "/kv5.dll")) << "no Windows program folder (make windows)";
        setenv("WINEPREFIX", KV5_WINEPREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        // Arguments reach Wine as UTF-8 and the programs as Windows-1252 (the ANSI code page).
        setenv("LC_ALL", "C.UTF-8", 1);
    }

    // A Wine client that meets its server while the server shuts down fails with "wine client
    // error" and nothing of the program is done; that is Wine's fault, and the run is repeated.
    static RunResult RunWine(const std::string& exe, std::vector<std::string> args, const std::string& workDir = "") {
        args.insert(args.begin(), exe);
        RunResult run = kvtest::Run(kWine, args, workDir);
        for (int again = 0; again < 2 && run.output.find("wine client error") != std::string::npos; ++again) {
            std::fprintf(stderr, "Wine's client lost its server; %s runs again\n", exe.c_str());
            run = kvtest::Run(kWine, args, workDir);
        }
        return run;
    }
    static std::string Host(const char* name) { return kHostsDir + "/" + name + ".exe"; }
    static std::string Dll() { return WinePath(kWindowsDir + "/kv5.dll"); }
    static std::string Objdump(const char* arch, const std::string& args) {
        std::string out = (fs::temp_directory_path() / ("kv5-objdump-" + std::to_string(getpid()))).string();
        std::string command = std::string(arch) + "-w64-mingw32-objdump " + args + " > " + out;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::string text = ReadFile(out);
        fs::remove(out);
        return text;
    }
    // The DLLs a binary imports, in lower case.
    static std::set<std::string> Imports(const char* arch, const std::string& binary) {
        std::set<std::string> names;
        std::istringstream in(Objdump(arch, "-p " + binary));
        for (std::string line; std::getline(in, line);)
            if (auto at = line.find("DLL Name: "); at != std::string::npos) {
                std::string name = line.substr(at + 10);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                names.insert(name);
            }
        return names;
    }
};

// ---- The program folder -------------------------------------------------------------------

TEST_F(Wine, ProgramFolderHoldsTheProgramsTheReleaseAndWhatAHostNeeds) {
    for (const char* name : {"korvan5.exe", "kv5.dll", "kv5.h", "kv5.def", "kv5.lib", "libkv5.dll.a", "readme.txt"})
        EXPECT_TRUE(fs::exists(kWindowsDir + "/" + name)) << name;
    // The parameter files of the release exactly as in the Linux program folder.
    for (const char* name : {"message_d.txt", "message_f.txt", "chop.ix5", "icd.ix5", "lregio.ix5", "natio.ix5",
                             "plz.ix5", "regio.ix5", "wregio.ix5", "bur.ix5", "vsnr.ix5", "domainkey.ix5", "fields.ix5"})
        EXPECT_TRUE(fs::exists(kWindowsDir + "/" + name) &&
                    ReadFile(kWindowsDir + "/" + name) == ReadFile(std::string(KV5_DIST_DIR) + "/" + name))
            << name;
    EXPECT_EQ(ReadFile(kWindowsDir + "/kv5.h"), ReadFile(std::string(KV5_SOURCE_DIR) + "/library/kv5.h"));
    EXPECT_EQ(ReadFile(kWindowsDir + "/readme.txt"), ReadFile(std::string(KV5_SOURCE_DIR) + "/cli/readme.txt"));

    EXPECT_NE(Objdump("x86_64", "-f " + kWindowsDir + "/korvan5.exe").find("file format pei-x86-64"), std::string::npos);
    EXPECT_NE(Objdump("i686", "-f " + kWindowsDir + "/kv5.dll").find("file format pei-i386"), std::string::npos);
    RunResult version = RunWine(kWindowsDir + "/korvan5.exe", {"-version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Korvan, Version 5.0.8.2 x64, 11.06.2016\r\n");
    // The version resource of the DLL (UTF-16) names its version text.
    std::string wide;
    for (char c : std::string("5.0.8.2 x86")) wide += std::string{c, '\0'};
    EXPECT_NE(ReadFile(kWindowsDir + "/kv5.dll").find(wide), std::string::npos);
}

TEST_F(Wine, DllExportsTheNineFunctionsByNameWithTheirOrdinalsAndImportsOnlyWindows) {
    const std::string dump = Objdump("i686", "-p " + kWindowsDir + "/kv5.dll");
    const long base = NumberAfter(dump, "Ordinal Base");
    EXPECT_EQ(base, 1);
    EXPECT_EQ(NumberAfter(dump, "Export Address Table", 16), 9) << "exported functions";
    // "[Ordinal/Name Pointer] Table" lists "[index] name", the ordinal being base + index.
    std::string names = dump.substr(dump.find("[Ordinal/Name Pointer] Table"));
    names = names.substr(0, names.find("\n\n"));
    std::map<std::string, int> exports;
    std::istringstream lines(names);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t close = line.find(']');
        ASSERT_NE(close, std::string::npos) << line;
        const std::string name = line.substr(line.find_first_not_of(" \t", close + 1));
        exports[name] = static_cast<int>(NumberAfter(line, "[") + base);
    }
    EXPECT_EQ(exports, (std::map<std::string, int>{{"KV_Create", 1}, {"KV_TestFile", 2}, {"KV_Command", 3},
                                                   {"KV_GetFileMsgList", 4}, {"KV_GetFileMsgData", 5},
                                                   {"KV_GetMsgHKSTCount", 6}, {"KV_GetMBCount", 7},
                                                   {"KV_LookupField", 8}, {"KV_Destroy", 9}}));
    // Only DLLs of Windows itself: the C and C++ runtimes are linked in.
    const std::set<std::string> system = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll"};
    for (const auto& [arch, binary] : {std::pair{"i686", "kv5.dll"}, std::pair{"x86_64", "korvan5.exe"}})
        for (const std::string& dll : Imports(arch, kWindowsDir + "/" + binary))
            EXPECT_TRUE(system.count(dll)) << binary << " imports " << dll;
}

// ---- The library's scenarios ------------------------------------------------------------

// The files of the scenarios: a release in "release/" and the deliveries beside it.
void WriteScenarioFiles(const std::string& folder) {
    const std::string crlf = "\r\n";
    const std::string mx = MXLine() + crlf;
    const std::string mb = MBLine({{4, "FFFFFFFFFFFFFFFF"}}) + crlf;
    fs::create_directories(folder + "release");
    WriteLibraryRelease(folder + "release/");
    WriteFile(folder + "delivery.dat", TwoDeliveries());
    WriteFile(folder + "one.dat", OneDelivery());
    WriteFile(folder + "case.DAT", OneDelivery());
    WriteFile(folder + "case.txt", OneDelivery());
    WriteFile(folder + "ab", OneDelivery());
    WriteFile(folder + "nomx.dat", mb);
    WriteFile(folder + "empty.dat", mx + crlf + mb);
    WriteFile(folder + "unknown.dat", mx + mb + "XX|1|" + crlf);
    WriteFile(folder + "order.dat", mx + "MN|" + crlf);
    WriteFile(folder + "fields.dat", "MX|1|2|3|4|5|6|7|" + crlf + mb);
    WriteFile(folder + "header.dat", mx);
}

TEST_F(Wine, LibraryScenariosGiveTheLinuxTranscriptForEveryBindingAndPathSpelling) {
    TempDir dir;
    const std::string linuxWork = dir.folder() + "linux/";
    WriteScenarioFiles(linuxWork);
    RunResult linux = kvtest::Run(kLinuxHost, {LibraryPath(), "name", "scenarios", linuxWork});
    ASSERT_EQ(linux.status, 0) << linux.output;
    for (const char* expected : {"KV_Create: a handle\n", "TestFile(delivery.dat): (null)\n",
                                 "GetMBCount(0, -1..16): 0 4 0 0 1 1 0 0 0 0 0 0 0 0 0 1 1 0\n",
                                 "TestFile(unknown.dat): [#E: unknown RecordType in line 3 ]\n",
                                 "  ab.log 1, ab.rep 1, ab_corr.dat 1\n", "== end\n"})
        EXPECT_NE(linux.output.find(expected), std::string::npos) << expected;

    // A drive of its own for one of the runs, through Wine's drive mapping.
    const std::string drive = std::string(KV5_WINEPREFIX) + "/dosdevices/k:";
    fs::remove(drive);
    fs::create_directory_symlink(dir.path(), drive);
    struct Spelling {
        const char* binding;
        const char* folder;  // below the temporary folder
        std::string work;    // the work folder as the host is given it
    };
    const Spelling spellings[] = {
        {"name", "byname", WinePath(dir.folder() + "byname/")},
        {"ordinal", "byordinal", WinePath(dir.folder() + "byordinal/")},
        {"import", "byimport", WinePath(dir.folder() + "byimport/")},
        {"name", "slashes", "Z:" + dir.folder() + "slashes/"},
        // Windows-1252 characters from 0x80 to 0x9F in every path, on a drive of its own.
        {"ordinal", "Lieferung Z\xC3\xBCrich \xE2\x80\x93 2016 \xE2\x82\xAC", "K:\\Lieferung Z\xC3\xBCrich \xE2\x80\x93 2016 \xE2\x82\xAC\\"},
    };
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.work);
        WriteScenarioFiles(dir.folder() + s.folder + "/");
        const bool import = std::string(s.binding) == "import";
        RunResult run = RunWine(Host(import ? "kv5_import_host" : "kv5_test_host"), {Dll(), s.binding, "scenarios", s.work},
                                import ? kWindowsDir : "");
        EXPECT_EQ(run.status, 0);
        // The console ends lines with CR LF.
        run.output = WithoutCR(run.output);
        EXPECT_EQ(run.output, linux.output);
        if (run.output != linux.output) {
            std::ofstream(dir.file(std::string(s.binding) + "-windows.txt"), std::ios::binary) << run.output;
            std::ofstream("/tmp/kv5-wine-transcript.txt", std::ios::binary) << run.output;
            std::ofstream("/tmp/kv5-linux-transcript.txt", std::ios::binary) << linux.output;
        }
    }
    fs::remove(drive);
}

// ---- Both front ends on generated deliveries ---------------------------------------------

struct Delivery {
    const char* name;
    std::vector<std::string> generator;
    std::vector<std::string> options;  // korvan5 options besides -kvpath, -log, -stat
    const char* language;              // for the library: language, MK variant, correction
    const char* mk;
    const char* correction;
};

const Delivery kDeliveries[] = {
    {"d90", {"--cases", "3000", "--seed", "17", "--error-rate", "0.05"}, {"-e", "-corr"}, "d", "1", "1"},
    {"d90fr", {"--cases", "2000", "--seed", "18", "--deliveries", "3"}, {"-fr"}, "f", "1", "0"},
    {"d50gr", {"--cases", "1500", "--seed", "50", "--layout", "50", "--mk", "gr", "--deliveries", "2", "--error-rate", "0.05"},
     {"-MKGR", "-fr", "-corr"}, "f", "3", "1"},
    {"dlu", {"--cases", "1000", "--seed", "6", "--mk", "lu", "--year", "2015", "--error-rate", "0.08"}, {"-MKLU", "-notext"}, "d", "2", "0"},
};

TEST_F(Wine, BothFrontEndsWriteWhatTheLinuxBuildsWrite) {
    TempDir dir;
    const std::string dist = std::string(KV5_DIST_DIR) + "/";
    for (const char* side : {"linux", "cli", "lib"}) fs::create_directory(dir.path() / side);
    std::vector<std::string> libLinux = {LibraryPath(), "name", "check", dist}, libWindows = {Dll(), "ordinal", "check", WinePath(kWindowsDir)};
    for (const Delivery& d : kDeliveries) {
        SCOPED_TRACE(d.name);
        const std::string file = std::string(d.name) + ".dat";
        std::vector<std::string> gen = d.generator;
        gen.insert(gen.end(), {"--out", dir.file("linux/" + file), "--quiet", "--kvpath", dist});
        ASSERT_EQ(kvtest::Run(DistProgram("kv5-gen"), gen).status, 0);
        for (const char* side : {"cli", "lib"}) fs::copy_file(dir.file("linux/" + file), dir.file(std::string(side) + "/" + file));

        // korvan5: the Linux one here, korvan5.exe with Windows paths (the parameter folder once
        // with "\" at its end, once with "/" and no separator at its end).
        std::vector<std::string> args = d.options;
        args.insert(args.end(), {"-kvpath=" + dist, "-log", "-stat", dir.file("linux/" + file)});
        ASSERT_EQ(kvtest::Run(DistProgram("korvan5"), args).status, 0);
        args = d.options;
        const std::string kvpath = &d == &kDeliveries[0] ? "Z:" + kWindowsDir : WinePath(kWindowsDir + "/");
        args.insert(args.end(), {"-kvpath=" + kvpath, "-log", "-stat", WinePath(dir.file("cli/" + file))});
        RunResult exe = RunWine(kWindowsDir + "/korvan5.exe", args);
        ASSERT_EQ(exe.status, 0) << exe.output.substr(0, 2000);
        for (const char* ext : {".log", ".stat", "_corr.dat"}) {
            const std::string name = std::string(d.name) + ext;
            EXPECT_EQ(fs::exists(dir.file("cli/" + name)), fs::exists(dir.file("linux/" + name))) << name;
            if (fs::exists(dir.file("linux/" + name))) {
                EXPECT_TRUE(ReadFile(dir.file("cli/" + name)) == ReadFile(dir.file("linux/" + name))) << "korvan5 " << name;
            }
        }
        // Keep the Linux command-line results apart from those of the Linux library.
        for (const char* ext : {".log", ".stat", "_corr.dat"}) fs::remove(dir.file("linux/" + std::string(d.name) + ext));

        // The library: the same host on both systems, each in a context of its own.
        std::vector<std::string> one = libLinux;
        one.insert(one.end(), {d.language, d.mk, d.correction, dir.file("linux/" + file)});
        RunResult lin = kvtest::Run(kLinuxHost, one);
        ASSERT_EQ(lin.status, 0) << lin.output;
        one = libWindows;
        one.insert(one.end(), {d.language, d.mk, d.correction, WinePath(dir.file("lib/" + file))});
        RunResult win = RunWine(Host("kv5_test_host"), one);
        ASSERT_EQ(win.status, 0) << win.output;
        EXPECT_NE(lin.output.find("checked"), std::string::npos) << lin.output;
        for (const char* ext : {".log", ".rep", ".stat", "_corr.dat"}) {
            const std::string name = std::string(d.name) + ext;
            EXPECT_EQ(fs::exists(dir.file("lib/" + name)), fs::exists(dir.file("linux/" + name))) << name;
            if (fs::exists(dir.file("linux/" + name))) {
                EXPECT_TRUE(ReadFile(dir.file("lib/" + name)) == ReadFile(dir.file("linux/" + name))) << "kv5.dll " << name;
            }
        }
    }
}

// ---- Large files and memory -------------------------------------------------------------

// A delivery behind a leading KX line of size - small bytes, most of them a hole in the file.
std::uintmax_t WriteLargeDelivery(const std::string& path, const std::string& delivery, std::uintmax_t size) {
    {
        std::ofstream out(path, std::ios::binary);
        out << "KX|";
    }
    fs::resize_file(path, size - delivery.size() - 1);
    std::ofstream(path, std::ios::binary | std::ios::app) << "\n" << delivery;
    return fs::file_size(path);
}

TEST_F(Wine, DeliveryBeyondMemoryFailsClearlyAndTheHostGoesOn) {
    TempDir dir;
    const std::string big = dir.file("big.dat");
    const std::uintmax_t size = WriteLargeDelivery(big, TwoDeliveries(), (std::uintmax_t{2} << 30) + 4096);
    WriteLibraryRelease(dir.folder());
    WriteFile(dir.file("one.dat"), OneDelivery());
    // The 32-bit library cannot hold the file; the same context then checks the next one.
    RunResult run = RunWine(Host("kv5_test_host"), {Dll(), "name", "check", WinePath(dir.folder()), "d", "1", "0",
                                                    WinePath(big), WinePath(dir.file("one.dat"))});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.output.find(WinePath(big) + ": #E: kv: Not enough memory to load data file '" + WinePath(big) + "' (" +
                              std::to_string(size) + " bytes)\r\n  cases 0 "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(WinePath(dir.file("one.dat")) + ": checked\r\n  cases 1 "), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir.file("big.log")));
}

TEST_F(Wine, CommandLineReadsAFileBeyondTwoGigabytes) {
    TempDir dir;
    const std::string big = dir.file("big.dat"), small = dir.file("small.dat");
    const std::uintmax_t size = WriteLargeDelivery(big, TwoDeliveries(), (std::uintmax_t{2} << 30) + 4096);
    WriteFile(small, "KX|\n" + TwoDeliveries());
    const std::string kvpath = "-kvpath=" + WinePath(kWindowsDir + "/");
    RunResult run = RunWine(kWindowsDir + "/korvan5.exe", {kvpath, "-log", WinePath(big)});
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
    // The delivery after the long KX line, beyond 2 GiB into the file, is what is checked.
    EXPECT_NE(run.output.find("FileBufferSize: '" + std::to_string(TwoDeliveries().size()) + "'"), std::string::npos);
    EXPECT_GT(size, std::uintmax_t{2} << 30);
    ASSERT_EQ(RunWine(kWindowsDir + "/korvan5.exe", {kvpath, "-log", WinePath(small)}).status, 0);
    EXPECT_TRUE(ReadFile(dir.file("big.log")) == ReadFile(dir.file("small.log")));
    EXPECT_FALSE(ReadFile(dir.file("small.log")).empty());
}

TEST_F(Wine, RunningOutOfMemoryLeavesNoPartialResults) {
    TempDir dir;
    const std::string dist = std::string(KV5_DIST_DIR) + "/";
    ASSERT_EQ(kvtest::Run(DistProgram("kv5-gen"), {"--cases", "20000", "--seed", "3", "--error-rate", "0.2", "--out",
                                           dir.file("d.dat"), "--quiet", "--kvpath", dist})
                  .status,
              0);
    RunResult run = RunWine(Host("kv5_test_host"), {Dll(), "name", "squeeze", WinePath(kWindowsDir + "/"), WinePath(dir.file("d.dat"))});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("HOST FAILURE"), std::string::npos) << run.output;
    EXPECT_GT(NumberAfter(run.output, "failed checks: "), 0) << run.output;
    EXPECT_GT(NumberAfter(run.output, "(naming memory: "), 0) << run.output;
    EXPECT_NE(run.output.find("with all the room: (null)"), std::string::npos) << run.output;
}

// A host that never unloads the library: its state goes with the process, which ends cleanly.
TEST_F(Wine, HostThatNeverUnloadsTheLibraryEndsCleanly) {
    TempDir dir;
    WriteLibraryRelease(dir.folder());
    WriteFile(dir.file("delivery.dat"), TwoDeliveries());
    RunResult run = RunWine(Host("kv5_test_host"), {Dll(), "name", "keep-loaded", WinePath(dir.folder()), WinePath(dir.file("delivery.dat"))});
    EXPECT_EQ(run.output, "checked, cases 4\r\n");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace kvtest
