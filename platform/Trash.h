#pragma once
#include <QString>

class ITrash {
public:
    virtual ~ITrash() = default;
    // Moves one file to the desktop's trash. On failure returns false and says why in *error.
    virtual bool moveToTrash(const QString& path, QString* error) = 0;
};

// The desktop trash through QFile::moveToTrash.
class QtTrash : public ITrash {
public:
    bool moveToTrash(const QString& path, QString* error) override;
};
