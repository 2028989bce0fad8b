/*
 * Loads the field definitions of each record type, the domains (code lists) and the test
 * variables, then fills the fields from one data line and turns their values into display text.
 * The types keep file order; the fields are shared pointers held both by their type and by a name
 * index, so a value set through a type is seen through Field(). SelectRecord needs a loaded list,
 * and Decode reads the value SelectRecord left in the field. Texts in two languages are chosen by
 * kv5::French().
 */
#include "kv5_reclist.h"

#include "kv5_global.h"

QString TField::Label() const { return kv5::French() ? labelF : labelD; }
QString TField::ListTitle() const { return kv5::French() ? listTitleF : listTitleD; }
QString TField::Heading() const { return kv5::French() ? headingF : headingD; }

QString RecordTypeOf(const QString& line) {
    const QString t = line.left(2);
    // MU and KX lines both count as type "MK", the same renaming Load applies to section names.
    return t == "MU" || t == "KX" ? QString("MK") : t;
}

// Texts longer than 16 characters become their first 10 plus "...", so 20 characters show as 13;
// up to 16 stay whole.
QString ListCell(const QString& text) { return text.size() > 16 ? text.left(10) + "..." : text; }

// ---------------------------------------------------------------------------------------------

bool TDomainList::Load(const QString& path) {
    domains_.clear();
    bool ok = false;
    const QStringList lines = kv5::ReadLines(path, &ok);
    QHash<QString, QString>* current = nullptr;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // Without ']' the name runs to the end of the line. A repeated section name continues
            // the same domain.
            current = &domains_[line.mid(1, close < 0 ? -1 : close - 1)];
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Keys before the first section are dropped; the value keeps all after the first '=', and
        // keys are not trimmed.
        if (current && eq >= 0) current->insert(line.left(eq), line.mid(eq + 1));
    }
    return ok;
}

const QHash<QString, QString>* TDomainList::Domain(const QString& domain) const {
    const auto it = domains_.constFind(domain);
    return it == domains_.cend() ? nullptr : &it.value();
}

QString TDomainList::Text(const QString& domain, const QString& key) const {
    const auto* d = Domain(domain);
    if (!d || !d->contains(key)) return {};
    const QString both = d->value(key);
    const qsizetype bar = both.indexOf('|');
    if (bar < 0) return both;
    // A stored "German|French" pair gives the part after the bar in French and the part before it
    // otherwise; with no bar both languages get the whole text.
    return kv5::French() ? both.mid(bar + 1) : both.left(bar);
}

bool TTestVars::Load(const QString& path) {
    vars_.clear();
    bool ok = false;
    for (const QString& line : kv5::ReadLines(path, &ok)) {
        const qsizetype eq = line.indexOf('=');
        // Lines with no key are skipped; a repeated key keeps its last value.
        if (eq > 0) vars_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------

void TRecList::Clear() {
    types_.clear();
    byName_.clear();
}

bool TRecList::Load(const QString& path) {
    Clear();
    bool ok = false;
    const QStringList lines = kv5::ReadLines(path, &ok);
    if (!ok) return false;
    TRecType* current = nullptr;
    QString headingCode, headingD, headingF;
    for (int i = 1; i < lines.size(); ++i) {  // the first line is a header
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            QString type = line.mid(1, close < 0 ? -1 : close - 1);
            if (type == "MU" || type == "KX") type = "MK";
            types_.append(TRecType{type, {}});
            current = &types_.last();
            continue;
        }
        // A heading line "/code|German|French" belongs only to the next field and is cleared once
        // that field takes it.
        if (line.startsWith('/')) {
            const QStringList h = line.mid(1).split('|');
            headingCode = h.value(0);
            headingD = h.value(1);
            headingF = h.value(2);
            continue;
        }
        if (!current) continue;
        // Columns 2 and 4 are not read; missing columns leave empty texts and a group size of 0.
        const QStringList c = line.split('|');
        auto f = std::make_shared<TField>();
        f->name = c.value(0);
        f->shortName = c.value(1);
        f->groupSize = c.value(3).toInt();
        f->type = c.value(5);
        f->domain = c.value(6);
        f->labelD = c.value(7);
        f->labelF = c.value(8);
        f->listTitleD = c.value(9);
        f->listTitleF = c.value(10);
        f->headingCode = headingCode;
        f->headingD = headingD;
        f->headingF = headingF;
        headingCode.clear();
        headingD.clear();
        headingF.clear();
        current->fields.append(f);
        // When two types define the same field name, the index keeps the first one.
        if (!byName_.contains(f->name)) byName_.insert(f->name, f);
    }
    return true;
}

const TRecType* TRecList::Type(const QString& recordType) const {
    for (const TRecType& t : types_)
        if (t.type == recordType) return &t;
    return nullptr;
}

TField* TRecList::Field(const QString& name) const {
    const auto it = byName_.constFind(name);
    return it == byName_.cend() ? nullptr : it.value().get();
}

void TRecList::ClearValues() {
    for (TRecType& t : types_)
        for (auto& f : t.fields) {
            f->value.clear();
            f->empty = true;
        }
}

void TRecList::SelectRecord(const QString& line, bool clearOthers) {
    const QString type = RecordTypeOf(line);
    if (clearOthers) ClearValues();
    QStringList values = line.split('|');
    // One trailing '|' ends the line without adding an empty value. Fields take values by
    // position, so "a||c|" gives a, empty, c; fields beyond the values become empty. With
    // clearOthers false, fields of other types keep their values, so several lines of one case can
    // be combined.
    if (line.endsWith('|')) values.removeLast();
    for (TRecType& t : types_) {
        if (t.type != type) continue;
        for (int i = 0; i < t.fields.size(); ++i) {
            t.fields[i]->value = values.value(i);
            t.fields[i]->empty = t.fields[i]->value.isEmpty();
        }
    }
}

namespace {
int LookupTableIndex(const QString& name) {
    static const QHash<QString, int> tables = {{"ICD", 1},    {"CHOP", 0},   {"PLZ", 4},
                                               {"REGIO", 5},  {"WREGIO", 6}, {"LREGIO", 2},
                                               {"NATIO", 3},  {"BUR", 7},    {"BAGNR", 8}};
    // Names not in the table give -1, which Decode shows as "##".
    return tables.value(name, -1);
}
}  // namespace

QString TRecList::Decode(const TField& field, const TDomainList& domains, const TLookup& lookup) {
    const QString& v = field.value;
    if (v.isEmpty()) return {};
    QString result;
    if (field.type == "DATE") {
        // Eight digits YYYYMMDD become DD.MM.YYYY, or only the year when month and day are "0000";
        // ten digits add the hour after a space. Other lengths decode to an empty text.
        if (v.size() == 8)
            result = v.mid(4, 4) == "0000" ? v.left(4) : v.mid(6, 2) + '.' + v.mid(4, 2) + '.' + v.left(4);
        else if (v.size() == 10)
            result = v.mid(6, 2) + '.' + v.mid(4, 2) + '.' + v.left(4) + ' ' + v.mid(8, 2);
    } else if (field.type == "COMBO") {
        const auto* d = domains.Domain(field.domain);
        if (!d) result = "#unknown domain";
        else if (!d->contains(v)) result = kv5::Tr("#Undefinierter Wert", "#Valeure non définie");
        else result = domains.Text(field.domain, v);
    } else if (field.type == "LOOKUP") {
        // Each table named in the ';' list is tried in turn until one returns a text not starting
        // with '#'; the last failure stays as the result.
        for (const QString& name : field.domain.split(';', Qt::SkipEmptyParts)) {
            const int table = LookupTableIndex(name.trimmed());
            if (table < 0) {
                result = "##";
                break;
            }
            result = lookup ? lookup(table, v) : QString("# ung\u00fcltiger Wert");
            if (!result.startsWith('#')) break;
        }
    } else {
        result = v;
    }
    // In French every '#' result becomes one generic invalid-data text, replacing the German or
    // specific ones.
    if (result.startsWith('#') && kv5::French()) result = "# donnée invalide";
    return result;
}
