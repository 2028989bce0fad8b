/*
 * Builds the report's Chart values from figures collected elsewhere and from raw delivery lines.
 * Each builder sets the kind, titles and empty text in German or French through Tr. It then fills
 * the categories and one series per figure, and kv5_chart does the drawing. CaseFigures is filled
 * line by line through Add, or all at once through Of, and counts only "MB" lines whose field 5 is
 * "A". From those it collects age groups by sex and stay lengths taken from two dates, which are
 * read as YYYYMMDD and turned into day numbers so that a difference gives days.
 */
#include "kv5_chartdata.h"

#include <QByteArrayView>

#include <algorithm>

#include "kv5_pagebase.h"
#include "kv5_texts.h"

namespace kv5::charts {

namespace {

QString Tr(char language, const char16_t* german, const char16_t* french) {
    return QString::fromUtf16(kv5::pages::IsFrench(language) ? french : german);
}
QString NoData(char language) { return Tr(language, u"Keine Fälle", u"Aucun cas"); }

// A share of 3 in 40 gives 7.5; a whole of 0 gives 0 instead of dividing.
double Share(qint64 part, qint64 whole) { return whole > 0 ? double(part) * 100.0 / double(whole) : 0.0; }

// Field i of a "|"-separated line (empty past its last field).
QByteArrayView Field(QByteArrayView line, int i) {
    // For "MB|x||y", field 2 is empty, field 3 is "y", and field 9 is empty because there are too
    // few bars.
    qsizetype start = 0;
    for (int k = 0; k < i; ++k) {
        const qsizetype bar = line.indexOf('|', start);
        if (bar < 0) return {};
        start = bar + 1;
    }
    const qsizetype end = line.indexOf('|', start);
    return line.sliced(start, end < 0 ? line.size() - start : end - start);
}

// Days since 1 March of year 0 of a Gregorian date.
long DayNumber(int y, int m, int d) {
    // Months before March belong to the previous year, so 29 February is the last day of a year:
    // 2000-03-01 gives 730485 and 2000-01-01 gives 730425, 60 days earlier.
    y -= m <= 2;
    // Eras of 400 years (146097 days) round toward minus infinity for years before 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

bool ParseDate(QByteArrayView text, long* day) {
    // Only the first eight characters are read, as YYYYMMDD; anything after them is ignored.
    if (text.size() < 8) return false;
    int v[3] = {};
    const int width[3] = {4, 2, 2};
    qsizetype at = 0;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < width[k]; ++i, ++at) {
            const char ch = text[at];
            if (ch < '0' || ch > '9') return false;
            v[k] = v[k] * 10 + (ch - '0');
        }
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > kDays[v[1] - 1]) return false;
    *day = DayNumber(v[0], v[1], v[2]);
    return true;
}

bool ParseInt(QByteArrayView text, int* value) {
    // One to four digits and no sign, so the value stays within 0 to 9999.
    if (text.isEmpty() || text.size() > 4) return false;
    int v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    *value = v;
    return true;
}

}  // namespace

Chart MessageShareChart(const QList<CostCentreCases>& centres, char language, const ChartColours& colours) {
    Chart c;
    c.title = Tr(language, u"Anteil der Fälle mit Meldungen nach Hauptkostenstelle",
                 u"Part des cas avec messages par centre de prise en charge");
    c.kind = ChartKind::Bars;
    c.percent = true;
    c.valueTitle = Tr(language, u"% der Fälle", u"% des cas");
    c.emptyText = NoData(language);
    Series e{kv5::pages::Text(29, language), colours.first, {}};
    Series w{kv5::pages::Text(27, language), colours.second, {}};
    Series h{kv5::pages::Text(24, language), colours.third, {}};
    for (const CostCentreCases& k : centres) {
        // Centres without cases give no category, so no empty group stands at 0 %.
        if (k.cases <= 0) continue;
        c.categories << k.label;
        e.values << Share(k.withErrors, k.cases);
        w.values << Share(k.withWarnings, k.cases);
        h.values << Share(k.withHints, k.cases);
    }
    c.series = {e, w, h};
    return c;
}

Chart CategoryChart(const CategoryCounts& counts, char language, const ChartColours& colours) {
    Chart c;
    c.title = Tr(language, u"Fälle nach Kategorie und Behandlungsart", u"Cas par catégorie et type de traitement");
    c.kind = ChartKind::StackedBars;
    c.valueTitle = kv5::pages::Text(22, language);
    c.categoryTitle = Tr(language, u"Fallkategorie", u"Catégorie de cas");
    c.emptyText = NoData(language);
    c.categories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QColor colour[3] = {colours.first, colours.second, colours.third};
    const QString names[3] = {Tr(language, u"stationär", u"hospitalier"),
                              Tr(language, u"teilstationär", u"semi-hospitalier"),
                              Tr(language, u"ambulant", u"ambulatoire")};
    for (int t = 0; t < 3; ++t) {
        Series s{names[t], colour[t], {}};
        // counts is indexed [category][type], so each stacked bar is one of A, B and C, and each
        // series is one treatment type.
        for (int k = 0; k < 3; ++k) s.values << double(counts[size_t(k)][size_t(t)]);
        c.series << s;
    }
    return c;
}

Chart TopMessagesChart(const QList<MessageCount>& rows, char language, const ChartColours& colours) {
    Chart c;
    c.title = Tr(language, u"Die zehn häufigsten Fehler und Warnungen",
                 u"Les dix erreurs et avertissements les plus fréquents");
    c.kind = ChartKind::Bars;
    c.horizontal = true;
    c.valueTitle = Tr(language, u"Anzahl Meldungen", u"Nombre de messages");
    c.emptyText = Tr(language, u"Keine Fehler und Warnungen", u"Aucune erreur ni avertissement");
    QList<MessageCount> chosen;
    for (const MessageCount& r : rows)
        if ((r.type == QLatin1String("E") || r.type == QLatin1String("W")) && r.count > 0) chosen << r;
    // Largest counts come first; the sort is stable, so ties keep their order in rows, and only
    // the first ten remain.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const MessageCount& a, const MessageCount& b) { return a.count > b.count; });
    if (chosen.size() > 10) chosen.resize(10);
    // A single nameless series, for which Legend draws nothing because it needs at least two.
    Series s{QString(), colours.first, {}};
    for (const MessageCount& r : chosen) {
        c.categories << r.name + QStringLiteral(" ") + r.text;
        s.values << double(r.count);
    }
    c.series = {s};
    return c;
}

bool DaysBetween(const QByteArray& from, const QByteArray& to, int* days) {
    long a = 0, b = 0;
    if (!ParseDate(from, &a) || !ParseDate(to, &b)) return false;
    *days = int(b - a);
    return true;
}

void CaseFigures::Add(const QByteArray& line) {
    if (!line.startsWith("MB|")) return;
    const QByteArrayView view(line);
    // Lines of other kinds, or whose field 5 is not "A", are not counted at all.
    if (Field(view, 5) != "A") return;
    ++casesA;
    int age = 0;
    if (ParseInt(Field(view, 12), &age)) {
        // Age 47 goes to group 4 unless that is past the last group, and older ages add to the
        // last group. An unreadable age, or a sex other than "1" or "2", leaves the case out of
        // both lists, though it still counts in casesA.
        const int group = std::min(age / 10, kAgeGroups - 1);
        const QByteArrayView sex = Field(view, 10);
        if (sex == "1") ++men[size_t(group)];
        if (sex == "2") ++women[size_t(group)];
    }
    long in = 0, out = 0;
    // Both dates must parse and the exit must not precede the entry; stays of kStayDays or more
    // share the last class.
    if (ParseDate(Field(view, 15), &in) && ParseDate(Field(view, 25), &out) && out >= in)
        ++stays[size_t(std::min<long>(out - in, kStayDays))];
}

CaseFigures CaseFigures::Of(const QList<QByteArray>& lines) {
    CaseFigures f;
    for (const QByteArray& line : lines) f.Add(line);
    return f;
}

Chart AgeChart(const CaseFigures& figures, char language, const ChartColours& colours) {
    Chart c;
    c.title = Tr(language, u"Altersverteilung der A-Fälle nach Geschlecht",
                 u"Répartition par âge des cas A selon le sexe");
    c.kind = ChartKind::Bars;
    c.valueTitle = kv5::pages::Text(22, language);
    c.categoryTitle = Tr(language, u"Alter bei Eintritt (Jahre)", u"Âge à l'admission (ans)");
    c.emptyText = NoData(language);
    for (int g = 0; g < CaseFigures::kAgeGroups; ++g)
        c.categories << (g + 1 < CaseFigures::kAgeGroups ? QStringLiteral("%1-%2").arg(g * 10).arg(g * 10 + 9)
                                                         : QStringLiteral("%1+").arg(g * 10));
    Series men{Tr(language, u"Männer", u"Hommes"), colours.first, {}};
    Series women{Tr(language, u"Frauen", u"Femmes"), colours.third, {}};
    for (int g = 0; g < CaseFigures::kAgeGroups; ++g) {
        men.values << double(figures.men[size_t(g)]);
        women.values << double(figures.women[size_t(g)]);
    }
    c.series = {men, women};
    return c;
}

Chart StayChart(const CaseFigures& figures, char language, const ChartColours& colours) {
    Chart c;
    c.title = Tr(language, u"Aufenthaltsdauer der A-Fälle", u"Durée de séjour des cas A");
    c.kind = ChartKind::Histogram;
    c.valueTitle = kv5::pages::Text(22, language);
    c.categoryTitle = Tr(language, u"Tage (Austritt - Eintritt)", u"Jours (sortie - admission)");
    c.emptyText = NoData(language);
    Series s{QString(), colours.second, {}};
    for (int d = 0; d <= CaseFigures::kStayDays; ++d) {
        // There are kStayDays + 1 classes, and the last is labelled with a "+" to match the cap in
        // Add.
        c.categories << (d < CaseFigures::kStayDays ? QString::number(d) : QStringLiteral("%1+").arg(d));
        s.values << double(figures.stays[size_t(d)]);
    }
    c.series = {s};
    return c;
}

}  // namespace kv5::charts
