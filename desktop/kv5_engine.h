#pragma once
// Binding of the engine library libkv5.so: loaded from the program folder for every check and
// unloaded in the cleanup, which discards the engine context.
#include <QLibrary>
#include <QString>
#include <QVector>
#include <cstdint>

// The nine exports, bound by name.
extern "C" {
typedef int32_t (*TKV_Create)(const char*, int32_t);
typedef const char* (*TKV_TestFile)(const char*, int32_t, int32_t, int32_t);
typedef int32_t (*TKV_Command)(int32_t, int32_t);
typedef int32_t (*TKV_GetFileMsgList)(const char*, const char*);
typedef int32_t (*TKV_GetFileMsgData)(int32_t*, const char*);
typedef int32_t (*TKV_GetMsgHKSTCount)(int32_t, const char*);
typedef int32_t (*TKV_GetMBCount)(int32_t, int32_t);
typedef const char* (*TKV_LookupField)(int32_t, const char*, int32_t);
typedef int32_t (*TKV_Destroy)(int32_t);
}

class TEngine {
public:
    ~TEngine() { Unload(); }

    // The library file in a program folder.
    static QString LibraryPath(const QString& programFolder);
    // Loads the library and binds the nine names; false when it cannot be loaded.
    bool Load(const QString& programFolder);
    void Unload();
    bool Loaded() const { return lib_.isLoaded(); }
    QString ErrorString() const { return lib_.errorString(); }

    // Checks a file. Returns true when the check ran; else failure receives the engine's text.
    bool TestFile(const QString& dataPath, char language, int mkVariant, int correction,
                  QString* failure);
    // Writes the message list of the last check; texts and keys are Windows-1252.
    void GetFileMsgList(const QString& path, const QString& letters);
    // Data-file line numbers of every raise of the message named key.
    QVector<int> GetFileMsgData(const QString& key);
    int GetMsgHKSTCount(int costCentre, const QString& key);
    int GetMBCount(int row, int column);
    QString LookupField(int table, const QString& key, int column);
    int Command(int code);

private:
    QLibrary lib_;
    TKV_Create create_ = nullptr;
    TKV_TestFile testFile_ = nullptr;
    TKV_Command command_ = nullptr;
    TKV_GetFileMsgList getFileMsgList_ = nullptr;
    TKV_GetFileMsgData getFileMsgData_ = nullptr;
    TKV_GetMsgHKSTCount getMsgHKSTCount_ = nullptr;
    TKV_GetMBCount getMBCount_ = nullptr;
    TKV_LookupField lookupField_ = nullptr;
    TKV_Destroy destroy_ = nullptr;
};
