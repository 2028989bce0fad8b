// The data files of the program folder, read the way the pages read them: every field of the
// descriptions decodes (known domains and lookup tables), and the message-to-field and list-column
// files name fields that exist. Skipped where the files are not in the program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "PagesTestSupport.h"
#include "kv5_fields.h"

using namespace kv5::pages;
using namespace kv5::pages::test;

namespace {

// KV5_PAGES_DIST_DIR is a string literal macro, pasted in front of the slash at compile time.
QString DistFile(const QString& name) { return QStringLiteral(KV5_PAGES_DIST_DIR "/") + name; }

// Sorting by name keeps the order of failures stable from run to run. Each matching file describes
// one schema.
QStringList DescriptionFiles() {
    return QDir(QStringLiteral(KV5_PAGES_DIST_DIR)).entryList({"kv5_fields_*.txt"}, QDir::Files, QDir::Name);
}

}  // namespace

// Each description file must hold the six record types, and every field must have a name and both
// labels. A COMBO field needs a domain known to kv5_dom.txt. A LOOKUP field names one or more
// tables separated by ';', and each must be known to LookupTableIndex.
TEST(ProgramFolder, EveryDescribedFieldDecodes) {
    const QStringList files = DescriptionFiles();
    // The domain file is needed as well, so both must be present before anything is checked.
    if (files.isEmpty() || !QFileInfo::exists(DistFile("kv5_dom.txt")))
        GTEST_SKIP() << "no field descriptions in " KV5_PAGES_DIST_DIR;
    TDomainList domains;
    ASSERT_TRUE(domains.Load(DistFile("kv5_dom.txt")));
    for (const QString& file : files) {
        TRecList list;
        ASSERT_TRUE(list.Load(DistFile(file)));
        for (const char* type : {"MX", "MB", "MN", "MP", "MD", "MK"})
            EXPECT_NE(list.Type(QString::fromLatin1(type)), nullptr) << file.toStdString() << " " << type;
        for (const TRecType& t : list.Types()) {
            for (const TField* f : t.fields) {
                const std::string where = file.toStdString() + " " + f->name.toStdString();
                EXPECT_FALSE(f->name.isEmpty()) << file.toStdString() << " " << t.type.toStdString();
                EXPECT_FALSE(f->labelD.isEmpty() || f->labelF.isEmpty()) << where;
                if (f->type == QLatin1String("COMBO")) {
                    EXPECT_TRUE(domains.HasDomain(f->domain)) << where;
                }
                if (f->type == QLatin1String("LOOKUP")) {
                    for (const QString& table : f->domain.split(u';'))
                        EXPECT_GE(LookupTableIndex(table), 0) << where << " " << table.toStdString();
                }
                // A group covers groupSize fields counted from its own position. A field at index
                // 3 with groupSize 29 needs at least 32 fields in the record.
                if (f->groupSize > 0) {
                    const qsizetype at = t.fields.indexOf(f);
                    EXPECT_LE(at + f->groupSize, t.fields.size()) << where << ": group past the record";
                }
            }
        }
    }
}

TEST(ProgramFolder, MessageFieldsAndListColumnsExist) {
    const QStringList files = DescriptionFiles();
    if (files.isEmpty()) GTEST_SKIP() << "no field descriptions in " KV5_PAGES_DIST_DIR;
    // Names from all schemas are gathered first because one message file must match fields of any
    // of them.
    QSet<QString> everyName;  // the message-to-field file serves every schema
    for (const QString& file : files) {
        TRecList list;
        ASSERT_TRUE(list.Load(DistFile(file)));
        const QStringList names = list.Names();
        everyName.unite(QSet<QString>(names.cbegin(), names.cend()));
        // mid(11, 2) takes the two characters after "kv5_fields_", so kv5_fields_ab.txt is paired
        // with kv5listab.txt.
        const QString schema = file.mid(11, 2);  // kv5_fields_XX[_c30].txt
        for (const QString& name : ReadTextLines(DistFile("kv5list" + schema + ".txt"))) {
            // Blank lines in a list file are ignored, and names are compared without surrounding
            // blanks.
            if (!name.trimmed().isEmpty()) {
                EXPECT_NE(list.Field(name.trimmed()), nullptr)
                    << "kv5list" << schema.toStdString() << ": " << name.toStdString();
            }
        }
    }
    TTestVars vars;
    // Without a loadable message file the second half ends quietly instead of failing.
    if (!vars.Load(DistFile("kv5_TestVars.txt"))) return;
    for (const QString& line : ReadTextLines(DistFile("kv5_TestVars.txt"))) {
        // The message number is the text before '='. Lines without one are skipped.
        const QString number = line.section(u'=', 0, 0).trimmed();
        if (number.isEmpty()) continue;
        // FieldIds is asked with a '0' appended to the number. Every id it yields must name a
        // field of some schema.
        for (const QString& id : vars.FieldIds(number + u'0'))
            EXPECT_TRUE(everyName.contains(id)) << number.toStdString() << ": " << id.toStdString();
    }
}
