/*
 * Turns an edition name into a language code, swaps Qt's own translator to match that language,
 * and gives the string table's words for the standard box buttons. installQtTranslations depends
 * on languageOf and keeps the one translator it installed in a static pointer across calls.
 */
#include "base/ui/EditionTexts.h"

#include "base/StringTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

QString EditionTexts::languageOf(const QString& edition) {
    static const QPair<const char*, const char*> languages[] = {
        {"eng", "en"}, {"ger", "de"}, {"fre", "fr"}, {"spa", "es"}};
    for (const auto& [name, language] : languages)
        if (edition == QLatin1String(name))
            return QLatin1String(language);
    return {};
}

bool EditionTexts::installQtTranslations(const QString& edition) {
    // Holds the translator from the last call. A new call removes and deletes it before loading
    // another, so this function never leaves two installed. The QPointer turns null if the
    // application deletes the translator first.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    const QString language = languageOf(edition);
    // An unknown edition gives an empty language and false. "en" gives true with nothing
    // installed, so switching from German to English just drops the German texts.
    if (language.isEmpty() || language == QLatin1String("en"))
        return !language.isEmpty();
    // "qt_de" is Qt's catalogue of catalogues: it brings the base module's texts with it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Looks in Qt's translations folder for the catalogue named "qt" plus "_" plus the locale,
    // e.g. qt_de for "ger".
    if (!translator->load(QLocale(language), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The earlier translator is already gone at this point, so a failed load leaves Qt drawing
        // its built-in English texts.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QMap<MsgButton, QString> EditionTexts::buttonTexts() {
    return {{MsgButton::Ok, LoadResString(1026)},
            {MsgButton::Cancel, LoadResString(1069)},
            {MsgButton::Yes, LoadResString(1153)},
            {MsgButton::No, LoadResString(1154)}};
}
