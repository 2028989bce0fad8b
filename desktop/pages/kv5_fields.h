#pragma once
// Field descriptions, value domains, message-to-field assignments and the site list of the
// program folder, and the decoding of a field value for display.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "kv5_pagebase.h"
#include "kv5_texts.h"

namespace kv5::pages {

// One field of a record type.
struct TField {
    QString name;       // variable id, e.g. "V0009"; also the HTML id of the field's cells
    QString shortName;  // shown next to the label
    int groupSize = 0;  // > 0 on the first field of a group that collapses when all are empty
    QString type;       // "DATE", "COMBO", "LOOKUP" or other (shown raw)
    QString domain;     // COMBO: the domain; LOOKUP: ";"-separated lookup-table names
    QString labelD, labelF;
    QString listTitleD, listTitleF;
    QString headingCode, headingD, headingF;  // heading row before this field, empty when none
    QString value;                            // raw value in the current record
    bool empty = true;

    QString Label(char language) const { return IsFrench(language) ? labelF : labelD; }
    QString ListTitle(char language) const { return IsFrench(language) ? listTitleF : listTitleD; }
    QString Heading(char language) const { return IsFrench(language) ? headingF : headingD; }
};

struct TRecType {
    QString type;  // "MX", "MB", "MN", "MP", "MD", "MK"
    QList<TField*> fields;
};

// The field descriptions of one schema ("kv5_fields_" + schema [+ "_c30"] + ".txt").
class TRecList {
  public:
    // Reads a description file; false when it cannot be read (the list is then empty).
    bool Load(const QString& path);
    // The same from lines (the first line is the header).
    void LoadLines(const QStringList& lines);
    void Clear();

    const QList<TRecType>& Types() const { return types_; }
    const TRecType* Type(const QString& recordType) const;
    // The field of a variable id, or nullptr.
    TField* Field(const QString& name) const;
    // Every variable id, sorted.
    QStringList Names() const { return byName_.keys(); }

    // Record type of a data line by its first two characters ("MU" and "KX" count as "MK").
    static QString RecordTypeOf(const QString& line);
    // Clears the values of every field, then assigns the line's values (field i the i-th value).
    // Returns the record type's description, or nullptr for a type without one.
    const TRecType* SelectRecord(const QString& line);
    // Assigns a further line of the same case, keeping the values of the other record types.
    const TRecType* AddRecord(const QString& line);
    // Clears every value, then assigns each line of a case in turn.
    void SelectCase(const QStringList& lines);
    void ClearValues();

  private:
    QList<TRecType> types_;
    std::vector<std::unique_ptr<TField>> fields_;
    QMap<QString, TField*> byName_;
};

// Value domains of "kv5_dom.txt": per domain, key -> "German|French".
class TDomainList {
  public:
    bool Load(const QString& path);
    void LoadLines(const QStringList& lines);
    bool HasDomain(const QString& domain) const { return domains_.contains(domain); }
    // The German or French text of a key; found false when the domain or the key is missing.
    QString Text(const QString& domain, const QString& key, char language, bool* found = nullptr) const;

  private:
    QHash<QString, QHash<QString, QString>> domains_;
};

// Message number -> the fields it concerns ("kv5_TestVars.txt").
class TTestVars {
  public:
    bool Load(const QString& path);
    void LoadLines(const QStringList& lines);
    QString Vars(const QString& number) const { return vars_.value(number); }
    int Count() const { return int(vars_.size()); }
    const QHash<QString, QString>& All() const { return vars_; }
    // The variable ids of a message as shown in the record-error grid: the first five
    // characters are the message number, the characters from the sixth on an index i; the
    // placeholders DIA[...] and BEH[...] become the diagnosis and treatment fields.
    QStringList FieldIds(const QString& gridNumber) const;
    // The same expansion for a variable list and an index (-1: none).
    static QStringList ExpandVars(const QString& list, int index);

  private:
    QHash<QString, QString> vars_;
};

// The site list "site.ix5": scrambled lines key "=" value; the key is the BUR number, "-" and
// the two-digit site index.
class TSiteList {
  public:
    bool Load(const QString& path);
    void LoadLines(const QStringList& lines);
    bool Find(const QString& key, QString* name) const;
    int Count() const { return int(sites_.size()); }

  private:
    QHash<QString, QString> sites_;
};

// Lookup-table index of a table name of a LOOKUP field; -1 for an unknown name.
int LookupTableIndex(const QString& name);

// The decoded value of a field in the current record (see TRecList): dates, domain texts,
// code texts through the engine; "" for an empty value.
QString DecodeValue(const TField& field, const TDomainList& domains, EngineQueries& engine, char language);

// What the record page shows of a field: the raw and the decoded text (plain text, "" for none)
// after the displays of particular fields (the linkage codes hidden, units added to ages, hours,
// weights and lengths, birth time and gestational age spelled out); a decoded text equal to the
// raw value is left empty.
struct FieldDisplay {
    QString raw;
    QString decoded;
};
FieldDisplay DisplayField(const TField& field, const TDomainList& domains, EngineQueries& engine,
                          char language);

// A field value as the record list shows it: the decoded text (the raw one when that is empty),
// cut to its first 10 characters and "..." when longer than 16.
QString ListCellText(const TField& field, const TDomainList& domains, EngineQueries& engine, char language);

}  // namespace kv5::pages
