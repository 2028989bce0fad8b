// The desktop program loads the library for every check and unloads it afterwards: nothing of
// a check may survive the unload, and nothing may leak (the sanitizer build checks the leaks
// at the end of the process).
#include "LibraryHost.h"

namespace kvtest {
namespace {

TEST(LibraryReload, HundredLoadsCheckAndUnloadWithoutStaleState) {
    TempDir dir;
    const std::string release = dir.folder();
    WriteLibraryRelease(release);
    const std::string data = dir.file("delivery.dat");
    WriteFile(data, TwoDeliveries());
    CurrentDir cd(release);

    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE("load " + std::to_string(i + 1));
        ASSERT_FALSE(LibraryHost::Mapped());
        LibraryHost lib;
        ASSERT_TRUE(lib.ok());
        // A fresh library: no context, no handle, no counts.
        ASSERT_EQ(lib.GetMBCount(0, 0), 0);
        ASSERT_EQ(lib.Command(1001, 0), 0);
        ASSERT_EQ(lib.Destroy(1), -1);

        // Even loads check in a context of KV_Create, odd ones with KV_TestFile alone, which
        // leaves the context to the unload.
        int32_t handle = 0;
        if (i % 2 == 0) {
            handle = lib.Create(release.c_str(), 1);
            ASSERT_EQ(handle, 1);
        }
        ASSERT_EQ(lib.TestFile(data.c_str(), 'f', 1, 0), nullptr);
        ASSERT_EQ(lib.GetMBCount(0, 0), 4);
        ASSERT_EQ(lib.GetFileMsgData(nullptr, "M456"), 2);
        ASSERT_EQ(lib.GetMsgHKSTCount(14, "M456"), 1);
        ASSERT_EQ(std::string(lib.LookupField(1, "B99", -1)), "B99:16");
        ASSERT_EQ(lib.Command(1001, 0), 3);  // A01, A02 and B99 of this load only
        if (handle) {
            ASSERT_EQ(lib.Destroy(handle), 0);
        }
        lib.Unload();
        ASSERT_FALSE(LibraryHost::Mapped());
    }
}

}  // namespace
}  // namespace kvtest
