#pragma once
// Helpers of the desktop tests: a program folder of its own in a temporary folder, delivery
// lines and files.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace kv5test {

// A temporary program folder with the program's data files, the stand-in engine library and a
// stand-in korvan5 that records its arguments in "korvan5.args"; the program folder of the
// process points to it while the object lives.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withEngine = true);
    ~ProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + '/' + name; }
    // Writes kv5.ini with the given text.
    void WriteIni(const QByteArray& text) const;

private:
    QTemporaryDir dir_;
};

// A field list joined by "|" with a trailing "|": fields set by position, the rest empty.
QByteArray Line(const char* type, int fieldCount, const QList<QPair<int, QByteArray>>& set);
QByteArray MXLine(const QByteArray& bur = "12345678");
// An MB line of the 90-field layout.
QByteArray MBLine(const QList<QPair<int, QByteArray>>& set);
// A complete case with the usual fields and the changes given.
QByteArray CaseLine(const QList<QPair<int, QByteArray>>& changes = {});
QByteArray MDLine(const QList<QPair<int, QByteArray>>& set);
// Lines joined with CR LF (and a final CR LF).
QByteArray Delivery(const QList<QByteArray>& lines);
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

}  // namespace kv5test
