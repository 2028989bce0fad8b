/*
 * Writes a page's charts as PNG files in the page's folder, builds the HTML table that shows them,
 * and deletes them again. Every file name comes from ChartFile, so the three need the same page
 * path to agree on the files.
 */
#include "kv5_chartfiles.h"

#include <QFile>
#include <QFileInfo>

namespace kv5::charts {

QString ChartFile(const QString& pagePath, int n) {
    const QFileInfo page(pagePath);
    QString stem = page.fileName();
    const qsizetype dot = stem.lastIndexOf(u'.');
    // Only a dot after the first character cuts the stem: "demo_Uebersicht.htm" with n 2 gives
    // "demo_Uebersicht_2.png".
    if (dot > 0) stem.truncate(dot);
    return page.path() + u'/' + stem + u'_' + QString::number(n) + QStringLiteral(".png");
}

bool SaveChartFiles(const QString& pagePath, const QList<Chart>& charts) {
    ChartStyle style;
    style.fontSize = kImageFontSize;
    bool ok = true;
    for (int i = 0; i < charts.size(); ++i)
        ok = RenderChart(charts[i], kImageSize, style).save(ChartFile(pagePath, i + 1), "PNG") && ok;
    return ok;
}

QStringList ChartHtml(const QString& pagePath, int count) {
    if (count <= 0) return {};
    QStringList html{QLatin1String(kBlockStart), QStringLiteral("<table border=0 cellspacing=6 cellpadding=0>")};
    for (int i = 0; i < count; ++i) {
        QString cell = QStringLiteral("<td><img src=\"") + QFileInfo(ChartFile(pagePath, i + 1)).fileName() +
                       QStringLiteral("\" width=%1 height=%2></td>").arg(kImageSize.width()).arg(kImageSize.height());
        // Cells go two to a row: with a count of 3 the third cell opens a row and closes it alone.
        if (i % 2 == 0) cell.prepend(QStringLiteral("<tr>"));
        if (i % 2 == 1 || i + 1 == count) cell += QStringLiteral("</tr>");
        html << cell;
    }
    html << QStringLiteral("</table>") << QLatin1String(kBlockEnd);
    return html;
}

void RemoveChartFiles(const QString& pagePath) {
    for (int n = 1; QFile::exists(ChartFile(pagePath, n)); ++n) QFile::remove(ChartFile(pagePath, n));
}

}  // namespace kv5::charts
