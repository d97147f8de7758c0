#pragma once
#include <QString>
#include <QUrl>

class IHelp {
public:
    virtual ~IHelp() = default;
    // Shows the topic of a help context id (0: the contents) from the help file given.
    virtual bool showTopic(const QString& helpFile, int contextId) = 0;
};

class IBrowser {
public:
    virtual ~IBrowser() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};
