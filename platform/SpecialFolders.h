#pragma once
#include <QString>

class ISpecialFolders {
public:
    virtual ~ISpecialFolders() = default;
    virtual QString documents() const = 0;    // the user's documents folder
    virtual QString appData() const = 0;      // per-user application data
    virtual QString programFolder() const = 0; // where the executable, Grafics/, Help/ lie
};

class QtSpecialFolders : public ISpecialFolders {
public:
    QString documents() const override;
    QString appData() const override;
    QString programFolder() const override;
};
