// A whole check over arbitrary bytes with the sample release. The first byte chooses the MK
// variant, correction mode and front-end profile; contexts are reused across inputs, as a host
// does when it checks one file after another.
#include <cstdio>
#include <map>
#include <memory>

#include "Datasource.h"
#include "FuzzSupport.h"
#include "Logger.h"

namespace {

kv::Datasource* ContextFor(int mkVariant, int correction, bool library) {
    static std::map<int, std::unique_ptr<kv::Datasource>> contexts;
    int key = mkVariant * 4 + correction * 2 + (library ? 1 : 0);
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
    }
    return slot.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const int mkVariant = 1 + (mode & 3) % 3;
    const int correction = (mode >> 2) & 1;
    const bool library = (mode >> 3) & 1;
    kv::Datasource* ds = ContextFor(mkVariant, correction, library);
    const std::string path = kvfuzz::ScratchPath(".dat");
    kvfuzz::WriteBytes(path, data + 1, size - 1);
    kv::ResetStatus();
    if (ds->LoadDataFile(path.c_str()) == 0) ds->TestAll();
    kv::ResetStatus();
    ds->Handler()->WriteMsgList("/dev/null", "EWHCS");
    std::remove(path.c_str());
    std::remove(kvfuzz::ScratchPath("_corr.dat").c_str());
    return 0;
}
