/*
 * Draws a Chart with QPainter. For one call, a Drawing object holds the painter, chart and style.
 * It takes a title and a legend off the top of the box, then lays out either a vertical or a
 * horizontal plot. Both plots share NiceTicks for the value axis, ValueText for every number shown
 * and Pieces for each category's bar extents, so stacked and grouped bars differ only there and in
 * Slots and Fill. The painter state is saved and restored around the drawing, and RenderChart runs
 * the same path onto a white image.
 */
#include "kv5_chart.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kv5_pagebase.h"

namespace kv5::charts {

bool Chart::Empty() const { return MaxValue() <= 0; }

// Negative and missing values count as 0, since QList::value gives 0 past the end. Stacked bars
// sum per category, and other kinds take the single largest value: series values 3 and 4 in one
// category give 7 when stacked and 4 otherwise.
double Chart::MaxValue() const {
    double max = 0;
    for (int c = 0; c < categories.size(); ++c) {
        double sum = 0;
        for (const Series& s : series) {
            const double v = std::max(0.0, s.values.value(c));
            if (kind == ChartKind::StackedBars)
                sum += v;
            else
                max = std::max(max, v);
        }
        max = std::max(max, sum);
    }
    return max;
}

QList<double> NiceTicks(double max, int wanted, bool whole) {
    // A max of 0, below 0 or NaN gives the axis 0 to 1.
    if (!(max > 0)) return {0, 1};
    wanted = std::max(wanted, 1);
    // For max 37 and wanted 5: rough is 7.4 and power is 1, and none of 1, 2 or 5 reaches 7.4, so
    // factor 10 gives 0, 10, 20, 30, 40.
    const double rough = max / wanted;
    // Counts are never split below one.
    const double power = whole && rough < 1 ? 1.0 : std::pow(10.0, std::floor(std::log10(rough)));
    int factor = 10;
    for (int f : {1, 2, 5})
        if (f * power >= rough) {
            factor = f;
            break;
        }
    // Ticks as whole multiples: below 1 divided by the power's inverse, so that 0.3 is 0.3.
    const double inverse = power < 1 ? std::round(1 / power) : 0;
    // For max 1.3: rough is 0.26, power 0.1, factor 5 and inverse 10, so the ticks are i*5/10 = 0,
    // 0.5, 1, 1.5 with no rounding error from 0.1.
    auto tick = [&](int i) { return inverse > 0 ? double(i) * factor / inverse : double(i) * factor * power; };
    QList<double> ticks;
    // The first tick is 0, and ticks are added until one reaches max, so the last tick is the axis
    // top both plots scale to.
    for (int i = 0; ticks.isEmpty() || ticks.last() < max; ++i) ticks << tick(i);
    return ticks;
}

QString ValueText(double value, bool percent) {
    // Values within 1e-9 of a whole number are grouped; others get one decimal through
    // Fixed(value, 1).
    const double whole = std::round(value);
    QString text = std::abs(value - whole) < 1e-9 ? kv5::pages::GroupDigits(qint64(whole))
                                                 : kv5::pages::Fixed(value, 1);
    return percent ? text + u'%' : text;
}

namespace {

// A font of size in the painter's units, whatever the resolution of its device.
QFont Font(const QPainter& p, const ChartStyle& style, double size, bool bold) {
    QFont f(style.family);
    // The point size is size*72/dpi, so on a 96 dpi image size 8 becomes 6 pt and draws 8 pixels;
    // without a device the units are taken as points.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 72.0;
    f.setPointSizeF(std::max(1.0, size * 72.0 / dpi));
    f.setBold(bold);
    return f;
}

class Drawing {
  public:
    // Member order matters: fs_ and font_ must be set before bold_ and fm_ read them, and they are
    // declared in that order. The painter, chart and style are held by reference, so a Drawing
    // lasts only for one DrawChart call.
    Drawing(QPainter& p, const QRectF& box, const Chart& c, const ChartStyle& s)
        : p_(p), box_(box), c_(c), s_(s), fs_(s.fontSize), font_(Font(p, s, fs_, false)),
          bold_(Font(p, s, fs_ * 1.2, true)), fm_(font_, p.device()) {}

    void Run() {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.setClipRect(box_);
        const double pad = fs_ * 0.6;
        QRectF area = box_.adjusted(pad, pad, -pad, -pad);
        // Title and Legend move the top of area down through the reference, and the plots get what
        // is left.
        Title(area);
        // With nothing above 0, only the empty text is drawn, with no legend or axes.
        if (c_.Empty()) {
            p_.setFont(font_);
            p_.setPen(s_.axis);
            p_.drawText(area, Qt::AlignCenter, c_.emptyText);
        } else {
            Legend(area);
            if (c_.horizontal)
                Horizontal(area);
            else
                Vertical(area);
        }
        p_.restore();
    }

  private:
    double Width(const QString& t) const { return fm_.horizontalAdvance(t); }
    double LineHeight() const { return fm_.height(); }

    void Text(const QRectF& r, int flags, const QString& t, const QColor& colour) {
        p_.setFont(font_);
        p_.setPen(colour);
        p_.drawText(r, flags | Qt::TextSingleLine, t);
    }

    void Title(QRectF& area) {
        if (c_.title.isEmpty()) return;
        const QFontMetricsF fb(bold_, p_.device());
        p_.setFont(bold_);
        p_.setPen(s_.text);
        const QRectF r(area.left(), area.top(), area.width(), fb.height());
        p_.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    fb.elidedText(c_.title, Qt::ElideRight, area.width()));
        area.setTop(r.bottom() + fs_ * 0.4);
    }

    // Colour squares with the series names, wrapped onto as many lines as they need.
    void Legend(QRectF& area) {
        if (c_.series.size() < 2) return;
        const double square = fs_ * 0.9, gap = fs_ * 0.4, spacing = fs_ * 1.4;
        double x = area.left(), y = area.top();
        for (const Series& s : c_.series) {
            const double w = square + gap + Width(s.name);
            // An entry wraps only when it is not first on its line, so one wider than the area
            // stays where it is rather than leaving an empty line.
            if (x > area.left() && x + w > area.right()) x = area.left(), y += LineHeight();
            p_.fillRect(QRectF(x, y + (LineHeight() - square) / 2, square, square), s.colour);
            Text(QRectF(x + square + gap, y, Width(s.name) + 1, LineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                 s.name, s_.text);
            x += w + spacing;
        }
        area.setTop(y + LineHeight() + fs_ * 0.4);
    }

    // The bars of category c as (value start, value end, colour), bar index within the group.
    struct Piece {
        double from, to;
        QColor colour;
        int slot;
    };
    // Stacked pieces start where the previous series ended, all in slot 0: values 3 and 4 give 0-3
    // and 3-7. Other kinds start at 0, with the series index as slot.
    QList<Piece> Pieces(int c) const {
        QList<Piece> out;
        double base = 0;
        for (int k = 0; k < c_.series.size(); ++k) {
            const double v = std::max(0.0, c_.series[k].values.value(c));
            if (c_.kind == ChartKind::StackedBars) {
                out.append({base, base + v, c_.series[k].colour, 0});
                base += v;
            } else {
                out.append({0, v, c_.series[k].colour, k});
            }
        }
        return out;
    }
    // Bars split a group into one slot per series; stacked bars and histograms use a single slot.
    int Slots() const { return c_.kind == ChartKind::Bars ? std::max<int>(1, int(c_.series.size())) : 1; }
    // The share of each category's slot that the bars cover; histograms fill it whole, so adjacent
    // bars touch.
    double Fill() const { return c_.kind == ChartKind::Histogram ? 1.0 : c_.kind == ChartKind::StackedBars ? 0.6 : 0.8; }

    void Vertical(QRectF area) {
        const QList<double> ticks = NiceTicks(c_.MaxValue(), 5, !c_.percent);
        const double top = ticks.last();
        double labelW = 0;
        for (double t : ticks) labelW = std::max(labelW, Width(ValueText(t, c_.percent)));
        const double lh = LineHeight();
        if (!c_.valueTitle.isEmpty()) {
            Text(QRectF(area.left(), area.top(), area.width(), lh), Qt::AlignLeft | Qt::AlignTop, c_.valueTitle, s_.axis);
            area.setTop(area.top() + lh);
        }
        const double bottomH = lh * 1.1 + (c_.categoryTitle.isEmpty() ? 0 : lh);
        // The plot starts right of the widest tick label and half a line down, so the top tick
        // label is not clipped; the bottom keeps room for category labels and their title.
        const QRectF plot(area.left() + labelW + fs_ * 0.5, area.top() + lh / 2, 0, 0);
        const QRectF r(plot.left(), plot.top(), area.right() - plot.left(), area.bottom() - bottomH - plot.top());
        // A box too small for the labels draws no plot, only the title and legend.
        if (r.height() <= 0 || r.width() <= 0) return;
        auto yOf = [&](double v) { return r.bottom() - v / top * r.height(); };
        for (double t : ticks) {
            p_.setPen(QPen(s_.grid, 0));
            p_.drawLine(QPointF(r.left(), yOf(t)), QPointF(r.right(), yOf(t)));
            Text(QRectF(area.left(), yOf(t) - lh / 2, labelW, lh), Qt::AlignRight | Qt::AlignVCenter,
                 ValueText(t, c_.percent), s_.text);
        }
        const int n = int(c_.categories.size());
        const double slot = r.width() / std::max(1, n);
        // With a width of 400 and 10 categories, each slot is 40; grouped bars fill 32 of it,
        // split into about 10.7 each for three series.
        const double group = slot * Fill(), bar = group / Slots();
        for (int c = 0; c < n; ++c) {
            const double x0 = r.left() + c * slot + (slot - group) / 2;
            for (const Piece& piece : Pieces(c)) {
                if (piece.to <= piece.from) continue;
                const QRectF b(x0 + piece.slot * bar, yOf(piece.to), bar, yOf(piece.from) - yOf(piece.to));
                p_.fillRect(b, piece.colour);
                if (c_.kind == ChartKind::Histogram) {
                    // Histogram bars touch, so a white outline separates them.
                    p_.setPen(QPen(Qt::white, 0));
                    p_.drawRect(b);
                }
            }
        }
        // Every k-th category label, so that the labels do not run into each other.
        double widest = 0;
        for (const QString& t : c_.categories) widest = std::max(widest, Width(t));
        // Labels up to 50 wide with fs 8 in slots of 40 need ceil(54/40) = 2, so every second
        // label is drawn.
        const int every = std::max(1, int(std::ceil((widest + fs_ * 0.5) / slot)));
        for (int c = 0; c < n; c += every)
            Text(QRectF(r.left() + c * slot + slot / 2 - widest, r.bottom() + lh * 0.1, 2 * widest, lh),
                 Qt::AlignHCenter | Qt::AlignTop, c_.categories[c], s_.text);
        if (!c_.categoryTitle.isEmpty())
            Text(QRectF(r.left(), r.bottom() + lh * 1.1, r.width(), lh), Qt::AlignHCenter | Qt::AlignTop,
                 c_.categoryTitle, s_.axis);
        p_.setPen(QPen(s_.axis, 0));
        p_.drawLine(r.bottomLeft(), r.bottomRight());
        p_.drawLine(r.bottomLeft(), r.topLeft());
    }

    void Horizontal(QRectF area) {
        const QList<double> ticks = NiceTicks(c_.MaxValue(), 5, !c_.percent);
        const double top = ticks.last();
        const double lh = LineHeight();
        double labelW = 0;
        for (const QString& t : c_.categories) labelW = std::max(labelW, Width(t));
        labelW = std::min(labelW, area.width() * 0.5);
        // Room for the value written after the longest bar.
        const double valueW = Width(ValueText(c_.MaxValue(), c_.percent)) + fs_ * 0.5;
        const double bottomH = lh * 1.1 + (c_.valueTitle.isEmpty() ? 0 : lh);
        const QRectF r(area.left() + labelW + fs_ * 0.5, area.top(), area.width() - labelW - fs_ * 0.5 - valueW,
                       area.height() - bottomH);
        if (r.height() <= 0 || r.width() <= 0) return;
        auto xOf = [&](double v) { return r.left() + v / top * r.width(); };
        for (double t : ticks) {
            p_.setPen(QPen(s_.grid, 0));
            p_.drawLine(QPointF(xOf(t), r.top()), QPointF(xOf(t), r.bottom()));
            const double w = Width(ValueText(t, c_.percent));
            Text(QRectF(xOf(t) - w, r.bottom() + lh * 0.1, 2 * w, lh), Qt::AlignHCenter | Qt::AlignTop,
                 ValueText(t, c_.percent), s_.text);
        }
        const int n = int(c_.categories.size());
        const double slot = r.height() / std::max(1, n);
        // The group is also capped at 1.6 lines per bar, so few categories do not give very thick
        // bars.
        const double group = std::min(slot * Fill(), lh * 1.6 * Slots()), bar = group / Slots();
        for (int c = 0; c < n; ++c) {
            const double y0 = r.top() + c * slot + (slot - group) / 2;
            // end stays at the axis when no piece is drawn, and the value is then written next to
            // it.
            double end = r.left();
            for (const Piece& piece : Pieces(c)) {
                if (piece.to <= piece.from) continue;
                p_.fillRect(QRectF(xOf(piece.from), y0 + piece.slot * bar, xOf(piece.to) - xOf(piece.from), bar),
                            piece.colour);
                end = std::max(end, xOf(piece.to));
            }
            const QString label = fm_.elidedText(c_.categories[c], Qt::ElideRight, labelW);
            Text(QRectF(area.left(), r.top() + c * slot, labelW, slot), Qt::AlignRight | Qt::AlignVCenter, label, s_.text);
            double total = 0;
            // The written value is the largest piece end: the stack sum for stacked bars, or the
            // largest series value for grouped ones.
            for (const Piece& piece : Pieces(c)) total = std::max(total, piece.to);
            Text(QRectF(end + fs_ * 0.3, r.top() + c * slot, valueW, slot), Qt::AlignLeft | Qt::AlignVCenter,
                 ValueText(total, c_.percent), s_.text);
        }
        if (!c_.valueTitle.isEmpty())
            Text(QRectF(r.left(), r.bottom() + lh * 1.1, r.width(), lh), Qt::AlignHCenter | Qt::AlignTop,
                 c_.valueTitle, s_.axis);
        p_.setPen(QPen(s_.axis, 0));
        p_.drawLine(r.topLeft(), r.bottomLeft());
        p_.drawLine(r.bottomLeft(), r.bottomRight());
    }

    QPainter& p_;
    QRectF box_;
    const Chart& c_;
    const ChartStyle& s_;
    double fs_;
    QFont font_, bold_;
    QFontMetricsF fm_;
};

}  // namespace

void DrawChart(QPainter& painter, const QRectF& box, const Chart& chart, const ChartStyle& style) {
    Drawing(painter, box, chart, style).Run();
}

QImage RenderChart(const Chart& chart, const QSize& size, const ChartStyle& style) {
    // RGB32 has no alpha, so the image is filled white before drawing, and the painter is ended
    // before the image is returned.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    DrawChart(p, QRectF(QPointF(0, 0), QSizeF(size)), chart, style);
    p.end();
    return image;
}

}  // namespace kv5::charts
