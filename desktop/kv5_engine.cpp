#include "kv5_engine.h"

#include <QFile>

#include "kv5_global.h"

QString TEngine::LibraryPath(const QString& programFolder) { return programFolder + "/libkv5.so"; }

bool TEngine::Load(const QString& programFolder) {
    Unload();
    lib_.setFileName(LibraryPath(programFolder));
    if (!lib_.load()) return false;
    create_ = reinterpret_cast<KV_CreateFn>(lib_.resolve("KV_Create"));
    testFile_ = reinterpret_cast<KV_TestFileFn>(lib_.resolve("KV_TestFile"));
    command_ = reinterpret_cast<KV_CommandFn>(lib_.resolve("KV_Command"));
    getFileMsgList_ = reinterpret_cast<KV_GetFileMsgListFn>(lib_.resolve("KV_GetFileMsgList"));
    getFileMsgData_ = reinterpret_cast<KV_GetFileMsgDataFn>(lib_.resolve("KV_GetFileMsgData"));
    getMsgHKSTCount_ = reinterpret_cast<KV_GetMsgHKSTCountFn>(lib_.resolve("KV_GetMsgHKSTCount"));
    getMBCount_ = reinterpret_cast<KV_GetMBCountFn>(lib_.resolve("KV_GetMBCount"));
    lookupField_ = reinterpret_cast<KV_LookupFieldFn>(lib_.resolve("KV_LookupField"));
    destroy_ = reinterpret_cast<KV_DestroyFn>(lib_.resolve("KV_Destroy"));
    queries_ = kv5::pages::LibraryQueries({command_, getMsgHKSTCount_, getMBCount_, lookupField_});
    return true;
}

void TEngine::Unload() {
    if (lib_.isLoaded()) lib_.unload();
    create_ = nullptr;
    testFile_ = nullptr;
    command_ = nullptr;
    getFileMsgList_ = nullptr;
    getFileMsgData_ = nullptr;
    getMsgHKSTCount_ = nullptr;
    getMBCount_ = nullptr;
    lookupField_ = nullptr;
    destroy_ = nullptr;
    queries_ = kv5::pages::LibraryQueries({});
}

// Paths cross as the file system's bytes, every other text as Windows-1252.
bool TEngine::TestFile(const QString& dataPath, char language, int mkVariant, int correction,
                       QString* failure) {
    const char* result = nullptr;
    if (!testFile_) {
        *failure = kv5::Tr("Unbekannter KorVan 5 DLL-Fehler!", "Erreur inconnue KorVan 5 DLL!");
        return false;
    }
    try {
        result = testFile_(QFile::encodeName(dataPath).constData(), language, mkVariant, correction);
    } catch (...) {
        *failure = kv5::Tr("Unbekannter KorVan 5 DLL-Fehler!", "Erreur inconnue KorVan 5 DLL!");
        return false;
    }
    if (!result) return true;
    *failure = kv5::FromCp1252(result);
    return false;
}

void TEngine::GetFileMsgList(const QString& path, const QString& letters) {
    if (getFileMsgList_)
        getFileMsgList_(QFile::encodeName(path).constData(), kv5::ToCp1252(letters).constData());
}

QVector<int> TEngine::GetFileMsgData(const QString& key) {
    if (!getFileMsgData_) return {};
    const QByteArray k = kv5::ToCp1252(key);
    // The count first: a message can be raised more often than the file has lines.
    const int count = getFileMsgData_(nullptr, k.constData());
    if (count <= 0) return {};
    std::vector<int32_t> lines(size_t(count), 0);
    const int written = getFileMsgData_(lines.data(), k.constData());
    QVector<int> out;
    out.reserve(count);
    for (int i = 0; i < qMin(count, written); ++i) out.append(lines[size_t(i)]);
    return out;
}

