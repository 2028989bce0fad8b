#pragma once
// The charts of a saved page as PNG files beside it: "<page name>_1.png", "<page name>_2.png", ...
// (the page's file name without ".htm"), and the HTML that shows them in the page. The block is
// marked so that the PDF report can draw the charts there as vectors instead.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "kv5_chart.h"

namespace kv5::charts {

// Size of a chart on the pages and in the PNG files, in pixels.
inline constexpr QSize kImageSize{520, 300};
inline constexpr double kImageFontSize = 11;
// Comments around the chart block of a page.
inline constexpr const char* kBlockStart = "<!--kv5charts-->";
inline constexpr const char* kBlockEnd = "<!--/kv5charts-->";

// Path of the n-th (1-based) chart file of a page.
QString ChartFile(const QString& pagePath, int n);
// Writes the charts beside the page; false when one could not be written.
bool SaveChartFiles(const QString& pagePath, const QList<Chart>& charts);
// The page lines that show the charts (two side by side), referring to the files by name.
QStringList ChartHtml(const QString& pagePath, int count);
// Deletes the chart files of a page (every "<page name>_<n>.png" from 1 on while there is one).
void RemoveChartFiles(const QString& pagePath);

}  // namespace kv5::charts
