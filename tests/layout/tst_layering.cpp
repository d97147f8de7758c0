// Includes point down only: platform <- base <- meter <- datasets <- {programs, calrecords} <-
// shell <- app. programs/ and calrecords/ are siblings and never include each other; the Qt
// implementations of the platform services (platform/qt/) are chosen by the shell alone; the
// meter simulator stays an independent peer and includes nothing of the program.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The folder's rank from the bottom; siblings share one. -1: not part of the program.
int rankOf(const QString& path) {
    // Order matters: "platform/qt/" must come before "platform/", because the loop returns the
    // first prefix that matches. Swapped, every Qt implementation would rank 0 and could be
    // included from anywhere.
    static const QList<QPair<QString, int>> ranks = {
        {"platform/qt/", 5}, // as high as the shell: only the shell picks the implementations
        {"platform/", 0},    {"base/", 1},       {"meter/", 2}, {"datasets/", 3},
        {"programs/", 4},    {"calrecords/", 4}, {"shell/", 5}, {"app/", 6},
    };
    // Paths are relative to the source root and use '/' separators. For example,
    // "meter/CDevice.cpp" gives rank 2.
    for (const auto& [prefix, rank] : ranks)
        if (path.startsWith(prefix))
            return rank;
    // Tools, tests and bare names such as "SerialLink.h" land here, and violation lets through any
    // include where either side is -1.
    return -1;
}

// Returns the first path segment, for example "programs" from "programs/CMath.h". It tells apart
// folders that share a rank.
QString topFolder(const QString& path) {
    return path.section(QLatin1Char('/'), 0, 0);
}

// Why `from` may not include `to`; empty when it may.
QString violation(const QString& from, const QString& to) {
    // The simulator may include only files under its own folder. So
    // "tools/metersim/SimulatedMeter.cpp" including "meter/MeterCommands.h" is refused.
    if (from.startsWith(QLatin1String("tools/metersim/")))
        return to.startsWith(QLatin1String("tools/metersim/"))
                   ? QString()
                   : QStringLiteral("the simulator includes the program");
    // Other tools may include anything ranked below 5. "tools/bench/..." including "datasets/..."
    // (rank 3) passes, while shell, platform/qt and app files are refused.
    if (from.startsWith(QLatin1String("tools/")))
        return rankOf(to) >= 5 ? QStringLiteral("a tool includes the top of the program")
                               : QString();
    const int fromRank = rankOf(from), toRank = rankOf(to);
    // An include written without its folder, as same-folder includes usually are, has no rank and
    // is not checked.
    if (fromRank < 0 || toRank < 0)
        return {};
    if (from.startsWith(QLatin1String("platform/qt/")) && to.startsWith(QLatin1String("platform/")))
        return {};
    // Only ranks are compared. "datasets/CPrint.cpp" (3) including "platform/qt/QtPrinter.h" (5)
    // counts as upward, which keeps the Qt implementations away from everything ranked below 5.
    if (toRank > fromRank)
        return QStringLiteral("includes upward");
    // Shell and platform/qt share rank 5 but are not treated as siblings, so the shell may include
    // the implementations.
    const bool siblings = from.startsWith(QLatin1String("programs/")) ||
                          from.startsWith(QLatin1String("calrecords/"));
    // Equal rank alone is not enough: "programs/A.cpp" including "programs/B.h" has the same top
    // folder and passes.
    if (siblings && toRank == fromRank && topFolder(from) != topFolder(to))
        return QStringLiteral("includes a sibling");
    return {};
}

// A file that cannot be opened yields no includes, and so no violations.
QStringList includesOf(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Spelt without a literal hash-include so that moc does not take it for one.
    static const QRegularExpression include(QStringLiteral("^\\s*\\x23\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList out;
    // Only double-quoted includes are captured; angle-bracket includes never reach the rule.
    // MultilineOption makes ^ match at the start of each line of the whole file.
    auto it = include.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    // Each row is one include. "allowed" is true when violation returns an empty reason.
    void rule_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("down") << "datasets/CMeasVal.cpp"
                              << "base/CCSVFile.h" << true;
        QTest::newRow("same folder") << "meter/CDevice.cpp"
                                     << "meter/SerialLink.h" << true;
        QTest::newRow("base ui to base") << "base/ui/frmWait.cpp"
                                         << "base/ErrorBox.h" << true;
        QTest::newRow("up to the shell") << "datasets/frmDocument.cpp"
                                         << "shell/Services.h" << false;
        QTest::newRow("meter up to datasets") << "meter/CDevice.cpp"
                                              << "datasets/CExcelFile.h" << false;
        QTest::newRow("base up to meter") << "base/CConfig.cpp"
                                          << "meter/CDevice.h" << false;
        QTest::newRow("sibling") << "programs/CUsrDefProg.cpp"
                                 << "calrecords/CCalProtocol.h" << false;
        QTest::newRow("sibling back") << "calrecords/CCalProtocol.cpp"
                                      << "programs/CMath.h" << false;
        QTest::newRow("qt platform from datasets") << "datasets/CPrint.cpp"
                                                   << "platform/qt/QtPrinter.h" << false;
        QTest::newRow("qt platform from the shell") << "shell/KolvarMain.cpp"
                                                    << "platform/qt/QtPrinter.h" << true;
        QTest::newRow("qt platform to platform") << "platform/qt/QtPrinter.cpp"
                                                 << "platform/Printer.h" << true;
        QTest::newRow("app to shell") << "app/main.cpp"
                                      << "shell/basMain.h" << true;
        QTest::newRow("simulator to the program") << "tools/metersim/SimulatedMeter.cpp"
                                                  << "meter/MeterCommands.h" << false;
        QTest::newRow("bench to datasets") << "tools/bench/bench_datasets.cpp"
                                           << "datasets/CMeasVal.h" << true;
    }
    void rule() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(violation(from, to).isEmpty(), allowed);
    }

    // Every quoted include of the tree, against the rule.
    void tree() {
        // QStringLiteral needs a string literal, so KOLVAR_SOURCE_DIR has to expand to one at
        // build time.
        const QDir root(QStringLiteral(KOLVAR_SOURCE_DIR));
        QStringList found;
        int files = 0;
        // The tests folder is not walked, so the tests' own includes are never checked against the
        // rule.
        for (const QString folder : {"platform", "base", "meter", "datasets", "programs",
                                     "calrecords", "shell", "app", "tools"}) {
            QDirIterator it(root.filePath(folder), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                // Relative paths have the "meter/CDevice.cpp" form that rankOf and violation
                // compare prefixes against.
                const QString rel = root.relativeFilePath(file);
                ++files;
                for (const QString& inc : includesOf(file)) {
                    const QString why = violation(rel, inc);
                    if (!why.isEmpty())
                        found << QStringLiteral("%1 -> %2: %3").arg(rel, inc, why);
                }
            }
        }
        // A wrong root makes every iterator yield nothing. Without this check, an empty walk would
        // pass with no violations.
        QVERIFY2(files > 50, "the source tree was not found");
        // Every violation is reported, one "from -> to: reason" per line, rather than stopping at
        // the first.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
