#pragma once
// A small chart module over QPainter: vertical and horizontal bars (grouped by series), stacked
// bars and histograms, with a value axis, ticks, category labels, a title and a legend. One
// drawing code serves the window (an image), the PNG files beside the saved pages and the PDF
// report (vectors): DrawChart draws into any painter, in the painter's units.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kv5::charts {

enum class ChartKind {
    Bars,         // one bar per series and category, side by side
    StackedBars,  // one bar per category, the series stacked
    Histogram,    // one series, bars without gaps (classes of a range)
};

struct Series {
    QString name;
    QColor colour;
    QList<double> values;  // one per category
};

struct Chart {
    QString title;
    ChartKind kind = ChartKind::Bars;
    bool horizontal = false;  // categories down the left side, values to the right
    bool percent = false;     // values are percentages: tick texts end in "%"
    QStringList categories;
    QList<Series> series;
    QString valueTitle;     // caption of the value axis
    QString categoryTitle;  // caption of the category axis
    QString emptyText;      // shown instead of bars when there is nothing to show

    // True when no value is above 0.
    bool Empty() const;
    // Largest value of one bar (the largest sum for stacked bars).
    double MaxValue() const;
};

struct ChartStyle {
    QString family = QStringLiteral("Liberation Sans");
    double fontSize = 8;  // in the painter's units (points in the PDF, pixels on images)
    QColor text = Qt::black;
    QColor axis = QColor(0x60, 0x60, 0x60);
    QColor grid = QColor(0xD8, 0xD8, 0xD8);
};

// Up to about wanted steps of 1, 2 or 5 times a power of ten from 0 to at least max; whole
// steps only (counts) when whole is set.
QList<double> NiceTicks(double max, int wanted, bool whole = false);
// A value as the pages write numbers: whole numbers grouped by "'" ("1'234"), else one
// decimal; percentages followed by "%".
QString ValueText(double value, bool percent);

// Draws the chart into the box.
void DrawChart(QPainter& painter, const QRectF& box, const Chart& chart, const ChartStyle& style = {});
// The chart as an image of the given size in pixels, on white.
QImage RenderChart(const Chart& chart, const QSize& size, const ChartStyle& style = {});

}  // namespace kv5::charts
