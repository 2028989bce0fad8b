// The lookup, domain-key and field-definition loaders over arbitrary (scrambled) bytes, then
// searches for keys taken from the input.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Datasource.h"
#include "FuzzSupport.h"
#include "Logger.h"
#include "LookupFile.h"

// Byte 0 picks the loader (0 is lookup, 1 is domain keys, 2 is field definitions). Byte 1 gives
// the slot, the language bit and the lookup width. The remaining bytes are the table file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int which = data[0] % 3;
    const int slot = data[1] % kv::kFirstDomainSlot;
    const std::string folder = kvfuzz::ScratchPath("-dir/");
    // The folder is created once per process. The "|| true" keeps the initialisation true even
    // when the folder already existed.
    static bool made = std::filesystem::create_directories(folder) || true;
    (void)made;
    const std::string file = folder + "table.ix5";
    kvfuzz::WriteBytes(file, data + 2, size - 2);
    kv::ResetStatus();
    if (which == 2) {
        // The field definitions need a context; it comes from the sample release and is reused.
        static kv::Datasource ds(kv::kLibraryProfile, KV5_DIST_DIR "/", nullptr, 'd', 1, 0);
        // A static initialiser runs only on the first call, so the parameters are loaded once and
        // the context is shared by all later inputs.
        static int loaded = ds.LoadParameters(0);
        (void)loaded;
        kv::ResetStatus();
        ds.LoadFieldDefinitions(data[1] & 1, "table.ix5", folder.c_str());
    } else {
        kv::LookupFile lookup(folder.c_str());
        lookup.SetLanguage(data[1] & 1);
        int ok = which == 0 ? lookup.LoadLookup("table.ix5", slot, "T") : lookup.LoadDomainKeys("table.ix5");
        if (ok) {
            std::string key(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 12));
            // Assigning from c_str() cuts the key at its first zero byte, so "AB\0CD" becomes
            // "AB". The key is at most 12 characters.
            key = key.c_str();
            for (int s = 0; s < lookup.TableCount(); ++s) {
                lookup.LookupField(s, key.c_str(), -1);
                // The width ranges from -2 (byte 1 at 0) to 27 (byte 1 at 29), covering negative,
                // zero and positive values.
                lookup.LookupField(s, key.c_str(), data[1] % 30 - 2);
                lookup.CountUsedCodes(s);
                // A table is probed only when its range is non-empty; it is then searched for the
                // key of its own last entry.
                if (lookup.TableFirst(s) <= lookup.TableLast(s)) {
                    int i = lookup.TableLast(s);
                    lookup.FindKey(lookup.EntryKey(i), s);
                }
            }
            kv::CodeEntry entry;
            const char* code = key.c_str();
            // entry.slot points at a local pointer, so it is valid only during the LookupCode call
            // below.
            entry.slot = &code;
            entry.table = slot;
            lookup.LookupCode(entry);
        }
    }
    std::remove(file.c_str());
    kv::ResetStatus();
    return 0;
}
