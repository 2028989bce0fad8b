// Shared page pieces: number and date formats, Windows-1252 text, text files, tables.
#include <gtest/gtest.h>

#include <QFile>

#include "PagesTestSupport.h"
#include "kv5_index.h"
#include "kv5_pagebase.h"
#include "kv5_texts.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

// GroupDigits puts an apostrophe before every group of three digits counted from the right, and
// the minus sign stays in front. So 999 is unchanged, 1000 becomes 1'000 and -4500 becomes -4'500.
TEST(PageFormats, DigitsGroupedByApostrophe) {
    const struct {
        qint64 value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1'000"},
                 {1234567, "1'234'567"},
                 {123456789012, "123'456'789'012"},
                 {-4500, "-4'500"}};
    for (const auto& c : cases) EXPECT_EQ(GroupDigits(c.value), QString::fromLatin1(c.text)) << c.value;
    // FileSizeText is the grouped number followed by " Bytes".
    EXPECT_EQ(FileSizeText(1234567), QStringLiteral("1'234'567 Bytes"));
}

// Dates are digit strings of 8 or 10 characters. YYYYMMDD shows as DD.MM.YYYY, and the
// 10-character form adds the hour after a blank. Month and day "0000" show the year alone. A
// string of 6, 9 or 12 characters, or an empty one, shows as an empty string.
TEST(PageFormats, DatesOfTheDataFile) {
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {{"20160000", "2016"},
                 {"2016031514", "15.03.2016 14"},
                 {"20160315", "15.03.2016"},
                 {"201603", ""},
                 {"", ""},
                 {"201603151", ""},
                 {"201603151430", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DecodeDate(QString::fromLatin1(c.raw)), QString::fromLatin1(c.shown)) << c.raw;
}

// Fixed rounds to the given number of decimals and writes a point, with no point at all for zero
// decimals. Percent1 gives one decimal and a percent sign, so 1 of 3 is 33.3%. A whole of zero
// gives an empty string instead of a division.
TEST(PageFormats, FixedPointAndPercent) {
    EXPECT_EQ(Fixed(100, 1), QStringLiteral("100.0"));
    EXPECT_EQ(Fixed(2.0 / 3.0, 2), QStringLiteral("0.67"));
    EXPECT_EQ(Fixed(7, 0), QStringLiteral("7"));
    EXPECT_EQ(Percent1(1, 3), QStringLiteral("33.3%"));
    EXPECT_EQ(Percent1(5, 0), QString());
}

TEST(PageText, Windows1252BothWays) {
    // 0x80 is the euro sign and 0x9C "oe", not C1 controls; 0xFC is u umlaut.
    const QByteArray bytes("\x80 \x9C \xFC \x81", 7);
    const QString text = FromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf16(u"\u20AC \u0153 \u00FC \u0081"));
    // The round trip gives back the same seven bytes, 0x81 included.
    EXPECT_EQ(ToCp1252(text), bytes);
    // A character the code page cannot hold is written as a question mark.
    EXPECT_EQ(ToCp1252(QString::fromUtf16(u"\u4E2D")), QByteArray("?"));
}

// Lines are split at line feeds and a carriage return before one is dropped. An empty line in the
// middle stays as an empty entry. The ok flag turns false when the file cannot be read.
TEST(PageText, TextLinesDropCarriageReturns) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "a.txt", "eins\r\nzwei\n\ndrei");
    bool ok = false;
    EXPECT_EQ(ReadTextLines(path, &ok), (QStringList{"eins", "zwei", "", "drei"}));
    EXPECT_TRUE(ok);
    ReadTextLines(dir.filePath("missing.txt"), &ok);
    EXPECT_FALSE(ok);
}

// Bare CSS is wrapped in a style element of type text/css. Text that already holds a style element
// is returned unchanged.
TEST(PageText, StyleSheetIsPutIntoAStyleElement) {
    EXPECT_EQ(StyleSheetHtml("td { }\n"), QStringLiteral("<style type=\"text/css\">\ntd { }\n</style>"));
    const QString ready = "<style>td { }</style>";
    EXPECT_EQ(StyleSheetHtml(ready), ready);
}

// SavePage writes the charset meta line first, then each given line followed by a line feed,
// encoded in Windows-1252. So Ü becomes the single byte 0xDC.
TEST(PageText, SavedPageIsWindows1252WithItsCharset) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.htm");
    ASSERT_TRUE(SavePage(path, {QString::fromUtf16(u"<p>Übersicht</p>")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(
        bytes.startsWith("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"));
    EXPECT_TRUE(
        bytes.contains("<p>\xDC"
                       "bersicht</p>\n"));
}

// Text looks up an entry by number and language letter, 'd' or 'f', and entry 53 is empty.
// CostCentreLabel gives Total for 0, M000 to M990 for 1 to 14, and the language's word for others
// at 15.
TEST(PageText, BilingualTable) {
    EXPECT_EQ(Text(22, 'd'), QString::fromUtf16(u"Fälle"));
    EXPECT_EQ(Text(22, 'f'), QStringLiteral("Cas"));
    EXPECT_EQ(Text(33, 'f'), QStringLiteral("_Indicateurs.htm"));
    EXPECT_EQ(Text(53, 'd'), QString());  // not used
    EXPECT_EQ(CostCentreLabel(0, 'd'), QStringLiteral("Total"));
    EXPECT_EQ(CostCentreLabel(1, 'd'), QStringLiteral("M000"));
    EXPECT_EQ(CostCentreLabel(14, 'f'), QStringLiteral("M990"));
    EXPECT_EQ(CostCentreLabel(15, 'd'), QStringLiteral("Andere"));
    EXPECT_EQ(CostCentreLabel(15, 'f'), QStringLiteral("Autres"));
}

// Columns are given one by one: the first entry of each column makes the header row and the later
// entries make data rows. Three columns of three entries give one header and two data rows. Row
// classes alternate from odd at the header, the title spans all three columns, and an empty cell
// becomes &nbsp;. Here the last column takes the tabtext classes and the others tabdata.
TEST(PageTables, BuiltColumnByColumn) {
    PageTable t;
    t.title = "Titel";
    t.columns = {{"M100", "4", "0"}, {"Total", "", "7"}, {"Label", "Cases", "Errors"}};
    TableClasses classes;
    const QStringList html = t.Html(classes);
    const QStringList expected = {
        "<br><br><table border=0 cellspacing=0 cellpadding=2>",
        "<tr><td class=tabtitbig colspan=3>Titel</td></tr>",
        "<tr><td class=tabh2odd>M100</td><td class=tabh2odd>Total</td><td class=tabh2odd>Label</td></tr>",
        "<tr><td class=tabdataeven>4</td><td class=tabdataeven>&nbsp;</td><td class=tabtexteven>Cases</td></tr>",
        "<tr><td class=tabdataodd>&nbsp;</td><td class=tabdataodd>7</td><td class=tabtextodd>Errors</td></tr>",
        "</table>"};
    EXPECT_EQ(html, expected);
}

// FieldOf splits at '|' and picks by zero-based index. An index past the last field and an empty
// field both give an empty string.
TEST(PageText, FieldsOfALine) {
    EXPECT_EQ(FieldOf("MX|123|abc", 0), QStringLiteral("MX"));
    EXPECT_EQ(FieldOf("MX|123|abc", 2), QStringLiteral("abc"));
    EXPECT_EQ(FieldOf("MX|123|abc", 3), QString());
    EXPECT_EQ(FieldOf("MX||", 1), QString());
}

// Esc turns <, >, & and the double quote into their entities.
TEST(PageText, HtmlIsEscaped) { EXPECT_EQ(Esc("<b>&\""), QStringLiteral("&lt;b&gt;&amp;&quot;")); }
