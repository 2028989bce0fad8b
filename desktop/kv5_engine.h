#pragma once
// Binding of the engine library libkv5.so: loaded from the program folder for every check and
// unloaded in the cleanup, which discards the engine context.
#include <QLibrary>
#include <QString>
#include <QVector>
#include <cstdint>

#include "kv5_exports.h"
#include "kv5_pagebase.h"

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
    // The queries of the pages over the bound exports; they answer 0 or the invalid-value text
    // while the library is not loaded.
    kv5::pages::EngineQueries& Queries() { return queries_; }

private:
    QLibrary lib_;
    KV_Exports x_;
    kv5::pages::LibraryQueries queries_{{}};
};
