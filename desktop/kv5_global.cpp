/*
 * Keeps the program-wide language and program folder in two file-local values and passes text
 * conversion, bilingual lookup, digit grouping and colours on to the page helpers, so every caller
 * sees the same language and folder once they are set. The path helpers work on "/" separated
 * text: SetProgramFolder trims trailing slashes so that ProgramFile joins with exactly one, while
 * DataFolder always ends in one.
 */
#include "kv5_global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kv5_pagebase.h"
#include "kv5_pdf.h"
#include "kv5_texts.h"

namespace kv5 {

namespace {
// German until SetLanguage is called.
char gLanguage = 'd';
QString gProgramFolder;
}  // namespace

QString FromCp1252(const char* bytes, qsizetype length) {
    if (!bytes) return {};
    // A negative length reads up to the first zero byte; any other length takes exactly that many
    // bytes, zero bytes included.
    return pages::FromCp1252(length < 0 ? QByteArray(bytes) : QByteArray(bytes, length));
}

QString FromCp1252(const QByteArray& bytes) { return pages::FromCp1252(bytes); }
QByteArray ToCp1252(const QString& text) { return pages::ToCp1252(text); }

// Every letter other than 'd' selects French, so 'F' or 'x' both store 'f'.
void SetLanguage(char language) { gLanguage = language == 'd' ? 'd' : 'f'; }
char Language() { return gLanguage; }

QString Tr(const char* german, const char* french) {
    return QString::fromUtf8(French() ? french : german);
}

QString Tx(int id) { return pages::Text(id, gLanguage); }
QString CostCentreLabel(int index) { return pages::CostCentreLabel(index, gLanguage); }

QString ProgramFolder() { return gProgramFolder; }
void SetProgramFolder(const QString& folder) {
    gProgramFolder = folder;
    while (gProgramFolder.size() > 1 && gProgramFolder.endsWith('/')) gProgramFolder.chop(1);
}
QString ProgramFile(const QString& name) { return gProgramFolder + '/' + name; }

QString DataFolder(const QString& dataPath) {
    const QString dir = QFileInfo(dataPath).absolutePath();
    return dir.endsWith('/') ? dir : dir + '/';
}

QString BaseName(const QString& dataPath) {
    const QString name = QFileInfo(dataPath).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

QString WithExtension(const QString& dataPath, const QString& ext) {
    const qsizetype slash = dataPath.lastIndexOf('/');
    const qsizetype dot = dataPath.lastIndexOf('.');
    // A dot counts only when it comes after the last slash, so "/x.d/file" with ".lst" gives
    // "/x.d/file.lst" rather than cutting into the folder name, and "a/b.dat" gives "a/b.lst".
    return (dot > slash ? dataPath.left(dot) : dataPath) + ext;
}

QString EngineOutput(const QString& dataPath, const QString& ext) {
    // "FILE.DAT" with ".lst" gives "FILE.lst"; "file.txt" gives "file.txt.lst".
    if (dataPath.size() >= 4 && dataPath.right(4).compare(".dat", Qt::CaseInsensitive) == 0)
        return dataPath.left(dataPath.size() - 4) + ext;
    return dataPath + ext;
}

QString WithTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/') || folder.endsWith('\\')) return folder;
    return folder + '/';
}

QColor WinColor(int value) { return kv5report::WinColor(value); }

QByteArray ReadBytes(const QString& path, bool* ok) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

QStringList ReadLines(const QString& path, bool* ok) { return pages::ReadTextLines(path, ok); }

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure, and the file has already been truncated by then.
    return f.write(bytes) == bytes.size();
}

QString GroupDigits(qint64 value) { return pages::GroupDigits(value); }

}  // namespace kv5
