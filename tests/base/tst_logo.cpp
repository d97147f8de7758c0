/*
 * Checks LogoPath, which picks the logo picture for the manufacturer named in Settings.ini. Each
 * test builds a program folder in a QTemporaryDir, with an optional Settings.ini and files under
 * Grafics. It reads them through a CIni wired to a FakeMessageBox and compares the path LogoPath
 * returns with the expected file, or with an empty string. The tests expect
 * Grafics/Logo_<Manufacturer>.gif, with 0 when no manufacturer is set, no fallback to the default
 * logo, and refusal of any value that could point elsewhere.
 */
#include "Fakes.h"
#include "base/CIni.h"
#include "base/LogoRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLogo : public QObject {
    Q_OBJECT

    static void touch(const QString& path, const QByteArray& bytes = "GIF89a") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
    }

private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // settings: the bytes of Settings.ini ("" for no file); logos: files made under Grafics/;
    // expected: the file name found there, or "" for no logo.
    void rule_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("logos");
        QTest::addColumn<QString>("expected");
        // CRLF line ends, as in an ini file written on Windows.
        const QByteArray acme("[General]\r\nManufacturer=ACME\r\n");
        QTest::newRow("no Settings.ini, no logo") << QByteArray() << QStringList() << "";
        QTest::newRow("no Settings.ini: manufacturer 0")
            << QByteArray() << QStringList{"Logo_0.gif"} << "Logo_0.gif";
        QTest::newRow("no key: manufacturer 0")
            << QByteArray("[General]\r\n") << QStringList{"Logo_0.gif"} << "Logo_0.gif";
        QTest::newRow("manufacturer's logo")
            << acme << QStringList{"Logo_0.gif", "Logo_ACME.gif"} << "Logo_ACME.gif";
        // ACME is set but has no picture, so the test expects no logo rather than Logo_0.gif.
        QTest::newRow("manufacturer without logo: none, not the default one")
            << acme << QStringList{"Logo_0.gif"} << "";
        // Value and file name differ in case, and the file must still be found.
        QTest::newRow("name differing in case, as on Windows")
            << QByteArray("[General]\r\nManufacturer=acme\r\n") << QStringList{"LOGO_Acme.GIF"}
            << "LOGO_Acme.GIF";
        QTest::newRow("blank in the value") << QByteArray("[General]\r\nManufacturer=\"AC ME\"\r\n")
                                            << QStringList{"Logo_AC ME.gif"} << "Logo_AC ME.gif";
        QTest::newRow("empty value") << QByteArray("[General]\r\nManufacturer=\r\n")
                                     << QStringList{"Logo_.gif"} << "Logo_.gif";
        // Logo_0.gif is a folder holding a picture, and it must not count as the logo.
        QTest::newRow("a folder of that name is no logo")
            << QByteArray() << QStringList{"Logo_0.gif/inner.gif"} << "";
        QTest::newRow("300 characters find nothing and do no harm")
            << "[General]\r\nManufacturer=" + QByteArray(300, 'x') + "\r\n"
            << QStringList() << "";
    }
    void rule() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, logos);
        QFETCH(QString, expected);
        QTemporaryDir program;
        QDir().mkpath(program.filePath(QStringLiteral("Grafics")));
        if (!settings.isEmpty())
            touch(program.filePath(QStringLiteral("Settings.ini")), settings);
        for (const QString& logo : logos)
            touch(program.filePath(QStringLiteral("Grafics/") + logo));
        FakeMessageBox box;
        CIni ini(box);
        const QString path = LogoPath(ini, program.path());
        // Compared as absolute paths, so a path built with other separators or a relative part
        // still matches.
        if (expected.isEmpty())
            QCOMPARE(path, QString());
        else
            QCOMPARE(QFileInfo(path).absoluteFilePath(),
                     QFileInfo(program.filePath(QStringLiteral("Grafics/") + expected))
                         .absoluteFilePath());
        // No message box may appear, whether a logo is found or not.
        QVERIFY(box.shown.isEmpty());
    }

    // A manufacturer value must not name a picture outside the Grafics folder. Each fixture has
    // a file at the place the value would reach.
    void valueCannotLeaveGrafics_data() {
        QTest::addColumn<QByteArray>("manufacturer");
        QTest::addColumn<QString>("reachable");
        QTest::newRow("climbs up through a folder")
            << QByteArray("/../../outside") << QStringLiteral("outside.gif");
        QTest::newRow("backslash") << QByteArray("\\x") << QStringLiteral("Grafics/Logo_\\x.gif");
        QTest::newRow("into a subfolder")
            << QByteArray("/sub/y") << QStringLiteral("Grafics/Logo_/sub/y.gif");
        QTest::newRow("two dots in the name")
            << QByteArray("a..b") << QStringLiteral("Grafics/Logo_a..b.gif");
        QTest::newRow("control character") << QByteArray("a\x01"
                                                         "b")
                                           << QStringLiteral("Grafics/Logo_a\x01"
                                                             "b.gif");
    }
    void valueCannotLeaveGrafics() {
        QFETCH(QByteArray, manufacturer);
        QFETCH(QString, reachable);
        QTemporaryDir program;
        // Logo_ is made as a folder so that a value starting with "/" forms a path the file system
        // can follow; for example, Grafics/Logo_/../../outside.gif resolves to outside.gif in the
        // program folder.
        QDir().mkpath(program.filePath(QStringLiteral("Grafics/Logo_")));
        touch(program.filePath(QStringLiteral("Settings.ini")),
              "[General]\r\nManufacturer=" + manufacturer + "\r\n");
        touch(program.filePath(reachable));
        // Proves the fixture can be reached by plain concatenation of the value, so the empty
        // result below comes from LogoPath refusing the value, not from a missing file.
        QVERIFY(QFile::exists(program.filePath(QStringLiteral("Grafics/Logo_") +
                                               QString::fromLatin1(manufacturer) +
                                               QStringLiteral(".gif"))));
        FakeMessageBox box;
        CIni ini(box);
        QCOMPARE(LogoPath(ini, program.path()), QString());
    }

    // A NUL in the file would cut the name short on the way to the file system.
    void nulInValueIsRefused() {
        QTemporaryDir program;
        touch(program.filePath(QStringLiteral("Settings.ini")),
              QByteArray("[General]\r\nManufacturer=0") + '\0' + "x\r\n");
        touch(program.filePath(QStringLiteral("Grafics/Logo_0.gif")));
        FakeMessageBox box;
        CIni ini(box);
        // The value is read with the NUL kept: three characters, "0", NUL and "x".
        QCOMPARE(
            ini.GetIniString("General", "Manufacturer", "", program.filePath("Settings.ini"), 256),
            QString::fromLatin1("0\0x", 3));
        // Logo_0.gif exists, so a name cut at the NUL would find it; the test expects no logo.
        QCOMPARE(LogoPath(ini, program.path()), QString());
    }
};

QTEST_GUILESS_MAIN(TestLogo)
#include "tst_logo.moc"
