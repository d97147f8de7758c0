#pragma once
// Pictures of the folder "Grafics" beside the executables. They belong to the installation, so a
// missing or unreadable one is an error the window reports (with its description) and not a
// silent blank.
#include <QIcon>
#include <QPixmap>
#include <QString>

QString GraficsPath(const QString& programFolder, const QString& fileName);

// The picture, or a null pixmap with the reason in *error.
QPixmap LoadGraficsPixmap(const QString& programFolder, const QString& fileName,
                          QString* error = nullptr);
// The icon, or a null icon with the reason in *error.
QIcon LoadGraficsIcon(const QString& programFolder, const QString& fileName,
                      QString* error = nullptr);
