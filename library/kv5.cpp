// libkv5: the nine exported functions over the one engine context of the library.
//
// The library keeps at most one context. It is built either by KV_Create (and then known by a
// handle) or by the first KV_TestFile (without a handle). The queries read the results of the
// last check from the context's active message handler. Nothing here prints: the engine's
// diagnostic lines go to the silent sink, and failures come back as results.
#include "kv5.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "Datasource.h"
#include "Logger.h"
#include "LookupFile.h"
#include "MessageHandler.h"
#include "Profile.h"
#include "RecordMK.h"

namespace {

struct LibraryState {
    // The context every check and query works on ("context in use").
    std::unique_ptr<kv::Datasource> context;
    // The handle of the context when KV_Create made it, 0 when the context has no handle.
    int32_t handle = 0;
    // The last handle given out; handles count up so that a destroyed one never matches again.
    int32_t lastHandle = 0;
    // The statistics path derived by the last KV_TestFile.
    std::string reportPath;
    // When KV_Create failed half-way: the failure text. Such a context checks nothing.
    char failedBuild[kv::kLogTextSize] = "";
    // The text KV_TestFile returned last, in a fixed area: it is also taken when memory is short.
    char result[kv::kLogTextSize] = "";
};

// The library's state has one owner, the unload hook below: no static object holds it, so it
// is destroyed once, whatever order the process destroys static objects in. The hook runs when
// the host unloads the library and, for a host that never does, at the very end of the
// process, after the host's own exit handlers (which may still call the library).
LibraryState* g_state = nullptr;

LibraryState& State() {
    if (!g_state) g_state = new LibraryState;
    return *g_state;
}

void EnterLibrary() { kv::SetLogSink(kv::SilentSink); }

bool Panicked() { return kv::GetStatus() == kv::kStatusPanic; }

__attribute__((destructor)) void UnloadLibraryState() {
    delete g_state;
    g_state = nullptr;
    kv::DestroyLogger();
}

// No exception leaves the library. One that escapes the engine becomes a panic, and the export
// returns failed(), called after the panic is logged. Memory exhaustion is named as such.
template <class Body, class Failed>
auto GuardedCall(Body&& body, Failed&& failed) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        kv::LogPanic("kv: Not enough memory");
    } catch (const std::exception& e) {
        kv::LogPanic("kv: %s", e.what());
    } catch (...) {
        kv::LogPanic("kv: unexpected failure");
    }
    return failed();
}

template <class Result, class Body>
Result Guarded(Result failure, Body&& body) noexcept {
    return GuardedCall(std::forward<Body>(body), [failure] { return failure; });
}

// The data path without a final ".dat" in any letter case; other names stay whole.
std::string OutputBase(const char* dataPath) {
    std::string base = dataPath;
    const std::size_t n = base.size();
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (n >= 4 && base[n - 4] == '.' && lower(base[n - 3]) == 'd' && lower(base[n - 2]) == 'a' &&
        lower(base[n - 1]) == 't')
        base.resize(n - 4);
    return base;
}

// KV_TestFile's failure result: the logger's current text, kept by the library.
const char* FailureText() {
    LibraryState& g = State();
    std::snprintf(g.result, sizeof g.result, "%s", kv::GetStatusText());
    return g.result;
}

// What a check was doing when memory ran out.
enum class Stage { Building, Checking };

// A check that failed leaves no results behind: the queries answer as after a check of nothing.
// One that ran out of memory also gives its memory back: a context without a handle is dropped
// (the next KV_TestFile builds a new one), one with a handle frees the data file.
const char* FailedCheck(const char* dataPath, bool outOfMemory, Stage stage = Stage::Checking) {
    LibraryState& g = State();
    if (g.context && g.context->Handler()) g.context->Handler()->AbandonLogFile();
    if (outOfMemory && stage == Stage::Building) {
        kv::LogPanic("kv: Not enough memory to load the parameter files");
    } else if (outOfMemory) {
        const unsigned long long size = g.context ? g.context->DataFileSize() : 0;
        kv::LogPanic("kv: Not enough memory to check data file '%s' (%llu bytes)", dataPath ? dataPath : "", size);
    }
    const char* text = FailureText();
    if (g.context && outOfMemory && g.handle == 0 && g.failedBuild[0] == '\0') {
        g.context.reset();
    } else if (g.context && g.context->Handler()) {
        g.context->Handler()->Reset();
        if (outOfMemory) g.context->ReleaseData();
    }
    return text;
}

int32_t NextHandle() {
    LibraryState& g = State();
    g.lastHandle = g.lastHandle == std::numeric_limits<int32_t>::max() ? 1 : g.lastHandle + 1;
    return g.lastHandle;
}

kv::MessageHandler* Handler() { return g_state && g_state->context ? g_state->context->Handler() : nullptr; }
kv::LookupFile* Lookup() { return g_state && g_state->context ? g_state->context->Lookup() : nullptr; }

// The message of the last check named key, or -1.
int MessageNumber(const char* key) {
    kv::MessageHandler* h = Handler();
    return h && key ? h->FindMsg(key) : -1;
}

// A KV_Create that failed keeps its failure text: the half-built context checks nothing.
int32_t CreateFailed() {
    LibraryState& g = State();
    std::snprintf(g.failedBuild, sizeof g.failedBuild, "%s", kv::GetStatusText());
    return -1;
}

// KV_TestFile without its guard: null after a check, else the failure text.
const char* CheckFile(const char* dataPath, int32_t language, int32_t mkVariant, int32_t correction, Stage& stage) {
    LibraryState& g = State();
    EnterLibrary();
    kv::ResetStatus();
    if (!dataPath) {
        kv::LogPanic("kv: Could not open data file '%s'", "");
        return FailedCheck(dataPath, false);
    }
    const std::string base = OutputBase(dataPath);
    const std::string logPath = base + ".log";
    g.reportPath = base + ".rep";

    if (!g.context) {
        // Order (a): a context for the parameter files of the current directory, in the
        // language, variant and correction mode of this call. One whose parameter files
        // could not all be read is not kept: the next call builds anew.
        const char languageChar = static_cast<char>(language & 0xFF);
        g.context = std::make_unique<kv::Datasource>(kv::kLibraryProfile, nullptr, nullptr, languageChar,
                                                     mkVariant, correction);
        if (!Panicked()) g.context->Handler()->extended = 1;
        if (!Panicked()) g.context->LoadParameters(languageChar == 'd' ? 0 : 1);
        if (Panicked()) {
            g.context.reset();
            return FailedCheck(dataPath, false);
        }
    } else if (g.failedBuild[0] != '\0') {
        // A context that KV_Create could not finish checks nothing: it reports why.
        kv::LogPanic("%s", g.failedBuild + std::strlen("#E: "));
        return FailedCheck(dataPath, false);
    }
    kv::Datasource& context = *g.context;
    stage = Stage::Checking;
    context.Handler()->Reset();
    if (context.LoadDataFile(dataPath) != 0 || Panicked()) return FailedCheck(dataPath, false);
    context.SetStatisticsPath(g.reportPath);
    // The log is written while the check runs; a run that fails leaves none.
    kv::MessageHandler& handler = *context.Handler();
    handler.BeginLogFile(logPath);
    if (context.TestAll() != 0) return FailedCheck(dataPath, false);  // which abandons the log
    // A log that cannot be written is a panic of its own but does not fail the check.
    handler.EndLogFile();
    return nullptr;
}

}  // namespace

extern "C" {

int32_t KV5_CALL KV_Create(const char* folder, int32_t language) {
    auto create = [&]() -> int32_t {
        LibraryState& g = State();
        EnterLibrary();
        kv::ResetStatus();
        if (g.handle != 0) {
            kv::LogPanic("A valid handle is still available!\n");
            return -1;
        }
        const bool german = language == 0 || language == 'd';
        const int languageFlag = german ? 0 : 1;
        // The new context replaces one that KV_TestFile made or that a failed KV_Create left.
        g.context.reset();
        g.failedBuild[0] = '\0';
        g.context = std::make_unique<kv::Datasource>(kv::kLibraryProfile, folder, nullptr, german ? 'd' : 'f',
                                                     kv::kMKAutomatic, 0);
        if (!Panicked()) g.context->Handler()->extended = 1;
        if (!Panicked()) g.context->LoadParameters(languageFlag);
        if (!Panicked()) g.context->LoadFieldDefinitions(languageFlag, "fields.ix5", folder);
        if (Panicked()) return CreateFailed();
        g.handle = NextHandle();
        return g.handle;
    };
    return GuardedCall(create, CreateFailed);
}

const char* KV5_CALL KV_TestFile(const char* dataPath, int32_t language, int32_t mkVariant, int32_t correction) {
    bool outOfMemory = false;
    Stage stage = Stage::Building;
    auto check = [&]() -> const char* {
        try {
            return CheckFile(dataPath, language, mkVariant, correction, stage);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            throw;
        }
    };
    return GuardedCall(check, [&] { return FailedCheck(dataPath, outOfMemory, stage); });
}

int32_t KV5_CALL KV_Command(int32_t code, int32_t /*reserved*/) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        kv::LookupFile* lookup = Lookup();
        if (!lookup) return 0;
        switch (code) {
            case 1000: return lookup->CountUsedCodes(kv::kChopTable);
            case 1001: return lookup->CountUsedCodes(kv::kIcdTable);
            case 1007: return lookup->CountUsedCodes(kv::kFirstDomainSlot);
            default: return 0;
        }
    });
}

int32_t KV5_CALL KV_GetFileMsgList(const char* path, const char* letters) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        if (kv::MessageHandler* h = Handler()) h->WriteMsgList(path, letters ? letters : "");
        return 0;
    });
}

int32_t KV5_CALL KV_GetFileMsgData(int32_t* lines, const char* key) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        const int number = MessageNumber(key);
        if (number < 0) return 0;
        if (!lines) return Handler()->Count(number);
        return Handler()->CopyOccurrences(number, lines);
    });
}

int32_t KV5_CALL KV_GetMsgHKSTCount(int32_t costCentre, const char* key) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        const int number = MessageNumber(key);
        return number < 0 ? 0 : Handler()->GroupCount(number, costCentre);
    });
}

int32_t KV5_CALL KV_GetMBCount(int32_t row, int32_t column) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        kv::MessageHandler* h = Handler();
        return h ? h->CaseCount(row, column) : 0;
    });
}

const char* KV5_CALL KV_LookupField(int32_t table, const char* key, int32_t column) {
    return Guarded<const char*>(kv::kInvalidValueText, [&]() -> const char* {
        kv::LookupFile* lookup = Lookup();
        if (!lookup || !key) return kv::kInvalidValueText;
        return lookup->LookupField(table, key, column);
    });
}

int32_t KV5_CALL KV_Destroy(int32_t handle) {
    return Guarded<int32_t>(-1, [&]() -> int32_t {
        LibraryState& g = State();
        EnterLibrary();
        if (g.handle == 0 || handle != g.handle) {
            kv::LogPanic("handleContext (%i) is not Valid\n", handle);
            return -1;
        }
        g.context.reset();
        g.handle = 0;
        g.failedBuild[0] = '\0';
        kv::DestroyLogger();
        return 0;
    });
}

}  // extern "C"
