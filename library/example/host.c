/* A small host: checks one delivery file through libkv5 and reports what the check found.
 *
 *   kv5_host_example <parameter folder/> <data file> [message list file]
 *
 * Exit status 0 after a completed check, 1 when the check could not run. */
#include <stdio.h>

#include "kv5.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s <parameter folder/> <data file> [message list file]\n", argv[0]);
        return 2;
    }
    int32_t handle = KV_Create(argv[1], 0);
    if (handle == -1) {
        /* After a failed KV_Create, KV_TestFile checks nothing and tells why. */
        fprintf(stderr, "%s\n", KV_TestFile(argv[2], 'd', 1, 0));
        return 1;
    }
    const char* failure = KV_TestFile(argv[2], 'd', 1, 0);
    if (failure != NULL) {
        fprintf(stderr, "%s\n", failure);
        KV_Destroy(handle);
        return 1;
    }
    printf("cases: %d (A %d, B %d, C %d)\n", KV_GetMBCount(0, 0), KV_GetMBCount(2, 0), KV_GetMBCount(3, 0),
           KV_GetMBCount(4, 0));
    printf("cases with errors: %d, with warnings: %d\n", KV_GetFileMsgData(NULL, "X0101"),
           KV_GetFileMsgData(NULL, "X0102"));
    if (argc > 3) KV_GetFileMsgList(argv[3], "EWH");
    KV_Destroy(handle);
    return 0;
}
