#pragma once
// The process-wide diagnostic log and engine status.
//
// Every failure in the engine is raised as a panic: the status turns to -1 and the panic text
// becomes "#E: " + the message. Informational lines go through LogInfo. Where the lines go is
// the sink of the front end: the command-line program prints them, the library stays silent.
// Callers test GetStatus() after each step and stop on -1.
//
// The message and panic texts hold at most kLogTextSize - 1 bytes; longer formatted texts are cut.

namespace kv {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusPanic = -1;
inline constexpr int kLogTextSize = 32768;

// Receives each raised line: level is "PANIC" or "INFO".
using LogSink = void (*)(const char* level, const char* text);

// Sinks of the two front ends.
void PrintingSink(const char* level, const char* text);  // "%s\t%s\n" to standard output
void SilentSink(const char* level, const char* text);    // nothing

void SetLogSink(LogSink sink);

void LogPanic(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
int GetStatus();
void ResetStatus();
const char* GetStatusText();
// Returns the logger to its first state: status 0, text "OK".
void DestroyLogger();

}  // namespace kv
