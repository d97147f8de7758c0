/*
 * Tests CLogin's user-name cleaning and defaults, then the frmLogin dialog built against a fake
 * message box and fake special folders. The dialog tests check its widgets, what happens when the
 * icon is missing, and how typing, OK, Cancel, Escape, closing and Enter write into the CLogin
 * passed in. Each dialog test except the missing-icon one calls writeMainIcon on the fake program
 * folder before building frmLogin, so that no error box is recorded. Rows of a data function feed
 * the test of the same name through QFETCH and QTEST.
 */
#include "Fakes.h"
#include "ShellFixture.h"

#include "base/CLogin.h"
#include "shell/frmLogin.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Selects the "eng" edition once before any test runs; every caption compared below is the
    // English text.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // Each row gives the text passed to setUserName and the name CLogin must hand back.
    void userName_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("stored");
        // An empty entry is never stored as empty: it becomes the placeholder "---".
        QTest::newRow("empty gives ---") << ""
                                         << "---";
        QTest::newRow("plain") << "Jane"
                               << "Jane";
        QTest::newRow("semicolon becomes point") << "a;b;"
                                                 << "a.b.";
        // Twenty letters are cut to CLogin::UserNameMaxLen, which is 15.
        QTest::newRow("cut to 15") << "ABCDEFGHIJKLMNOPQRST"
                                   << "ABCDEFGHIJKLMNO";
        // The two CR LF pairs collapse into one blank, and only then is the text cut. "ab" plus a
        // blank plus "cdefghijklmn" is 2 + 1 + 12 = 15 characters, so the cut falls after
        // cleaning.
        QTest::newRow("cut after cleaning") << "ab\r\n\r\ncdefghijklmnopq"
                                            << "ab cdefghijklmn";
        QTest::newRow("line break becomes blank") << "Jane\r\nDoe"
                                                  << "Jane Doe";
        // A lone CR and a lone LF each turn into a blank, just as a CR LF pair does.
        QTest::newRow("lone CR and LF") << "a\rb\nc"
                                        << "a b c";
        QTest::newRow("breaks at the ends go") << "\nJane\r\n"
                                               << "Jane";
        // Text made only of line breaks counts as empty after cleaning, so it also gets the
        // placeholder.
        QTest::newRow("only line breaks") << "\r\n\n"
                                          << "---";
        // A plain blank is not treated as empty and is kept.
        QTest::newRow("blank stays") << " "
                                     << " ";
    }
    void userName() {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        // A fresh CLogin for each row, so no row depends on another row's name.
        CLogin login;
        login.setUserName(entered);
        QCOMPARE(login.UserName(), stored);
    }

    // A CLogin that was never touched: not successful, set to search for a meter, and with an
    // empty name. The "---" placeholder comes only through setUserName.
    void defaults() {
        const CLogin login;
        QVERIFY(!login.Successful());
        QVERIFY(login.SearchDevice());
        QCOMPARE(login.UserName(), QString());
        // The name limit is 15; the dialog's line edit must use the same limit.
        QCOMPARE(CLogin::UserNameMaxLen, 15);
    }

    void dialogLoads() {
        FakeMessageBox box;
        FakeSpecialFolders folders;
        writeMainIcon(folders.program);
        CLogin login;
        frmLogin dlg(login, box, folders.program);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Login"));
        QCOMPARE(dlg.findChild<QLabel*>("lblUserName")->text(), QStringLiteral("User:"));
        QCOMPARE(dlg.findChild<QRadioButton*>("optSearchDevice")->text(),
                 QStringLiteral("Search for meter"));
        QCOMPARE(dlg.findChild<QRadioButton*>("optWorkOffline")->text(),
                 QStringLiteral("Work offline"));
        QCOMPARE(dlg.findChild<QPushButton*>("cmdOK")->text(), QStringLiteral("OK"));
        QCOMPARE(dlg.findChild<QPushButton*>("cmdCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(dlg.findChild<QGroupBox*>("Frame1"));
        QVERIFY(dlg.findChild<QRadioButton*>("optSearchDevice")->isChecked());
        QVERIFY(dlg.findChild<QPushButton*>("cmdOK")->isDefault());
        QCOMPARE(dlg.findChild<QLineEdit*>("txtUserName")->maxLength(), 15);
        QVERIFY(!dlg.windowIcon().isNull());
        // With the icon written, loading shows no message at all.
        QVERIFY(box.shown.isEmpty());
        // The dialog has no minimise or maximise buttons.
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    // A missing icon is reported, and the rest of the load still happens.
    void missingIconKeepsTheChoices() {
        FakeMessageBox box;
        FakeSpecialFolders folders; // no Grafics folder
        CLogin login;
        frmLogin dlg(login, box, folders.program);
        // Exactly one box is shown, and it is a critical "Error" naming Main.ico. The checks after
        // it show that the choices and the length limit were still set up.
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(box.shown[0].title, QStringLiteral("Error"));
        QVERIFY(box.shown[0].text.contains(QStringLiteral("Main.ico")));
        QVERIFY(dlg.findChild<QRadioButton*>("optSearchDevice")->isChecked());
        QCOMPARE(dlg.findChild<QLineEdit*>("txtUserName")->maxLength(), 15);
    }

    void typedSemicolonShowsAsPoint() {
        FakeMessageBox box;
        FakeSpecialFolders folders;
        writeMainIcon(folders.program);
        CLogin login;
        frmLogin dlg(login, box, folders.program);
        auto* txt = dlg.findChild<QLineEdit*>("txtUserName");
        // A semicolon is turned into a point while it is typed. The cursor stays at the end, after
        // the four characters of "ab.c".
        QTest::keyClicks(txt, "ab;c");
        QCOMPARE(txt->text(), QStringLiteral("ab.c"));
        QCOMPARE(txt->cursorPosition(), 4);
        // Typing 18 more characters past the first 4 still leaves only 15, because the line edit
        // itself enforces the limit.
        QTest::keyClicks(txt, "0123456789abcdefgh"); // the box takes no more than 15
        QCOMPARE(txt->text().size(), 15);
    }

    // typed goes through key clicks; pasted is set with setText, so no key events fire. The last
    // three columns are the CLogin state expected after clicking the named button.
    void answers_data() {
        QTest::addColumn<QString>("typed");  // keys typed
        QTest::addColumn<QString>("pasted"); // text put in without typing
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("successful");
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("user");
        // OK with nothing typed stores the placeholder "---" and counts as a successful login.
        QTest::newRow("OK, empty name") << ""
                                        << "" << false << "cmdOK" << true << true << "---";
        QTest::newRow("OK, search") << "Jane"
                                    << "" << false << "cmdOK" << true << true << "Jane";
        QTest::newRow("OK, offline") << "Jo"
                                     << "" << true << "cmdOK" << true << false << "Jo";
        // Text set without typing still ends up stored with a point in place of the semicolon.
        QTest::newRow("pasted semicolon") << ""
                                          << "x;y" << false << "cmdOK" << true << true << "x.y";
        // Cancel leaves CLogin at its defaults: search stays true and the name stays empty, even
        // though Work offline was clicked.
        QTest::newRow("Cancel") << "Jane"
                                << "" << true << "cmdCancel" << false << true << "";
    }
    void answers() {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(bool, offline);
        QFETCH(QString, button);
        FakeMessageBox box;
        FakeSpecialFolders folders;
        writeMainIcon(folders.program);
        CLogin login;
        frmLogin dlg(login, box, folders.program);
        // The dialog is shown first, so the isVisible check afterwards proves that the button
        // closed it.
        dlg.show();
        auto* txt = dlg.findChild<QLineEdit*>("txtUserName");
        QTest::keyClicks(txt, typed);
        if (!pasted.isEmpty())
            txt->setText(pasted);
        if (offline)
            dlg.findChild<QRadioButton*>("optWorkOffline")->click();
        dlg.findChild<QPushButton*>(button)->click();
        QVERIFY(!dlg.isVisible());
        QTEST(login.Successful(), "successful");
        QTEST(login.SearchDevice(), "search");
        QTEST(login.UserName(), "user");
    }

    void escapeAndCloseBoxCancel() {
        FakeMessageBox box;
        FakeSpecialFolders folders;
        writeMainIcon(folders.program);
        // One icon folder serves both passes. Each pass builds a new CLogin and a new dialog, and
        // closes it once with Escape and once with close().
        for (bool escape : {true, false}) {
            CLogin login;
            frmLogin dlg(login, box, folders.program);
            dlg.show();
            QTest::keyClicks(dlg.findChild<QLineEdit*>("txtUserName"), "Jane");
            if (escape)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.close();
            QVERIFY(!dlg.isVisible());
            // Both ways reject the dialog, and CLogin stays unsuccessful even though a name was
            // typed.
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!login.Successful());
        }
    }

    void enterConfirms() {
        FakeMessageBox box;
        FakeSpecialFolders folders;
        writeMainIcon(folders.program);
        CLogin login;
        frmLogin dlg(login, box, folders.program);
        dlg.show();
        auto* txt = dlg.findChild<QLineEdit*>("txtUserName");
        QTest::keyClicks(txt, "Jane");
        // Return in the line edit confirms because cmdOK is the default button. The typed name is
        // stored as it was entered.
        QTest::keyClick(txt, Qt::Key_Return);
        QVERIFY(login.Successful());
        QCOMPARE(login.UserName(), QStringLiteral("Jane"));
    }
};

// Q_OBJECT is used in this .cpp file, so the moc output included below is needed for the slots to
// be found.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
