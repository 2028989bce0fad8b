// The release builder over arbitrary table sources: the input (after a first byte that names the
// table) is one .tsv file; the builder must refuse or build it, never misbehave.
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "ParamBuild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"chop", "icd", "lregio", "natio", "plz", "regio",
                                         "wregio", "bur", "vsnr", "domainkey", "fields"};
    if (size < 1) return 0;
    const std::string src = kvfuzz::ScratchPath("-src/");
    const std::string out = kvfuzz::ScratchPath("-out/");
    static bool made = std::filesystem::create_directories(src) | std::filesystem::create_directories(out);
    (void)made;
    std::string name = kNames[data[0] % 11];
    kvfuzz::WriteBytes(src + name + ".tsv", data + 1, size - 1);
    kv5param::BuildRelease(src, out);
    std::filesystem::remove(src + name + ".tsv");
    return 0;
}
