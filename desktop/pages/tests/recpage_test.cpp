// The record page, the highlighting of a message's fields and the message-detail panel.
#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "kv5_recpage.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

namespace {

// MB: the record type, a heading, the main diagnosis and a group of the 29 further diagnoses;
// MD: the record type and the first diagnosis slots with an attribute.
TRecList CaseDescriptions() {
    // The first line is a header, a bracketed line starts a record type, and a '/' line is a
    // heading with its German and French text. Field lines are separated by '|' and carry name,
    // short name, two number columns, type, domain and the two labels.
    QStringList lines = {"header", "[MB]", "V0000|Satz|0|||||Satzart|Type||", "/D|Diagnosen|Diagnostics",
                         "V1601|HD|29|||LOOKUP|ICD|Hauptdiagnose|Diagnostic principal||"};
    // V1602 to V1630 are generated with their third column running from 30 to 58. Only V1602 gets
    // 29 in the fourth column, which opens the group of 29 further diagnoses.
    for (int n = 2; n <= 30; ++n)
        lines << QStringLiteral("V16%1|ND|%2|%3||LOOKUP|ICD|Diagnose %1|Diagnostic %1||")
                     .arg(n, 2, 10, QLatin1Char('0'))
                     .arg(28 + n)
                     .arg(n == 2 ? "29" : "");
    lines << "[MD]"
          << "V4000|Satz|0|||||Satzart|Type||"
          << "V42010|HD|1|||LOOKUP|ICD|Hauptdiagnose|Diagnostic principal||"
          << "V42020|ZHD|2|||LOOKUP|ICD|Zusatz|Complement||"
          << "V42030|ND1|3|||LOOKUP|ICD|Nebendiagnose 1|Diagnostic suppl. 1||"
          << "V42031|ND1a|4|||||Nebendiagnose 1, Seite|lateralite||";
    TRecList list;
    list.LoadLines(lines);
    return list;
}

// An MB line whose diagnosis fields 2..30 (from field 2 on) hold the given values by position.
QString MBLine(const QString& main, const QStringList& further = {}) {
    QStringList f = {"MB", main};
    // QStringList::value gives an empty string past the end, so a short list pads the line to all
    // 31 fields. Example: {"", "I10"} puts I10 in field 3, the V1603 slot.
    for (int i = 0; i < 29; ++i) f << further.value(i);
    return f.join(u'|');
}

}  // namespace

TEST(CaseLines, CaseLineAndItsSupplementaryLines) {
    const QStringList file = {"MX|1", "MB|layout", "MB|a", "MD|a", "MK|a", "MB|b", "MN|b", "", "MB|c"};
    EXPECT_EQ(CaseLines(Lines(file), 1), (QStringList{"MX|1", "MB|layout"}));
    EXPECT_EQ(CaseLines(Lines(file), 3), (QStringList{"MB|a", "MD|a", "MK|a"}));
    EXPECT_EQ(CaseLines(Lines(file), 6), (QStringList{"MB|b", "MN|b"}));  // an empty line ends it
    EXPECT_EQ(CaseLines(Lines(file), 9), (QStringList{"MB|c"}));
    EXPECT_TRUE(CaseLines(Lines(file), 10).isEmpty());
}

// Style element, table, title row, then one row per field with label, short name, value and
// decoded text, with headings between. Row classes alternate odd/even from V0000. The text for
// A150 is entry element 15 from the engine, escaped. A group whose 29 values are all empty
// collapses into one "..." row, so the page has only eight lines.
TEST(RecordPage, TitleRowsHeadingsFieldRowsAndCollapsedGroups) {
    FakeEngine engine;
    QStringList icd(17);
    icd[15] = "Tuberkulose <Lunge>";
    engine.AddEntry(1, "A150", icd);
    TRecList list = CaseDescriptions();
    TDomainList domains;
    const QStringList page = BuildRecordPage({MBLine("A150")}, list, domains, engine, 'd', "td {}");

    EXPECT_EQ(page[0], QStringLiteral("<style type=\"text/css\">\ntd {}\n</style>"));
    EXPECT_EQ(page[1],
              QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">"));
    EXPECT_EQ(page[2], QStringLiteral("<tr><td class=tabtitrec colspan=4>MB</td></tr>"));
    EXPECT_EQ(page[3],
              QStringLiteral(
                  "<tr><td class=tabdataodd id=V0000>Satzart</td><td class=tabtextodd id=V0000>Satz</td>"
                  "<td class=tabtextodd id=V0000>MB</td><td class=tabtextodd id=V0000>&nbsp;</td></tr>"));
    EXPECT_EQ(page[4], QStringLiteral("<tr><td class=tabtitind>Diagnosen</td><td class=tabtitind>D</td>"
                                      "<td class=tabtitind>&nbsp;</td><td class=tabtitind>&nbsp;</td></tr>"));
    EXPECT_EQ(
        page[5],
        QStringLiteral(
            "<tr><td class=tabdataeven id=V1601>Hauptdiagnose</td><td class=tabtexteven id=V1601>HD</td>"
            "<td class=tabtexteven id=V1601>A150</td>"
            "<td class=tabtexteven id=V1601>Tuberkulose &lt;Lunge&gt;</td></tr>"));
    // The 29 empty further diagnoses are one row.
    EXPECT_EQ(page[6], QStringLiteral("<tr><td class=tabboldodd colspan=4>...</td></tr>"));
    EXPECT_EQ(page[7], QStringLiteral("</table>"));
    EXPECT_EQ(page.size(), 8);
}

// One value in the group (I10 in field 5) shows all 29 rows, so the last id, V1630, appears in its
// four cells. With 'f' the labels and headings are French. Codes the engine does not know show the
// invalid-data text.
TEST(RecordPage, GroupWithOneValueIsShownInFull) {
    FakeEngine engine;
    TRecList list = CaseDescriptions();
    TDomainList domains;
    const QStringList page =
        BuildRecordPage({MBLine("A150", {"", "", "", "I10"})}, list, domains, engine, 'f', "");
    EXPECT_EQ(Occurrences(page, "colspan=4>...<"), 0);
    EXPECT_EQ(Occurrences(page, " id=V1630>"), 4);
    EXPECT_EQ(Occurrences(page, ">Diagnostics<"), 1);           // the French heading
    EXPECT_EQ(Occurrences(page, "# donn\u00E9e invalide"), 2);  // A150 and I10 are not in the fake table
}

// DIA[2] maps to the slot at index 2 in both record types: V1603 in MB and V42030 in MD. V42031,
// the attribute of that slot, is left out.
TEST(RecordPage, HighlightingMarksExactlyTheFieldsOfTheMessage) {
    FakeEngine engine;
    TRecList list = CaseDescriptions();
    TDomainList domains;
    QStringList page =
        BuildRecordPage({MBLine("A150", {"", "I10"}), "MD|A150||I10|L"}, list, domains, engine, 'd', "");

    TTestVars vars;
    vars.LoadLines({"D0940=DIA[2]"});
    const QStringList ids = vars.FieldIds("D0940");
    ASSERT_EQ(ids, (QStringList{"V1603", "V42030"}));
    HighlightFields(page, ids);
    QStringList marked;
    for (const QString& line : page)
        if (line.contains("tabsel")) marked << line.mid(line.indexOf(" id=") + 4, 6);
    EXPECT_EQ(marked, (QStringList{"V1603>", "V42030"}));  // not V42031 of the same slot
    for (const QString& line : page) {
        if (line.contains(" id=V1603>")) {
            // Three of the four cells of the marked row take a tabsel class.
            EXPECT_EQ(line.count("class=tabselodd") + line.count("class=tabseleven"), 3)
                << line.toStdString();
        }
    }

    // Another message switches the cells back.
    HighlightFields(page, {"V0000"});
    // A new call first restores the cells it marked before, so all four V1603 cells are back. Only
    // the new message's fields stay marked, and an empty list clears every mark.
    EXPECT_EQ(Occurrences(page, " id=V1603>"), 4);
    for (const QString& line : page) {
        if (line.contains("tabsel")) {
            EXPECT_TRUE(line.contains(" id=V0000>")) << line.toStdString();
        }
    }
    HighlightFields(page, {});
    EXPECT_EQ(Occurrences(page, "tabsel"), 0);
}

// BuildRecordPage stores each value in the TRecList it is given, where a later page reads them.
// Building another case resets the values, so V42010 is empty after a case with no MD line.
TEST(RecordPage, ValuesOfTheWholeCaseStayForTheCodingPage) {
    FakeEngine engine;
    TRecList list = CaseDescriptions();
    TDomainList domains;
    BuildRecordPage({MBLine("A150"), "MD|B20"}, list, domains, engine, 'd', "");
    EXPECT_EQ(list.Field("V1601")->value, QStringLiteral("A150"));
    EXPECT_EQ(list.Field("V42010")->value, QStringLiteral("B20"));
    BuildRecordPage({MBLine("C61")}, list, domains, engine, 'd', "");
    EXPECT_TRUE(list.Field("V42010")->empty);  // nothing left of the case before
}

// The type letter E, W or H picks the icon and the heading word in the language, and the message
// text is escaped into an h2. Information "{extern}" becomes a link to D3, and other information
// is shown as a paragraph. The correction block is added only in correction mode.
TEST(MessageDetail, HeadingByTypeTextNumberInformationAndCorrection) {
    MessageDetailInput in{"E", "MB017", "Alter < 0", "{extern}", "Feld := 0", true};
    EXPECT_EQ(BuildMessageDetail(in, 'd'),
              (QStringList{"<h1><img src=\"error.gif\" align=\"top\" height=16 width=16>&nbsp;Fehler: </h1>",
                           "<h2>Alter &lt; 0</h2>", "<h1>MB017</h1>", "<br><p><a href=D3>Information</a></p>",
                           "<br><h1>Korrektur</h1><p>Feld := 0</p>"}));
    in.type = "W";
    in.correctionMode = false;
    in.information = "Siehe Handbuch";
    QStringList w = BuildMessageDetail(in, 'f');
    EXPECT_EQ(
        w[0],
        QStringLiteral(
            "<h1><img src=\"warning.gif\" align=\"top\" height=16 width=16>&nbsp;Avertissement: </h1>"));
    EXPECT_EQ(w[3], QStringLiteral("<br><p>Siehe Handbuch</p>"));
    EXPECT_EQ(w.size(), 4);  // no correction outside correction mode
    in.type = "H";
    EXPECT_TRUE(BuildMessageDetail(in, 'd')[0].contains(
        "hint.gif\" align=\"top\" height=16 width=16>&nbsp;Hinweis: "));
}
