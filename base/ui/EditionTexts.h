#pragma once
// Every text a user sees in the edition's language: the string table first, and Qt's own
// translations (Debian: qt6-translations-l10n) for what Qt draws itself (the file dialogs, context
// menus, the names of shortcut keys, buttons the table has no word for).
#include "platform/MessageBox.h"

#include <QMap>
#include <QString>

namespace EditionTexts {
// The language of an edition: "eng" en, "ger" de, "fre" fr, "spa" es; empty for another name.
QString languageOf(const QString& edition);
// Loads Qt's translations for the edition's language into the application (a second call
// replaces the first). True when they are loaded, or not needed (English).
bool installQtTranslations(const QString& edition);
// The table's words for the standard buttons of boxes: OK 1026, Cancel 1069, Yes 1153, No 1154.
// They win over Qt's on every box the program shows (QtMessageBox::setButtonTexts).
QMap<MsgButton, QString> buttonTexts();
} // namespace EditionTexts
