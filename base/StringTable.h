#pragma once
// The edition's string table: every text the user sees, prints or exports, by its id.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class StringTable {
public:
    // Parses the translator's format: UTF-8, one text a line, the id, a tab, the text. Trailing
    // blanks belong to the text; only the line end (LF or CR LF) is dropped. Returns nullopt with
    // a reason in *error for a malformed table (bad id, duplicate id, missing tab).
    static std::optional<StringTable> fromTsv(const QByteArray& utf8, QString* error = nullptr);

    // Loads an edition ("eng", "ger", "fre", "spa") from the resources compiled into the program
    // and makes it current. False when the edition's table is not in the program.
    static bool loadEdition(const QString& edition);
    static const StringTable& current();
    static void setCurrent(const StringTable& table);
    static QString currentEdition();

    bool contains(int id) const { return m_texts.contains(id); }
    // A missing id is a failure the caller handles, never a silent empty text.
    std::optional<QString> find(int id) const;
    // For texts every edition holds: the text, or "#id" so a missing one shows up in testing.
    QString text(int id) const;
    QList<int> ids() const;

private:
    QHash<int, QString> m_texts;
};

// Shorthand for StringTable::current().text(id).
QString LoadResString(int id);
