/*
 * Checks CIni::GetIniString against the way Windows reads a profile. Each data row writes its
 * bytes to one Settings.ini in a temporary folder that the whole class shares, reads one section
 * and key with a default, and checks the value. Each row also checks that the FakeMessageBox
 * handed to every CIni stayed empty. Further tests cover defaults for missing or unreadable files,
 * cutting to the buffer size, the error box for a negative size, special files read in a child
 * process, and reading again after an edit. init() clears the recorded boxes before each row.
 */
#include "DiskFixtures.h"
#include "Fakes.h"
#include "base/CIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The profile reader is checked against the way Windows reads "Settings.ini", so a file written
// for the Windows program gives the same values here.
class TestIni : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Records every box that CIni would show; the tests read its shown list to prove that reading
    // reports nothing, or exactly one error box.
    FakeMessageBox m_box;

    // Each call overwrites the same Settings.ini, truncating what an earlier row left there. A
    // failed open or a short write stops the whole run with qFatal, because no row can be checked
    // without its fixture.
    QString write(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("Settings.ini"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path;
    }

private Q_SLOTS:
    // The edition decides the words of message boxes, such as the "Error" title that
    // negativeSizeIsAnError expects.
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    void init() { m_box.clear(); }

    // Every row reads with "<default>" as the default, so a row expecting d marks a place where
    // the reader must find nothing: a key before any section, a key only in a repeated section, a
    // commented line, a line without an equals sign, or a broken header.
    void windowsSemantics_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString d = QStringLiteral("<default>");

        QTest::newRow("plain") << QByteArray("[General]\r\nManufacturer=ACME\r\n") << "General"
                               << "Manufacturer"
                               << "ACME";
        QTest::newRow("LF only, no final line end")
            << QByteArray("[General]\nManufacturer=ACME") << "General"
            << "Manufacturer"
            << "ACME";
        QTest::newRow("section and key ignore case")
            << QByteArray("[gEnErAl]\r\nMANUFACTURER=ACME\r\n") << "General"
            << "manufacturer"
            << "ACME";
        // The file holds single-byte section and key names that must match the caller's lowercase
        // names, so case folding has to reach beyond ASCII.
        QTest::newRow("non-ASCII names ignore case too")
            << QByteArray("[\xC4nderung]\r\n\xC9t\xE9=1\r\n") << QString::fromUtf8("änderung")
            << QString::fromUtf8("été") << "1";
        QTest::newRow("blanks and tabs around key and value")
            << QByteArray("[General]\r\n \t Manufacturer \t= \t ACME Lab \t \r\n") << "General"
            << "Manufacturer"
            << "ACME Lab";
        QTest::newRow("blanks around the section name and the line")
            << QByteArray("  [ General ]  \r\nManufacturer=ACME\r\n") << "General"
            << "Manufacturer"
            << "ACME";
        QTest::newRow("caller's names are trimmed")
            << QByteArray("[General]\r\nManufacturer=ACME\r\n") << " General "
            << " Manufacturer "
            << "ACME";
        // Only one enclosing pair of matching quotes, double or single, is taken off, and the
        // blanks inside it stay. The next rows show that only the outer pair goes, and that
        // mismatched, lone or inner quotes are kept.
        QTest::newRow("double quotes taken off")
            << QByteArray("[About]\r\nDisclaimer=\" as is \"\r\n") << "About"
            << "Disclaimer"
            << " as is ";
        QTest::newRow("single quotes taken off")
            << QByteArray("[About]\r\nMail='x@y'\r\n") << "About"
            << "Mail"
            << "x@y";
        QTest::newRow("only one pair of quotes")
            << QByteArray("[About]\r\nMail=\"\"x\"\"\r\n") << "About"
            << "Mail"
            << "\"x\"";
        QTest::newRow("quotes that do not match stay")
            << QByteArray("[About]\r\nMail=\"x'\r\n") << "About"
            << "Mail"
            << "\"x'";
        QTest::newRow("a lone quote stays") << QByteArray("[About]\r\nMail=\"\r\n") << "About"
                                            << "Mail"
                                            << "\"";
        QTest::newRow("inner quotes stay") << QByteArray("[About]\r\nMail=a \"b\" c\r\n") << "About"
                                           << "Mail"
                                           << "a \"b\" c";
        // A key that is present with nothing after the equals sign is found; its empty value is
        // returned instead of the default.
        QTest::newRow("empty value is empty, not the default")
            << QByteArray("[General]\r\nManufacturer=\r\n") << "General"
            << "Manufacturer"
            << "";
        QTest::newRow("empty quoted value")
            << QByteArray("[General]\r\nManufacturer=\"\"\r\n") << "General"
            << "Manufacturer"
            << "";
        // Only the first equals sign splits key from value, and a semicolon starts a comment only
        // at the start of a line, not inside a value.
        QTest::newRow("value keeps further equals signs")
            << QByteArray("[About]\r\nInternet=https://x.example/?a=1\r\n") << "About"
            << "Internet"
            << "https://x.example/?a=1";
        QTest::newRow("value keeps a semicolon") << QByteArray("[About]\r\nMail=a;b\r\n") << "About"
                                                 << "Mail"
                                                 << "a;b";
        // Without a byte-order mark the bytes are read as Windows-1252; the next row shows that a
        // UTF-8 byte-order mark switches the reading to UTF-8.
        QTest::newRow("Windows-1252 bytes")
            << QByteArray("[About]\r\nDisclaimer=Gr\xFC\xDF\x65 \x80 \xB0\x43\r\n") << "About"
            << "Disclaimer" << QString::fromUtf8("Grüße € °C");
        QTest::newRow("UTF-8 file with byte-order mark")
            << QByteArray("\xEF\xBB\xBF[About]\r\nDisclaimer=Gr\xC3\xBC\xC3\x9F\x65\r\n") << "About"
            << "Disclaimer" << QString::fromUtf8("Grüße");
        // With duplicates the first one wins. A second section of the same name is never searched,
        // so a key that stands only there gives the default.
        QTest::newRow("first of two equal keys")
            << QByteArray("[General]\r\nManufacturer=1\r\nmanufacturer=2\r\n") << "General"
            << "Manufacturer"
            << "1";
        QTest::newRow("first of two equal sections")
            << QByteArray("[General]\r\nManufacturer=1\r\n[General]\r\nManufacturer=2\r\n")
            << "General"
            << "Manufacturer"
            << "1";
        QTest::newRow("key only in the second of two equal sections")
            << QByteArray("[General]\r\nOther=1\r\n[General]\r\nManufacturer=2\r\n") << "General"
            << "Manufacturer" << d;
        QTest::newRow("key of another section")
            << QByteArray("[About]\r\nManufacturer=1\r\n[General]\r\nOther=2\r\n") << "General"
            << "Manufacturer" << d;
        QTest::newRow("key before every section")
            << QByteArray("Manufacturer=1\r\n[General]\r\n") << "General"
            << "Manufacturer" << d;
        QTest::newRow("comment line")
            << QByteArray(
                   "[General]\r\n;Manufacturer=1\r\n  ; Manufacturer=2\r\nManufacturer=3\r\n")
            << "General"
            << "Manufacturer"
            << "3";
        QTest::newRow("commented-out key only")
            << QByteArray("[General]\r\n;Manufacturer=1\r\n") << "General"
            << "Manufacturer" << d;
        QTest::newRow("commented-out section")
            << QByteArray(";[General]\r\nManufacturer=1\r\n") << "General"
            << "Manufacturer" << d;
        QTest::newRow("key without equals sign")
            << QByteArray("[General]\r\nManufacturer\r\n") << "General"
            << "Manufacturer" << d;
        QTest::newRow("missing section") << QByteArray("[About]\r\nMail=x\r\n") << "General"
                                         << "Manufacturer" << d;
        QTest::newRow("missing key") << QByteArray("[General]\r\nOther=x\r\n") << "General"
                                     << "Manufacturer" << d;
        QTest::newRow("empty file") << QByteArray() << "General"
                                    << "Manufacturer" << d;
        QTest::newRow("broken section header is no section")
            << QByteArray("[General\r\nManufacturer=1\r\n") << "General"
            << "Manufacturer" << d;
        // The file as it is installed: a leading comment line, an empty line between sections, and
        // a quoted value whose quotes are removed.
        QTest::newRow("the installed Settings.ini")
            << QByteArray("; Kolvar installation settings.\r\n[General]\r\nManufacturer=0\r\n\r\n"
                          "[About]\r\nDisclaimer=\"Provided as is.\"\r\n")
            << "About"
            << "Disclaimer"
            << "Provided as is.";
    }
    void windowsSemantics() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        CIni ini(m_box);
        // nSize 256 leaves room for 255 characters, more than any value in these rows.
        QCOMPARE(ini.GetIniString(section, key, QStringLiteral("<default>"), write(file), 256),
                 expected);
        QVERIFY(m_box.shown.isEmpty());
    }

    void defaults_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("vorgabe");
        QTest::addColumn<QString>("expected");
        // A missing file, an empty name and a folder all give the default. A default loses its
        // trailing blanks but keeps its leading one, so " as is  " gives " as is".
        QTest::newRow("missing file") << QStringLiteral("nothing/here.ini") << "0"
                                      << "0";
        QTest::newRow("no file name") << QString() << "0"
                                      << "0";
        QTest::newRow("a folder, not a file") << QStringLiteral(".") << "0"
                                              << "0";
        QTest::newRow("default loses trailing blanks")
            << QStringLiteral("nothing.ini") << " as is  "
            << " as is";
        QTest::newRow("empty default") << QStringLiteral("nothing.ini") << ""
                                       << "";
    }
    void defaults() {
        QFETCH(QString, file);
        QFETCH(QString, vorgabe);
        QFETCH(QString, expected);
        CIni ini(m_box);
        // An empty name is passed as it is; joining it to the folder would name the temporary
        // folder itself.
        const QString path = file.isEmpty() ? file : m_dir.filePath(file);
        QCOMPARE(ini.GetIniString(QStringLiteral("General"), QStringLiteral("Manufacturer"),
                                  vorgabe, path, 256),
                 expected);
        QVERIFY(m_box.shown.isEmpty());
    }

    void unreadableFileGivesDefault() {
        const QString path = write("[General]\r\nManufacturer=1\r\n");
        // With every permission removed a normal user cannot open the file. If the probe still
        // opens it, as it can for a privileged user, the rights are restored and the test is
        // skipped.
        QFile::setPermissions(path, QFileDevice::Permissions());
        if (QFile probe(path); probe.open(QIODevice::ReadOnly)) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("running with rights that read any file");
        }
        CIni ini(m_box);
        QCOMPARE(ini.GetIniString(QStringLiteral("General"), QStringLiteral("Manufacturer"),
                                  QStringLiteral("0"), path, 256),
                 QStringLiteral("0"));
        // Owner rights are restored so that QTemporaryDir can remove the file.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The buffer holds nSize characters with the closing NUL, so values and defaults are cut to
    // nSize - 1; the manufacturer of 255 or more characters ends at 255.
    void cutToBuffer_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fromDefault");
        QTest::addColumn<int>("nSize");
        QTest::addColumn<QString>("expected");
        // The rows follow the rule in the comment above: with nSize 256, 255 characters stay and
        // anything longer is cut to 255.
        const QString x254(254, u'x'), x255(255, u'x'), x300(300, u'x');
        QTest::newRow("254 stay") << x254 << false << 256 << x254;
        QTest::newRow("255 stay") << x255 << false << 256 << x255;
        QTest::newRow("256 become 255") << QString(256, u'x') << false << 256 << x255;
        QTest::newRow("300 become 255") << x300 << false << 256 << x255;
        // The 302 characters including quotes give 255 x's with no quote left. So the quotes are
        // removed before the cut; cutting first would keep the unmatched opening quote.
        QTest::newRow("quoted 300 become 255") << "\"" + x300 + "\"" << false << 256 << x255;
        QTest::newRow("default cut too") << x300 << true << 256 << x255;
        // Size 1 holds only the closing NUL and size 0 holds nothing, so both give an empty
        // string; size 3 keeps two characters, "AC".
        QTest::newRow("size 1 leaves nothing") << QStringLiteral("ACME") << false << 1 << "";
        QTest::newRow("size 0 leaves nothing") << QStringLiteral("ACME") << false << 0 << "";
        QTest::newRow("size 3") << QStringLiteral("ACME") << false << 3 << "AC";
    }
    void cutToBuffer() {
        QFETCH(QString, value);
        QFETCH(bool, fromDefault);
        QFETCH(int, nSize);
        QFETCH(QString, expected);
        // In the default rows the section exists without the key, so the value passed as the
        // default is the string that gets cut.
        const QString path =
            write(fromDefault ? QByteArray("[General]\r\n")
                              : "[General]\r\nManufacturer=" + value.toLatin1() + "\r\n");
        CIni ini(m_box);
        QCOMPARE(ini.GetIniString(QStringLiteral("General"), QStringLiteral("Manufacturer"),
                                  fromDefault ? value : QStringLiteral("0"), path, nSize),
                 expected);
        QVERIFY(m_box.shown.isEmpty());
    }

    // A negative size returns an empty string rather than the default, and reports exactly one
    // critical box titled "Error".
    void negativeSizeIsAnError() {
        CIni ini(m_box);
        const QString path = write("[General]\r\nManufacturer=1\r\n");
        QCOMPARE(ini.GetIniString(QStringLiteral("General"), QStringLiteral("Manufacturer"),
                                  QStringLiteral("0"), path, -1),
                 QString());
        QCOMPARE(m_box.shown.size(), 1);
        QCOMPARE(m_box.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(m_box.shown.first().title, QStringLiteral("Error"));
    }

    // What stands where "Settings.ini" should be may be no settings file at all: it counts as a
    // missing one at once, without blocking, reading without end, or taking in 300 MB. Each case
    // runs in a child that is killed if it hangs.
    void specialFilesCountAsMissing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("0");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero") << QStringLiteral("0");
        QTest::newRow("300 MB file") << QStringLiteral("huge") << QStringLiteral("0");
        QTest::newRow("1 MB and a byte") << QStringLiteral("over") << QStringLiteral("0");
        QTest::newRow("1 MB, key at its end") << QStringLiteral("limit") << QStringLiteral("ACME");
    }
    void specialFilesCountAsMissing() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.ini"));
        // The key sits at the very end of each padded file, so a reader that stops early or reads
        // only part of the file misses it.
        const QByteArray key("\r\n[General]\r\nManufacturer=ACME\r\n");
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 300 << 20 is 300 MiB. "over" is 1048577 bytes and must count as missing, while
            // "limit" is exactly 1048576 bytes and must still be read, with ACME found at its end.
            const qint64 size = kind == QLatin1String("huge")   ? 300LL << 20
                                : kind == QLatin1String("over") ? (1 << 20) + 1
                                                                : 1 << 20;
            QVERIFY(f.resize(size - key.size())); // sparse: takes no room on disk
            QVERIFY(f.seek(size - key.size()));
            QCOMPARE(f.write(key), key.size());
        }
        // The child's output joins the value and any box texts with '|'. So "0|" means the default
        // came back and no box was shown, and "ACME|" means the key was read silently.
        const ChildResult child = RunInChild(
            [&] {
                FakeMessageBox box;
                const QString value = CIni(box).GetIniString(QStringLiteral("General"),
                                                             QStringLiteral("Manufacturer"),
                                                             QStringLiteral("0"), path, 256);
                return (value + u'|' + box.texts().join(u'|')).toUtf8();
            },
            {.timeoutSeconds = 10});
        QVERIFY(child.ran);
        QCOMPARE(QString::fromUtf8(child.output), expected + u'|');
    }

    // A changed "Settings.ini" is read again, so an edit counts from the next window on, also one
    // made at once after the last read.
    void readsAnewEveryCall() {
        // The rewrite follows the first read at once. The second read has to return "2", so the
        // first result must not be kept.
        CIni ini(m_box);
        const QString path = write("[General]\r\nManufacturer=1\r\n");
        QCOMPARE(ini.GetIniString("General", "Manufacturer", "0", path, 256), QStringLiteral("1"));
        write("[General]\r\nManufacturer=2\r\n");
        QCOMPARE(ini.GetIniString("General", "Manufacturer", "0", path, 256), QStringLiteral("2"));
    }
};

// QTEST_GUILESS_MAIN is used because these tests show no widgets; their boxes go to the fake.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
