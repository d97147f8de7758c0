#pragma once
// Read access to a compiled HTML help file (.chm) through libchm: its pages and pictures, its
// default topic and title (#SYSTEM), and its help context map (#IVB with #STRINGS), which maps a
// context id to the page that the help project's [ALIAS] and [MAP] sections gave it.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

class ChmArchive {
public:
    // nullptr with the reason in *error when the file is missing or no help file.
    static std::unique_ptr<ChmArchive> open(const QString& path, QString* error = nullptr);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // An object by its path inside the file ("/index.html"); nullopt when there is none.
    std::optional<QByteArray> read(const QString& internalPath) const;
    bool contains(const QString& internalPath) const;
    // Every page, picture and style sheet, as "/name" paths.
    QStringList files() const { return m_files; }

    // "/index.html": the page shown for the contents (context id 0).
    QString defaultTopic() const { return m_defaultTopic; }
    QString title() const { return m_title; }
    // The page of a help context id (0: the default topic); empty when the file maps none.
    QString topicFor(int contextId) const;
    // The context map as read from the file: id -> page.
    QHash<int, QString> contextMap() const { return m_contextMap; }

    // Objects larger than this are not read: a damaged file must not claim all memory.
    static constexpr qint64 MaxObjectSize = 64 * 1024 * 1024;

private:
    explicit ChmArchive(chmFile* handle);
    void readSystem();
    void readContextMap();
    QString pageOf(const QString& storedName) const;

    chmFile* m_handle;
    QStringList m_files;
    QString m_defaultTopic;
    QString m_title;
    QHash<int, QString> m_contextMap;
};
