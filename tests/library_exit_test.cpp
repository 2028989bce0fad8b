// Most hosts never unload the library: they return from main and let the process end. Whatever
// state the library is left in, the process must then end cleanly: exit status 0 and nothing on
// standard error (the sanitizer build reports a double free, a use after free and the leaks
// there).
#include <algorithm>

#include "LibraryHost.h"

namespace kvtest {
namespace {

#ifdef KV5_EXIT_HOST
class LibraryExit : public testing::TestWithParam<const char*> {};

TEST_P(LibraryExit, HostEndsCleanlyWithoutUnloading) {
    TempDir dir;
    WriteLibraryRelease(dir.folder());
    WriteFile(dir.file("delivery.dat"), TwoDeliveries());
    fs::create_directory(dir.path() / "folder.dat");
    // Standard error joins the output; the host itself writes nothing when its calls went as
    // the state expects.
    const RunResult run = kvtest::Run("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", KV5_EXIT_HOST, LibraryPath(), GetParam()},
                              dir.path().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

INSTANTIATE_TEST_SUITE_P(States, LibraryExit,
                         testing::Values("none", "test", "test-twice", "test-folder", "test-missing", "create-test",
                                         "create-failed", "create-test-destroy", "destroy-at-exit"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
#endif

}  // namespace
}  // namespace kvtest
