#include "Logger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kv {
namespace {

struct LoggerState {
    char messageText[kLogTextSize] = "OK";
    char panicText[kLogTextSize] = "";
    int status = kStatusOk;
};

// Plain static storage without a destructor: the logger can be used until the process ends,
// also from code that runs while or after other static objects are destroyed.
LoggerState g_logger;
LogSink g_sink = SilentSink;

LoggerState& Instance() { return g_logger; }

void Format(char* out, const char* format, va_list args) {
    int n = std::vsnprintf(out, kLogTextSize, format, args);
    if (n < 0) out[0] = '\0';
}

}  // namespace

void PrintingSink(const char* level, const char* text) {
    std::printf("%s\t%s\n", level, text);
    std::fflush(stdout);
}

void SilentSink(const char*, const char*) {}

void SetLogSink(LogSink sink) { g_sink = sink ? sink : SilentSink; }

void LogPanic(const char* format, ...) {
    LoggerState& log = Instance();
    va_list args;
    va_start(args, format);
    Format(log.messageText, format, args);
    va_end(args);
    log.status = kStatusPanic;
    // "#E: " + message, cut to the area like every other text.
    std::memcpy(log.panicText, "#E: ", 4);
    std::size_t n = std::strlen(log.messageText);
    if (n > kLogTextSize - 5) n = kLogTextSize - 5;
    std::memcpy(log.panicText + 4, log.messageText, n);
    log.panicText[4 + n] = '\0';
    g_sink("PANIC", log.messageText);
}

void LogInfo(const char* format, ...) {
    LoggerState& log = Instance();
    va_list args;
    va_start(args, format);
    Format(log.messageText, format, args);
    va_end(args);
    g_sink("INFO", log.messageText);
}

int GetStatus() { return Instance().status; }

void ResetStatus() { Instance().status = kStatusOk; }

const char* GetStatusText() {
    LoggerState& log = Instance();
    return log.status == kStatusPanic ? log.panicText : log.messageText;
}

// The logger returns to its first state, as if made anew.
void DestroyLogger() {
    std::strcpy(g_logger.messageText, "OK");
    g_logger.panicText[0] = '\0';
    g_logger.status = kStatusOk;
}

}  // namespace kv
