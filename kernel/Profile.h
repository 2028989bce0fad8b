#pragma once

namespace kv {

// Where the command-line program and the library behave differently, the front end hands the
// engine one of these profiles.
struct EngineProfile {
    const char* versionText;
    // Each case is checked against its own discharge year instead of the delivery's year.
    bool deliveryYearPerCase;
    // The case finish raises the case summary and case-structure messages 448 to 456.
    bool caseSummaryMessages;
    // The cantonal record announces each finished line on standard output.
    bool announceCantonalLines;
};

inline constexpr EngineProfile kCommandLineProfile{"5.0.8.2 x64", true, false, true};
inline constexpr EngineProfile kLibraryProfile{"5.0.8.2 x86", false, true, false};

inline constexpr const char* kProgramName = "Korvan";
inline constexpr const char* kVersionDate = "11.06.2016";

}  // namespace kv
