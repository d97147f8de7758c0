// The record cutter and the one walk over a data-set text.
#include "Fakes.h"
#include "SanitizedBuild.h"
#include "datasets/RecordWalk.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// OK terminator; both it and the error terminator end a walk with success in the walk rows.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
} // namespace

class TestRecordWalk : public QObject {
    Q_OBJECT

    struct Walk {
        bool result;
        // The fields of each record in the order delivered, at most 14 each.
        QList<QList<QByteArray>> records;
        // How many times the yield callback was called.
        int yields = 0;
    };
    // Runs WalkRecords, checking that records are numbered 1, 2, 3… without gaps; failAtRecord = 0
    // never matches, since numbering starts at 1.
    static Walk walk(const QByteArray& text, int num, bool refuseOver14 = true,
                     int failAtRecord = 0) {
        Walk w;
        w.result = WalkRecords(
            text, num, refuseOver14,
            [&](int k, const RecordBuffer& rec) {
                if (k != w.records.size() + 1)
                    qFatal("records out of order");
                // Copies only the first qMin(num, 14) fields: the buffer holds 14, so num = 15
                // would read past it.
                w.records.append(QList<QByteArray>(rec.begin(), rec.begin() + qMin(num, 14)));
                // Returning false on failAtRecord makes the walk stop at that record.
                return k != failAtRecord;
            },
            [&] { ++w.yields; });
        return w;
    }

private slots:
    void cut_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("num");
        QTest::addColumn<bool>("ok");
        // Slots the cutter does not write keep "old", so each row shows exactly which of the 14 it
        // filled.
        QTest::addColumn<QList<QByteArray>>("fields"); // the whole buffer afterwards
        // Where pos stands after the cut: on the CR, not past it, e.g. "1;2;3\r\n" leaves pos at
        // 5.
        QTest::addColumn<int>("posAfter");
        const QList<QByteArray> untouched(14, "old");
        auto filled = [&](QList<QByteArray> f) {
            for (qsizetype i = f.size(); i < 14; ++i)
                f << "old";
            return f;
        };
        QTest::newRow("three fields into seven")
            << QByteArray("1;2;3\r\n") << 7 << true
            << filled({"1", "2", "3", "", "", "", ""}) << 5;
        // Fifteen one-letter fields and fourteen ';' make 29 characters, so pos stops at 29 on the
        // CR.
        QTest::newRow("fifteen fields into fourteen: the fifteenth dropped")
            << QByteArray("a;b;c;d;e;f;g;h;i;j;k;l;m;n;o\r\nrest") << 14 << true
            << QList<QByteArray>{"a", "b", "c", "d", "e", "f", "g",
                                 "h", "i", "j", "k", "l", "m", "n"}
            << 29;
        QTest::newRow("seven fields into fourteen")
            << QByteArray("1;d;t;4;5.0;NTU;ok\r\n") << 14 << true
            << QList<QByteArray>{"1", "d", "t", "4", "5.0", "NTU", "ok",
                                 "", "", "", "", "", "", ""}
            << 18;
        QTest::newRow("two characters are a record")
            << QByteArray("ab\r\n!\r\n>") << 7 << true << filled({"ab", "", "", "", "", "", ""})
            << 2;
        QTest::newRow("empty fields and blanks kept")
            << QByteArray(" ;;x ;\r\n") << 7 << true
            << filled({" ", "", "x ", "", "", "", ""}) << 6;
        // Every failing row leaves the buffer and pos untouched.
        QTest::newRow("one character is none") << QByteArray("!\r\n>") << 7 << false
                                               << untouched << 0;
        QTest::newRow("empty line is none") << QByteArray("\r\n1;2\r\n") << 7 << false
                                            << untouched << 0;
        QTest::newRow("line without CR LF is none") << QByteArray("1;2;3") << 7 << false
                                                    << untouched << 0;
        QTest::newRow("LF alone is no line end") << QByteArray("1;2\n3;4") << 7 << false
                                                 << untouched << 0;
        // num above 14 fails at once without touching the buffer.
        QTest::newRow("more fields than the buffer holds")
            << QByteArray("1;2\r\n") << 15 << false << untouched << 0;
        // Only "abc" is taken: the cut stops at the CR and does not borrow the next line's ';' for
        // the missing fields.
        QTest::newRow("next line's separator not taken")
            << QByteArray("abc\r\nd;e\r\n") << 3 << true << filled({"abc", "", ""}) << 3;
    }
    void cut() {
        QFETCH(QByteArray, text);
        QFETCH(int, num);
        QFETCH(bool, ok);
        QFETCH(QList<QByteArray>, fields);
        QFETCH(int, posAfter);
        RecordBuffer rec;
        // Marks every slot, so the comparison sees which ones the cut wrote.
        rec.fill("old");
        qsizetype pos = 0;
        QCOMPARE(ExtractNextRecSet(rec, text, pos, num), ok);
        QCOMPARE(QList<QByteArray>(rec.begin(), rec.end()), fields);
        QCOMPARE(int(pos), posAfter);
    }

    void walk_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("num");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<QByteArray>>("firstFields"); // field 0 of each record
        // In these rows a successful walk yields once per record plus once at its end, e.g. two
        // records and the error terminator give 3.
        QTest::addColumn<int>("yields");
        QTest::newRow("OK terminator alone") << OK << 14 << true << QList<QByteArray>{} << 1;
        QTest::newRow("error terminator alone") << ERR << 7 << true << QList<QByteArray>{} << 1;
        QTest::newRow("records then error terminator")
            << "\r\n1;a\r\n2;b" + ERR << 7 << true << QList<QByteArray>{"1", "2"} << 3;
        QTest::newRow("records then OK terminator")
            << "\r\n1;a\r\n2;b\r\n3;c" + OK << 14 << true << QList<QByteArray>{"1", "2", "3"}
            << 4;
        QTest::newRow("last line without CR LF is not shown")
            << QByteArray("\r\n1;a\r\n2;b") << 7 << true << QList<QByteArray>{"1"} << 2;
        // An empty line stops the walk but still counts as success; record 3 is never shown.
        QTest::newRow("an empty line ends the walk")
            << "\r\n1;a\r\n\r\n3;c" + OK << 7 << true << QList<QByteArray>{"1"} << 2;
        QTest::newRow("a one-character line ends the walk")
            << "\r\n1;a\r\nx\r\n3;c" + OK << 7 << true << QList<QByteArray>{"1"} << 2;
        // Too short to hold the leading CR LF: failure with no yield.
        QTest::newRow("empty text") << QByteArray() << 7 << false << QList<QByteArray>{} << 0;
        QTest::newRow("one character") << QByteArray("\r") << 7 << false << QList<QByteArray>{}
                                       << 0;
        // Whatever the first two characters are, they are taken for the CR LF.
        QTest::newRow("first two characters dropped unseen")
            << "xy12;a" + OK << 7 << true << QList<QByteArray>{"12"} << 2;
        // Record 1 is closed by its CR LF and shown; the end of the text then ends the walk with
        // success.
        QTest::newRow("text ending after a record's CR LF")
            << QByteArray("\r\n1;a\r\n") << 7 << true << QList<QByteArray>{"1"} << 2;
    }
    void walk() {
        QFETCH(QByteArray, text);
        QFETCH(int, num);
        QFETCH(bool, result);
        QFETCH(QList<QByteArray>, firstFields);
        QFETCH(int, yields);
        const Walk w = TestRecordWalk::walk(text, num);
        QCOMPARE(w.result, result);
        QList<QByteArray> got;
        for (const auto& r : w.records)
            got << r[0];
        QCOMPARE(got, firstFields);
        QCOMPARE(w.yields, yields);
    }

    void walkFieldsOfAShortLine() {
        // Seven fields into fourteen: the other seven come back empty.
        const Walk w = walk("\r\n1;d;t;4;5.0;NTU;ok" + OK, 14);
        QVERIFY(w.result);
        QCOMPARE(w.records.size(), 1);
        QCOMPARE(w.records[0], (QList<QByteArray>{"1", "d", "t", "4", "5.0", "NTU", "ok", "", "",
                                                   "", "", "", "", ""}));
    }

    void columnCountOver14() {
        const QByteArray text = "\r\n1;a" + OK;
        Walk refused = walk(text, 15, true);
        QVERIFY(!refused.result);
        // The refusal comes before any yield.
        QCOMPARE(refused.yields, 0);
        // The printout does not refuse: its first cut fails, nothing is printed, the walk succeeds.
        Walk printed = walk(text, 15, false);
        QVERIFY(printed.result);
        QVERIFY(printed.records.isEmpty());
        QCOMPARE(printed.yields, 1);
    }

    void failingRowEndsTheWalkWithoutYield() {
        // The callback refuses record 2: the walk fails, record 3 is never cut, and only the yield
        // after record 1 happens, none at the end.
        const Walk w = walk("\r\n11\r\n22\r\n33" + OK, 7, true, 2);
        QVERIFY(!w.result);
        QCOMPARE(w.records.size(), 2);
        QCOMPARE(w.yields, 1);
    }

    // 100,000 records, some lines without any separator: one pass over the text.
    void largeTextIsLinear() {
        // Even i give lines without a separator, which still count as one-field records; odd i
        // give seven-field lines.
        QByteArray text = "\r\n";
        for (int i = 0; i < 100000; ++i)
            text += (i % 2 ? QByteArray::number(i) + ";01.02.12;10:00;1;2.5;NTU;ok"
                           : QByteArray("no separator here at all")) +
                    "\r\n";
        text += "!\r\n>";
        int count = 0;
        QByteArray first, last;
        // The sanitized build walks about eight times slower; a walk that copies the rest of the
        // text for every record stays far above either limit.
        const int limitMs = SanitizedBuild ? 10000 : 1000;
        QElapsedTimer t;
        t.start();
        QVERIFY(WalkRecords(text, 7, true, [&](int k, const RecordBuffer& rec) {
            count = k;
            (k == 1 ? first : last) = rec[0];
            return true;
        }));
        QCOMPARE(count, 100000);
        // The last line has i = 99999, which is odd, so it is a seven-field record numbered 99999.
        QCOMPARE(last, QByteArray("99999"));
        // Record 1 is line i = 0, a line without a separator taken whole as field 0.
        QCOMPARE(first, QByteArray("no separator here at all"));
        QVERIFY2(t.elapsed() < limitMs, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestRecordWalk)
#include "tst_recordwalk.moc"
