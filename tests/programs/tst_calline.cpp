// The calibration-line view without its window: value pairs, results, the graph's geometry in the
// design's twips, and the texts that Take over writes into A0 and the slope.
#include "Fakes.h"

#include "programs/CCalibration.h"
#include "programs/CalLineView.h"

#include <QLocale>
#include <QTest>

namespace {
// Twenty box texts from pairs; rows not given stay empty.
QStringList pairs(std::initializer_list<std::pair<const char*, const char*>> rows) {
    QStringList texts(20);
    int i = 0;
    for (const auto& [x, y] : rows) {
        texts[2 * i] = QLatin1String(x);
        texts[2 * i + 1] = QLatin1String(y);
        ++i;
    }
    return texts;
}

const QStringList FirstExample = pairs({{"0", "0.0"}, {"1", "0.5"}, {"2", "1.0"}, {"3", "1.5"}});
const QStringList NegativeExample =
    pairs({{"0", "-0.5"}, {"1", "0.0"}, {"2", "0.5"}, {"3", "1.0"}});

struct Rig {
    FakeMessageBox box;
    CCalibration calibration{box};
    CalLineView view{calibration, box};
};
} // namespace

class TestCalLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        useEdition(QStringLiteral("eng"));
        // Results read the same in every locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    void results() {
        Rig rig;
        QVERIFY(rig.view.CalcCalLine(FirstExample, true));
        QCOMPARE(rig.view.results(), (QStringList{"0.000E+00", "5.000E-01  1/(mg/l)", "7.500E-01",
                                                  "1.500E+00  mg/l", "4", "0.000E+00  mg/l",
                                                  "0.0  %", "0.000E+00  mg/l", "0.000E+00  mg/l"}));
        QVERIFY(rig.box.shown.isEmpty());
        QCOMPARE(CalLineView::XHeading(), QStringLiteral("c [mg/l]"));
    }

    void graphOfTheFirstExample() {
        Rig rig;
        rig.view.CalcCalLine(FirstExample, true);
        const CalGraph& g = rig.view.graph();
        QCOMPARE(g.xAxisMax().text, QStringLiteral("3.000"));
        QCOMPARE(g.xAxisMin().text, QStringLiteral("0.000"));
        QCOMPARE(g.yAxisMax().text, QStringLiteral("1.500"));
        QCOMPARE(g.yAxisMin().text, QStringLiteral("0.000"));
        QCOMPARE(g.xAxis(), QLineF(600, 3720, 4560, 3720));
        const CalGraph::Marker& last = g.markers()[3];
        QVERIFY(last.visible);
        QCOMPARE(last.horizontal, QLineF(4390, 720, 4490, 720));
        QCOMPARE(last.vertical, QLineF(4440, 670, 4440, 770));
        QVERIFY(!g.markers()[4].visible);
        QVERIFY(g.lineVisible());
        QCOMPARE(g.line(), QLineF(720, 3720, 4440, 720));
    }

    void negativeYMovesTheXAxisUp() {
        Rig rig;
        rig.view.CalcCalLine(NegativeExample, true);
        const CalGraph& g = rig.view.graph();
        QCOMPARE(g.yAxisMin().text, QStringLiteral("-0.500"));
        QCOMPARE(g.xAxis(), QLineF(600, 2720, 4560, 2720));
        QCOMPARE(g.xAxisMaxTick(), QLineF(4440, 2600, 4440, 2840));
        QCOMPARE(g.xAxisMin().topLeft, QPointF(800, 2960));
        QCOMPARE(g.xAxisMax().topLeft, QPointF(3360, 2960));
        QCOMPARE(g.markers()[0].vertical.p1() + QPointF(0, 50), QPointF(720, 3720));
        QCOMPARE(g.markers()[3].vertical.p1() + QPointF(0, 50), QPointF(4440, 720));

        // The next calculation with positive values puts the axis back.
        rig.view.CalcCalLine(FirstExample, true);
        QCOMPARE(g.xAxis(), QLineF(600, 3720, 4560, 3720));
        QCOMPARE(g.xAxisMaxTick(), QLineF(4440, 3600, 4440, 3840));
        QCOMPARE(g.xAxisMin().topLeft, QPointF(600, 3960));
        QCOMPARE(g.xAxisMax().topLeft, QPointF(3360, 3960));
    }

    void takeOver_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("a0");
        QTest::addColumn<QString>("slope");
        QTest::newRow("first example") << FirstExample << "0"
                                       << "0.5";
        // A0 comes out as -5.551E-17: rounding noise, and the meter gets a plain 0.
        QTest::newRow("zero point noise")
            << pairs({{"1", "0.21"}, {"2", "0.42"}, {"3", "0.63"}}) << "0"
            << "0.21";
        QTest::newRow("four significant digits")
            << pairs({{"1", "0.0223456"}, {"2", "0.0323456"}, {"3", "0.0423456"}}) << "0.01235"
            << "0.01";
        QTest::newRow("negative slope") << pairs({{"1", "1.5"}, {"2", "1.0"}, {"3", "0.5"}}) << "2"
                                        << "-0.5";
    }
    void takeOver() {
        QFETCH(QStringList, texts);
        QFETCH(QString, a0);
        QFETCH(QString, slope);
        Rig rig;
        QVERIFY(rig.view.CalcCalLine(texts, true));
        const auto taken = rig.view.TakeOver();
        QVERIFY(taken);
        QCOMPARE(taken->first, a0);
        QCOMPARE(taken->second, slope);
    }

    void failures_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("showMessages");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("valid");
        const QStringList gap = pairs({{"0", "0.0"}, {"1", "0.5"}, {"", ""}, {"3", "1.5"}});
        const QStringList sameX = pairs({{"2", "0.1"}, {"2", "0.2"}, {"2", "0.3"}});
        const QStringList noPositiveX = pairs({{"-1", "0.1"}, {"-2", "0.2"}, {"-3", "0.3"}});
        QTest::newRow("gap in row 2")
            << gap << true << QStringList{"Please enter at least 3 value pairs!"} << false;
        QTest::newRow("gap, silent") << gap << false << QStringList() << false;
        QTest::newRow("all x equal") << sameX << true << QStringList{"Calculation error!"} << false;
        QTest::newRow("all x equal, silent") << sameX << false << QStringList() << false;
        QTest::newRow("no positive x")
            << noPositiveX << true << QStringList{"Division by zero", "Calibration line error!"}
            << true;
        QTest::newRow("no positive x, silent")
            << noPositiveX << false << QStringList{"Division by zero"} << true;
    }
    void failures() {
        QFETCH(QStringList, texts);
        QFETCH(bool, showMessages);
        QFETCH(QStringList, messages);
        QFETCH(bool, valid);
        Rig rig;
        rig.view.CalcCalLine(FirstExample, true);
        const QStringList before = rig.view.results();
        rig.view.CalcCalLine(texts, showMessages);
        QCOMPARE(rig.box.texts(), messages);
        QCOMPARE(rig.view.state().valid, valid);
        QCOMPARE(rig.view.TakeOver().has_value(), valid);
        QCOMPARE(rig.view.graph().lineVisible(), false);
        if (!valid) {
            // The labels keep the last good results; the axis stands where the design put it.
            QCOMPARE(rig.view.results(), before);
            QCOMPARE(rig.view.graph().xAxisMax().text, QStringLiteral("3.000"));
            for (const auto& m : rig.view.graph().markers())
                QVERIFY(!m.visible);
        }
    }

    void onlyLeadingCompleteRowsCount() {
        Rig rig;
        QStringList texts = FirstExample;
        texts[2 * 5] = "9"; // row 5, behind the empty row 4
        texts[2 * 5 + 1] = "9";
        rig.view.CalcCalLine(texts, true);
        QCOMPARE(rig.view.state().count, 4);
        QCOMPARE(rig.view.results()[4], QStringLiteral("4"));
    }

    void takeOverBeforeACalculation() {
        Rig rig;
        QVERIFY(!rig.view.TakeOver());
        QVERIFY(!rig.view.CalcCalLine(QStringList(20), false));
        QVERIFY(!rig.view.TakeOver());
        QVERIFY(rig.box.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalLine)
#include "tst_calline.moc"
