#pragma once
// Reading a written report back with poppler-utils: the text of each page and the page sizes.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kv5pdftest {

// Standard output of a program run with an argument list ("" when it does not finish in a minute).
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of each page of a PDF.
inline QStringList PageTexts(const QString& pdf) {
    QStringList pages = RunTool("pdftotext", {"-layout", pdf, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Width and height in points of each A4 page as pdfinfo reports them.
inline QList<QSizeF> PageSizes(const QString& pdf) {
    QList<QSizeF> sizes;
    static const QRegularExpression re(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts \(A4\))");
    for (const QString& line : RunTool("pdfinfo", {"-f", "1", "-l", "9999", pdf}).split('\n')) {
        const auto m = re.match(line);
        if (m.hasMatch()) sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

}  // namespace kv5pdftest
