// The coding page of a case: ICD and CHOP sections with texts and catalogue properties.
#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "kv5_coding.h"
#include "kv5_recpage.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

namespace {

// Field descriptions for an MB line and an MD line. In the MB line, diagnoses (V16xx) and
// treatments (V17xx) sit at positions 1 to 6. In the MD line, each treatment is followed by its
// side, date and place, and a diagnosis is followed by its side. The LOOKUP and COMBO columns name
// the catalogue or domain that decodes each value.
TRecList Descriptions() {
    TRecList list;
    list.LoadLines({"header", "[MB]", "V0000|Satz|0|||||Satzart|Type||", "V1601|HD|1|||LOOKUP|ICD|HD|DP||",
                    "V1602|ZHD|2|||LOOKUP|ICD|ZHD|CDP||", "V1603|ND1|3|||LOOKUP|ICD|ND|DS||",
                    "V1701|HB|4|||LOOKUP|CHOP|HB|TP||", "V1702|Beginn|5|||DATE||Beginn|Debut||",
                    "V1703|B2|6|||LOOKUP|CHOP|B2|T2||", "[MD]", "V4000|Satz|0|||||Satzart|Type||",
                    "V43010|HB|1|||LOOKUP|CHOP|HB|TP||", "V43011|Seite|2|||||Seite|Cote||",
                    "V43012|Datum|3|||DATE||Datum|Date||", "V43013|Ort|4|||COMBO|Behandlungsort|Ort|Lieu||",
                    "V43020|B2|5|||LOOKUP|CHOP|B2|T2||", "V43021|Seite|6|||||Seite|Cote||",
                    "V43022|Datum|7|||DATE||Datum|Date||", "V43023|Ort|8|||COMBO|Behandlungsort|Ort|Lieu||",
                    "V42010|HD|9|||LOOKUP|ICD|HD|DP||", "V42011|Seite|10|||COMBO|Seitigkeit|Seite|Cote||"});
    return list;
}

// An ICD catalogue row of 17 columns. Columns 1 to 4 hold what the expected rows show as type,
// side flag, sex and age group, and columns 15 and 16 hold the texts. The fake's default column
// for table 1 is 15 plus its language, so language 0 reads the German text and 1 reads the French.
QStringList Icd(const char* type, const char* side, const char* sex, const char* age, const char* de,
                const char* fr) {
    QStringList c(17);
    c[1] = type;
    c[2] = side;
    c[3] = sex;
    c[4] = age;
    c[15] = de;
    c[16] = fr;
    return c;
}

// A CHOP catalogue row of 15 columns, with the type at column 1, the side flag at column 4 and the
// texts at columns 13 and 14. The fake's default column for table 0 is 13 plus its language.
QStringList Chop(const char* type, const char* side, const char* de, const char* fr) {
    QStringList c(15);
    c[1] = type;
    c[4] = side;
    c[13] = de;
    c[14] = fr;
    return c;
}

// Table 1 holds the ICD codes of the case and table 0 the CHOP codes. C61 has no side flag but has
// sex 1 and age group k. G632 is a star code with its side flag set. Of the two treatments, only
// 8154 has its side flag set.
FakeEngine Engine() {
    FakeEngine e;
    e.AddEntry(1, "C61", Icd("1", "", "1", "k", "Prostatakarzinom", "Cancer de la prostate"));
    e.AddEntry(1, "G632", Icd("2", "1", "", "", "Polyneuropathie", "Polyneuropathie"));
    e.AddEntry(0, "741", Chop("1", "", "Kaiserschnitt", "C\u00E9sarienne"));
    e.AddEntry(0, "8154", Chop("1", "1", "Knieprothese", "Proth\u00E8se du genou"));
    return e;
}

// clang-format off
TDomainList Domains() {
    // Domains the coding page decodes with: the code types of both catalogues, sex and age group,
    // JaNein for the side flag of a diagnosis, and Behandlungsort and Seitigkeit for the MD
    // fields.
    TDomainList d;
    d.LoadLines({"[KodeTypICD]", "1=Prim\u00E4rkode|code primaire", "2=Sternkode (*)|code ast\u00E9risque (*)",
                 "[KodeTypCHOP]", "1=kodierbar|codable",
                 "[SEX]", "1=m\u00E4nnlich|masculin",
                 "[AGEGRP]", "k=ab 30 Jahren|d\u00E8s 30 ans",
                 "[JaNein]", "0=nein|non", "1=ja|oui",
                 "[Behandlungsort]", "0=im Haus|\u00E0 l'interne", "1=extern|\u00E0 l'externe",
                 "[Seitigkeit]", "1=rechts|droite", "2=links|gauche"});
    return d;
}
// clang-format on

}  // namespace

// clang-format off
TEST(CodingPage, DiagnosesAndTreatmentsOfTheCase) {
    FakeEngine engine = Engine();
    TRecList list = Descriptions();
    TDomainList domains = Domains();
    // The record page is built only so that it leaves the values of both lines in list. Its output
    // is not checked, so an empty engine is enough.
    FakeEngine none;
    BuildRecordPage({"MB|C61||G632|741|2016031514|8154", "MD|741|L|20160315|1|8154|R|20160316||C61|2"}, list,
                    domains, none, 'd', "");
    // The style-sheet argument comes back wrapped in a style element as the first line of the
    // page. Neutral strips odd/even from the class names, so the comparison does not depend on row
    // alternation.
    const QStringList page = BuildCodingPage(list, domains, engine, 'd', "td {}");
    const QString html = Neutral(page);
    // The rows trace back to the lines as follows. C61 takes side 2 from the MD field V42011.
    // Treatment 741 takes side L, place 1 and begin 2016031514 (shown as 15.03.2016 14). Treatment
    // 8154 takes side R and date 20160316 from MD, and its empty place shows as inhouse.
    const QStringList expected = {
        "<style type=\"text/css\">\ntd {}\n</style>",
        "<table border=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">",
        "<tr><td colspan=7 halign=center class=tabtitind>ICD</td></tr>",
        "<tr><td class=tabh2>Code</td><td class=tabh2>Bezeichnung</td><td class=tabh2>Seitigkeit</td>"
        "<td class=tabh2 colspan=2>Typ</td><td class=tabh2>Sex</td><td class=tabh2>Altersgruppe</td></tr>",
        // The side of the patient-group line, else whether the catalogue expects one.
        "<tr><td class=tabtext>C61</td><td class=tabtext>Prostatakarzinom</td><td class=tabtext>2 (links)</td>"
        "<td class=tabdata>1</td><td class=tabtext>Prim\u00E4rkode</td><td class=tabtext>1 (m\u00E4nnlich)</td>"
        "<td class=tabtext>k (ab 30 Jahren)</td></tr>",
        "<tr><td class=tabtext>G632</td><td class=tabtext>Polyneuropathie</td><td class=tabtext>1 (ja)</td>"
        "<td class=tabdata>2</td><td class=tabtext>Sternkode (*)</td><td class=tabtext>irrelevant</td>"
        "<td class=tabtext>irrelevant</td></tr>",
        "<tr><td colspan=7 halign=center class=tabtitind>CHOP</td></tr>",
        "<tr><td class=tabh2>Code</td><td class=tabh2>Bezeichnung</td><td class=tabh2>Seitigkeit</td>"
        "<td class=tabh2>Behandlungsort</td><td class=tabh2 colspan=2>Typ</td><td class=tabh2>Beginn</td></tr>",
        "<tr><td class=tabtext>741</td><td class=tabtext>Kaiserschnitt</td><td class=tabtext>L</td>"
        "<td class=tabtext>1 (extern)</td><td class=tabdata>1</td><td class=tabtext>kodierbar</td>"
        "<td class=tabtext>15.03.2016 14</td></tr>",
        "<tr><td class=tabtext>8154</td><td class=tabtext>Knieprothese</td><td class=tabtext>R</td>"
        "<td class=tabtext>inhouse</td><td class=tabdata>1</td><td class=tabtext>kodierbar</td>"
        "<td class=tabtext>16.03.2016</td></tr>",
        "</table>"};
    EXPECT_EQ(html, expected.join(u'\n'));
}

// clang-format on

TEST(CodingPage, FrenchAndCodesThatAreNotInTheCatalogue) {
    FakeEngine engine = Engine();
    // Language 1 makes the fake return the French text column, to match the 'f' passed to the
    // builder.
    engine.language = 1;
    TRecList list = Descriptions();
    TDomainList domains = Domains();
    // SelectCase sets the values without building a record page. This MB line fills only HD with
    // C61 and ZHD with Z999, so every treatment field stays empty.
    list.SelectCase({"MB|C61|Z999|||||"});
    const QString html = Neutral(BuildCodingPage(list, domains, engine, 'f', ""));
    EXPECT_TRUE(html.contains("<td class=tabh2>Texte</td><td class=tabh2>Lat\u00E9ralit\u00E9</td>"));
    // The place-of-treatment title is written as the catalogue of labels spells it.
    EXPECT_TRUE(html.contains(">Lie de traitement<"));
    EXPECT_TRUE(html.contains(
        "<td class=tabtext>Cancer de la prostate</td><td class=tabtext>insignifiant</td>"
        "<td class=tabdata>1</td><td class=tabtext>code primaire</td><td class=tabtext>1 (masculin)</td>"));
    // A code that is not in the catalogue shows the lookup's text and no properties.
    EXPECT_TRUE(html.contains(
        QString::fromUtf16(u"<td class=tabtext>Z999</td><td class=tabtext># ungültiger Wert</td>"
                           u"<td class=tabtext>&nbsp;</td><td class=tabdata>&nbsp;</td>"
                           u"<td class=tabtext>&nbsp;</td>")));
    // C61 appears in a single row, and only the two diagnosis codes produce rows.
    EXPECT_EQ(Occurrences({html}, "<td class=tabtext>C61<"), 1);
    EXPECT_EQ(Occurrences({html}, "<tr><td class=tabtext>"), 2);  // no treatment rows
}
