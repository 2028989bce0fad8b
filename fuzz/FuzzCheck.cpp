// A whole check over arbitrary bytes with the sample release. The first byte chooses the MK
// variant, correction mode, front-end profile and threading; contexts are reused across inputs,
// as a host does when it checks one file after another. In the two-thread mode the input is cut
// into chunks of about one case, checked on two threads, and checked again on one thread in a
// context of its own: any difference in result, status, log or message counts is a finding.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Datasource.h"
#include "FuzzSupport.h"
#include "Logger.h"
#include "MessageHandler.h"

namespace {

kv::Datasource* ContextFor(int mkVariant, int correction, bool library, int threads) {
    static std::map<int, std::unique_ptr<kv::Datasource>> contexts;
    int key = ((mkVariant * 4 + correction * 2 + (library ? 1 : 0)) << 2) + threads;
    auto& slot = contexts[key];
    if (!slot) {
        kv::ResetStatus();
        slot = std::make_unique<kv::Datasource>(library ? kv::kLibraryProfile : kv::kCommandLineProfile,
                                                KV5_DIST_DIR "/", nullptr, library ? 'f' : 'd', mkVariant, correction);
        if (kv::GetStatus() != kv::kStatusOk || slot->LoadParameters(library ? 1 : 0) != 1) {
            std::fprintf(stderr, "fuzz_check: the sample release in %s does not load: %s\n", KV5_DIST_DIR,
                         kv::GetStatusText());
            std::abort();
        }
        if (library) slot->SetStatisticsPath(kvfuzz::ScratchPath(".rep"));
        slot->Handler()->extended = library ? 1 : 0;
        // Threads 0: the default; 1 and 2: chunks as small as one case.
        if (threads > 0) slot->SetThreading(kv::Threading{threads, 1});
    }
    return slot.get();
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Checks the input file and, when asked to, describes what the check left: result, status, log,
// totals, every message's counts and lines, the statistics and the corrected file.
std::string Check(kv::Datasource* ds, const std::string& path, bool describe) {
    // No statistics or corrected file of an earlier input stands in for one this check does not write.
    std::remove(kvfuzz::ScratchPath(".rep").c_str());
    std::remove(kvfuzz::ScratchPath("_corr.dat").c_str());
    kv::ResetStatus();
    std::string out;
    if (ds->LoadDataFile(path.c_str()) == 0) out += "result " + std::to_string(ds->TestAll()) + "\n";
    if (!describe) return out;
    out += "status " + std::to_string(kv::GetStatus()) + " " + kv::GetStatusText() + "\n";
    const kv::MessageHandler& h = *ds->Handler();
    std::string log(h.Log().Total() + 1, '\0');
    h.Log().CopyOut(log.data());
    log.resize(h.Log().Total());
    out += log;
    const kv::RunTotals& t = h.Totals();
    for (int n : {t.messageCount, t.errorCount, t.warningCount, t.hintCount, t.controlCount, t.structCount})
        out += std::to_string(n) + " ";
    for (int n = 0; n < h.MessageTotal(); ++n) {
        if (h.Count(n) == 0) continue;
        std::vector<int> lines(static_cast<std::size_t>(h.Count(n)));
        h.CopyOccurrences(n, lines.data());
        out += "\nmsg " + std::to_string(n) + ":";
        for (int g = 0; g < kv::kGroupCount; ++g) out += " " + std::to_string(h.GroupCount(n, g));
        for (int line : lines) out += " " + std::to_string(line);
    }
    out += "\n== statistics\n" + ReadBytes(kvfuzz::ScratchPath(".rep"));
    out += "\n== corrected\n" + ReadBytes(kvfuzz::ScratchPath("_corr.dat"));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const int mkVariant = 1 + (mode & 3) % 3;
    const int correction = (mode >> 2) & 1;
    const bool library = (mode >> 3) & 1;
    const bool twoThreads = (mode >> 4) & 1;
    kv::Datasource* ds = ContextFor(mkVariant, correction, library, twoThreads ? 2 : 0);
    const std::string path = kvfuzz::ScratchPath(".dat");
    kvfuzz::WriteBytes(path, data + 1, size - 1);
    const std::string outcome = Check(ds, path, twoThreads);
    if (twoThreads) {
        const std::string oneThread = Check(ContextFor(mkVariant, correction, library, 1), path, true);
        if (outcome != oneThread) {
            std::size_t at = 0;
            while (at < outcome.size() && at < oneThread.size() && outcome[at] == oneThread[at]) ++at;
            const std::size_t from = at > 300 ? at - 300 : 0;
            std::fprintf(stderr, "fuzz_check: two threads and one thread differ at byte %zu\n-- two threads:\n%s\n-- one thread:\n%s\n",
                         at, outcome.substr(from, 600).c_str(), oneThread.substr(from, 600).c_str());
            std::abort();
        }
    }
    kv::ResetStatus();
    ds->Handler()->WriteMsgList("/dev/null", "EWHCS");
    std::remove(path.c_str());
    std::remove(kvfuzz::ScratchPath("_corr.dat").c_str());
    return 0;
}
