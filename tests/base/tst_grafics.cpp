#include <QIcon>
#include <QImageReader>
#include <QTest>

// The pictures that the installation must provide, as the build lays them out in the program
// folder, in the formats Qt reads (the .ico reader is a plug-in of Qt's own image formats).
class TestGrafics : public QObject {
    Q_OBJECT

    static QString grafics(const char* name) {
        return QStringLiteral(KOLVAR_PROGRAM_DIR "/Grafics/") + QLatin1String(name);
    }

private Q_SLOTS:
    void pictures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("window icon")
            << grafics("Main.ico") << QByteArray("ico") << QList<QSize>{{32, 32}, {16, 16}};
        QTest::newRow("hand pointer")
            << grafics("Finger.ico") << QByteArray("ico") << QList<QSize>{{32, 32}};
        QTest::newRow("About box picture")
            << grafics("Lab.jpg") << QByteArray("jpeg") << QList<QSize>{{120, 160}};
    }
    void pictures() {
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QFETCH(QList<QSize>, sizes);
        QImageReader reader(file);
        QCOMPARE(reader.format(), format);
        QList<QSize> found;
        do {
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            found << image.size();
        } while (reader.jumpToNextImage());
        QCOMPARE(found, sizes);
        QVERIFY(!QIcon(file).isNull());
    }
};

QTEST_MAIN(TestGrafics)
#include "tst_grafics.moc"
