#pragma once
// Program-wide values of the desktop program: the program folder, the language and the
// bilingual text table, Windows-1252 text for display, and the path rules of a check.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv5 {

// The version every edition title ends in.
inline constexpr const char* kVersion = "5.0.8.2";

// Windows-1252 bytes as Unicode text (0x80-0x9F are the Windows characters, not controls).
QString FromCp1252(const char* bytes, qsizetype length = -1);
QString FromCp1252(const QByteArray& bytes);
// Unicode text as Windows-1252 bytes; characters the code page lacks become "?".
QByteArray ToCp1252(const QString& text);

// Language of every text the program shows: 'd' German, 'f' French.
void SetLanguage(char language);
char Language();
inline bool French() { return Language() != 'd'; }
// The German or the French text, by the language.
QString Tr(const char* german, const char* french);
// Entry of the bilingual text table; an id without text gives "".
QString Tx(int id);
// Column label of a main cost centre: 0 "Total", 1..14 "M000".."M990", 15 "Andere"/"Autres".
QString CostCentreLabel(int index);

// The program folder (without a trailing separator): engine library, parameter files and the
// program's own data files are read from it. Tests point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
QString ProgramFile(const QString& name);

// Path rules of a check.
QString DataFolder(const QString& dataPath);  // with a trailing "/"
QString BaseName(const QString& dataPath);    // file name without its last extension
QString WithExtension(const QString& dataPath, const QString& ext);  // last extension replaced
// Names of the files the engine writes next to the data file: ".dat" in any letter case
// replaced, any other name extended.
QString EngineOutput(const QString& dataPath, const QString& ext);
// Ensures a trailing separator on a non-empty folder text ("/" here; "\" is accepted).
QString WithTrailingSeparator(const QString& folder);

// A Windows colour value (0x00BBGGRR).
QColor WinColor(int value);

// File contents; ok set to false when the file cannot be read.
QByteArray ReadBytes(const QString& path, bool* ok = nullptr);
// A Windows-1252 text file as lines (LF ends a line, a CR before it is dropped).
QStringList ReadLines(const QString& path, bool* ok = nullptr);
bool WriteBytes(const QString& path, const QByteArray& bytes);

// Thousands separated by "'" (1234567 -> 1'234'567).
QString GroupDigits(qint64 value);

}  // namespace kv5
