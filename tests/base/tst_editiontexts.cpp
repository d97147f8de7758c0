// Each edition's words on what the user reads in boxes and file dialogs: the string table's for
// the buttons it has words for, Qt's own translation for the rest, and the file type once.
#include "Fakes.h"

#include "base/StringTable.h"
#include "base/ui/EditionTexts.h"
#include "platform/qt/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Runs `action` on the modal dialog of type T as soon as it is up.
template <typename T> void whenModal(std::function<void(T*)> action, int triesLeft = 200) {
    // The first try is queued with no delay, so it runs once the event loop of the dialog's exec()
    // turns. Each later try waits 10 ms, so with 200 tries the search ends after roughly two
    // seconds and the action is dropped.
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action, triesLeft] {
        // activeModalWidget names the dialog only while its modal loop runs. qobject_cast gives
        // null for any other widget type, so an unrelated modal widget only triggers another try.
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dlg);
            return;
        }
        // After the last try no timer is set and nothing reports the miss, so the test's own
        // comparisons must then fail.
        if (triesLeft > 0)
            whenModal<T>(action, triesLeft - 1);
    });
}

// Gathers the texts of all buttons in the dialog's button box and sorts them, so the comparison
// does not depend on the order in which a platform lays the buttons out.
QStringList buttonTexts(QWidget* dialog) {
    QStringList texts;
    for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

// QVERIFY inside this helper returns only from the helper, but QTest still records the failure for
// the running test.
void useEditionWithQt(const QString& edition) {
    useEdition(edition);
    QVERIFY(EditionTexts::installQtTranslations(edition));
}
} // namespace

class TestEditionTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Puts Qt's English translations back after the last test, so the process does not end with
    // another edition's words installed.
    void cleanupTestCase() { EditionTexts::installQtTranslations(QStringLiteral("eng")); }

    // Each row gives an edition, a MsgButtons set and the expected texts in sorted order, because
    // buttonTexts sorts them; "Ja" therefore precedes "Nein".
    void boxButtons_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        // The button sets are stored as int to fit an int column; boxButtons turns them back with
        // MsgButtons(buttons).
        const int ok = int(MsgButtons::OkCancel), yes = int(MsgButtons::YesNo);
        QTest::newRow("eng OK Cancel") << "eng" << ok << QStringList{"Cancel", "OK"};
        QTest::newRow("ger OK Cancel") << "ger" << ok << QStringList{"Abbrechen", "OK"};
        QTest::newRow("ger Yes No") << "ger" << yes << QStringList{"Ja", "Nein"};
        QTest::newRow("fre Yes No Cancel")
            << "fre" << int(MsgButtons::YesNoCancel) << QStringList{"Annuler", "Non", "Oui"};
        QTest::newRow("spa OK") << "spa" << int(MsgButtons::Ok) << QStringList{"OK"};
        QTest::newRow("spa Yes No") << "spa" << yes << QStringList{"No", "Sí"};
        // The table has no word for Retry: Qt's translation.
        QTest::newRow("ger Retry Cancel")
            << "ger" << int(MsgButtons::RetryCancel) << QStringList{"Abbrechen", "Wiederholen"};
    }
    void boxButtons() {
        QFETCH(QString, edition);
        QFETCH(int, buttons);
        useEditionWithQt(edition);
        DialogOwner owner;
        QtMessageBox box(owner);
        // The table's texts must reach the box before show. The Retry row checks that a button
        // without a table word falls through to the Qt translation installed by useEditionWithQt.
        box.setButtonTexts(EditionTexts::buttonTexts());
        QStringList shown;
        // The action is queued before show because show blocks in the modal loop. It records the
        // texts, then clicks the default button so that show returns.
        whenModal<QMessageBox>([&](QMessageBox* b) {
            shown = buttonTexts(b);
            b->defaultButton()->click();
        });
        MessageRequest request;
        request.text = QStringLiteral("?");
        request.buttons = MsgButtons(buttons);
        box.show(request);
        // QTEST compares against the current row's "texts" column without an explicit QFETCH.
        QTEST(shown, "texts");
    }

    void inputBoxButtons() {
        useEditionWithQt(QStringLiteral("ger"));
        DialogOwner owner;
        QtMessageBox box(owner);
        box.setButtonTexts(EditionTexts::buttonTexts());
        QStringList shown;
        whenModal<QInputDialog>([&](QInputDialog* d) {
            shown = buttonTexts(d);
            // Rejecting the dialog makes input return a value that tests false, as the QVERIFY
            // below expects.
            d->reject();
        });
        QVERIFY(!box.input(QStringLiteral("Benutzer:"), QStringLiteral("Benutzer wechseln"), {}));
        QCOMPARE(shown, QStringList({"Abbrechen", "OK"}));
    }

    // The open dialog in Qt's words of the edition (its labels and its buttons), and the file
    // type written once.
    void fileDialog_data() {
        // The filter column holds the table's description with Qt's pattern once at its end, and
        // the button texts carry & before the mnemonic letter, as Qt's translation gives them.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("ger") << "ger"
                             << "Suchen in:"
                             << "Datei&name:"
                             << "Dateien des Typs:"
                             << "CSV (Trennzeichen-getrennt) (*.csv)"
                             << QStringList{"&Öffnen", "Abbrechen"};
        QTest::newRow("fre") << "fre"
                             << "Voir dans :"
                             << "&Nom de fichier :"
                             << "Fichiers de type :"
                             << "CSV (délimité par séparateur) (*.csv)"
                             << QStringList{"&Ouvrir", "Annuler"};
        QTest::newRow("spa") << "spa"
                             << "Ver en:"
                             << "&Nombre de fichero:"
                             << "Ficheros de tipo:"
                             << "CSV (delimitado por separadores) (*.csv)"
                             << QStringList{"&Abrir", "Cancelar"};
    }
    void fileDialog() {
        QFETCH(QString, edition);
        useEditionWithQt(edition);
        DialogOwner owner;
        QtFileDialogs dialogs(owner);
        QStringList labels, filters, buttons;
        bool nativeAllowed = true;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            labels =
                QStringList{d->labelText(QFileDialog::LookIn), d->labelText(QFileDialog::FileName),
                            d->labelText(QFileDialog::FileType)};
            filters = d->nameFilters();
            buttons =
                QStringList{d->labelText(QFileDialog::Accept), d->labelText(QFileDialog::Reject)};
            // A desktop's own dialog would speak the desktop's language.
            nativeAllowed = !d->testOption(QFileDialog::DontUseNativeDialog);
            d->reject();
        });
        FileDialogRequest request;
        request.title = LoadResString(1021);
        // The filter uses the classic "description|pattern" form; toQtFilter turns it into one Qt
        // name filter and does not repeat a pattern already ending the description.
        request.filter = LoadResString(1113) + QStringLiteral(" (*.csv)|*.csv");
        // The rejected dialog makes openFile return an empty result.
        QVERIFY(!dialogs.openFile(request));
        QFETCH(QString, lookIn);
        QFETCH(QString, fileName);
        QFETCH(QString, fileType);
        QCOMPARE(labels, QStringList({lookIn, fileName, fileType}));
        QFETCH(QString, filter);
        QCOMPARE(filters, QStringList({filter}));
        QTEST(buttons, "buttons");
        QVERIFY(!nativeAllowed);
    }

    // A pattern already ending the description is not added again; otherwise the pattern after the
    // bar is appended in parentheses. Several types are joined by ";;", and a pattern list split
    // by ';' becomes space-separated, so "Pictures|*.gif;*.jpg" gives "Pictures (*.gif *.jpg)".
    void filterPattern_data() {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        QTest::newRow("pattern in the description") << "CSV (separator-delimited) (*.csv)|*.csv"
                                                    << "CSV (separator-delimited) (*.csv)";
        QTest::newRow("pattern only after the bar") << "Text|*.txt"
                                                    << "Text (*.txt)";
        QTest::newRow("two types") << "CSV (*.csv)|*.csv|All files|*.*"
                                   << "CSV (*.csv);;All files (*.*)";
        QTest::newRow("several patterns") << "Pictures|*.gif;*.jpg"
                                          << "Pictures (*.gif *.jpg)";
    }
    void filterPattern() {
        QFETCH(QString, classic);
        QTEST(QtFileDialogs::toQtFilter(classic), "qt");
    }

    // Without a documents folder the first dialog opens in the home folder, not in its parent
    // with the folder's name as the file name.
    void startFolderWithoutDocuments() {
        useEdition(QStringLiteral("eng"));
        QTemporaryDir parent;
        DialogOwner owner;
        // The documents path names a folder inside a fresh temporary directory that is never
        // created, so it does not exist.
        QtFileDialogs dialogs(owner, parent.filePath(QStringLiteral("Documents")));
        FileDialogRequest request;
        // startFolder is called directly, so no dialog is shown.
        QCOMPARE(dialogs.startFolder(request), QDir::homePath());
    }

    // The first dialog of a run opens in the documents folder; later ones in the folder of the
    // last file chosen, with the proposed name in it.
    void startFolder() {
        useEdition(QStringLiteral("eng"));
        // Two separate temporary folders ensure that the second dialog's folder can only come from
        // the file chosen in the first.
        QTemporaryDir docs, elsewhere;
        QFile chosen(elsewhere.filePath(QStringLiteral("run 1.csv")));
        // The file is created because the open dialog accepts only an existing file.
        QVERIFY(chosen.open(QIODevice::WriteOnly));
        chosen.close();
        DialogOwner owner;
        QtFileDialogs dialogs(owner, docs.path());
        FileDialogRequest request;
        request.filter = QStringLiteral("CSV|*.csv");
        // The same request serves both dialogs; its proposed name is checked only in the save
        // dialog.
        request.fileName = QStringLiteral("Quantorix");

        QString firstFolder, secondFolder, proposed;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            firstFolder = d->directory().absolutePath();
            d->selectFile(chosen.fileName());
            QMetaObject::invokeMethod(d, "accept");
        });
        // Accepting with the file selected makes openFile return that file's full path, which also
        // becomes the folder for the next dialog.
        QCOMPARE(dialogs.openFile(request), std::optional<QString>(chosen.fileName()));
        // Queued before saveFile because saveFile blocks in its own modal loop.
        whenModal<QFileDialog>([&](QFileDialog* d) {
            secondFolder = d->directory().absolutePath();
            // value(0) gives an empty string when nothing is selected, so a missing name fails the
            // comparison instead of reading past the list.
            proposed = d->selectedFiles().value(0);
            d->reject();
        });
        QVERIFY(!dialogs.saveFile(request));
        // Both sides go through absolutePath, so the dialog's folder and the temporary folder
        // compare in the same form.
        QCOMPARE(firstFolder, QDir(docs.path()).absolutePath());
        QCOMPARE(secondFolder, QDir(elsewhere.path()).absolutePath());
        QCOMPARE(proposed, QDir(elsewhere.path()).filePath(QStringLiteral("Quantorix")));
    }
};

QTEST_MAIN(TestEditionTexts)
#include "tst_editiontexts.moc"
