// The time as the user reads it (status bar, header, worksheet, printout): the locale's long time
// without its time-zone field, and without what held the field (brackets, a comma, a blank).
#include "base/LocaleText.h"

#include <QLocale>
#include <QTest>

#include <ctime>

class TestLocaleText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A zone with a name, so that a left-over field would show.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Expected texts written from each locale's long-time pattern.
    void longTime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("shown");
        const QTime morning(11, 5, 43), evening(23, 5, 43);
        QTest::newRow("en_US") << "en_US" << morning << "11:05:43 AM";
        QTest::newRow("en_US evening") << "en_US" << evening << "11:05:43 PM";
        QTest::newRow("de_DE") << "de_DE" << morning << "11:05:43";
        QTest::newRow("fr_FR") << "fr_FR" << evening << "23:05:43";
        QTest::newRow("es_ES: zone in brackets") << "es_ES" << morning << "11:05:43";
        QTest::newRow("ca_ES: zone in brackets") << "ca_ES" << morning << "11:05:43";
        QTest::newRow("be_BY: zone after a comma") << "be_BY" << morning << "11:05:43";
        QTest::newRow("nds_DE: quoted word first") << "nds_DE" << morning << "Klock 11.05:43";
        QTest::newRow("fr_CA: quoted units") << "fr_CA" << morning << "11 h 05 min 43 s";
        QTest::newRow("bg_BG: a point after a quote") << "bg_BG" << morning << "11:05:43 ч.";
    }
    void longTime() {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QLocale::setDefault(QLocale(locale));
        QTEST(LocaleText::longTime(time), "shown");
    }

    // Whatever the locale, nothing of the zone field is left: no name, no empty brackets, no
    // blank or comma at either end.
    void noZoneRemnantInAnyLocale() {
        const QTime time(11, 5, 43);
        const QString zone = QLocale::c().toString(time, QStringLiteral("t"));
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : locales) {
            QLocale::setDefault(locale);
            const QString shown = LocaleText::longTime(time);
            const QString where = locale.name() + QStringLiteral(": \"") + shown + QLatin1Char('"');
            QVERIFY2(!shown.isEmpty(), qPrintable(where));
            QVERIFY2(zone.isEmpty() || !shown.contains(zone), qPrintable(where));
            for (const char* remnant : {"()", "[]", "( )", "[ ]", ",,"})
                QVERIFY2(!shown.contains(QLatin1String(remnant)), qPrintable(where));
            for (QChar end : {shown.front(), shown.back()})
                QVERIFY2(!end.isSpace() && end != QLatin1Char(','), qPrintable(where));
        }
    }
};

QTEST_MAIN(TestLocaleText)
#include "tst_localetext.moc"
