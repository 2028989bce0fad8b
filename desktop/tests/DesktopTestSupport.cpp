/*
 * Builds the fixtures the desktop tests run against. ProgramFolder fills a temporary folder with
 * the program's data files, the release tables, an optional engine library and a shell script
 * named korvan5, then points the process's program folder at it. Line and its wrappers build
 * pipe-separated records by field position, CaseLine lays changes over a fixed set of case fields,
 * and Delivery joins records with CR LF into file content.
 */
#include "DesktopTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "kv5_global.h"

namespace kv5test {

namespace {
void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        if (rel.endsWith(".py") || rel == "site.txt") continue;
        QDir().mkpath(QFileInfo(to + '/' + rel).absolutePath());
        QFile::copy(src, to + '/' + rel);
    }
}

// Empties korvan5.args beside the script, appends each argument on its own line, takes the path
// from the last -log= argument and writes five fixed message lines there, of types E, E, W, C and
// S.
const char kFakeKorvan[] =
    "#!/bin/sh\n"
    "# Records its arguments and writes a log for the record file.\n"
    "dir=$(dirname \"$0\")\n"
    ": > \"$dir/korvan5.args\"\n"
    "for a in \"$@\"; do echo \"$a\" >> \"$dir/korvan5.args\"; done\n"
    "for a in \"$@\"; do case \"$a\" in -log=*) log=\"${a#-log=}\";; esac; done\n"
    "printf '1|MX001|E|1|1|12345678||||Kopfzeile|\\n"
    "3|MB037|E|1|3|12345678|A|M100|BE|MB Feld 10 (Geschlecht) fehlt.|\\n"
    "3|MB110|W|1|3|12345678|A|M100|BE|Alter \\374ber 100 Jahre.|\\n"
    "3|X0101|C|1|3|12345678|A|M100|BE|Fall mit Fehlern.|\\n"
    "3|X0203|S|1|3|12345678|A|M100|BE|Struktur.|\\n' > \"$log\"\n";
}  // namespace

ProgramFolder::ProgramFolder(bool withEngine) {
    CopyTree(KV5_DESKTOP_DATA, dir_.path());
    // The files the build derives from the release's tables.
    for (const QString& name : QDir(KV5_DIST_DIR).entryList({"kv5_fields_*.txt", "kv5list*.txt", "kv5_TestVars.txt"}))
        QFile::copy(QString(KV5_DIST_DIR) + '/' + name, file(name));
    QFile::copy(QString(KV5_DIST_DIR) + "/site.ix5", file("site.ix5"));
    QFile::copy(QString(KV5_DIST_DIR) + "/kv5_indic.txt", file("kv5_indic.txt"));
    if (withEngine) QFile::copy(KV5_FAKE_LIB, file("libkv5.so"));
    WriteFile(file("korvan5"), kFakeKorvan);
    // Owner read, write and execute, so the script can be run.
    QFile::setPermissions(file("korvan5"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    kv5::SetProgramFolder(dir_.path());
}

ProgramFolder::~ProgramFolder() = default;

void ProgramFolder::WriteIni(const QByteArray& text) const { WriteFile(file("kv5.ini"), text); }

// Puts type in field 0 and each value at its position, ignores positions at or past fieldCount,
// and ends with a pipe; e.g. Line("MB", 3, {{2, "x"}}) gives "MB||x|". A later pair for the same
// position wins.
QByteArray Line(const char* type, int fieldCount, const QList<QPair<int, QByteArray>>& set) {
    QList<QByteArray> fields(fieldCount);
    fields[0] = type;
    for (const auto& [pos, value] : set)
        if (pos < fieldCount) fields[pos] = value;
    return fields.join('|') + '|';
}

// Nine fields: the given number in field 1 and 256 'A' bytes in field 8.
QByteArray MXLine(const QByteArray& bur) {
    return Line("MX", 9, {{1, bur}, {2, "KV"}, {3, "20170115"}, {4, "1"}, {5, "20160101"},
                          {6, "20161231"}, {7, "4"}, {8, QByteArray(256, 'A')}});
}

QByteArray MBLine(const QList<QPair<int, QByteArray>>& set) { return Line("MB", 90, set); }

// Each change replaces the default at its position or is appended, so {{10, ""}} empties field 10;
// positions of 90 and above are dropped by the MB layout.
QByteArray CaseLine(const QList<QPair<int, QByteArray>>& changes) {
    QList<QPair<int, QByteArray>> set = {
        {1, "12345678"}, {2, "01"},       {3, "BE"},  {4, "1A2B3C4D5E6F7081"}, {5, "A"},
        {6, "0"},        {7, "0"},        {8, "0"},   {9, "0"},                {10, "2"},
        {11, "19700315"}, {12, "45"},     {13, "3000"}, {14, "CHE"},           {15, "2016030108"},
        {16, "1"},       {17, "2"},       {18, "1"},  {19, "3"},               {20, "1"},
        {21, "0"},       {22, "0"},       {23, "M100"}, {24, "1"},             {25, "2016031010"},
        {26, "1"},       {27, "1"},       {28, "1"},  {29, "K358"},            {59, "470911"},
        {60, "2016030109"}};
    for (const auto& c : changes) {
        bool replaced = false;
        for (auto& s : set)
            if (s.first == c.first) {
                s.second = c.second;
                replaced = true;
            }
        if (!replaced) set.append(c);
    }
    return MBLine(set);
}

QByteArray MDLine(const QList<QPair<int, QByteArray>>& set) { return Line("MD", 696, set); }

QByteArray Delivery(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines) out += l + "\r\n";
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes) { return kv5::WriteBytes(path, bytes); }
QByteArray ReadFile(const QString& path) { return kv5::ReadBytes(path); }

}  // namespace kv5test
