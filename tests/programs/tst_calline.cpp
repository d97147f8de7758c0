// The calibration-line view without its window: value pairs, results, the graph's geometry in the
// design's twips, where its scale labels are drawn, and the texts that Take over writes into A0
// and the slope.
#include "Fakes.h"

#include "base/ui/Twips.h"
#include "programs/CCalibration.h"
#include "programs/CalGraphWidget.h"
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

using ScaleLabel = CalGraph::ScaleLabel;
const QList<QPair<ScaleLabel, QString>> ScaleLabels = {{ScaleLabel::YAxisMax, "yAxisMax"},
                                                       {ScaleLabel::YAxisMin, "yAxisMin"},
                                                       {ScaleLabel::XAxisMin, "xAxisMin"},
                                                       {ScaleLabel::XAxisMax, "xAxisMax"}};

// Where the design puts a scale label, the x labels with the x axis.
QPointF designPlace(ScaleLabel which, const CalGraph& g) {
    const double shift = 3720 - g.xAxis().y1();
    switch (which) {
    case ScaleLabel::YAxisMax:
        return {120, 600};
    case ScaleLabel::YAxisMin:
        return {120, 3600};
    case ScaleLabel::XAxisMin:
        return {shift > 0 ? 800.0 : 600.0, 3960 - shift};
    case ScaleLabel::XAxisMax:
        break;
    }
    return {3360, 3960 - shift};
}

// Whether an axis stroke (horizontal or vertical, one pixel from its coordinates on) runs over a
// text whose pixels fill its rectangle up to the right and bottom edges.
bool strikes(const QLineF& l, const QRectF& r, const QWidget& on) {
    const QSizeF pixel(Twips::PerInch / Twips::dpiX(&on), Twips::PerInch / Twips::dpiY(&on));
    const QRectF stroke =
        QRectF(l.p1(), l.p2()).normalized().adjusted(0, 0, pixel.width(), pixel.height());
    return stroke.intersects(r);
}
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

    // Every scale label is drawn clear of both axes and the three ticks: a label whose text would
    // meet one moves off it, the others keep the design's places exactly. A y label moves left,
    // level with its tick, where the frame leaves room; else next to its tick (on the scale's
    // side first) left of the y axis; else away from the scale past whatever is in the way. The
    // design's room left of the ticks fits "0.000" in an 8-point font but not in the window's
    // 9-point one, where the y labels of a positive graph touch their ticks and move left too.
    // The minima -0.051 and -0.012 are those seen struck through: -0.051 with the x axis just
    // below the top of its text, -0.012 on the bottom tick.
    void scaleLabelsClearOfTheAxes_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("moves"); // "label:direction" of the labels that move
        QTest::addColumn<int>("pointSize");     // 0: the window's font
        const QStringList negative051 =
            pairs({{"0", "-0.051"}, {"2.5", "0.249"}, {"5", "0.552"}, {"12.5", "1.262"}});
        const QStringList negative012 =
            pairs({{"0", "-0.012"}, {"1", "0.3"}, {"2", "0.6"}, {"3", "0.9"}});
        const QStringList yLeft{"yAxisMax:left", "yAxisMin:left"};
        const QStringList maxLeftMinDown{"yAxisMax:left", "yAxisMin:down"};

        QTest::newRow("positive") << FirstExample << yLeft << 0;
        QTest::newRow("negative x minimum")
            << pairs({{"-0.051", "0.1"}, {"2.5", "0.3"}, {"12.5", "1.262"}}) << yLeft << 0;
        QTest::newRow("negative y minimum -0.051") << negative051 << maxLeftMinDown << 0;
        QTest::newRow("negative y minimum -0.012") << negative012 << maxLeftMinDown << 0;
        QTest::newRow("both minima negative")
            << pairs({{"-0.051", "-0.051"}, {"2.5", "0.249"}, {"12.5", "1.262"}}) << maxLeftMinDown
            << 0;
        QTest::newRow("x axis far up")
            << NegativeExample << QStringList{"yAxisMax:left", "yAxisMin:up"} << 0;
        QTest::newRow("x axis at the top") << pairs({{"0", "-1.5"}, {"1", "-1.0"}, {"2", "-0.5"}})
                                           << QStringList{"yAxisMax:left", "yAxisMin:up"} << 0;
        QTest::newRow("wide negative minimum")
            << pairs({{"0", "-1234.5"}, {"1", "0.5"}, {"2", "1.0"}}) << maxLeftMinDown << 0;
        // Past the y axis and on below the x labels, which hardly moved up.
        QTest::newRow("wide negative minimum, x axis barely up")
            << pairs({{"0", "-1234.5"}, {"1", "50000"}, {"2", "100000"}})
            << QStringList{"yAxisMax:up", "yAxisMin:down"} << 0;
        QTest::newRow("wide maximum") << pairs({{"0", "0"}, {"1", "1234.5"}, {"2", "2469"}})
                                      << QStringList{"yAxisMax:up", "yAxisMin:left"} << 0;

        QTest::newRow("positive, 8 points") << FirstExample << QStringList() << 8;
        QTest::newRow("negative y minimum -0.051, 8 points")
            << negative051 << QStringList{"yAxisMin:left"} << 8;

        // A common desktop font: no room left of the ticks, the y labels go next to them.
        QTest::newRow("positive, 11 points")
            << FirstExample << QStringList{"yAxisMax:down", "yAxisMin:up"} << 11;
        QTest::newRow("negative y minimum -0.051, 11 points")
            << negative051 << QStringList{"yAxisMax:down", "yAxisMin:down"} << 11;
        QTest::newRow("negative y minimum -0.012, 11 points")
            << negative012 << QStringList{"yAxisMax:down", "yAxisMin:down"} << 11;
    }
    void scaleLabelsClearOfTheAxes() {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, moves);
        QFETCH(int, pointSize);
        Rig rig;
        QVERIFY(rig.view.CalcCalLine(texts, true));
        const CalGraph& g = rig.view.graph();
        QVERIFY(g.lineVisible());
        // The graph as the editor holds it: filling the frame fraCalLine, in the window's font.
        QWidget frame;
        frame.resize(Twips::toSize(4815, 4455));
        CalGraphWidget widget(g, &frame);
        widget.setGeometry(frame.rect());
        if (pointSize > 0) {
            QFont font = widget.font();
            font.setPointSize(pointSize);
            widget.setFont(font);
        }
        if (qEnvironmentVariableIsSet("KOLVAR_SCREENSHOTS"))
            widget.grab().save(QStringLiteral("%1/calgraph-%2.png")
                                   .arg(qEnvironmentVariable("KOLVAR_SCREENSHOTS"),
                                        QString::fromLatin1(QTest::currentDataTag())
                                            .replace(QLatin1Char(' '), QLatin1Char('-'))));
        const QRectF inFrame(0, 0, 4815, 4455);
        const QList<QLineF> axes{CalGraph::YAxis, CalGraph::YAxisMaxTick, CalGraph::YAxisMinTick,
                                 g.xAxis(), g.xAxisMaxTick()};
        QList<QRectF> drawn;
        for (const auto& [which, name] : ScaleLabels) {
            const QRectF r = widget.labelRect(which);
            const QString label = QStringLiteral("%1 \"%2\"").arg(name, g.label(which).text);
            QVERIFY2(!r.isEmpty(), qPrintable(label));
            for (const QLineF& axis : axes)
                QVERIFY2(!strikes(axis, r, widget), qPrintable(label + " struck"));
            QVERIFY2(inFrame.contains(r), qPrintable(label + " outside the frame"));
            for (const QRectF& other : drawn)
                QVERIFY2(!other.intersects(r), qPrintable(label + " on another label"));
            drawn << r;

            const QPointF design = designPlace(which, g), at = widget.labelPlace(which);
            const QString move = moves.filter(name + ':').value(0).section(':', 1);
            if (move.isEmpty())
                QCOMPARE(at, design);
            else if (move == "left")
                QVERIFY2(at.y() == design.y() && at.x() < design.x(), qPrintable(label));
            else
                QVERIFY2(move == "down" ? at.y() > design.y() : at.y() < design.y(),
                         qPrintable(label));
        }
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

QTEST_MAIN(TestCalLine)
#include "tst_calline.moc"
