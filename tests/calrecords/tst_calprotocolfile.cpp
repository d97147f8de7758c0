// The calibration-record file on bytes: the exact layout written, fields that would break it,
// round trips, and what every kind of bad file gives.
#include "calrecords/CalProtocolFile.h"

#include <QTest>

namespace {

const QByteArray H1 = "METER;SERNO;USER;PH";
const QByteArray H3 = "YEAR;MONTH;DAY;HOUR;MIN;SEC;INTERVAL;MODE;SLOPE;ASY;QUAL;SHOWF;SHOWPC";
const QByteArray H5 = "CALPTS;PH1;VOLT1;TEMP1;PH2;VOLT2;TEMP2;PH3;VOLT3;TEMP3";
const QByteArray H7 = "LOTTOTAL;EXPIRY;MANUF;STDLOW;STDMID;STDHIGH";

// A turbidity record as the meter gives it, stamped.
CalProtocolRecord turbidity() {
    // Only the header and date fields are set here. Everything left at its default is written
    // empty, as False for the flags and as 0 for the point count, which TurbidityFile spells out.
    CalProtocolRecord r;
    r.Valid = true;
    r.Meter = "Clavo 55 IR";
    r.SerNo = "19040022";
    r.User = "Jane";
    r.Year = "2012";
    r.Month = "3";
    r.Day = "15";
    r.Hour = "9";
    r.Min = "5";
    r.Sec = "0";
    r.Interval = "7";
    return r;
}

// A pH record with two points and a lot.
CalProtocolRecord ph() {
    CalProtocolRecord r;
    r.Valid = true;
    r.Meter = "Quantorix pH";
    r.SerNo = "23110457";
    r.User = "---";
    r.IsPH = true;
    r.Year = "2024";
    r.Month = "12";
    r.Day = "1";
    r.Hour = "14";
    r.Min = "41";
    r.Sec = "3";
    r.Interval = "30";
    r.Mode = "AutoCal ROV";
    r.Slope = "-58.3";
    r.Asy = "2.1";
    r.Qual = "++";
    r.ShowF = true;
    r.CalPts = 2;
    r.PHValues = {"7.00", "4.01", ""};
    r.VoltValues = {"-1.2", "172.6", ""};
    r.TempValues = {"24.8", "24.9", ""};
    r.LotTotal = "L-4711";
    r.Expiry = "2026-01";
    r.Manuf = "Acme";
    r.StdHigh = "sub 3";
    return r;
}

// This joins the lines with CR LF and adds no final line end. The reads test shows that a trailing
// "\r\n" after six lines makes the read Failed, so these expected files must end without one.
QByteArray lines(const QByteArrayList& l) {
    return l.join("\r\n");
}

const QByteArray TurbidityFile =
    lines({H1, "Clavo 55 IR;19040022;Jane;False", H3, "2012;3;15;9;5;0;7;;;;;False;False", H5,
           "0;;;;;;;;;", H7, ";;;;;"});
const QByteArray PHFile =
    lines({H1, "Quantorix pH;23110457;---;True", H3,
           "2024;12;1;14;41;3;30;AutoCal ROV;-58.3;2.1;++;True;False", H5,
           "2;7.00;-1.2;24.8;4.01;172.6;24.9;;;", H7, "L-4711;2026-01;Acme;;;sub 3"});

} // namespace

// This lets CalProtocolRecord travel through a QTest data column.
Q_DECLARE_METATYPE(CalProtocolRecord)

class TestCalProtocolFile : public QObject {
    Q_OBJECT

private slots:
    void writesTheLayout_data() {
        QTest::addColumn<CalProtocolRecord>("record");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("turbidity from the meter") << turbidity() << TurbidityFile;
        QTest::newRow("pH with two points and a lot") << ph() << PHFile;
        CalProtocolRecord negative = turbidity();
        negative.CalPts = -1;
        // A negative CalPts is written unchanged as "-1". The count is not checked when the file
        // is built.
        QTest::newRow("negative count")
            << negative
            << lines({H1, "Clavo 55 IR;19040022;Jane;False", H3,
                      "2012;3;15;9;5;0;7;;;;;False;False", H5, "-1;;;;;;;;;", H7, ";;;;;"});
    }
    void writesTheLayout() {
        QFETCH(CalProtocolRecord, record);
        QFETCH(QByteArray, file);
        QCOMPARE(CalProtocolFile::BuildProtocolText(record).value_or("<none>"), file);
    }

    void invalidRecordWritesNothing() {
        CalProtocolRecord r = ph();
        r.Valid = false;
        // A record whose Valid is false gives an empty optional, not an empty text.
        QVERIFY(!CalProtocolFile::BuildProtocolText(r));
    }

    // A ";" or a line break in any text field, whatever brought it (a meter's model name, a file
    // edited by hand, pasted lot text), must not split a field or a line of the file.
    void fieldsCannotBreakTheFile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("separator") << "a;b" << QByteArray("a,b");
        QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a b");
        QTest::newRow("LF") << "a\nb" << QByteArray("a b");
        QTest::newRow("CR") << "a\rb" << QByteArray("a b");
        // Each ";" becomes ",". A CR LF pair becomes one space, and a lone LF or CR becomes one
        // space too. So ";\r\n\n;" gives ",", " ", " ", ",", which is ",  ,".
        QTest::newRow("everything") << ";\r\n\n;" << QByteArray(",  ,");
        // The text is written in Windows-1252, so ° becomes byte B0 and € becomes byte 80. The
        // literal is split so that the hex escape does not swallow the following "C".
        QTest::newRow("Windows-1252") << QString::fromUtf8("25 \u00B0C \u20AC")
                                      << QByteArray("25 \xB0"
                                                    "C \x80");
        // A character with no Windows-1252 byte is written as "?".
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("\u03A9") << QByteArray("?");
    }
    void fieldsCannotBreakTheFile() {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        CalProtocolRecord r = ph();
        // Every text field gets the same text. IsPH, ShowF and CalPts keep their values from ph(),
        // so the flag and count fields keep their fixed values.
        for (QString* field :
             {&r.Meter,    &r.SerNo,  &r.User,     &r.Year,   &r.Month,  &r.Day,    &r.Hour,
              &r.Min,      &r.Sec,    &r.Interval, &r.Mode,   &r.Slope,  &r.Asy,    &r.Qual,
              &r.LotTotal, &r.Expiry, &r.Manuf,    &r.StdLow, &r.StdMid, &r.StdHigh})
            *field = text;
        for (int i = 0; i < 3; ++i)
            r.PHValues[i] = r.VoltValues[i] = r.TempValues[i] = text;
        // A valid record must always give text, so value() here also asserts that.
        const QByteArray file = CalProtocolFile::BuildProtocolText(r).value();
        // Splitting on '\n' leaves the '\r' on every piece except the last. Exactly 8 pieces prove
        // that no field added a line.
        const QByteArrayList l = file.split('\n');
        QCOMPARE(l.size(), 8);
        const QByteArray f = written;
        QCOMPARE(l[1], f + ";" + f + ";" + f + ";True\r");
        QCOMPARE(l[3], QByteArrayList(11, f).join(';') + ";True;False\r");
        // CalPts stays the number 2, followed by all nine point fields.
        QCOMPARE(l[5], "2;" + QByteArrayList(9, f).join(';') + "\r");
        QCOMPARE(l[7], QByteArrayList(6, f).join(';'));
    }

    void roundTrips_data() {
        QTest::addColumn<CalProtocolRecord>("record");
        QTest::newRow("turbidity") << turbidity();
        QTest::newRow("pH, two points, lot") << ph();
        CalProtocolRecord modeless = ph();
        modeless.Mode.clear();
        modeless.CalPts = 0;
        modeless.PHValues = modeless.VoltValues = modeless.TempValues = {};
        // A quality word with non-ASCII letters has to survive the Windows-1252 round trip
        // unchanged.
        modeless.Qual = QString::fromUtf8("Régl. défaut");
        QTest::newRow("pH without points, French quality word") << modeless;
        CalProtocolRecord lot = turbidity();
        lot.LotTotal = "123456789012345";
        lot.StdLow = "a";
        // The spaces around "b" come back, so the read does not trim fields.
        lot.StdMid = " b ";
        lot.StdHigh = "c";
        QTest::newRow("turbidity with a lot") << lot;
    }
    void roundTrips() {
        QFETCH(CalProtocolRecord, record);
        const ParsedRecord back =
            CalProtocolFile::ParseProtocolText(*CalProtocolFile::BuildProtocolText(record));
        QCOMPARE(back.status, ParsedRecord::Parsed);
        CalProtocolRecord read = back.record;
        // Parsing never sets Valid (the reads test checks this), so it is set here before the
        // records are compared.
        read.Valid = true;
        QCOMPARE(read, record);
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        // Refused means the layout does not fit: too few lines or fields, a changed header,
        // LF-only line ends, or an empty file. Failed means the layout fits but a flag or count
        // does not convert.
        const int parsed = ParsedRecord::Parsed, refused = ParsedRecord::Refused,
                  failed = ParsedRecord::Failed;
        const QByteArray m = "M;S;U;True", c = "2024;3;4;9;5;0;7;;;;;False;False", p = "0;;;;;;;;;";
        QTest::newRow("eight lines") << PHFile << parsed;
        QTest::newRow("six lines, no lot") << lines({H1, m, H3, c, H5, p}) << parsed;
        QTest::newRow("six lines and a line end") << lines({H1, m, H3, c, H5, p}) + "\r\n"
                                                  << failed;
        // Seven lines fail, just as six lines plus a line end do, because the split then gives a
        // seventh line.
        QTest::newRow("seven lines") << lines({H1, m, H3, c, H5, p, H7}) << failed;
        QTest::newRow("five lines") << lines({H1, m, H3, c, H5}) << refused;
        QTest::newRow("empty") << QByteArray() << refused;
        QTest::newRow("LF alone") << QByteArray(PHFile).replace("\r\n", "\n") << refused;
        QTest::newRow("first header in lower case")
            << lines({H1.toLower(), m, H3, c, H5, p, H7, ";;;;;"}) << refused;
        QTest::newRow("third header changed")
            << lines({H1, m, H3 + ";", c, H5, p, H7, ";;;;;"}) << refused;
        QTest::newRow("fifth header changed")
            << lines({H1, m, H3, c, "CALPTS", p, H7, ";;;;;"}) << refused;
        QTest::newRow("line 7 any text")
            << lines({H1, m, H3, c, H5, p, "whatever", ";;;;;"}) << parsed;
        QTest::newRow("line 2 three fields") << lines({H1, "M;S;True", H3, c, H5, p}) << refused;
        // The surplus field joins the last field on the line, the IsPH flag, and "True;x" is no
        // flag.
        QTest::newRow("line 2 fifth field") << lines({H1, m + ";x", H3, c, H5, p}) << failed;
        // "0", "-1" and "true" are accepted as flags, but "no" is not.
        QTest::newRow("line 2 flag 0") << lines({H1, "M;S;U;0", H3, c, H5, p}) << parsed;
        QTest::newRow("line 2 flag no") << lines({H1, "M;S;U;no", H3, c, H5, p}) << failed;
        QTest::newRow("line 4 twelve fields")
            << lines({H1, m, H3, "2024;3;4;9;5;0;7;;;;False;False", H5, p}) << refused;
        QTest::newRow("line 4 fourteenth field") << lines({H1, m, H3, c + ";x", H5, p}) << failed;
        QTest::newRow("line 4 flag -1")
            << lines({H1, m, H3, "2024;3;4;9;5;0;7;;;;;-1;true", H5, p}) << parsed;
        QTest::newRow("line 6 nine fields") << lines({H1, m, H3, c, H5, "0;;;;;;;;"}) << refused;
        QTest::newRow("line 6 count 5") << lines({H1, m, H3, c, H5, "5;;;;;;;;;"}) << parsed;
        QTest::newRow("line 6 count x") << lines({H1, m, H3, c, H5, "x;;;;;;;;;"}) << failed;
        // A count of 5 parses, but 32768 fails like a non-number.
        QTest::newRow("line 6 count 32768")
            << lines({H1, m, H3, c, H5, "32768;;;;;;;;;"}) << failed;
        QTest::newRow("line 6 count empty") << lines({H1, m, H3, c, H5, ";;;;;;;;;"}) << failed;
        QTest::newRow("line 8 five fields") << lines({H1, m, H3, c, H5, p, H7, ";;;;"}) << refused;
        QTest::newRow("line 8 seventh field")
            << lines({H1, m, H3, c, H5, p, H7, ";;;;;a;b"}) << parsed;
        QTest::newRow("lines beyond the eighth")
            << lines({H1, m, H3, c, H5, p, H7, ";;;;;a", "more", ""}) << parsed;
    }
    void reads() {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        const ParsedRecord r = CalProtocolFile::ParseProtocolText(file);
        QCOMPARE(int(r.status), status);
        // An error text is present exactly when the status is Failed. Refused carries no text.
        QCOMPARE(r.error.isEmpty(), status != ParsedRecord::Failed);
        QVERIFY(!r.record.Valid);
    }

    // The surplus of a line stays in its last text field, as the file held it.
    void surplusGoesIntoTheLastField() {
        const QByteArray head = lines({H1, "M;S;U;False", H3, "2024;3;4;9;5;0;7;;;;;0;0", H5});
        ParsedRecord r = CalProtocolFile::ParseProtocolText(
            head + "\r\n2;1;2;3;4;5;6;7;8;9;10\r\n" + H7 + "\r\n1;2;3;4;5;6;7\r\nx\r\n");
        QVERIFY(r.ok());
        QCOMPARE(r.record.TempValues[2], "9;10");
        QCOMPARE(r.record.StdHigh, "6;7\r\nx\r\n");
        QCOMPARE(r.record.CalPts, 2);
    }

    // A failed read keeps what it read before the failure; the kind shows through.
    void failedReadKeepsTheFieldsBeforeIt() {
        const ParsedRecord r = CalProtocolFile::ParseProtocolText(
            lines({H1, "M;S;U;True", H3, "2024;3;4;9;5;0;7;;;;;True;x", H5, "0;;;;;;;;;"}));
        QCOMPARE(r.status, ParsedRecord::Failed);
        QVERIFY(r.record.IsPH);
        QCOMPARE(r.record.Meter, "M");
        QCOMPARE(r.record.Year, "2024");
        QVERIFY(r.record.ShowF);
    }
};

QTEST_GUILESS_MAIN(TestCalProtocolFile)
#include "tst_calprotocolfile.moc"
