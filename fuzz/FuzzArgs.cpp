// korvan5's argument parsing: the input split at zero bytes is the argument list.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"

// Each zero byte ends one argument, so n zero bytes give n+1 arguments after the program name, and
// a trailing zero byte adds an empty last one. For example, "a\0b" becomes {"korvan5", "a", "b"}.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"korvan5"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    // The sink is opened once per process and shared by every input, so parser output never
    // reaches the console.
    static std::FILE* sink = std::fopen("/dev/null", "w");
    kv::CommandLine cl = kv::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), sink);
    // The log name is derived only when a data file was parsed, and the result is discarded.
    if (!cl.dataFile.empty()) kv::DerivedFileName(cl.dataFile, ".log");
    return 0;
}
