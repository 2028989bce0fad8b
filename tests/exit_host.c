/* A host that loads the engine library, leaves it in one state and ends without unloading it,
 * as most programs do: it returns from main and lets the process end.
 *
 *   exit_host <library> <state>
 *
 * Run with the program folder as the current directory: it holds the parameter files,
 * "delivery.dat" (a delivery that checks), the folder "folder.dat" and no "missing.dat".
 *
 * States:
 *   none                 no call
 *   test                 a KV_TestFile that succeeds
 *   test-twice           two of them
 *   test-folder          a KV_TestFile given a folder as data file
 *   test-missing         a KV_TestFile given a missing file
 *   create-test          KV_Create and a KV_TestFile, without KV_Destroy
 *   create-failed        a KV_Create that fails
 *   create-test-destroy  KV_Create, KV_TestFile, KV_Destroy
 *   destroy-at-exit      KV_Create and KV_TestFile, and KV_Destroy in an exit handler that
 *                        the host registered before it loaded the library
 *
 * Exit status 0 and no output when the calls gave what the state expects, 2 with a message
 * when they did not. Whatever the process does after main returns shows in its exit status and
 * on standard error. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define KV_CALL __stdcall
typedef HMODULE Library;
static Library Load(const char* path) { return LoadLibraryA(path); }
static void* Find(Library lib, const char* name) { return (void*)(INT_PTR)GetProcAddress(lib, name); }
#else
#include <dlfcn.h>
#define KV_CALL
typedef void* Library;
static Library Load(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void* Find(Library lib, const char* name) { return dlsym(lib, name); }
#endif

typedef int (KV_CALL* CreateFn)(const char* folder, int language);
typedef const char* (KV_CALL* TestFileFn)(const char* path, int language, int mkVariant, int correction);
typedef int (KV_CALL* DestroyFn)(int handle);

static CreateFn Create;
static TestFileFn TestFile;
static DestroyFn Destroy;
static int exitHandle;

/* The exit handler of the state destroy-at-exit. */
static void DestroyAtExit(void) {
    if (Destroy && Destroy(exitHandle) != 0) {
        fprintf(stderr, "state destroy-at-exit: the context was not destroyed\n");
        fflush(stderr);
        _Exit(2);
    }
}

static int Fail(const char* state, const char* what) {
    fprintf(stderr, "state %s: %s\n", state, what);
    return 2;
}

/* A check of path: 0 when it succeeded as expected or failed as expected. */
static int Check(const char* path, int shouldSucceed) {
    const char* failure = TestFile(path, 'd', 1, 0);
    return (failure == NULL) == (shouldSucceed != 0) ? 0 : 1;
}

int main(int argc, char** argv) {
    const char* state;
    Library lib;
    int handle;
    if (argc != 3) {
        fprintf(stderr, "usage: %s <library> <state>\n", argv[0]);
        return 2;
    }
    state = argv[2];
    if (strcmp(state, "destroy-at-exit") == 0) atexit(DestroyAtExit);
    lib = Load(argv[1]);
    if (!lib) return Fail(state, "the library cannot be loaded");
    /* Object pointers from the loader become function pointers through memcpy (ISO C). */
    {
        void* p;
        p = Find(lib, "KV_Create");
        memcpy(&Create, &p, sizeof Create);
        p = Find(lib, "KV_TestFile");
        memcpy(&TestFile, &p, sizeof TestFile);
        p = Find(lib, "KV_Destroy");
        memcpy(&Destroy, &p, sizeof Destroy);
    }
    if (!Create || !TestFile || !Destroy) return Fail(state, "the library lacks an export");

    if (strcmp(state, "none") == 0) return 0;
    if (strcmp(state, "test") == 0)
        return Check("delivery.dat", 1) ? Fail(state, "the check failed") : 0;
    if (strcmp(state, "test-twice") == 0)
        return Check("delivery.dat", 1) || Check("delivery.dat", 1) ? Fail(state, "a check failed") : 0;
    if (strcmp(state, "test-folder") == 0)
        return Check("folder.dat", 0) ? Fail(state, "a folder was checked") : 0;
    if (strcmp(state, "test-missing") == 0)
        return Check("missing.dat", 0) ? Fail(state, "a missing file was checked") : 0;
    if (strcmp(state, "create-failed") == 0)
        return Create("missing/", 'd') == -1 ? 0 : Fail(state, "a context without parameter files was made");
    if (strncmp(state, "create-test", 11) == 0 || strcmp(state, "destroy-at-exit") == 0) {
        handle = Create("./", 'd');
        if (handle == -1) return Fail(state, "no context was made");
        if (Check("delivery.dat", 1)) return Fail(state, "the check failed");
        if (strcmp(state, "create-test") == 0) return 0;
        if (strcmp(state, "create-test-destroy") == 0)
            return Destroy(handle) == 0 ? 0 : Fail(state, "the context was not destroyed");
        exitHandle = handle;
        return 0;
    }
    return Fail(state, "unknown state");
}
