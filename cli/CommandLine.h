#pragma once
#include <cstdio>
#include <string>

namespace kv {

// The settings of one korvan5 call.
struct CommandLine {
    char language = 'd';  // 0 for "-notext"
    int lookupLanguage = 0;
    bool extended = false;
    bool messageText = true;
    std::string logFile;   // empty: no log
    std::string statFile;  // empty: no message list
    int correction = 0;
    std::string parameterFolder;  // empty: the context's default
    int mkVariant = 1;
    std::string dataFile;
    bool version = false;  // "-version": print the version and stop
};

// Parses the arguments left to right; warnings go to out as they are found. Stops at "-version".
CommandLine ParseCommandLine(int argc, const char* const* argv, std::FILE* out);

// The data file name with a trailing lower-case ".dat" replaced by extension (".log", ".stat").
std::string DerivedFileName(const std::string& dataFile, const char* extension);

}  // namespace kv
