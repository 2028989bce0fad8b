/*
 * Reads the plain-text field descriptions, value domains and message-to-field assignments, plus
 * the scrambled site list, and turns a field's raw value into display text. TRecList owns every
 * TField through fields_. Its record types and its name map hold plain pointers to the same
 * objects, so values written by SelectRecord, AddRecord or SelectCase through a type's field list
 * are the ones Field(name) returns. DecodeValue picks date, domain or engine decoding by the field
 * type, DisplayField adds per-field formatting on top, and ListCellText shortens that result for
 * the record list. Descriptions must be loaded before records are selected, because LoadLines
 * discards all earlier fields and values.
 */
#include "kv5_fields.h"

#include <QFile>

#include "Scramble.h"
#include "kv5_texts.h"

namespace kv5::pages {

// ---- Field descriptions ----------------------------------------------------------------------

bool TRecList::Load(const QString& path) {
    bool ok = false;
    QStringList lines = ReadTextLines(path, &ok);
    // An unreadable file still goes through LoadLines with an empty list, so the descriptions
    // loaded earlier are dropped rather than kept.
    LoadLines(ok ? lines : QStringList());
    return ok;
}

void TRecList::Clear() {
    // Clearing fields_ destroys the TField objects that types_ and byName_ point at, so the three
    // containers are only ever cleared together.
    types_.clear();
    byName_.clear();
    fields_.clear();
}

void TRecList::LoadLines(const QStringList& lines) {
    Clear();
    TRecType* current = nullptr;
    QString headingCode, headingD, headingF;
    bool pendingHeading = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line is a header
        const QString& line = lines[i];
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[')) {
            qsizetype close = line.indexOf(u']');
            // With no closing bracket the rest of the line is taken, so both "[MB]" and "[MB" give
            // "MB".
            QString type = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // MU and KX sections are merged into MK, the same folding RecordTypeOf applies to data
            // lines, so AddRecord finds their fields.
            if (type == QLatin1String("MU") || type == QLatin1String("KX")) type = QStringLiteral("MK");
            current = nullptr;
            // A repeated section header resumes the existing type, and its fields are appended
            // after those already listed.
            for (TRecType& t : types_)
                if (t.type == type) current = &t;
            if (!current) {
                types_.append(TRecType{type, {}});
                // current points into types_, and the next section header resets it before types_
                // can grow again.
                current = &types_.last();
            }
            // A heading that no field follows before the next section header is dropped.
            pendingHeading = false;
            continue;
        }
        if (!current) continue;  // lines before the first record type
        if (line.startsWith(u'/')) {
            // A heading line such as "/H1|Text D|Text F" gives code "H1" and the two texts, and
            // only the next field line receives them.
            QStringList h = line.mid(1).split(u'|');
            headingCode = h.value(0);
            headingD = h.value(1);
            headingF = h.value(2);
            pendingHeading = true;
            continue;
        }
        // Columns 2 and 4 are not read; missing columns come back empty from value(), and an
        // unreadable group size becomes 0.
        QStringList f = line.split(u'|');
        auto field = std::make_unique<TField>();
        field->name = f.value(0).trimmed();
        field->shortName = f.value(1);
        field->groupSize = f.value(3).trimmed().toInt();
        field->type = f.value(5).trimmed();
        field->domain = f.value(6).trimmed();
        field->labelD = f.value(7);
        field->labelF = f.value(8);
        field->listTitleD = f.value(9);
        field->listTitleF = f.value(10);
        if (pendingHeading) {
            field->headingCode = headingCode;
            field->headingD = headingD;
            field->headingF = headingF;
            pendingHeading = false;
        }
        // The order of fields within a type is the position order AddRecord uses to assign values.
        current->fields.append(field.get());
        // For a duplicate name the first field wins in byName_, while each copy keeps its own
        // value in its own type.
        if (!field->name.isEmpty() && !byName_.contains(field->name))
            byName_.insert(field->name, field.get());
        // The unique_ptr is moved only after the raw pointers were taken; the TField object itself
        // does not move, so those pointers stay valid.
        fields_.push_back(std::move(field));
    }
}

const TRecType* TRecList::Type(const QString& recordType) const {
    for (const TRecType& t : types_)
        if (t.type == recordType) return &t;
    return nullptr;
}

TField* TRecList::Field(const QString& name) const { return byName_.value(name, nullptr); }

QString TRecList::RecordTypeOf(const QString& line) {
    // A line shorter than two characters yields itself as its type, which Type then does not find.
    QString type = line.left(2);
    if (type == QLatin1String("MU") || type == QLatin1String("KX")) return QStringLiteral("MK");
    return type;
}

void TRecList::ClearValues() {
    for (auto& f : fields_) {
        f->value.clear();
        f->empty = true;
    }
}

const TRecType* TRecList::AddRecord(const QString& line) {
    const TRecType* type = Type(RecordTypeOf(line));
    if (!type) return nullptr;
    QStringList values = line.split(u'|');
    // Field i gets the i-th "|"-separated piece, the first piece starting with the type code, and
    // fields past the end of the line become empty. For example, "MB|1|x" over four fields gives
    // "MB", "1", "x" and "". Fields of other types keep their values.
    for (qsizetype i = 0; i < type->fields.size(); ++i) {
        TField* f = type->fields[i];
        f->value = values.value(i);
        f->empty = f->value.isEmpty();
    }
    return type;
}

const TRecType* TRecList::SelectRecord(const QString& line) {
    ClearValues();
    return AddRecord(line);
}

void TRecList::SelectCase(const QStringList& lines) {
    ClearValues();
    // Lines of types without a description are skipped, and a second line of the same type
    // overwrites the first one's values.
    for (const QString& line : lines) AddRecord(line);
}

// ---- Domains ---------------------------------------------------------------------------------

bool TDomainList::Load(const QString& path) {
    bool ok = false;
    QStringList lines = ReadTextLines(path, &ok);
    LoadLines(ok ? lines : QStringList());
    return ok;
}

void TDomainList::LoadLines(const QStringList& lines) {
    // Unlike the field descriptions, no header line is skipped here.
    domains_.clear();
    QHash<QString, QString>* current = nullptr;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[')) {
            qsizetype close = line.indexOf(u']');
            // operator[] creates the domain on its first header, so HasDomain is true even for a
            // section without entries, and a repeated header reuses the same table.
            current = &domains_[line.mid(1, close < 0 ? -1 : close - 1).trimmed()];
            continue;
        }
        if (!current) continue;
        qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QString key = line.left(eq);
        // Within a domain the first occurrence of a key wins; keys are not trimmed.
        if (!current->contains(key)) current->insert(key, line.mid(eq + 1));
    }
}

QString TDomainList::Text(const QString& domain, const QString& key, char language, bool* found) const {
    auto d = domains_.constFind(domain);
    if (d == domains_.cend() || !d->contains(key)) {
        if (found) *found = false;
        return QString();
    }
    if (found) *found = true;
    const QString both = d->value(key);
    qsizetype bar = both.indexOf(u'|');
    // A text without "|" serves both languages. Otherwise only the first "|" splits, so "A|B"
    // gives "A" in German and "B" in French.
    if (bar < 0) return both;
    return IsFrench(language) ? both.mid(bar + 1) : both.left(bar);
}

// ---- Message-to-field assignments ------------------------------------------------------------

bool TTestVars::Load(const QString& path) {
    bool ok = false;
    QStringList lines = ReadTextLines(path, &ok);
    LoadLines(ok ? lines : QStringList());
    return ok;
}

void TTestVars::LoadLines(const QStringList& lines) {
    vars_.clear();
    for (const QString& line : lines) {
        qsizetype eq = line.indexOf(u'=');
        // Lines without "=", or with "=" in the first position, are skipped; a repeated message
        // number replaces the earlier list.
        if (eq <= 0) continue;
        vars_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

namespace {

// Two(3) gives "03".
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Diagnosis n (1 the main diagnosis) in the minimal and the patient-group dataset.
void AddDiagnosis(QStringList& ids, int n) {
    // AddDiagnosis(ids, 2) adds "V1602" and "V42020".
    ids << QStringLiteral("V16") + Two(n) << QStringLiteral("V42") + Two(n) + u'0';
}

// Treatment n in the minimal dataset (V1702 is the main treatment's start, so the second
// treatment is V1703) and treatment slot `slot` (1 the main treatment) of the patient-group dataset.
void AddTreatment(QStringList& ids, int n, int slot) {
    // AddTreatment(ids, 3, 2) adds "V1703" and "V43020".
    ids << QStringLiteral("V17") + Two(n) << QStringLiteral("V43") + Two(slot) + u'0';
}

// The placeholders of the variable lists and the fields they stand for, by the index i of the
// message (-1 when it has none).
const struct {
    const char* name;
    void (*add)(QStringList& ids, int i);
} kPlaceholders[] = {
    // clang-format off
    {"DIA[0]",   [](QStringList& ids, int) { AddDiagnosis(ids, 1); }},
    {"DIA[1]",   [](QStringList& ids, int) { AddDiagnosis(ids, 2); }},
    {"DIA[2]",   [](QStringList& ids, int) { AddDiagnosis(ids, 3); }},
    {"BEH[0]",   [](QStringList& ids, int) { AddTreatment(ids, 1, 1); }},
    {"DIA[i]",   [](QStringList& ids, int i) { if (i >= 0) AddDiagnosis(ids, i + 1); }},
    {"DIA[i+1]", [](QStringList& ids, int i) { if (i >= 0) AddDiagnosis(ids, i + 2); }},
    {"BEH[i]",   [](QStringList& ids, int i) { if (i == 0) AddTreatment(ids, 1, 1);
                                               else if (i > 0) AddTreatment(ids, i + 2, i + 1); }},
    // clang-format on
};

}  // namespace

// Items are split at commas and trimmed; names are compared exactly, so case matters. An item that
// names a placeholder is replaced by what its function adds, and all other items are kept as they
// are. A placeholder needing an index adds nothing for index -1 and is not kept either. For
// example, "V0101, DIA[i]" with index 0 gives V0101, V1601 and V42010.
QStringList TTestVars::ExpandVars(const QString& list, int index) {
    QStringList ids;
    for (const QString& raw : list.split(u',')) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        bool placeholder = false;
        for (const auto& p : kPlaceholders) {
            if (item == QLatin1String(p.name)) {
                p.add(ids, index);
                placeholder = true;
            }
        }
        if (!placeholder) ids << item;
    }
    return ids;
}

QStringList TTestVars::FieldIds(const QString& gridNumber) const {
    // An unknown message number gives an empty list, through the empty string Vars returns.
    const QString number = gridNumber.left(5);
    int index = -1;
    if (gridNumber.size() > 5) {
        bool ok = false;
        // "X01012" gives index 2; a non-numeric or negative suffix leaves the index at -1.
        int i = gridNumber.mid(5).toInt(&ok);
        if (ok && i >= 0) index = i;
    }
    return ExpandVars(Vars(number), index);
}

// ---- Sites -----------------------------------------------------------------------------------

bool TSiteList::Load(const QString& path) {
    sites_.clear();
    QFile f(path);
    // The site list is already empty when the file cannot be opened.
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    // Every byte is unscrambled before the text decoding, since the scrambling works on the file's
    // bytes.
    for (char& b : bytes) b = static_cast<char>(kv::Unscramble(static_cast<unsigned char>(b)));
    QStringList lines = FromCp1252(bytes).split(u'\n');
    // Splitting at "\n" leaves a trailing "\r" on lines with CRLF endings, and that is removed
    // here.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    LoadLines(lines);
    return true;
}

void TSiteList::LoadLines(const QStringList& lines) {
    sites_.clear();
    for (const QString& line : lines) {
        qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        // A repeated key replaces the earlier name; the name is not trimmed.
        sites_.insert(line.left(eq), line.mid(eq + 1));
    }
}

bool TSiteList::Find(const QString& key, QString* name) const {
    auto it = sites_.constFind(key);
    if (it == sites_.cend()) return false;
    // name may be null to test only whether the key exists.
    if (name) *name = *it;
    return true;
}

// ---- Decoding --------------------------------------------------------------------------------

int LookupTableIndex(const QString& name) {
    static const struct {
        const char* name;
        int index;
    } kTables[] = {{"ICD", 1},    {"CHOP", 0},  {"PLZ", 4}, {"REGIO", 5}, {"WREGIO", 6},
                   {"LREGIO", 2}, {"NATIO", 3}, {"BUR", 7}, {"BAGNR", 8}, {"VSNR", 8}};
    // The name is trimmed and matched without regard to case; BAGNR and VSNR share a table.
    const QString upper = name.trimmed().toUpper();
    for (const auto& t : kTables)
        if (upper == QLatin1String(t.name)) return t.index;
    return -1;
}

QString DecodeValue(const TField& field, const TDomainList& domains, EngineQueries& engine, char language) {
    if (field.value.isEmpty()) return QString();
    QString result;
    if (field.type == QLatin1String("DATE")) {
        result = DecodeDate(field.value);
    } else if (field.type == QLatin1String("COMBO")) {
        // The domain is checked first so that a missing domain and a missing key get different
        // texts.
        if (!domains.HasDomain(field.domain)) {
            result = QStringLiteral("#unknown domain");
        } else {
            bool found = false;
            result = domains.Text(field.domain, field.value, language, &found);
            if (!found)
                result = IsFrench(language) ? QString::fromUtf16(u"#Valeure non définie")
                                            : QStringLiteral("#Undefinierter Wert");
        }
    } else if (field.type == QLatin1String("LOOKUP")) {
        // Each table name is tried in turn until a lookup returns text not starting with "#". An
        // unknown name gives "##" and stops the search, if every table fails the last "#" text
        // stays, and an empty name list leaves the result empty.
        for (const QString& name : field.domain.split(u';', Qt::SkipEmptyParts)) {
            int table = LookupTableIndex(name);
            if (table < 0) {
                result = QStringLiteral("##");
                break;
            }
            result = engine.LookupField(table, field.value, -1);
            if (!result.startsWith(u'#')) break;
        }
    } else {
        result = field.value;
    }
    // In French every "#" result, the undefined-value text included, collapses to one invalid-data
    // text; German keeps the specific text.
    if (result.startsWith(u'#') && IsFrench(language)) result = QString::fromUtf16(u"# donnée invalide");
    return result;
}

}  // namespace kv5::pages

namespace kv5::pages {

FieldDisplay DisplayField(const TField& field, const TDomainList& domains, EngineQueries& engine,
                          char language) {
    FieldDisplay d;
    d.raw = field.value;
    d.decoded = DecodeValue(field, domains, engine, language);
    const QString& n = field.name;
    const QString& v = field.value;
    // The per-field formats below apply only to non-empty values; otherwise raw and decoded stay
    // as decoding left them.
    if (!v.isEmpty()) {
        if (n == QLatin1String("V0009")) {
            // The raw value is cut to its first 8 characters and the decoded text is replaced, so
            // the full value is not shown.
            d.raw = v.left(8) + QStringLiteral("...");
            d.decoded = Text(52, language);
        } else if (n == QLatin1String("V0201")) {
            d.decoded = Text(52, language);
        } else if (n == QLatin1String("V1103")) {
            d.decoded = v + u' ' + Text(69, language);
        } else if (n == QLatin1String("V1303") || n == QLatin1String("V1304")) {
            if (!d.decoded.isEmpty()) d.decoded += u' ' + Text(40, language);
        } else if (n == QLatin1String("V2103")) {
            // For example "1430" becomes "14:30".
            d.decoded = v.left(2) + u':' + v.mid(2, 2);
        } else if (n == QLatin1String("V2204")) {
            if (!d.decoded.isEmpty()) d.decoded += QStringLiteral(" gr");
        } else if (n == QLatin1String("V2205")) {
            if (!d.decoded.isEmpty()) d.decoded += QStringLiteral(" cm");
        } else if (n == QLatin1String("V1201") || n == QLatin1String("V1501") ||
                   n == QLatin1String("V1702")) {
            // Only a date with its hour gets the minutes.
            if (!d.decoded.isEmpty() && v.size() == 10) d.decoded += QStringLiteral(":00");
        } else if (n == QLatin1String("V2302") || n == QLatin1String("V2303")) {
            // For example "385" becomes "38", Text(67), "5", Text(68), separated by spaces.
            d.decoded =
                v.left(2) + u' ' + Text(67, language) + u' ' + v.mid(2, 1) + u' ' + Text(68, language);
        }
    }
    // A value of a plain type such as "12" decodes to "12", and clearing it leaves the page to
    // show a single text.
    if (d.decoded == d.raw) d.decoded.clear();
    return d;
}

QString ListCellText(const TField& field, const TDomainList& domains, EngineQueries& engine, char language) {
    FieldDisplay d = DisplayField(field, domains, engine, language);
    QString text = d.decoded.isEmpty() ? d.raw : d.decoded;
    // A 17-character text becomes its first 10 characters plus "...", 13 in all, while 16
    // characters are kept whole.
    if (text.size() > 16) text = text.left(10) + QStringLiteral("...");
    return text;
}

}  // namespace kv5::pages
