/*
 * Tests Ansi's single-byte conversion. Each table row must decode and encode back exactly,
 * characters outside the set must encode as "?", and all 256 byte values must survive a decode
 * followed by an encode.
 */
#include "platform/Ansi.h"

#include <QTest>

class TestAnsi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Dir = C:\\x\r\n")
                               << QStringLiteral("Dir = C:\\x\r\n");
        QTest::newRow("euro is 0x80") << QByteArray("\x80") << QStringLiteral("\u20AC");
        QTest::newRow("degree") << QByteArray("\xB0"
                                              "C")
                                << QStringLiteral("\u00B0C");
        QTest::newRow("micro") << QByteArray("\xB5g") << QStringLiteral("\u00B5g");
        QTest::newRow("a umlaut, e acute")
            << QByteArray("\xE4\xE9") << QStringLiteral("\u00E4\u00E9");
        QTest::newRow("quotes and dash")
            << QByteArray("\x93x\x94\x96") << QStringLiteral("\u201Cx\u201D\u2013");
        // A byte with no assigned character decodes to the control code point of the same value,
        // which encodes back to that byte.
        QTest::newRow("undefined 0x81 stays a control")
            << QByteArray("\x81") << QStringLiteral("\u0081");
        QTest::newRow("y diaeresis 0x9F") << QByteArray("\x9F") << QStringLiteral("\u0178");
    }
    void roundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Ansi::decode(bytes), text);
        QCOMPARE(Ansi::encode(text), bytes);
    }
    void unencodableBecomesQuestionMark() {
        QCOMPARE(Ansi::encode(QStringLiteral("a\u0394b")), QByteArray("a?b"));
        // A character beyond U+FFFF takes two UTF-16 units, yet it still becomes a single "?".
        QCOMPARE(Ansi::encode(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x?y"));
        QVERIFY(!Ansi::canEncode(QStringLiteral("\u0394")));
        QVERIFY(Ansi::canEncode(QStringLiteral("\u20AC\u00B0")));
    }
    void everyByteSurvives() {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        // Together with the rows above, this shows that no byte value is lost, the unassigned ones
        // included.
        QCOMPARE(Ansi::encode(Ansi::decode(all)), all);
    }
};

QTEST_GUILESS_MAIN(TestAnsi)
#include "tst_ansi.moc"
