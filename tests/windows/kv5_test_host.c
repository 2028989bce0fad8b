/* A test host of the engine library, the same C source for Linux (libkv5.so, dlopen) and for
 * Windows (kv5.dll, LoadLibrary), so that both can be run through the same calls and their
 * outputs compared byte for byte.
 *
 *   kv5_test_host <library> <binding> scenarios <work folder>
 *   kv5_test_host <library> <binding> check <parameter folder> <language> <mk> <corr> <data>...
 *   kv5_test_host <library> <binding> keep-loaded <parameter folder> <data>
 *   kv5_test_host <library> <binding> squeeze <parameter folder> <data>      (Windows only)
 *
 * binding: "name" (GetProcAddress/dlsym by name), "ordinal" (GetProcAddress by ordinal, Windows
 * only) or "import" (the functions linked through the import library; the library argument is
 * then ignored and the host is built with KV5_IMPORT_HOST).
 *
 * scenarios: both calling orders, every query and the failure paths, over the files that the
 * test wrote into the work folder (a release in "release", deliveries beside it). The work
 * folder ends in its separator; every printed path has the work folder replaced by "<work>/" and
 * that separator by "/", so the transcript is the same on every system and for every spelling of
 * the folder.
 * check: order (a) from the parameter folder (the current directory of the check); for each data
 * file the result, the case counts and the message list next to it (".dat" replaced by ".stat").
 * keep-loaded: one check, then the process ends without unloading the library.
 * squeeze: checks the data file while the address space of the process is nearly used up, with a
 * little more room each time, until the check goes through: every check that fails must say so
 * with a "#E: " text and leave no partial counts; the one that goes through must count as a check
 * with all the room.
 *
 * Exit status 0 when the host could do its work (what the library answered is in the output),
 * 1 when something the host itself checks failed, 2 on bad arguments. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include "kv5.h"

struct Exports {
    KV_CreateFn Create;
    KV_TestFileFn TestFile;
    KV_CommandFn Command;
    KV_GetFileMsgListFn GetFileMsgList;
    KV_GetFileMsgDataFn GetFileMsgData;
    KV_GetMsgHKSTCountFn GetMsgHKSTCount;
    KV_GetMBCountFn GetMBCount;
    KV_LookupFieldFn LookupField;
    KV_DestroyFn Destroy;
};

static struct Exports kv;
static int failures = 0;

#ifndef KV5_IMPORT_HOST
static const char* const kNames[9] = {"KV_Create",         "KV_TestFile",        "KV_Command",
                                      "KV_GetFileMsgList", "KV_GetFileMsgData",  "KV_GetMsgHKSTCount",
                                      "KV_GetMBCount",     "KV_LookupField",     "KV_Destroy"};

#endif

static void Fail(const char* what) {
    printf("HOST FAILURE: %s\n", what);
    ++failures;
}

/* ---- Binding ---------------------------------------------------------------------------- */

#ifdef _WIN32
#ifndef KV5_IMPORT_HOST
typedef HMODULE Library;
static Library Load(const char* path) { return LoadLibraryA(path); }
static void* ByName(Library lib, const char* name) {
    FARPROC p = GetProcAddress(lib, name);
    void* v;
    memcpy(&v, &p, sizeof v);
    return v;
}
static void* ByOrdinal(Library lib, int ordinal) {
    FARPROC p = GetProcAddress(lib, MAKEINTRESOURCEA(ordinal));
    void* v;
    memcpy(&v, &p, sizeof v);
    return v;
}
#endif
static int ChangeDir(const char* dir) { return SetCurrentDirectoryA(dir) ? 0 : -1; }
#else
typedef void* Library;
static Library Load(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void* ByName(Library lib, const char* name) { return dlsym(lib, name); }
static void* ByOrdinal(Library lib, int ordinal) {
    (void)lib;
    (void)ordinal;
    return NULL;
}
static int ChangeDir(const char* dir) { return chdir(dir); }
#endif

#ifndef KV5_IMPORT_HOST
static Library loaded = NULL;
#endif

/* Unloads the library, which discards everything it holds. */
static void Unload(void) {
#if !defined(KV5_IMPORT_HOST) && defined(_WIN32)
    if (loaded) FreeLibrary(loaded);
#elif !defined(KV5_IMPORT_HOST)
    if (loaded) dlclose(loaded);
#endif
}

/* Binds the nine functions; 0 when all were found. */
static int Bind(const char* library, const char* binding) {
#ifdef KV5_IMPORT_HOST
    (void)library;
    if (strcmp(binding, "import") != 0) return -1;
    kv.Create = KV_Create;
    kv.TestFile = KV_TestFile;
    kv.Command = KV_Command;
    kv.GetFileMsgList = KV_GetFileMsgList;
    kv.GetFileMsgData = KV_GetFileMsgData;
    kv.GetMsgHKSTCount = KV_GetMsgHKSTCount;
    kv.GetMBCount = KV_GetMBCount;
    kv.LookupField = KV_LookupField;
    kv.Destroy = KV_Destroy;
    return 0;
#else
    void* slots[9];
    int i;
    Library lib = loaded = Load(library);
    if (!lib) {
        printf("cannot load %s\n", library);
        return -1;
    }
    for (i = 0; i < 9; ++i) {
        void* named = ByName(lib, kNames[i]);
        if (!strcmp(binding, "ordinal")) {
            /* Ordinals 1 to 9 in the order of the names; each must be the function of that name. */
            slots[i] = ByOrdinal(lib, i + 1);
            if (slots[i] != named) printf("ordinal %d is not %s\n", i + 1, kNames[i]);
        } else if (!strcmp(binding, "name")) {
            slots[i] = named;
        } else {
            return -1;
        }
        if (!slots[i]) {
            printf("%s is not exported\n", kNames[i]);
            return -1;
        }
    }
    memcpy(&kv.Create, &slots[0], sizeof slots[0]);
    memcpy(&kv.TestFile, &slots[1], sizeof slots[1]);
    memcpy(&kv.Command, &slots[2], sizeof slots[2]);
    memcpy(&kv.GetFileMsgList, &slots[3], sizeof slots[3]);
    memcpy(&kv.GetFileMsgData, &slots[4], sizeof slots[4]);
    memcpy(&kv.GetMsgHKSTCount, &slots[5], sizeof slots[5]);
    memcpy(&kv.GetMBCount, &slots[6], sizeof slots[6]);
    memcpy(&kv.LookupField, &slots[7], sizeof slots[7]);
    memcpy(&kv.Destroy, &slots[8], sizeof slots[8]);
    return 0;
#endif
}

/* ---- Printing with the work folder hidden ---------------------------------------------- */

static const char* work = "";
static char separator = '/';

static void Put(const char* text) {
    size_t n = strlen(work);
    while (*text) {
        if (n && !strncmp(text, work, n)) {
            fputs("<work>/", stdout);
            text += n;
        } else {
            putchar(*text == separator ? '/' : *text);
            ++text;
        }
    }
}

static void PrintText(const char* label, const char* text) {
    printf("%s: ", label);
    if (text) {
        putchar('[');
        Put(text);
        putchar(']');
    } else {
        fputs("(null)", stdout);
    }
    putchar('\n');
}

static char* Path(const char* name) {
    static char buffers[4][1024];
    static int next = 0;
    char* p = buffers[next++ % 4];
    snprintf(p, sizeof buffers[0], "%s%s", work, name);
    return p;
}

/* Prints a file of the work folder line by line, or that it does not exist. */
static void PrintFile(const char* name) {
    FILE* f = fopen(Path(name), "rb");
    char line[4096];
    printf("file %s:", name);
    if (!f) {
        puts(" none");
        return;
    }
    putchar('\n');
    while (fgets(line, sizeof line, f)) {
        size_t n = strlen(line);
        while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        fputs("  |", stdout);
        Put(line);
        putchar('\n');
    }
    fclose(f);
}

static int Exists(const char* path) {
    FILE* f = fopen(path, "rb");
    if (f) fclose(f);
    return f != NULL;
}

/* ---- Scenarios ---------------------------------------------------------------------------- */

static const char* const kKeys[] = {"M1", "M2", "M453", "M456", "M99999", "m1", "M1 ", ""};
#define KEY_COUNT (sizeof kKeys / sizeof kKeys[0])

static void PrintQueries(void) {
    size_t k;
    int row, column, cc, code;
    for (k = 0; k < KEY_COUNT; ++k) {
        int32_t lines[16];
        int32_t count, i;
        for (i = 0; i < 16; ++i) lines[i] = -7;
        count = kv.GetFileMsgData(NULL, kKeys[k]);
        printf("GetFileMsgData(%s): %d =", kKeys[k], (int)count);
        if (kv.GetFileMsgData(lines, kKeys[k]) != count) Fail("GetFileMsgData with and without array differ");
        for (i = 0; i < 16; ++i) printf(" %d", (int)lines[i]);
        printf("\nGetMsgHKSTCount(-1..16, %s):", kKeys[k]);
        for (cc = -1; cc <= 16; ++cc) printf(" %d", (int)kv.GetMsgHKSTCount(cc, kKeys[k]));
        putchar('\n');
    }
    printf("GetFileMsgData(null key): %d\n", (int)kv.GetFileMsgData(NULL, NULL));
    printf("GetMsgHKSTCount(null key): %d\n", (int)kv.GetMsgHKSTCount(0, NULL));
    for (row = -1; row <= 5; ++row) {
        printf("GetMBCount(%d, -1..16):", row);
        for (column = -1; column <= 16; ++column) printf(" %d", (int)kv.GetMBCount(row, column));
        putchar('\n');
    }
    for (code = 999; code <= 1008; ++code) printf("KV_Command(%d): %d\n", code, (int)kv.Command(code, 0));
}

static void PrintLookups(void) {
    static const char* const keys[] = {"A01", "A02", "B99", "001", "01", "02", "X1", "ZZZ", ""};
    static const int columns[] = {-1, 0, 1, 2, 3, 4, 13, 14, 15, 16, 99};
    int table;
    size_t k, c;
    for (table = -1; table <= 10; ++table)
        for (k = 0; k < sizeof keys / sizeof keys[0]; ++k) {
            printf("LookupField(%d, %s):", table, keys[k]);
            for (c = 0; c < sizeof columns / sizeof columns[0]; ++c) {
                putchar(' ');
                PrintText("", kv.LookupField(table, keys[k], columns[c]));
            }
        }
    PrintText("LookupField(null key)", kv.LookupField(1, NULL, -1));
}

/* A check that fails must leave no counts behind and write no log. */
static void CheckFails(const char* name, const char* log) {
    const char* text = kv.TestFile(name ? Path(name) : NULL, 'd', 1, 0);
    char label[128];
    snprintf(label, sizeof label, "TestFile(%s)", name ? name : "null");
    PrintText(label, text);
    if (!text) Fail("a failing check returned null");
    if (log) printf("  log written: %s\n", Exists(Path(log)) ? "yes" : "no");
    printf("  after it: cases %d, M456 %d, M1 %d\n", (int)kv.GetMBCount(0, 0), (int)kv.GetFileMsgData(NULL, "M456"),
           (int)kv.GetMsgHKSTCount(0, "M456"));
}

static int Scenarios(const char* folder) {
    char release[1024];
    int32_t handle, second;
    work = folder;
    separator = folder[strlen(folder) - 1];
    snprintf(release, sizeof release, "%srelease%c", work, separator);

    puts("== order (b): KV_Create, KV_TestFile, queries, KV_Destroy");
    handle = kv.Create(release, 0);
    printf("KV_Create: %s\n", handle > 0 ? "a handle" : "failed");
    printf("KV_Create again: %d\n", (int)kv.Create(release, 1));
    PrintText("TestFile(delivery.dat)", kv.TestFile(Path("delivery.dat"), 'd', 1, 0));
    PrintQueries();
    PrintLookups();
    printf("GetFileMsgList(list.txt, EWH): %d\n", (int)kv.GetFileMsgList(Path("list.txt"), "EWH"));
    PrintFile("list.txt");
    printf("GetFileMsgList(list2.txt, S): %d\n", (int)kv.GetFileMsgList(Path("list2.txt"), "S"));
    PrintFile("list2.txt");
    printf("GetFileMsgList(null): %d\n", (int)kv.GetFileMsgList(NULL, "EWH"));
    printf("GetFileMsgList(no folder): %d\n", (int)kv.GetFileMsgList(Path("missing/list.txt"), "EWH"));
    PrintFile("delivery.log");
    PrintFile("delivery.rep");
    printf("KV_Destroy(-1, 0, other): %d %d %d\n", (int)kv.Destroy(-1), (int)kv.Destroy(0), (int)kv.Destroy(handle + 1));
    printf("KV_Destroy: %d\n", (int)kv.Destroy(handle));
    printf("KV_Destroy again: %d\n", (int)kv.Destroy(handle));
    puts("== no context");
    printf("cases %d, M456 %d, HKST %d, command %d\n", (int)kv.GetMBCount(0, 0), (int)kv.GetFileMsgData(NULL, "M456"),
           (int)kv.GetMsgHKSTCount(0, "M456"), (int)kv.Command(1001, 0));
    PrintText("LookupField", kv.LookupField(1, "A01", -1));

    puts("== failures in a French context");
    handle = kv.Create(release, 1);
    printf("KV_Create: %s\n", handle > 0 ? "a handle" : "failed");
    PrintText("TestFile(delivery.dat)", kv.TestFile(Path("delivery.dat"), 'd', 1, 0));
    printf("  cases %d\n", (int)kv.GetMBCount(0, 0));
    CheckFails("missing.dat", "missing.log");
    CheckFails("nomx.dat", "nomx.log");
    CheckFails("empty.dat", "empty.log");
    CheckFails("unknown.dat", "unknown.log");
    CheckFails("order.dat", "order.log");
    CheckFails("fields.dat", "fields.log");
    CheckFails("header.dat", "header.log");
    CheckFails(NULL, NULL);
    PrintText("TestFile(one.dat)", kv.TestFile(Path("one.dat"), 'd', 1, 0));
    printf("  cases %d, M456 %d\n", (int)kv.GetMBCount(0, 0), (int)kv.GetFileMsgData(NULL, "M456"));
    PrintFile("one.log");
    printf("KV_Destroy: %d\n", (int)kv.Destroy(handle));

    puts("== a release that cannot be read");
    {
        char nothing[1024];
        snprintf(nothing, sizeof nothing, "%snothing%c", work, separator);
        printf("KV_Create: %d\n", (int)kv.Create(nothing, 0));
        PrintText("TestFile(delivery.dat)", kv.TestFile(Path("delivery.dat"), 'd', 1, 0));
        printf("  cases %d\n", (int)kv.GetMBCount(0, 0));
        second = kv.Create(release, 0);
        printf("KV_Create: %s\n", second > 0 ? "a handle" : "failed");
        PrintText("TestFile(delivery.dat)", kv.TestFile(Path("delivery.dat"), 'd', 1, 0));
        printf("  cases %d\n", (int)kv.GetMBCount(0, 0));
        printf("KV_Destroy: %d\n", (int)kv.Destroy(second));
    }

    puts("== order (a): KV_TestFile alone, from the release folder, French, correction mode");
    if (ChangeDir(release) != 0) Fail("cannot change into the release folder");
    PrintText("TestFile(delivery.dat)", kv.TestFile(Path("delivery.dat"), 'f', 1, 1));
    PrintQueries();
    PrintText("LookupField(1, A01, -1)", kv.LookupField(1, "A01", -1));
    PrintText("LookupField(7, 01, -1)", kv.LookupField(7, "01", -1));
    PrintFile("delivery_corr.dat");
    PrintFile("delivery.log");
    PrintText("TestFile(one.dat), German asked", kv.TestFile(Path("one.dat"), 'd', 2, 0));
    PrintFile("one.log");
    PrintFile("one_corr.dat");
    puts("== derived names");
    PrintText("TestFile(case.DAT)", kv.TestFile(Path("case.DAT"), 'd', 1, 0));
    printf("  case.log %d, case.rep %d, case_corr.dat %d\n", Exists(Path("case.log")), Exists(Path("case.rep")),
           Exists(Path("case_corr.dat")));
    PrintText("TestFile(case.txt)", kv.TestFile(Path("case.txt"), 'd', 1, 0));
    printf("  case.txt.log %d, case.txt.rep %d, cas_corr.dat %d\n", Exists(Path("case.txt.log")),
           Exists(Path("case.txt.rep")), Exists(Path("cas_corr.dat")));
    PrintText("TestFile(ab)", kv.TestFile(Path("ab"), 'd', 1, 0));
    printf("  ab.log %d, ab.rep %d, ab_corr.dat %d\n", Exists(Path("ab.log")), Exists(Path("ab.rep")),
           Exists(Path("ab_corr.dat")));
    puts("== end");
    return failures ? 1 : 0;
}

/* ---- Checks for the comparison of the builds ------------------------------------------ */

static void PrintPeak(void) {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        fprintf(stderr, "peak: private %lu MB, working set %lu MB\n", (unsigned long)(pmc.PeakPagefileUsage >> 20),
                (unsigned long)(pmc.PeakWorkingSetSize >> 20));
#endif
}

static int Check(int argc, char** argv) {
    int i;
    if (argc < 5) return 2;
    if (ChangeDir(argv[0]) != 0) {
        printf("cannot change into %s\n", argv[0]);
        return 1;
    }
    for (i = 4; i < argc; ++i) {
        const char* data = argv[i];
        char list[1024];
        size_t n = strlen(data);
        const char* text = kv.TestFile(data, argv[1][0], atoi(argv[2]), atoi(argv[3]));
        snprintf(list, sizeof list, "%.*s.stat", (int)(n >= 4 && !strcmp(data + n - 4, ".dat") ? n - 4 : n), data);
        printf("%s: %s\n", data, text ? text : "checked");
        printf("  cases %d (A %d, B %d, C %d)\n", (int)kv.GetMBCount(0, 0), (int)kv.GetMBCount(2, 0),
               (int)kv.GetMBCount(3, 0), (int)kv.GetMBCount(4, 0));
        if (!text) kv.GetFileMsgList(list, "EWH");
        fflush(stdout);
    }
    PrintPeak();
    return 0;
}

/* ---- Memory exhaustion (Windows) -------------------------------------------------------- */

#ifdef _WIN32
static int Squeeze(const char* folder, const char* data) {
    static void* blocks[8192];
    int count = 0, failed = 0, memoryTexts = 0, freed = 0;
    int32_t cases[4];
    size_t size;
    const char* text = "";
    if (ChangeDir(folder) != 0) return 1;
    /* Take the address space before the first check (the heap keeps what a check gave back):
     * big blocks first, then 1 MB ones. */
    for (size = (size_t)256 << 20; size >= ((size_t)1 << 20); size /= 2)
        while (count < 8192) {
            void* p = VirtualAlloc(NULL, size, MEM_RESERVE, PAGE_NOACCESS);
            if (!p) break;
            blocks[count++] = p;
        }
    /* Give it back a megabyte at a time (the small blocks come last) until the check goes through. */
    while (count > 0) {
        VirtualFree(blocks[--count], 0, MEM_RELEASE);
        ++freed;
        text = kv.TestFile(data, 'd', 1, 0);
        if (!text) break;
        ++failed;
        if (strncmp(text, "#E: ", 4) != 0) {
            PrintText("a failure without #E", text);
            Fail("failure text");
        }
        if (strstr(text, "memory")) ++memoryTexts;
        if (kv.GetMBCount(0, 0) != 0 || kv.GetFileMsgData(NULL, "X0101") != 0) Fail("partial counts after a failure");
        if (failed <= 3 || !(failed % 25)) PrintText("failed", text);
    }
    printf("failed checks: %d (naming memory: %d), blocks given back: %d\n", failed, memoryTexts, freed);
    if (text) Fail("the check never went through");
    cases[0] = kv.GetMBCount(0, 0);
    cases[1] = kv.GetMBCount(2, 0);
    cases[2] = kv.GetMBCount(3, 0);
    cases[3] = kv.GetMBCount(4, 0);
    while (count > 0) VirtualFree(blocks[--count], 0, MEM_RELEASE);
    text = kv.TestFile(data, 'd', 1, 0);
    PrintText("with all the room", text);
    printf("cases: %d\n", (int)kv.GetMBCount(0, 0));
    if (kv.GetMBCount(0, 0) != cases[0] || kv.GetMBCount(2, 0) != cases[1] || kv.GetMBCount(3, 0) != cases[2] ||
        kv.GetMBCount(4, 0) != cases[3])
        Fail("the check that went through in little room counts differently");
    return failures ? 1 : 0;
}
#endif

static int Run(int argc, char** argv) {
    const char* command;
    if (argc < 4) {
        fprintf(stderr, "usage: %s <library> <binding> <command> ...\n", argv[0]);
        return 2;
    }
    command = argv[3];
    if (Bind(argv[1], argv[2]) != 0) return 1;
    if (!strcmp(command, "scenarios") && argc == 5) return Scenarios(argv[4]);
    if (!strcmp(command, "check")) return Check(argc - 4, argv + 4);
    if (!strcmp(command, "keep-loaded") && argc == 6) {
        /* The library stays loaded until the process ends: its state goes with the process. */
        const char* text;
        if (ChangeDir(argv[4]) != 0) return 1;
        text = kv.TestFile(argv[5], 'd', 1, 0);
        printf("%s, cases %d\n", text ? text : "checked", (int)kv.GetMBCount(0, 0));
        fflush(stdout);
        exit(0);
    }
#ifdef _WIN32
    if (!strcmp(command, "squeeze") && argc == 6) return Squeeze(argv[4], argv[5]);
#endif
    fprintf(stderr, "unknown command %s\n", command);
    return 2;
}

int main(int argc, char** argv) {
    int status = Run(argc, argv);
    Unload();
    return status;
}
