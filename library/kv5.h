/*
 * kv5.h - the checking engine as a shared library (libkv5.so on Linux, kv5.dll on Windows).
 *
 * The library checks delivery files of the Swiss medical statistics of hospitals with the same
 * engine as the command-line program korvan5. It exports nine functions with C linkage; every
 * other symbol of the library is hidden. The header can be used from C and from C++.
 *
 * Platform notes
 *   - Linux: the functions use the ordinary C calling convention of the system. A host binds
 *     them by name (dlsym), or links against libkv5.so.
 *   - Windows: kv5.dll is a 32-bit library. Every function uses the standard calling convention
 *     of Windows exports (__stdcall, WINAPI) and is exported by its undecorated name with a fixed
 *     ordinal: 1 KV_Create, 2 KV_TestFile, 3 KV_Command, 4 KV_GetFileMsgList,
 *     5 KV_GetFileMsgData, 6 KV_GetMsgHKSTCount, 7 KV_GetMBCount, 8 KV_LookupField,
 *     9 KV_Destroy. A host binds them with GetProcAddress by name or by ordinal, or links
 *     against the import library kv5.lib (MSVC) or libkv5.dll.a (MinGW). Paths may use "\" and
 *     "/" and a drive letter; they are Windows-1252 texts (the ANSI functions of Windows).
 *   - A handle is a small positive 32-bit number that identifies the context, not its address.
 *     -1 is never a handle and always means failure; 0 is never a handle either.
 *   - All texts, in both directions, are NUL-terminated single-byte Windows-1252 texts.
 *   - The library prints nothing, ever. A failure is reported through the result of the
 *     function (-1, or the failure text from KV_TestFile).
 *
 * State
 *   The library keeps at most one engine context per loaded copy of the library, in
 *   library-wide variables without locking: call it from one thread at a time. Unloading the
 *   library (dlclose) discards the context and every other piece of library state; so does
 *   the end of a process that never unloads it, whatever state the library was left in.
 *
 * Calling orders
 *   (a) KV_TestFile alone: the first call builds a context for the parameter files of the
 *       current directory ("./"), in the language, cantonal variant and correction mode of that
 *       call. Later calls check further files in the same context. Unload the library to
 *       discard it. This is how the desktop program uses the library.
 *   (b) KV_Create once with a parameter folder, then KV_TestFile for each data file, then
 *       KV_Destroy with the handle KV_Create returned.
 *   After a KV_TestFile that returned NULL the host may call KV_GetFileMsgList,
 *   KV_GetFileMsgData, KV_GetMsgHKSTCount, KV_GetMBCount and KV_Command in any order and any
 *   number of times: they read the results of the last check. KV_LookupField works whenever a
 *   context with loaded code tables exists. Called without a context, the queries return 0
 *   and KV_LookupField returns the invalid-value text.
 *
 * Texts returned by the library
 *   A returned text belongs to the library: the host must not free or change it, and copies it
 *   if it needs it later. A text returned by KV_TestFile stays valid until the next KV_TestFile,
 *   KV_Create or KV_Destroy. A text returned by KV_LookupField stays valid until the context is
 *   replaced or destroyed. Every text becomes invalid when the library is unloaded.
 *
 * Files written next to the data file (".dat" in any letter case at the end of the data path
 * is replaced; any other name gets the extension appended):
 *   <name>.log       the message log, one line per message raised (extended columns):
 *                    line|name|type|1|ordinal|institution|case key|category|cost centre|
 *                    canton|text|detail|
 *   <name>.rep       the statistics file: one [MX] section per delivery in the file
 *   <name>_corr.dat  with correction mode 1, the corrected data file (the data path without
 *                    its last four characters, followed by "_corr.dat")
 */
#ifndef KV5_H
#define KV5_H

#include <stdint.h>

/* KV5_API before each declaration: the import attribute on Windows, the exported visibility with
 * GCC and Clang elsewhere. KV5_CALL before each name: the calling convention (__stdcall on
 * Windows, the system's own elsewhere); function pointers of a host use it too. */
#if defined(_WIN32)
#define KV5_CALL __stdcall
#if defined(KV5_BUILDING_LIBRARY)
#define KV5_API
#else
#define KV5_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define KV5_CALL
#define KV5_API __attribute__((visibility("default")))
#else
#define KV5_CALL
#define KV5_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Builds the context for calling order (b).
 *   folder    parameter folder (message_d.txt, message_f.txt and the .ix5 files); NULL or ""
 *             selects the current directory. It must end in "/": the field-definition file is
 *             read from folder immediately followed by "fields.ix5".
 *   language  0 German, 1 French: the language of the message texts and of the texts of the
 *             code tables. 'd' also selects German; any other value selects French.
 * Returns the handle, or -1 when a context made by an earlier KV_Create still exists (it stays
 * usable) or when a parameter file could not be read. After such a read failure the
 * half-built context stays in use until the next KV_Create replaces it: KV_TestFile then
 * checks nothing and returns the text of that failure.
 */
KV5_API int32_t KV5_CALL KV_Create(const char* folder, int32_t language);

/*
 * Checks one delivery file.
 *   dataPath    path of the data file (required)
 *   language    only when this call builds the context (order (a)): its low byte is 'd' for
 *               German message texts, any other character selects French
 *   mkVariant   only when this call builds the context: 1 automatic, 2 MK-LU, 3 MK-GR
 *   correction  only when this call builds the context: 1 writes the corrected data file
 * A context that already exists keeps the language, variant and correction mode it was built
 * with. Returns NULL when the check ran; the message log and the statistics file are then
 * written. Otherwise returns a text and writes no log file: "#E: " followed by the failure
 * (a missing parameter or data file, a file that does not begin with an MX line, records out
 * of order, an empty line, an unknown record type, a wrong number of fields), or, for a file
 * whose last line is an MX line, the last informational text of the engine.
 * A data file that does not fit into memory fails with "#E: kv: Not enough memory to load data
 * file '<path>' (<size> bytes)", or "... to check data file ..." when memory ran out during the
 * check; the library then gives that memory back, and the host keeps running.
 * After a failure the queries answer as after a check of nothing (no partial counts).
 * A log file that cannot be created does not make the call fail.
 */
KV5_API const char* KV5_CALL KV_TestFile(const char* dataPath, int32_t language, int32_t mkVariant, int32_t correction);

/*
 * Counts the distinct entries of a code table that have been found at least once in this
 * context, by the checks or by KV_LookupField (the counts grow over all checks of a context):
 *   1000 CHOP procedure codes, 1001 ICD diagnosis codes, 1007 the first value domain of
 *   "domainkey.ix5". Any other code gives 0. reserved is ignored.
 */
KV5_API int32_t KV5_CALL KV_Command(int32_t code, int32_t reserved);

/*
 * Writes the message list of the last check to path: the header line
 * "type\tcount\tgmsg\tmsg\ttext", then one line per message raised whose type letter occurs in
 * letters (for example "EWH"), most frequent first, equal counts in message-file order.
 * NULL or "" as path writes nothing. Always returns 0, also when the file cannot be created
 * (then no file is written).
 */
KV5_API int32_t KV5_CALL KV_GetFileMsgList(const char* path, const char* letters);

/*
 * For the message named key (the first column of the message text file, compared exactly):
 * returns how often it was raised in the last check. When lines is not NULL, the data-file line
 * numbers (1-based) of those raises are written to lines[0] ... lines[count-1] in the order
 * raised: the host provides room for count entries (call first with NULL to learn count). An
 * unknown key returns 0 and writes nothing.
 */
KV5_API int32_t KV5_CALL KV_GetFileMsgData(int32_t* lines, const char* key);

/*
 * For the message named key: with costCentre 0, how often it was raised within cases that had
 * a main cost centre; with 1 to 15, how often within cases of that main cost centre
 * (1 to 14: M000, M050, M100, M200, M300, M400, M500, M600, M700, M800, M850, M900, M950,
 * M990; 15 any other value). An unknown key or an index outside 0 to 15 returns 0.
 */
KV5_API int32_t KV5_CALL KV_GetMsgHKSTCount(int32_t costCentre, const char* key);

/*
 * One cell of the case counts of the last check: row 0 all cases, 2 category A, 3 category B,
 * 4 category C or other (row 1 is always 0); column 0 all main cost centres, 1 to 15 as for
 * KV_GetMsgHKSTCount. The first MB line after each MX line is not counted. A cell outside the
 * 5-by-16 table returns 0.
 */
KV5_API int32_t KV5_CALL KV_GetMBCount(int32_t row, int32_t column);

/*
 * Looks key up in a code table and returns one column of its entry:
 *   table   0 CHOP, 1 ICD, 2 LREGIO, 3 NATIO, 4 PLZ, 5 REGIO, 6 WREGIO, 7 BUR, 8 VSNR,
 *           9 the first value domain
 *   column  the column to return, or -1 for the table's text in the context's language
 *           (CHOP 13/14, ICD 15/16, PLZ 1/2, BUR 3/4, the others 0/1 for German/French)
 * A key that is not in the table (and an unknown table) gives "# ung\xFCltiger Wert"; a column
 * the entry does not have gives "". A key that is found counts for KV_Command.
 */
KV5_API const char* KV5_CALL KV_LookupField(int32_t table, const char* key, int32_t column);

/*
 * Destroys the context that KV_Create made. Returns 0, or -1 when handle is not the handle of
 * that context (nothing changes then).
 */
KV5_API int32_t KV5_CALL KV_Destroy(int32_t handle);

/* Function pointer types for hosts that bind the functions at run time (dlsym, GetProcAddress). */
typedef int32_t (KV5_CALL* KV_CreateFn)(const char*, int32_t);
typedef const char* (KV5_CALL* KV_TestFileFn)(const char*, int32_t, int32_t, int32_t);
typedef int32_t (KV5_CALL* KV_CommandFn)(int32_t, int32_t);
typedef int32_t (KV5_CALL* KV_GetFileMsgListFn)(const char*, const char*);
typedef int32_t (KV5_CALL* KV_GetFileMsgDataFn)(int32_t*, const char*);
typedef int32_t (KV5_CALL* KV_GetMsgHKSTCountFn)(int32_t, const char*);
typedef int32_t (KV5_CALL* KV_GetMBCountFn)(int32_t, int32_t);
typedef const char* (KV5_CALL* KV_LookupFieldFn)(int32_t, const char*, int32_t);
typedef int32_t (KV5_CALL* KV_DestroyFn)(int32_t);

#ifdef __cplusplus
}
#endif

#endif /* KV5_H */
