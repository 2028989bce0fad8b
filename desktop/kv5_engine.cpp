#include "kv5_engine.h"

#include <QFile>

#include "kv5_global.h"

// The engine library of the program folder: kv5.dll on Windows, libkv5.so elsewhere.
QString TEngine::LibraryPath(const QString& programFolder) {
#ifdef Q_OS_WIN
    return programFolder + "/kv5.dll";
#else
    return programFolder + "/libkv5.so";
#endif
}

bool TEngine::Load(const QString& programFolder) {
    Unload();
    lib_.setFileName(LibraryPath(programFolder));
    if (!lib_.load()) return false;
    // A missing name stays unbound; the calls below check before they call.
    x_.Bind([this](const char* name) { return lib_.resolve(name); });
    queries_ = kv5::pages::LibraryQueries({x_.Command, x_.GetMsgHKSTCount, x_.GetMBCount, x_.LookupField});
    return true;
}

void TEngine::Unload() {
    if (lib_.isLoaded()) lib_.unload();
    x_ = KV_Exports{};
    queries_ = kv5::pages::LibraryQueries({});
}

// Paths cross as the file system's bytes, every other text as Windows-1252.
bool TEngine::TestFile(const QString& dataPath, char language, int mkVariant, int correction,
                       QString* failure) {
    const char* result = nullptr;
    if (!x_.TestFile) {
        *failure = kv5::Tr("Unbekannter KorVan 5 DLL-Fehler!", "Erreur inconnue KorVan 5 DLL!");
        return false;
    }
    try {
        result = x_.TestFile(QFile::encodeName(dataPath).constData(), language, mkVariant, correction);
    } catch (...) {
        *failure = kv5::Tr("Unbekannter KorVan 5 DLL-Fehler!", "Erreur inconnue KorVan 5 DLL!");
        return false;
    }
    if (!result) return true;
    *failure = kv5::FromCp1252(result);
    return false;
}

void TEngine::GetFileMsgList(const QString& path, const QString& letters) {
    if (x_.GetFileMsgList)
        x_.GetFileMsgList(QFile::encodeName(path).constData(), kv5::ToCp1252(letters).constData());
}

QVector<int> TEngine::GetFileMsgData(const QString& key) {
    if (!x_.GetFileMsgData) return {};
    const QByteArray k = kv5::ToCp1252(key);
    // The count first: a message can be raised more often than the file has lines.
    const int count = x_.GetFileMsgData(nullptr, k.constData());
    if (count <= 0) return {};
    std::vector<int32_t> lines(size_t(count), 0);
    const int written = x_.GetFileMsgData(lines.data(), k.constData());
    QVector<int> out;
    out.reserve(count);
    for (int i = 0; i < qMin(count, written); ++i) out.append(lines[size_t(i)]);
    return out;
}

