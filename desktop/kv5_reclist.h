#pragma once
// Field descriptions, value domains and the message-to-field assignments of the program
// folder, and the decoding of field values for display.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TField {
    QString name;        // variable id, e.g. "V0009"; also the HTML id of its cells
    QString shortName;
    int groupSize = 0;   // > 0 on the first field of a group that collapses when all are empty
    QString type;        // "DATE", "COMBO", "LOOKUP" or other (shown raw)
    QString domain;      // COMBO: domain name; LOOKUP: ";"-separated lookup-table names
    QString labelD, labelF;
    QString listTitleD, listTitleF;
    QString headingCode, headingD, headingF;
    QString value;
    bool empty = true;

    QString Label() const;
    QString ListTitle() const;
    QString Heading() const;
};

struct TRecType {
    QString type;  // "MX", "MB", "MN", "MP", "MD", "MK"
    QList<std::shared_ptr<TField>> fields;
};

// Value domains of "kv5_dom.txt": per domain, key -> "German|French".
class TDomainList {
public:
    bool Load(const QString& path);
    bool HasDomain(const QString& domain) const { return domains_.contains(domain); }
    // The text in the language; empty optional when the domain or key is missing.
    const QHash<QString, QString>* Domain(const QString& domain) const;
    // German or French part of a domain value, or "" when missing.
    QString Text(const QString& domain, const QString& key) const;

private:
    QHash<QString, QHash<QString, QString>> domains_;
};

// Message name -> variable list ("kv5_TestVars.txt").
class TTestVars {
public:
    bool Load(const QString& path);
    QString Vars(const QString& number) const { return vars_.value(number); }
    int Count() const { return int(vars_.size()); }
    const QHash<QString, QString>& All() const { return vars_; }

private:
    QHash<QString, QString> vars_;
};

// Looks a key up in a code table of the engine: table index, key, column -1.
using TLookup = std::function<QString(int table, const QString& key)>;

class TRecList {
public:
    // Reads a field-description file; false when it cannot be read.
    bool Load(const QString& path);
    void Clear();
    const QList<TRecType>& Types() const { return types_; }
    const TRecType* Type(const QString& recordType) const;
    // The field of a name (sorted list of all fields), or nullptr.
    TField* Field(const QString& name) const;
    // Takes a record line: clears the values of the other record types' fields first when
    // clearOthers, then assigns field i the i-th value of the line.
    void SelectRecord(const QString& line, bool clearOthers = true);
    void ClearValues();

    // The value of a field as shown: dates, domain texts, code texts.
    static QString Decode(const TField& field, const TDomainList& domains, const TLookup& lookup);

private:
    QList<TRecType> types_;
    QMap<QString, std::shared_ptr<TField>> byName_;
};

// Record type of a line: its first two characters, "MU" and "KX" taken as "MK".
QString RecordTypeOf(const QString& line);
// A text for a list cell: its first 10 characters and "..." when longer than 16.
QString ListCell(const QString& text);
