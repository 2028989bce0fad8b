#pragma once
// For C++ hosts that load libkv5 at run time: the nine exports as one set of function pointers,
// bound by name through the host's own resolver (dlsym, QLibrary::resolve, ...).
#include "kv5.h"

struct KV_Exports {
    KV_CreateFn Create = nullptr;
    KV_TestFileFn TestFile = nullptr;
    KV_CommandFn Command = nullptr;
    KV_GetFileMsgListFn GetFileMsgList = nullptr;
    KV_GetFileMsgDataFn GetFileMsgData = nullptr;
    KV_GetMsgHKSTCountFn GetMsgHKSTCount = nullptr;
    KV_GetMBCountFn GetMBCount = nullptr;
    KV_LookupFieldFn LookupField = nullptr;
    KV_DestroyFn Destroy = nullptr;

    // Binds every export with resolve(name), which returns the address of a name or null.
    // True when all nine were found; a missing one stays null.
    template <class Resolve>
    bool Bind(Resolve&& resolve) {
        return One(Create, resolve, "KV_Create") & One(TestFile, resolve, "KV_TestFile") &
               One(Command, resolve, "KV_Command") & One(GetFileMsgList, resolve, "KV_GetFileMsgList") &
               One(GetFileMsgData, resolve, "KV_GetFileMsgData") &
               One(GetMsgHKSTCount, resolve, "KV_GetMsgHKSTCount") & One(GetMBCount, resolve, "KV_GetMBCount") &
               One(LookupField, resolve, "KV_LookupField") & One(Destroy, resolve, "KV_Destroy");
    }

  private:
    template <class Fn, class Resolve>
    static bool One(Fn& fn, Resolve& resolve, const char* name) {
        fn = reinterpret_cast<Fn>(resolve(name));
        return fn != nullptr;
    }
};
