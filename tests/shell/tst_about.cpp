/*
 * Tests the about dialog against a temporary installation: each test builds an Installation of
 * pictures, optionally writes Settings.ini and constructs frmAbout with a fake message box and a
 * fake help browser. The dialog takes its texts, pictures and layout from that folder at
 * construction, and the tests then read its labels by object name. Clicks on the web address are
 * checked through the URLs the fake browser records. Errors are checked through the boxes the fake
 * message box records.
 */
#include "Fakes.h"
#include "GraficsFixture.h"
#include "base/CIni.h"
#include "base/Version.h"
#include "shell/frmAbout.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {
// The smallest GIF there is: one pixel.
const QByteArray OnePixelGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// A program folder holding the three pictures the dialog always loads. Tests add a Settings.ini or
// extra pictures through the helpers below.
struct Installation : GraficsFixture {
    Installation()
        : GraficsFixture({QStringLiteral("Main.ico"), QStringLiteral("Lab.jpg"),
                          QStringLiteral("Finger.ico")}) {}
    // Truncates before writing, so a second call replaces the whole file rather than appending.
    void writeSettings(const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("Settings.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Writes into the Grafics subfolder, where the fixture's pictures lie, so it can add a logo or
    // overwrite one of them with damaged bytes.
    void writeGrafics(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(QStringLiteral("Grafics/") + name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// Finds the label by object name, so these tests depend on the dialog keeping those names.
QString text(QWidget* w, const char* name) {
    return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// The web address label is clicked like a link. What it opened shows up in FakeHelp::urls.
void clickWebAddress(QWidget* about) {
    QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("lblInternetValue")),
                      Qt::LeftButton);
}
} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The English edition, so fixed texts like the window title, "Internet:" and "OK" match the
    // literals below.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // Settings with CRLF line endings supply all three texts. Both fixed pictures must load and no
    // error box may appear.
    void showsTitleVersionAndSettings() {
        Installation program;
        program.writeSettings(
            "[About]\r\nDisclaimer=Use with care.\r\n"
            "Internet=https://lab.example.org/kolvar\r\nMail=help@lab.example.org\r\n");
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        // No parent; the dialog reads everything from the installation path given last.
        frmAbout about(nullptr, box, browser, ini, program.path());
        QCOMPARE(about.windowTitle(), QStringLiteral("About Kolvar"));
        QCOMPARE(text(&about, "lblAppTitle"), QStringLiteral("Kolvar"));
        // The version is VersionText(4, 0, 0), as in the first row of versionText_data.
        QCOMPARE(text(&about, "lblVersion"), QStringLiteral("Version 4.00"));
        QCOMPARE(text(&about, "lblDisclaimer"), QStringLiteral("Use with care."));
        QCOMPARE(text(&about, "lblInternet"), QStringLiteral("Internet:"));
        QCOMPARE(text(&about, "lblInternetValue"),
                 QStringLiteral("https://lab.example.org/kolvar"));
        QCOMPARE(text(&about, "lblMail"), QStringLiteral("E-mail:"));
        QCOMPARE(text(&about, "lblMailValue"), QStringLiteral("help@lab.example.org"));
        QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(),
                 QStringLiteral("OK"));
        QVERIFY(!about.findChild<QLabel*>(QStringLiteral("imgLab"))->pixmap().isNull());
        QVERIFY(!about.findChild<QLabel*>(QStringLiteral("imgHead"))->pixmap().isNull());
        QVERIFY(box.shown.isEmpty());

        clickWebAddress(&about);
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(QStringLiteral("https://lab.example.org/kolvar"))});
    }

    // VersionText writes the major number, a dot, and then the minor and revision numbers directly
    // after each other. For example, 4, 1, 12 gives "4." + "1" + "12" = "4.112", and 10, 20, 3
    // gives "10." + "20" + "3" = "10.203".
    void versionText_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("shown");
        QTest::newRow("4.0.0") << 4 << 0 << 0 << QStringLiteral("4.00");
        QTest::newRow("4.1.12") << 4 << 1 << 12 << QStringLiteral("4.112");
        QTest::newRow("10.20.3") << 10 << 20 << 3 << QStringLiteral("10.203");
    }
    void versionText() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, shown);
        QCOMPARE(VersionText(major, minor, revision), shown);
    }

    // With no Settings.ini the dialog falls back to its static defaults, and a click opens the
    // default address.
    void withoutSettingsTheDefaultsShow() {
        Installation program;
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        QCOMPARE(text(&about, "lblDisclaimer"), frmAbout::DefaultDisclaimer);
        QCOMPARE(text(&about, "lblInternetValue"), frmAbout::DefaultInternet);
        QCOMPARE(text(&about, "lblMailValue"), frmAbout::DefaultMail);
        // Manufacturer "0", and no logo file for it: the logo stays empty.
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().isNull());
        clickWebAddress(&about);
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(frmAbout::DefaultInternet)});
        QVERIFY(box.shown.isEmpty());
    }

    // Long texts from the settings grow their lines and the box; nothing is cut or overlaps.
    void longTextsFit() {
        // The disclaimer is a 17-character phrase repeated 12 times, 204 characters in all, so it
        // must wrap. The address and mail are longer than a short default.
        Installation program;
        program.writeSettings(
            "[About]\nDisclaimer=" + QByteArray("Read the manual. ").repeated(12) +
            "\nInternet=https://www.a-rather-long-distributor-name.example.org/kolvar/support\n"
            "Mail=laboratory-software-support@a-rather-long-distributor-name.example.org\n");
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        const auto rect = [&](const char* name) {
            return about.findChild<QLabel*>(QString::fromLatin1(name))->geometry();
        };
        for (const char* name : {"lblInternetValue", "lblMailValue", "lblVersion"}) {
            auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
            // Each one-line label is at least as wide as its size hint and ends inside the dialog.
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
            QVERIFY2(label->geometry().right() < about.width(), name);
        }
        auto* disclaimer = about.findChild<QLabel*>(QStringLiteral("lblDisclaimer"));
        // The wrapped disclaimer is given at least the height its width needs.
        QVERIFY(disclaimer->height() >= disclaimer->heightForWidth(disclaimer->width()));
        // The rows must stack without overlap: disclaimer, then internet, then mail, then OK,
        // which stays inside the dialog.
        QVERIFY(rect("lblDisclaimer").bottom() < rect("lblInternet").top());
        QVERIFY(rect("lblInternet").right() < rect("lblInternetValue").left());
        QVERIFY(rect("lblInternetValue").bottom() < rect("lblMail").top());
        auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        QVERIFY(rect("lblMail").bottom() < ok->geometry().top());
        QVERIFY(ok->geometry().bottom() < about.height());
    }

    // Settings texts are shown as plain text, so tags and ampersands appear literally.
    void settingsTextsAreNotMarkup() {
        Installation program;
        program.writeSettings("[About]\nDisclaimer=<b>bold</b> & <i>x</i>\n");
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        auto* label = about.findChild<QLabel*>(QStringLiteral("lblDisclaimer"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>bold</b> & <i>x</i>"));
    }

    // The logo file is Logo_<manufacturer>.gif in Grafics. The manufacturer comes from [General]
    // Manufacturer and is 0 by default. In the third row only another manufacturer's logo exists,
    // so none is shown and no error is raised.
    void logoOfTheManufacturer_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("logoFile");
        QTest::addColumn<bool>("shown");
        QTest::newRow("default manufacturer 0")
            << QByteArray() << QStringLiteral("Logo_0.gif") << true;
        QTest::newRow("manufacturer 7")
            << QByteArray("[General]\nManufacturer=7\n") << QStringLiteral("Logo_7.gif") << true;
        QTest::newRow("another manufacturer's logo")
            << QByteArray("[General]\nManufacturer=7\n") << QStringLiteral("Logo_0.gif") << false;
    }
    void logoOfTheManufacturer() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, logoFile);
        QFETCH(bool, shown);
        Installation program;
        // An empty row leaves Settings.ini unwritten, so the default manufacturer applies.
        if (!settings.isEmpty())
            program.writeSettings(settings);
        program.writeGrafics(logoFile, OnePixelGif);
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        QCOMPARE(!about.findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().isNull(), shown);
        QVERIFY(box.shown.isEmpty());
    }

    // Only web pages are opened; a configured local file, script or other scheme is not, and
    // nothing is reported.
    void onlyWebAddressesOpen_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("opened"); // empty: nothing opened
        QTest::newRow("https") << QStringLiteral("https://example.org/a?b=1")
                               << QStringLiteral("https://example.org/a?b=1");
        QTest::newRow("http") << QStringLiteral("http://example.org")
                              << QStringLiteral("http://example.org");
        QTest::newRow("upper-case scheme")
            << QStringLiteral("HTTPS://example.org/") << QStringLiteral("https://example.org/");
        QTest::newRow("bare host")
            << QStringLiteral("www.example.org") << QStringLiteral("http://www.example.org");
        QTest::newRow("local file url") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("local path") << QStringLiteral("/usr/bin/xterm") << QString();
        QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\notepad.exe") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("ftp") << QStringLiteral("ftp://example.org/x") << QString();
        QTest::newRow("mail") << QStringLiteral("mailto:a@example.org") << QString();
        QTest::newRow("no host") << QStringLiteral("https://") << QString();
        QTest::newRow("blank") << QStringLiteral(" ") << QString();
    }
    void onlyWebAddressesOpen() {
        QFETCH(QString, configured);
        QFETCH(QString, opened);
        Installation program;
        program.writeSettings("[About]\nInternet=" + configured.toUtf8() + "\n");
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        clickWebAddress(&about);
        // When nothing may open, the failure message shows the first URL that was opened anyway;
        // value(0) gives an empty URL for an empty list.
        if (opened.isEmpty())
            QVERIFY2(browser.urls.isEmpty(), qPrintable(browser.urls.value(0).toString()));
        else
            QCOMPARE(browser.urls, QList<QUrl>{QUrl(opened)});
        QVERIFY(box.shown.isEmpty());
    }

    // The address is read again at the click, so an edited file counts without a restart.
    void clickReadsTheAddressAgain() {
        Installation program;
        program.writeSettings("[About]\nInternet=https://old.example.org\n");
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        // The file is rewritten after the dialog is built and before the click.
        program.writeSettings("[About]\nInternet=https://new.example.org\n");
        clickWebAddress(&about);
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(QStringLiteral("https://new.example.org"))});
    }

    // A missing or unreadable picture shows the error box; the box still opens with its texts.
    void brokenPicture_data() {
        // The damaged rows keep the GIF89a signature but follow it with text, so the bytes are no
        // picture. A damaged logo counts as an error, while a missing logo stays silent.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("remove"); // else overwritten with bytes that are no picture
        QTest::newRow("Main.ico missing") << QStringLiteral("Main.ico") << true;
        QTest::newRow("Lab.jpg missing") << QStringLiteral("Lab.jpg") << true;
        QTest::newRow("Finger.ico missing") << QStringLiteral("Finger.ico") << true;
        QTest::newRow("Lab.jpg damaged") << QStringLiteral("Lab.jpg") << false;
        QTest::newRow("Finger.ico damaged") << QStringLiteral("Finger.ico") << false;
        QTest::newRow("logo damaged") << QStringLiteral("Logo_0.gif") << false;
    }
    void brokenPicture() {
        QFETCH(QString, picture);
        QFETCH(bool, remove);
        Installation program;
        if (remove)
            QVERIFY(QFile::remove(program.dir.filePath(QStringLiteral("Grafics/") + picture)));
        else
            program.writeGrafics(picture, QByteArray("GIF89a this is no picture"));
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        // Exactly one critical "Error" box names the broken picture, and the dialog is still built
        // with its version text.
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(box.shown[0].icon, MsgIcon::Critical);
        QVERIFY2(box.shown[0].text.contains(picture), qPrintable(box.shown[0].text));
        QCOMPARE(text(&about, "lblVersion"), QStringLiteral("Version 4.00"));
        // The dialog is shown and exposed before the click, so the address still opens after the
        // error.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        clickWebAddress(&about);
        QCOMPARE(browser.urls.size(), 1);
    }

    void enterOrEscCloses_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void enterOrEscCloses() {
        QFETCH(int, key);
        Installation program;
        FakeMessageBox box;
        FakeHelp browser;
        CIni ini(box);
        frmAbout about(nullptr, box, browser, ini, program.path());
        bool closedByKey = false;
        // The zero-delay timer fires only once exec() runs its event loop, so the key reaches the
        // modal dialog. closedByKey records whether the key alone hid it. Otherwise done(Rejected)
        // ends exec() so the test cannot hang.
        QTimer::singleShot(0, &about, [&] {
            QTest::keyClick(&about, Qt::Key(key));
            closedByKey = !about.isVisible();
            if (about.isVisible())
                about.done(QDialog::Rejected);
        });
        about.exec();
        QVERIFY(closedByKey);
        // Neither key may be taken as a click on the web address.
        QVERIFY(browser.urls.isEmpty());
    }
};

// Creates the application object and runs every private slot of TestAbout in order.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
