#include "Fakes.h"
#include "platform/qt/ChmArchive.h"
#include "platform/qt/QtHelp.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QtEndian>

namespace {
QString helpFile(const QString& letter) {
    return QStringLiteral(KOLVAR_PROGRAM_DIR "/Help/KolvarHlp_%1.chm").arg(letter);
}

struct Topic {
    int id;
    const char* page;
    // The page's heading in English, German, French and Spanish.
    const char* heading[4];
};

const Topic Topics[] = {
    {0, "/index.html", {"Kolvar Help", "Kolvar-Hilfe", "Aide de Kolvar", "Ayuda de Kolvar"}},
    {10000,
     "/datasets.html",
     {"Data-set window", "Datensatzfenster", "Fenêtre des jeux de données",
      "Ventana de conjuntos de datos"}},
    {20000,
     "/console.html",
     {"User defined programs", "Benutzerdefinierte Programme", "Programmes utilisateur",
      "Programas de usuario"}},
    {20010,
     "/editor_new.html",
     {"New program", "Neues Programm", "Nouveau programme", "Programa nuevo"}},
    {20020,
     "/editor_modify.html",
     {"Modify program", "Programm ändern", "Modifier un programme", "Modificar programa"}},
    {20030,
     "/editor_calibration.html",
     {"Calibration line", "Kalibriergerade", "Droite d'étalonnage", "Recta de calibración"}},
    {30010,
     "/records.html",
     {"Calibration records", "Kalibrierprotokolle", "Rapports d'étalonnage",
      "Registros de calibración"}},
    {30020, "/lot.html", {"Edit lot", "Charge bearbeiten", "Modifier le lot", "Editar lote"}},
};
const char* const Letters[] = {"e", "d", "f", "s"};
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void helpFilesAreBuilt_data() {
        QTest::addColumn<QString>("letter");
        for (const char* l : Letters)
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void helpFilesAreBuilt() {
        QFETCH(QString, letter);
        QString error;
        const auto archive = ChmArchive::open(helpFile(letter), &error);
        QVERIFY2(archive, qPrintable(error));
        QCOMPARE(archive->defaultTopic(), QStringLiteral("/index.html"));
        QVERIFY(!archive->title().isEmpty());
        // Every help context id of the windows, nothing else.
        QList<int> ids = archive->contextMap().keys();
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{10000, 20000, 20010, 20020, 20030, 30010, 30020}));
    }

    void contextIdShowsItsTopic_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        for (int e = 0; e < 4; ++e)
            for (const Topic& t : Topics)
                QTest::addRow("%s %d", Letters[e], t.id)
                    << QString::fromLatin1(Letters[e]) << t.id << QString::fromLatin1(t.page)
                    << QString::fromUtf8(t.heading[e]);
    }
    void contextIdShowsItsTopic() {
        QFETCH(QString, letter);
        QFETCH(int, id);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        const auto archive = ChmArchive::open(helpFile(letter));
        QVERIFY(archive);
        QCOMPARE(archive->topicFor(id), page);

        QtHelp help;
        QVERIFY(help.showTopic(helpFile(letter), id));
        QVERIFY(help.window());
        QVERIFY(help.window()->isVisible());
        const QString text = help.window()->browser()->toPlainText();
        QVERIFY2(text.startsWith(heading), qPrintable(text.left(80)));
    }

    // Pictures, the style sheet and links come from inside the help file.
    void pagesResolveTheirResourcesInsideTheFile() {
        QtHelp help;
        QVERIFY(help.showTopic(helpFile(QStringLiteral("e")), 0));
        ChmBrowser* browser = help.window()->browser();
        QCOMPARE(browser->source(), ChmBrowser::urlOf(QStringLiteral("/index.html")));

        const QVariant picture = browser->loadResource(QTextDocument::ImageResource,
                                                       QUrl(QStringLiteral("images/Import.png")));
        QImage image;
        QVERIFY(image.loadFromData(picture.toByteArray()));
        QCOMPARE(image.size(), QSize(24, 24));
        // The document has it: the contents page shows the toolbar's pictures.
        QVERIFY(
            !browser->document()
                 ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/New.png")))
                 .isNull());

        const QVariant style = browser->loadResource(QTextDocument::StyleSheetResource,
                                                     QUrl(QStringLiteral("kolvar.css")));
        QVERIFY(style.toString().contains(QStringLiteral("h1")));

        // A link of the contents page leads to its topic.
        browser->setSource(browser->source().resolved(QUrl(QStringLiteral("lot.html"))));
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Edit lot")));
        browser->backward();
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Kolvar Help")));

        // Nothing outside the help file is read.
        QVERIFY(
            browser
                ->loadResource(QTextDocument::HtmlResource,
                               QUrl::fromLocalFile(QStringLiteral(KOLVAR_SOURCE_DIR "/README.md")))
                .isNull());
        QVERIFY(browser
                    ->loadResource(QTextDocument::ImageResource,
                                   QUrl(QStringLiteral("images/none.png")))
                    .isNull());
    }

    void secondTopicReusesTheWindow() {
        QtHelp help;
        QVERIFY(help.showTopic(helpFile(QStringLiteral("d")), 10000));
        HelpWindow* first = help.window();
        QVERIFY(help.showTopic(helpFile(QStringLiteral("d")), 30020));
        QCOMPARE(help.window(), first);
        QVERIFY(first->browser()->toPlainText().startsWith(QStringLiteral("Charge bearbeiten")));
        // Another edition's file replaces the one shown.
        QVERIFY(help.showTopic(helpFile(QStringLiteral("s")), 30020));
        QVERIFY(first->browser()->toPlainText().startsWith(QStringLiteral("Editar lote")));
        QCOMPARE(first->windowTitle(), QStringLiteral("Ayuda de Kolvar"));
    }

    // F1 in a modal window: the viewer must belong to it, or the modal window blocks its input.
    void viewerBelongsToTheModalWindow() {
        QtHelp help;
        QDialog console;
        bool shown = false;
        QTimer::singleShot(0, &console, [&] {
            shown = help.showTopic(helpFile(QStringLiteral("e")), 20000);
            console.reject();
        });
        console.exec();
        QVERIFY(shown);
        QVERIFY(help.window());
        QCOMPARE(help.window()->parentWidget(), &console);
        QVERIFY(help.window()->isWindow());
        // Without a modal window it stands on its own again.
        QVERIFY(help.showTopic(helpFile(QStringLiteral("e")), 0));
        QCOMPARE(help.window()->parentWidget(), nullptr);
    }

    void failuresShowNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("id");
        QTest::newRow("unknown context id") << helpFile(QStringLiteral("e")) << 12345;
        QTest::newRow("missing help file")
            << QStringLiteral(KOLVAR_PROGRAM_DIR "/Help/none.chm") << 0;
        QTest::newRow("not a help file")
            << QStringLiteral(KOLVAR_SOURCE_DIR "/CMakeLists.txt") << 0;
        QTest::newRow("a folder") << QStringLiteral(KOLVAR_PROGRAM_DIR "/Help") << 0;
    }
    void failuresShowNothing() {
        QFETCH(QString, file);
        QFETCH(int, id);
        QtHelp help;
        QVERIFY(!help.showTopic(file, id));
        QVERIFY(!help.window() || !help.window()->isVisible());
    }

    // A damaged help file may fail to open or open with parts missing, but never crashes: the
    // last two rows make libchm itself crash (a bad read, a division by zero) when it reads them.
    void damagedFilesDoNotCrash_data() {
        QTest::addColumn<int>("keep");
        QTest::addColumn<bool>("garble");
        QTest::addColumn<int>("lzxField"); // byte offset after "LZXC" of a dword to overwrite
        QTest::addColumn<quint32>("lzxValue");
        QTest::newRow("cut after the header") << 120 << false << -1 << 0u;
        QTest::newRow("cut in the directory") << 4200 << false << -1 << 0u;
        QTest::newRow("cut in the content") << 12000 << false << -1 << 0u;
        QTest::newRow("garbled body") << -1 << true << -1 << 0u;
        QTest::newRow("unknown LZX version") << -1 << false << 0 << 1u;
        QTest::newRow("LZX window size zero") << -1 << false << 8 << 0u;
    }
    void damagedFilesDoNotCrash() {
        QFETCH(int, keep);
        QFETCH(bool, garble);
        QFETCH(int, lzxField);
        QFETCH(quint32, lzxValue);
        QFile good(helpFile(QStringLiteral("e")));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QByteArray data = good.readAll();
        if (keep >= 0)
            data.truncate(keep);
        if (garble)
            for (qsizetype i = 200; i < data.size(); i += 7)
                data[i] = char(data[i] ^ 0x5A);
        if (lzxField >= 0) {
            const qsizetype at = data.indexOf("LZXC");
            QVERIFY(at > 0);
            qToLittleEndian(lzxValue, data.data() + at + 4 + lzxField);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.chm"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(data);
        out.close();

        if (const auto archive = ChmArchive::open(path)) {
            for (const Topic& t : Topics)
                archive->topicFor(t.id);
            for (const QString& f : archive->files())
                archive->read(f);
        }
        QtHelp help;
        for (const Topic& t : Topics)
            help.showTopic(path, t.id);
    }

    // A directory whose chunks lead round in a circle is refused at once: before, the reading
    // child went round until it was killed after ten seconds.
    void loopingDirectoryIsRefusedAtOnce_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("listing chunk is its own next") << "self";
        QTest::newRow("two listing chunks lead to each other") << "pair";
        QTest::newRow("index chunk points at itself") << "index";
    }
    void loopingDirectoryIsRefusedAtOnce() {
        QFETCH(QString, damage);
        QFile good(helpFile(QStringLiteral("e")));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QByteArray data = good.readAll();
        // ITSF: the directory's place at 0x48. ITSP there (0x54 bytes): the chunk size at 0x10,
        // the index root at 0x1c, the first listing chunk at 0x20. Chunk n follows at n chunk
        // sizes; a listing chunk (PMGL) has its next chunk's number at 0x10.
        const qsizetype itsp = qsizetype(qFromLittleEndian<quint64>(data.constData() + 0x48));
        const qsizetype blockLen = qFromLittleEndian<quint32>(data.constData() + itsp + 0x10);
        const qint32 head = qFromLittleEndian<qint32>(data.constData() + itsp + 0x20);
        auto chunkAt = [&](qint32 n) { return itsp + 0x54 + n * blockLen; };
        QCOMPARE(data.mid(chunkAt(head), 4), QByteArray("PMGL"));
        const qint32 other = head + 1;
        QVERIFY(chunkAt(other) + blockLen <= data.size());
        if (damage == "self") {
            qToLittleEndian<qint32>(head, data.data() + chunkAt(head) + 0x10);
        } else if (damage == "pair") {
            data.replace(chunkAt(other), blockLen, data.mid(chunkAt(head), blockLen));
            qToLittleEndian<qint32>(other, data.data() + chunkAt(head) + 0x10);
            qToLittleEndian<qint32>(head, data.data() + chunkAt(other) + 0x10);
        } else {
            // An index chunk (PMGI, its free space at 4) with one entry: the name "/" (length 1)
            // and the number of the chunk itself. Every name sorts after "/" and goes there.
            QByteArray index = "PMGI";
            index += QByteArray(4, '\0');
            index += QByteArray("\x01/") + char(other);
            qToLittleEndian<quint32>(quint32(blockLen - index.size()), index.data() + 4);
            index += QByteArray(blockLen - index.size(), '\0');
            data.replace(chunkAt(other), blockLen, index);
            qToLittleEndian<qint32>(other, data.data() + itsp + 0x1c);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("looping.chm"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(data) == data.size());
        out.close();

        QElapsedTimer timer;
        timer.start();
        QString error;
        QVERIFY(!ChmArchive::open(path, &error));
        QCOMPARE(error, QStringLiteral("Not a help file: %1").arg(path));
        QtHelp help;
        QVERIFY(!help.showTopic(path, 10000));
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
