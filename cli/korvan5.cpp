// korvan5: checks one delivery file per call.
#include <chrono>
#include <cstdio>
#include <new>
#include <string>

#include "CommandLine.h"
#include "Datasource.h"
#include "Logger.h"
#include "MessageHandler.h"
#include "Profile.h"

namespace {

using kv::LogInfo;

const char kStars[] = "*******************************************";  // 43

const char kUsage[] =
    " -de      choose german text for log messages (default)\n"
    " -fr      choose french text for log messages\n"
    " -kvpath            path to KorVan Indexfiles (*.ix5)\n"
    " -notext            suppress text for log messages\n"
    " -log=<filename>    write errors warnings etc to <filename>\n"
    " -log               write errors warnings etc to DataFilename.log\n"
    " -stat=<filename>   write statistic values to <filename>\n"
    " -stat              write statistic values to DataFilename.stat\n"
    " -kvpath=<path>    path to korvan5 parameterfiles\n"
    " -MKLU              force MK-LU\n"
    " -MKGR              force MK-GR\n"
    " -version           print version and exit\n";

// Milliseconds on the steady clock, truncated to whole ones; only differences between two calls
// mean anything.
double NowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Without a data file: the readme of the current folder, or the usage text.
int ShowReadmeOrUsage(const char* program) {
    // The readme is copied byte for byte; either way the run ends with -1, which a POSIX shell
    // sees as exit status 255.
    if (std::FILE* f = std::fopen("readme.txt", "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) std::putchar(c);
        std::fclose(f);
    } else {
        std::printf("\n    ************************\n");
        std::printf("    *  MISSING README.TXT  *\n");
        std::printf("    ************************\n\n");
        std::printf("Usage:\n%s [options] DataFilename\n\navailable options:\n", program);
        std::fputs(kUsage, stdout);
    }
    return -1;
}

// "<label> took %8.0f ms", with " - %d records/sec" when the time is above 0.
void TimingLine(const char* format, double ms, int lines) {
    char text[160];
    // format carries the single %8.0f. The rate is added only when that part fit, and is
    // lines*1000/ms, so 50000 lines in 2500 ms give 20000 records/sec.
    int n = std::snprintf(text, sizeof text, format, ms);
    if (ms > 0 && n > 0 && static_cast<std::size_t>(n) < sizeof text)
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " - %d records/sec",
                      static_cast<int>(static_cast<double>(lines) * 1000.0 / ms));
    LogInfo("%s", text);
}

// Each stage below is followed by this test, and a panic status ends the run with 1 before the
// next stage starts.
bool Failed() { return kv::GetStatus() == kv::kStatusPanic; }

}  // namespace

static int Check(int argc, char** argv) {
    // The sink is set before anything is logged; ParseCommandLine writes its warnings straight to
    // stdout instead.
    kv::SetLogSink(kv::PrintingSink);
    const double start = NowMs();
    kv::CommandLine cl = kv::ParseCommandLine(argc, argv, stdout);
    // Checked before the data file, so "-version" works without one.
    if (cl.version) {
        std::printf("%s, Version %s, %s\n", kv::kProgramName, kv::kCommandLineProfile.versionText, kv::kVersionDate);
        return 0;
    }
    if (cl.dataFile.empty()) return ShowReadmeOrUsage(argv[0]);

    LogInfo("%s", kStars);
    LogInfo("%s", kStars);
    LogInfo("%s, Version %s, %s", kv::kProgramName, kv::kCommandLineProfile.versionText, kv::kVersionDate);
    LogInfo("DataFilename = %s", cl.dataFile.c_str());
    // No newline, and flushed, so the name shows on the console while loading runs.
    std::printf("DataFilename = %s", cl.dataFile.c_str());
    std::fflush(stdout);

    const double t0 = NowMs();
    // An empty folder is passed as nullptr, leaving the choice to Datasource.
    kv::Datasource context(kv::kCommandLineProfile, cl.parameterFolder.empty() ? nullptr : cl.parameterFolder.c_str(),
                           cl.dataFile.c_str(), cl.language, cl.mkVariant, cl.correction);
    if (Failed()) return 1;
    kv::MessageHandler& handler = *context.Handler();
    handler.extended = cl.extended ? 1 : 0;
    handler.textFlag = cl.messageText ? 1 : 0;

    const double t1 = NowMs();
    context.LoadParameters(cl.lookupLanguage);
    if (Failed()) return 1;
    const double t2 = NowMs();
    // The log is written while the check runs; a run that fails leaves none.
    if (!cl.logFile.empty()) handler.BeginLogFile(cl.logFile);
    context.TestAll();
    if (Failed()) return 1;
    const double t3 = NowMs();

    // A log or message list that cannot be finished turns a completed check into status 1, and the
    // timing and totals below are then not logged.
    if (!cl.logFile.empty() && !handler.EndLogFile()) return 1;
    if (!cl.statFile.empty() && !handler.WriteMsgList(cl.statFile.c_str(), "EWH")) return 1;
    const double t4 = NowMs();

    // CurrentLine after TestAll is the line count used for every records/sec figure.
    const int lines = context.CurrentLine();
    LogInfo("%s", kStars);
    // t1 - t0 covers the Datasource constructor, reported as loading data, and t2 - t1 covers the
    // parameter load; the total also counts command-line parsing from start.
    LogInfo("Time: Loading Param took %8.0f ms", t2 - t1);
    LogInfo("Time: Loading Data took %8.0f ms", t1 - t0);
    TimingLine("Testing took %8.0f ms", t3 - t2, lines);
    TimingLine("Statistic took %8.0f ms", t4 - t3, lines);
    TimingLine("Total time %8.0f ms ", t4 - start, lines);
    LogInfo("%s", kStars);
    const kv::RunTotals& totals = handler.Totals();
    LogInfo("ErrorCount:%i", totals.errorCount);
    LogInfo("WarningCount:%i", totals.warningCount);
    LogInfo("HintCount:%i", totals.hintCount);
    LogInfo("ControlCount:%i", totals.controlCount);
    LogInfo("StructCount:%i", totals.structCount);
    LogInfo("MessageCount:%i", totals.messageCount);
    LogInfo("%s", kStars);
    LogInfo("%s", kStars);
    LogInfo("\n\n");
    return 0;
}

// Memory that runs out during a check ends it like any other failure: a panic line, status 1.
int main(int argc, char** argv) {
    try {
        // Only bad_alloc is caught here; any other exception leaves main.
        return Check(argc, argv);
    } catch (const std::bad_alloc&) {
        kv::LogPanic("kv: Not enough memory");
        return 1;
    }
}
