// The program console's button rules, the shortened working directory and the composed texts of
// its questions.
#include "Fakes.h"

#include "programs/ConsoleRules.h"

#include <QTest>

Q_DECLARE_METATYPE(ConsoleState)
Q_DECLARE_METATYPE(ConsoleButtons)

namespace {
// The enabled buttons by their control names, for readable rows.
ConsoleButtons enabled(std::initializer_list<const char*> names) {
    ConsoleButtons b;
    for (const char* n : names) {
        const QByteArray name(n);
        if (name == "deleteMeter")
            b.deleteMeter = true;
        else if (name == "deleteAllMeter")
            b.deleteAllMeter = true;
        else if (name == "copyToPC")
            b.copyToPC = true;
        else if (name == "copyToPCAll")
            b.copyToPCAll = true;
        else if (name == "deletePC")
            b.deletePC = true;
        else if (name == "deleteAllPC")
            b.deleteAllPC = true;
        else if (name == "copyToMeter")
            b.copyToMeter = true;
        else if (name == "copyToMeterAll")
            b.copyToMeterAll = true;
        else if (name == "modify")
            b.modifyProgram = true;
        else if (name == "new")
            b.newProgram = true;
        else
            qFatal("unknown button %s", n);
    }
    return b;
}

// Builds the console state for one row: selected 'm' marks the meter list, 'p' the PC list and any
// other character (the rows use '-') neither, so at most one list is selected.
ConsoleState state(int meter, int pc, char selected, bool online, bool loaded) {
    ConsoleState s;
    s.meterCount = meter;
    s.pcCount = pc;
    s.meterSelected = selected == 'm';
    s.pcSelected = selected == 'p';
    s.online = online;
    s.progsLoaded = loaded;
    return s;
}
} // namespace

class TestConsoleRules : public QObject {
    Q_OBJECT

private slots:
    // The composed texts in otherTexts are compared in English.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void buttons_data() {
        QTest::addColumn<ConsoleState>("state");
        QTest::addColumn<ConsoleButtons>("buttons");
        // With both lists empty but the programs read, only New stays.
        QTest::newRow("both lists empty") << state(0, 0, '-', true, true) << enabled({"new"});
        // Before the programs have been read, even New is off.
        QTest::newRow("both empty, programs not read")
            << state(0, 0, '-', true, false) << enabled({});
        QTest::newRow("meter program selected")
            << state(3, 0, 'm', true, true)
            << enabled(
                   {"deleteMeter", "deleteAllMeter", "copyToPC", "copyToPCAll", "modify", "new"});
        // With a file selected, the single-item meter buttons (deleteMeter, copyToPC) stay off
        // while their "all" forms and the copy-to-meter buttons stay on.
        QTest::newRow("file selected, meter online")
            << state(3, 2, 'p', true, true)
            << enabled({"deleteAllMeter", "copyToPCAll", "deletePC", "deleteAllPC", "copyToMeter",
                        "copyToMeterAll", "modify", "new"});
        // Offline with no meter programs, only the PC-side deletes plus Modify and New remain.
        QTest::newRow("file selected, no meter online")
            << state(0, 2, 'p', false, true)
            << enabled({"deletePC", "deleteAllPC", "modify", "new"});
        // A cancelled update (programs not loaded) drops Modify and New but keeps the deletes and
        // copies of the selected list.
        QTest::newRow("update cancelled, file selected")
            << state(0, 2, 'p', true, false) << enabled({"deletePC", "deleteAllPC"});
        QTest::newRow("update cancelled, meter program selected")
            << state(2, 0, 'm', true, false)
            << enabled({"deleteMeter", "deleteAllMeter", "copyToPC", "copyToPCAll"});
        // Without a selection only the "all" buttons, Modify and New are on.
        QTest::newRow("lists filled, nothing selected")
            << state(2, 2, '-', true, true)
            << enabled({"deleteAllMeter", "copyToPCAll", "deleteAllPC", "copyToMeterAll", "modify",
                        "new"});
    }
    void buttons() {
        QFETCH(ConsoleState, state);
        QFETCH(ConsoleButtons, buttons);
        QCOMPARE(ConsoleRules::Buttons(state), buttons);
    }

    void shortWorkDir_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("caption");
        // A path keeps its leading slash, then "..." and its last part:
        // "/home/lab/Documents/Kolvar" gives "/.../Kolvar" and "/home/lab" gives "/.../lab".
        QTest::newRow("deep") << "/home/lab/Documents/Kolvar"
                              << "/.../Kolvar";
        QTest::newRow("two levels") << "/home/lab"
                                    << "/.../lab";
        // A path one level below the root is shown whole.
        QTest::newRow("below the root") << "/home"
                                        << "/home";
        QTest::newRow("root") << "/"
                              << "/";
        // A trailing slash leaves an empty last part, so only "/.../" remains.
        QTest::newRow("ends in a slash") << "/home/lab/"
                                         << "/.../";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shortWorkDir() {
        QFETCH(QString, dir);
        QFETCH(QString, caption);
        QCOMPARE(ConsoleRules::ShortWorkDir(dir), caption);
    }

    void texts_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("erase");
        QTest::addColumn<QString>("existing");
        QTest::newRow("eng") << "eng"
                             << "Really erase the selected program?\r\n(Program No: 950)"
                             << "Program already existing!\r\nModify existing program?\r\n"
                                "(Program No: 950)";
        QTest::newRow("ger") << "ger"
                             << "Ausgewähltes Programm wirklich löschen?\r\n(Programm-Nr.: 950)"
                             << "Programm existiert bereits!\r\nVorhandenes Programm ändern?\r\n"
                                "(Programm-Nr.: 950)";
    }
    void texts() {
        QFETCH(QString, edition);
        QFETCH(QString, erase);
        QFETCH(QString, existing);
        // The edition is switched for this row and set back to English afterwards, so the tests
        // that follow still see English texts.
        useEdition(edition);
        QCOMPARE(ConsoleRules::EraseQuestion(QStringLiteral("950")), erase);
        QCOMPARE(ConsoleRules::ExistingQuestion(QStringLiteral("950")), existing);
        // With false the first line is left out: skipping past the first "\r\n" turns the
        // three-line question into "Modify existing program?\r\n(Program No: 950)".
        QCOMPARE(ConsoleRules::ExistingQuestion(QStringLiteral("950"), false),
                 existing.mid(existing.indexOf(QLatin1String("\r\n")) + 2));
        useEdition(QStringLiteral("eng"));
    }

    void otherTexts() {
        // The PC entry is the number, three blanks, then the file name in parentheses.
        QCOMPARE(ConsoleRules::PcEntryText(QStringLiteral("950"), QStringLiteral("PROG 950.csv")),
                 QStringLiteral("950   (PROG 950.csv)"));
        QCOMPARE(ConsoleRules::CopyCancelledText(),
                 QStringLiteral("Program copying canceled!\r\nThe programs were not completely "
                                "copied!"));
        QCOMPARE(ConsoleRules::NoFreeNumberText(),
                 QStringLiteral("All program locations occupied!\r\nPlease erase a program "
                                "first!"));
    }
};

QTEST_GUILESS_MAIN(TestConsoleRules)
#include "tst_consolerules.moc"
