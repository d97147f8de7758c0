// The meter's record answers: the four pH shapes, the turbidity shape, the cut of the terminator,
// the codes, and every way an answer is refused or fails.
#include "Fakes.h"
#include "calrecords/CalProtocolAnswer.h"

#include <QTest>

namespace {

// The terminator after an answer's record; this "!" form lets the record be parsed, and the "?"
// form below makes either parser refuse it.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");

// Wraps fields the way a good answer arrives: two leading characters, the record, then the OK
// terminator.
QByteArray answer(const QByteArray& fields) {
    return "\r\n" + fields + OK;
}

// The pH fields 0 to 14 with a buffer set, a quality code, the two flags and a count, then the
// given point fields.
QByteArray phFields(const QByteArray& bufferSet, const QByteArray& quality, const QByteArray& count,
                    const QByteArray& points, const QByteArray& flags = "0,0") {
    // Gives 15 fields numbered 0 to 14: seven date fields, buffer set at 7, slope and asymmetry at
    // 8 and 9, quality at 10, interval at 11, the flags at 12 and 13 and the count at 14. Points
    // add three fields each, so OnePoint makes 18, TwoPoints 21 and ThreePoints 24, and ",x" makes
    // the 16-field shape.
    return "0,2024,3,4,9,5,12," + bufferSet + ",-58.3,2.1," + quality + ",7," + flags + "," +
           count + points;
}

// Each point is pH, voltage and temperature; the longer lists extend the shorter ones, so their
// first points are the same.
const QByteArray OnePoint = ",7.00,-1.2,24.8";
const QByteArray TwoPoints = OnePoint + ",4.01,172.6,24.9";
const QByteArray ThreePoints = TwoPoints + ",10.01,-176.4,25.1";

// The fields a pH row looks at, in one line: mode | quality | flags | count | points.
QString summary(const CalProtocolRecord& r) {
    QStringList points;
    for (int i = 0; i < CalProtocolRecord::MaxCalPts; ++i)
        points << r.PHValues[i] + "/" + r.VoltValues[i] + "/" + r.TempValues[i];
    // Builds "mode|quality|flags|count|points" with "F" or "-" and "%" or "-" for the flags; an
    // unset point prints as "//", so a record with no points ends in "// // //".
    return QStringLiteral("%1|%2|%3%4|%5|%6")
        .arg(r.Mode, r.Qual)
        .arg(r.ShowF ? "F" : "-", r.ShowPC ? "%" : "-")
        .arg(r.CalPts)
        .arg(points.join(' '));
}

} // namespace

class TestCalProtocolAnswer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useEdition("eng"); }

    void turbidity_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        // Exactly eight fields parse; the first one is skipped, which is why "x" is allowed there.
        QTest::newRow("eight fields") << answer("x,2012,3,15,9,5,0,7") << int(ParsedRecord::Parsed);
        QTest::newRow("a ninth field")
            << answer("x,2012,3,15,9,5,0,7,1") << int(ParsedRecord::Refused);
        QTest::newRow("seven fields") << answer("x,2012,3,15,9,5,0") << int(ParsedRecord::Refused);
        QTest::newRow("error terminator")
            << "\r\nx,2012,3,15,9,5,0,7" + ERR << int(ParsedRecord::Refused);
        QTest::newRow("no terminator")
            << QByteArray("\r\nx,2012,3,15,9,5,0,7\r\n") << int(ParsedRecord::Refused);
        QTest::newRow("terminator cut short")
            << "\r\nx,2012,3,15,9,5,0,7" + OK.chopped(1) << int(ParsedRecord::Refused);
        // A bare terminator, or a single character before it, fails with an error text instead of
        // being refused, unlike an empty record between a full "\r\n" and the terminator.
        QTest::newRow("terminator alone") << OK << int(ParsedRecord::Failed);
        QTest::newRow("one character before it") << "x" + OK << int(ParsedRecord::Failed);
        QTest::newRow("empty record") << answer("") << int(ParsedRecord::Refused);
        QTest::newRow("empty answer") << QByteArray() << int(ParsedRecord::Refused);
    }
    void turbidity() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        const ParsedRecord p = CalProtocolAnswer::ParseTurbProtocol(answer);
        QCOMPARE(int(p.status), status);
        // Only a failure carries an error text; refused and parsed results leave it empty.
        QCOMPARE(p.error.isEmpty(), status != ParsedRecord::Failed);
        // A parsed turbidity record still has Valid false, so the caller decides validity.
        QVERIFY(!p.record.Valid);
        if (status == ParsedRecord::Parsed) {
            CalProtocolRecord want;
            want.Year = "2012";
            want.Month = "3";
            want.Day = "15";
            want.Hour = "9";
            want.Min = "5";
            want.Sec = "0";
            want.Interval = "7";
            QCOMPARE(p.record, want);
        }
    }

    // The opening two characters are dropped whatever they are; fields are the meter's texts,
    // blanks and number formats included, Windows-1252 decoded.
    void turbidityTextsAsSent() {
        // "ab" stands where "\r\n" would be, showing that the two opening bytes are dropped
        // unchecked; the leading blank of " 2012" and "03" are kept as sent, and byte 0xB0 is
        // decoded as Windows-1252 into the degree sign.
        const ParsedRecord p =
            CalProtocolAnswer::ParseTurbProtocol("ab0, 2012,03,15,09,05,00,7.5 d\xB0" + OK);
        QVERIFY(p.ok());
        QCOMPARE(p.record.Year, " 2012");
        QCOMPARE(p.record.Month, "03");
        QCOMPARE(p.record.Interval, QString::fromUtf8("7.5 d\u00B0"));
    }

    void phEveryField() {
        const ParsedRecord p = CalProtocolAnswer::ParsePHProtocol(
            answer("0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,1,0,3" + ThreePoints));
        QVERIFY(p.ok());
        CalProtocolRecord want;
        want.IsPH = true;
        want.Year = "2024";
        want.Month = "3";
        want.Day = "4";
        want.Hour = "9";
        want.Min = "5";
        want.Sec = "12";
        want.Mode = "AutoCal NIST/DIN";
        want.Slope = "-58.3";
        want.Asy = "2.1";
        want.Qual = "++";
        want.Interval = "7";
        want.ShowF = true;
        want.ShowPC = false;
        want.CalPts = 3;
        want.PHValues = {"7.00", "4.01", "10.01"};
        want.VoltValues = {"-1.2", "172.6", "-176.4"};
        want.TempValues = {"24.8", "24.9", "25.1"};
        QCOMPARE(p.record, want);
    }

    void ph_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("summary"); // of a parsed record
        const int parsed = ParsedRecord::Parsed, refused = ParsedRecord::Refused,
                  failed = ParsedRecord::Failed;
        // Summary of an unset point: three empty texts joined by slashes.
        const QString none = "//";

        // The four shapes.
        QTest::newRow("16 fields, no points: no mode")
            << answer(phFields("1", "3", "0", ",x")) << parsed
            << QString("|++|--|0|%1 %1 %1").arg(none);
        // Buffer set 0 gives the ROV mode, while 2 here and -1 below give NIST/DIN; with 16 fields
        // the mode stays empty even for buffer set 1.
        QTest::newRow("18 fields, buffer set 0")
            << answer(phFields("0", "3", "1", OnePoint)) << parsed
            << "AutoCal ROV|++|--|1|7.00/-1.2/24.8 // //";
        QTest::newRow("18 fields, buffer set 2")
            << answer(phFields("2", "3", "1", OnePoint)) << parsed
            << "AutoCal NIST/DIN|++|--|1|7.00/-1.2/24.8 // //";
        QTest::newRow("21 fields, two points")
            << answer(phFields("1", "3", "2", TwoPoints)) << parsed
            << "AutoCal NIST/DIN|++|--|2|7.00/-1.2/24.8 4.01/172.6/24.9 //";
        QTest::newRow("24 fields, three points")
            << answer(phFields("-1", "3", "3", ThreePoints)) << parsed
            << "AutoCal NIST/DIN|++|--|3|7.00/-1.2/24.8 4.01/172.6/24.9 10.01/-176.4/25.1";

        // Other counts of fields.
        QTest::newRow("15 fields") << answer(phFields("1", "3", "0", "")) << refused << "";
        QTest::newRow("17 fields")
            << answer(phFields("1", "3", "0", ",7.00,-1.2")) << refused << "";
        QTest::newRow("19 fields")
            << answer(phFields("1", "3", "1", OnePoint + ",x")) << refused << "";
        QTest::newRow("25 fields")
            << answer(phFields("1", "3", "3", ThreePoints + ",x")) << refused << "";
        QTest::newRow("error terminator")
            << "\r\n" + phFields("1", "3", "1", OnePoint) + ERR << refused << "";
        QTest::newRow("terminator alone") << OK << failed << "";

        // Counts and where the points lie.
        QTest::newRow("count read only as far as it goes")
            << answer(phFields("0", "3", "2", ThreePoints)) << parsed
            << "AutoCal ROV|++|--|2|7.00/-1.2/24.8 4.01/172.6/24.9 //";
        // A count of 2 with only 18 fields asks for a point that is not there, which fails instead
        // of being refused; so does count 1 in the 16-field shape.
        QTest::newRow("points beyond the fields")
            << answer(phFields("0", "3", "2", OnePoint)) << failed << "";
        QTest::newRow("16 fields with one point")
            << answer(phFields("0", "3", "1", ",x")) << failed << "";
        // Counts above 3 are refused, up to 32767, the largest 16-bit signed value; 40000 fails to
        // convert and so ends as a failure, not a refusal.
        QTest::newRow("count 4") << answer(phFields("0", "3", "4", ThreePoints)) << refused << "";
        QTest::newRow("count 32767")
            << answer(phFields("0", "3", "32767", ThreePoints)) << refused << "";
        // A negative count is kept as it is and reads no points.
        QTest::newRow("count -1: no points") << answer(phFields("0", "3", "-1", OnePoint)) << parsed
                                             << "AutoCal ROV|++|--|-1|// // //";
        // Halves round to the even integer: 2.5 gives 2 and parses, 3.5 gives 4 and is refused,
        // and quality 4.5 gives 4.
        QTest::newRow("count 2.5 rounds to 2")
            << answer(phFields("0", "3", "2.5", TwoPoints)) << parsed
            << "AutoCal ROV|++|--|2|7.00/-1.2/24.8 4.01/172.6/24.9 //";
        QTest::newRow("count 3.5 rounds to 4")
            << answer(phFields("0", "3", "3.5", ThreePoints)) << refused << "";
        QTest::newRow("count not a number")
            << answer(phFields("0", "3", "two", TwoPoints)) << failed << "";
        QTest::newRow("count overflows")
            << answer(phFields("0", "3", "40000", TwoPoints)) << failed << "";
        // A count that is empty or not a number fails, like the other numeric fields below.
        QTest::newRow("count empty") << answer(phFields("0", "3", "", TwoPoints)) << failed << "";

        // Codes.
        QTest::newRow("quality 0")
            << answer(phFields("0", "0", "0", ",x")) << parsed << "|Error|--|0|// // //";
        QTest::newRow("quality 1")
            << answer(phFields("0", "1", "0", ",x")) << parsed << "|-|--|0|// // //";
        QTest::newRow("quality 2")
            << answer(phFields("0", "2", "0", ",x")) << parsed << "|+|--|0|// // //";
        QTest::newRow("quality 4")
            << answer(phFields("0", "4", "0", ",x")) << parsed << "|+++|--|0|// // //";
        QTest::newRow("quality 5")
            << answer(phFields("0", "5", "0", ",x")) << parsed << "|Default|--|0|// // //";
        QTest::newRow("quality 9")
            << answer(phFields("0", "9", "0", ",x")) << parsed << "|Error|--|0|// // //";
        QTest::newRow("quality -3")
            << answer(phFields("0", "-3", "0", ",x")) << parsed << "|Error|--|0|// // //";
        QTest::newRow("quality 4.5 rounds to 4")
            << answer(phFields("0", "4.5", "0", ",x")) << parsed << "|+++|--|0|// // //";
        QTest::newRow("quality not a number")
            << answer(phFields("0", "good", "0", ",x")) << failed << "";
        QTest::newRow("buffer set not a number")
            << answer(phFields("NIST", "3", "1", OnePoint)) << failed << "";
        // The buffer set is converted even in the 16-field shape whose mode stays empty, so an
        // empty one still fails.
        QTest::newRow("16 fields: buffer set must still be a number")
            << answer(phFields("", "3", "0", ",x")) << failed << "";

        // Flags.
        QTest::newRow("flags -1 and 0")
            << answer(phFields("0", "3", "0", ",x", "-1,0")) << parsed << "|++|F-|0|// // //";
        QTest::newRow("flags True and false")
            << answer(phFields("0", "3", "0", ",x", "True,false")) << parsed << "|++|F-|0|// // //";
        QTest::newRow("flags 0.0 and 2")
            << answer(phFields("0", "3", "0", ",x", "0.0,2")) << parsed << "|++|-%|0|// // //";
        QTest::newRow("flag yes") << answer(phFields("0", "3", "0", ",x", "yes,0")) << failed << "";
        QTest::newRow("flag empty") << answer(phFields("0", "3", "0", ",x", "0,")) << failed << "";
    }
    void ph() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, summary);
        const ParsedRecord p = CalProtocolAnswer::ParsePHProtocol(answer);
        QCOMPARE(int(p.status), status);
        QCOMPARE(p.error.isEmpty(), status != ParsedRecord::Failed);
        if (status == ParsedRecord::Parsed) {
            QVERIFY(p.record.IsPH);
            // The leading :: picks the file's helper, since the local QString named summary hides
            // it.
            QCOMPARE(::summary(p.record), summary);
        }
    }

    // The turbidity parser refuses pH answers and the pH parser turbidity ones: the field counts
    // never meet.
    void kindsDoNotMix() {
        // Turbidity has 8 fields and pH 16, 18, 21 or 24, so each parser refuses the other kind's
        // answer.
        QCOMPARE(CalProtocolAnswer::ParsePHProtocol(answer("x,2012,3,15,9,5,0,7")).status,
                 ParsedRecord::Refused);
        QCOMPARE(
            CalProtocolAnswer::ParseTurbProtocol(answer(phFields("0", "3", "1", OnePoint))).status,
            ParsedRecord::Refused);
    }

    void qualityWordsOfTheEdition_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("defaultWord");
        QTest::addColumn<QString>("errorWord");
        QTest::newRow("eng") << "eng"
                             << "Default"
                             << "Error";
        QTest::newRow("ger") << "ger"
                             << "Grundeinst."
                             << "Fehler";
        QTest::newRow("fre") << "fre" << QString::fromUtf8("Régl. défaut") << "Erreur";
        QTest::newRow("spa") << "spa"
                             << "Ajuste pred."
                             << "Error";
    }
    void qualityWordsOfTheEdition() {
        QFETCH(QString, edition);
        QFETCH(QString, defaultWord);
        QFETCH(QString, errorWord);
        useEdition(edition);
        // Codes 5 and 6 give words from the current edition's table, while 3 gives "++" in every
        // edition.
        QCOMPARE(CalProtocolAnswer::SensorQualityText(5), defaultWord);
        QCOMPARE(CalProtocolAnswer::SensorQualityText(6), errorWord);
        QCOMPARE(CalProtocolAnswer::SensorQualityText(3), "++");
        // Sets English back so that later tests read English texts.
        useEdition("eng");
    }
};

// Runs without a GUI application, since only parsing and texts are tested.
QTEST_GUILESS_MAIN(TestCalProtocolAnswer)
#include "tst_calprotocolanswer.moc"
