#pragma once
// A test host for libkv5: loads the library from the program folder by path, binds the nine
// functions by name and unloads it again, as the desktop program does for every check.
// Also a small release with known codes and deliveries whose findings are known.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "kv5_exports.h"

namespace kvtest {

inline std::string LibraryPath() { return std::string(KV5_DIST_DIR) + "/libkv5.so"; }

class LibraryHost : public KV_Exports {
public:
    LibraryHost() {
        handle_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            ADD_FAILURE() << "cannot load " << LibraryPath() << ": " << (why ? why : "");
            return;
        }
        bound_ = Bind([this](const char* name) {
            void* address = dlsym(handle_, name);
            if (!address) ADD_FAILURE() << "libkv5 does not export " << name;
            return address;
        });
    }
    ~LibraryHost() { Unload(); }
    LibraryHost(const LibraryHost&) = delete;
    LibraryHost& operator=(const LibraryHost&) = delete;

    bool ok() const { return handle_ && bound_; }
    void Unload() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }
    // True while the library is still mapped into the process.
    static bool Mapped() {
        void* h = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }

private:
    void* handle_ = nullptr;
    bool bound_ = false;
};

// Makes a folder the current directory for the life of the object.
class CurrentDir {
public:
    explicit CurrentDir(const std::string& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDir() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// A small release: message files whose type letters are known (see ReleaseMessageType), a few
// codes in the ICD, CHOP and BUR tables, one value domain, and a field-definition file.
// Column k of the entry with key K reads "K:k".
void WriteLibraryRelease(const std::string& folder);
char ReleaseMessageType(int number);

// Two deliveries in one file, with known findings:
//   line 1   MX, field 2 empty                     -> M1 (E)
//   line 2   MB first line of the delivery
//   line 3   MB case A, M100, inpatient, ICD A01, CHOP 001, site 01, age 45
//   line 4   MB case B, M200, outpatient, site 02  -> M453 (S, newborn line in a B case),
//   line 5   MN                                       M456 (H, cantonal line)
//   line 6   MK
//   line 7   MB case C, M990, semi-inpatient       -> M456
//   line 8   MK
//   line 9   MX, field 2 longer than 8 characters  -> M2 (W)
//   line 10  MB first line of the delivery
//   line 11  MB case A, other cost centre "XYZ", inpatient, ICD A02, age 30
std::string TwoDeliveries();
// One delivery: a B case in M050 with a cantonal line (M456 on line 3), ICD B99.
std::string OneDelivery();

}  // namespace kvtest
