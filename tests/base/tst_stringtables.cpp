/*
 * Checks the translated string tables of the four editions and the parser that reads a
 * translator's tab-separated table. Data-driven rows get their table through table(), which calls
 * useEdition before taking StringTable::current(), so each row sees its own edition; initTestCase
 * starts from English. The first tests hold every table to one id set and one set of text rules.
 * Later ones pin the texts whose edition differences matter and check that menu access keys are
 * distinct. The last ones feed fromTsv good and malformed bytes and try an unknown edition.
 */
#include "Fakes.h"
#include "base/StringTable.h"
#include "platform/Ansi.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// Ids inside 1000..1240 that no edition may hold; expectedIds drops them from that range, and
// everyTableIsComplete checks that find() misses each of them.
const QList<int> kAbsent = {1017, 1027, 1029, 1030, 1032, 1034, 1035, 1053, 1056, 1057,
                            1087, 1089, 1090, 1091, 1093, 1101, 1116, 1118, 1140, 1163};
const QStringList kEditions = {"eng", "ger", "fre", "spa"};

// Builds the ascending id list a complete table must return: 241 ids from 1000 to 1240, less the
// 20 in kAbsent, gives 221, the size everyTableIsComplete compares first.
QList<int> expectedIds() {
    QList<int> ids;
    for (int id = 1000; id <= 1240; ++id)
        if (!kAbsent.contains(id))
            ids << id;
    return ids;
}

// Switches the edition before reading current(), so a caller holding an earlier table keeps that
// value while later reads follow the new edition.
StringTable table(const QString& edition) {
    useEdition(edition);
    return StringTable::current();
}

// The access key of a caption: the character after a single "&" ("&&" is a literal "&").
QChar accessKey(const QString& caption) {
    // The loop stops one short of the end, so a trailing "&" yields no key; for "&&Save &As" the
    // pair at 0 is skipped and 'a' is returned, lowered so that keys compare without case.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    // A null QChar when no single "&" is followed by a character; isLetter() is false for it, so
    // every caller's letter check fails.
    return QChar();
}
} // namespace

class TestStringTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void everyTableIsComplete_data() {
        QTest::addColumn<QString>("edition");
        for (const QString& e : kEditions)
            QTest::newRow(qPrintable(e)) << e;
    }
    void everyTableIsComplete() {
        QFETCH(QString, edition);
        const StringTable t = table(edition);
        // The size check comes before the full list comparison so that a missing or extra id shows
        // up as a plain count.
        QCOMPARE(t.ids().size(), 221);
        QCOMPARE(t.ids(), expectedIds());
        for (int id : kAbsent)
            QVERIFY2(!t.find(id), qPrintable(QString::number(id)));
        // The window font ids that LocalizeForm asks for are in no table.
        QVERIFY(!t.find(20));
        QVERIFY(!t.find(21));
        // Each text must be one non-blank line with no tab, no ";" and nothing Windows-1252 cannot
        // hold, and may not start with a blank; "where" names the id and text in any failure.
        for (int id : t.ids()) {
            const QString text = t.text(id);
            const QByteArray where = QByteArray::number(id) + " \"" + text.toUtf8() + '"';
            QVERIFY2(!text.trimmed().isEmpty(), where);
            QVERIFY2(!text.contains(u'\t'), where);
            QVERIFY2(!text.contains(u'\r') && !text.contains(u'\n'), where); // one line
            // Texts reach ";"-separated files, worksheets and paper as Windows-1252.
            QVERIFY2(!text.contains(u';'), where);
            QVERIFY2(Ansi::canEncode(text), where);
            QVERIFY2(!text.startsWith(u' '), where);
            // 1019 is "&About ", whose trailing blank aboutKeepsTrailingBlank requires, so only
            // that id is exempt from the end-blank rule.
            if (id != 1019)
                QVERIFY2(!text.endsWith(u' '), where);
            // Any "&" must mark a letter; combined with the count check below, a literal "&&" is
            // not allowed in any table.
            if (text.contains(u'&'))
                QVERIFY2(accessKey(text).isLetter(), where);
            QVERIFY2(text.count(u'&') <= 1, where);
        }
    }

    // "&About " ends in a blank in every edition.
    void aboutKeepsTrailingBlank_data() { everyTableIsComplete_data(); }
    void aboutKeepsTrailingBlank() {
        QFETCH(QString, edition);
        const QString about = table(edition).text(1019);
        QVERIFY(about.endsWith(u' '));
        // Exactly one trailing blank: "&About  " with two would pass the first check but not this
        // one.
        QVERIFY(!about.endsWith(QStringLiteral("  ")));
        QVERIFY(accessKey(about).isLetter());
    }

    // The texts whose difference between editions reaches files, paper or behaviour.
    void editionDifferences_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("rule"); // is, has, lacks, longer, isnt
        QTest::addColumn<QString>("value");
        // The row name joins all four values, so two rows for the same edition and id differ by
        // rule or value and stay unique.
        auto row = [](const char* e, int id, const char* rule, const QString& value) {
            QTest::addRow("%s %d %s %s", e, id, rule, qPrintable(value))
                << QString::fromLatin1(e) << id << QString::fromLatin1(rule) << value;
        };
        row("eng", 1215, "is", "KolvarHlp_e.chm");
        row("ger", 1215, "is", "KolvarHlp_d.chm");
        row("fre", 1215, "is", "KolvarHlp_f.chm");
        row("spa", 1215, "is", "KolvarHlp_s.chm");
        row("eng", 1037, "is", "No.");
        row("ger", 1037, "is", "Nr.");
        row("fre", 1037, "is", "No");
        row("eng", 1040, "is", "Cit.");
        row("eng", 1041, "is", "AR/BV/Cal");
        row("eng", 1042, "is", "Dil.");
        row("ger", 1040, "is", "Zit.");
        row("ger", 1041, "is", "AR/BW/Cal");
        row("ger", 1042, "is", "Verd.");
        row("fre", 1041, "is", "AR/VB/Cal");
        row("spa", 1041, "is", "AR/VB/Cal");
        row("eng", 1064, "is", "S/N:");
        row("ger", 1064, "is", "Seriennummer:");
        // "longer" needs more than the 4 characters of "S/N:" and a final colon, so the French and
        // Spanish labels are spelled out in full yet still read as labels.
        row("fre", 1064, "longer", "S/N:");
        row("spa", 1064, "longer", "S/N:");
        row("eng", 1228, "is", "Default");
        row("ger", 1228, "is", "Grundeinst.");
        row("fre", 1228, "isnt", "Default");
        row("spa", 1228, "isnt", "Default");
        row("eng", 1033, "is", "Error");
        row("ger", 1033, "is", "Fehler");
        row("fre", 1033, "is", "Erreur");
        row("spa", 1033, "is", "Error"); // the Spanish word is spelt the same
        row("eng", 1212, "has", "(-0.2 A ... 2.0 A)");
        // Every non-English edition writes the range with decimal commas and "E" in place of "A",
        // and must name the product.
        for (const char* e : {"ger", "fre", "spa"}) {
            row(e, 1212, "has", "(-0,2 E ... 2,0 E)");
            row(e, 1212, "lacks", " A ");
            row(e, 1212, "has", "Quantorix");
        }
        row("eng", 1080, "is", "MRB:");
        row("eng", 1081, "is", "MRE:");
        row("ger", 1080, "is", "MBA:");
        row("ger", 1081, "is", "MBE:");
        row("fre", 1080, "is", "DPM:");
        row("fre", 1081, "is", "FPM:");
        row("eng", 1213, "has", "MRB, MRE, A0");
        row("ger", 1213, "has", "MBA, MBE, A0");
        row("ger", 1213, "lacks", "MRB");
        row("fre", 1213, "has", "DPM, FPM, A0");
        row("fre", 1213, "lacks", "MRB");
        row("eng", 1142, "is", "Abs");
        row("fre", 1142, "is", "Ext");
        // Captions the other windows name in their own tests.
        row("eng", 1069, "is", "Cancel");
        row("ger", 1069, "is", "Abbrechen");
        row("fre", 1069, "is", "Annuler");
        row("spa", 1069, "is", "Cancelar");
    }
    void editionDifferences() {
        QFETCH(QString, edition);
        QFETCH(int, id);
        QFETCH(QString, rule);
        QFETCH(QString, value);
        const QString text = table(edition).text(id);
        // Selects the check by the rule column; a misspelt rule fails the row through QFAIL
        // instead of passing silently.
        if (rule == QLatin1String("is"))
            QCOMPARE(text, value);
        else if (rule == QLatin1String("isnt"))
            QVERIFY2(text != value, qPrintable(text));
        else if (rule == QLatin1String("has"))
            QVERIFY2(text.contains(value), qPrintable(text));
        else if (rule == QLatin1String("lacks"))
            QVERIFY2(!text.contains(value), qPrintable(text));
        else if (rule == QLatin1String("longer"))
            QVERIFY2(text.size() > value.size() && text.endsWith(u':'), qPrintable(text));
        else
            QFAIL("unknown rule");
    }

    // The translations really are translations: the words of the menus and boxes differ from the
    // English ones in every other edition.
    void translated_data() {
        QTest::addColumn<QString>("edition");
        for (const char* e : {"ger", "fre", "spa"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }
    void translated() {
        QFETCH(QString, edition);
        const StringTable eng = table(QStringLiteral("eng"));
        const StringTable other = table(edition);
        // Ids of menu and dialog words that must differ from the English text in every other
        // edition; the failure message names the id.
        for (int id : {1000, 1001, 1009, 1016, 1036, 1051, 1055, 1060, 1069, 1070, 1071,
                       1094, 1096, 1099, 1107, 1115, 1149, 1172, 1179, 1201, 1202})
            QVERIFY2(other.text(id) != eng.text(id), qPrintable(QString::number(id)));
    }

    // Within one menu (and along the menu bar) each item has its own access key.
    void menuAccessKeysAreDistinct_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QList<int>>("menu");
        // Each entry lists the ids that share one menu, plus the top-level items of the menu bar,
        // so that keys are compared only where they can clash.
        const QList<QPair<const char*, QList<int>>> menus = {
            {"menu bar", {1000, 1110, 1204, 1072, 1010, 1012, 1016}},
            {"File", {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}},
            {"Login", {1207, 1206}},
            {"Data exchange", {1031, 1052, 1216}},
            {"Calibration records", {1217, 1218}},
            {"Window", {1013, 1014, 1015}},
            {"Help", {1018, 1019}},
        };
        for (const QString& e : kEditions)
            for (const auto& m : menus)
                QTest::addRow("%s %s", qPrintable(e), m.first) << e << m.second;
    }
    void menuAccessKeysAreDistinct() {
        QFETCH(QString, edition);
        QFETCH(QList<int>, menu);
        const StringTable t = table(edition);
        // The keys come from accessKey lowered, so "&File" and "&format" in one menu would
        // collide.
        QSet<QChar> keys;
        for (int id : menu) {
            const QChar key = accessKey(t.text(id));
            QVERIFY2(key.isLetter(), qPrintable(t.text(id)));
            QVERIFY2(!keys.contains(key), qPrintable(t.text(id)));
            keys.insert(key);
        }
    }

    void parsesTranslatorsFormat() {
        // An editor's UTF-8 byte-order mark does not spoil the first id.
        const QByteArray tsv("\xEF\xBB\xBF"
                             "1000\t&File\r\n"
                             "\n"
                             "1019\t&About \r\n"
                             "1001\tUml\xC3\xA4ut & more\n"
                             "1002\t");
        QString error;
        const auto t = StringTable::fromTsv(tsv, &error);
        QVERIFY2(t, qPrintable(error));
        // The ids come back ascending, not in file order (1000, 1019, 1001, 1002).
        QCOMPARE(t->ids(), (QList<int>{1000, 1001, 1002, 1019}));
        QCOMPARE(t->text(1000), QStringLiteral("&File"));
        // The line ending is cut but the blank before it is kept, so translated texts are not
        // trimmed.
        QCOMPARE(t->text(1019), QStringLiteral("&About "));
        QCOMPARE(t->text(1001), QString::fromUtf8("Umläut & more"));
        QCOMPARE(t->text(1002), QString());
        QVERIFY(!t->find(1003));
        // An id absent from the table reads as "#" followed by the id, not as an empty string.
        QCOMPARE(t->text(1003), QStringLiteral("#1003"));
    }

    void refusesMalformedTable_data() {
        QTest::addColumn<QByteArray>("tsv");
        QTest::addColumn<int>("line");
        QTest::newRow("no tab") << QByteArray("1000\t&File\n1001 &New\n") << 2;
        QTest::newRow("id not a number") << QByteArray("abc\t&File\n") << 1;
        QTest::newRow("no id") << QByteArray("1000\tx\n\tx\n") << 2;
        QTest::newRow("id with a letter") << QByteArray("10O0\tx\n") << 1;
        QTest::newRow("id twice") << QByteArray("1000\ta\n1001\tb\n1000\tc\n") << 3;
    }
    void refusesMalformedTable() {
        QFETCH(QByteArray, tsv);
        QFETCH(int, line);
        QString error;
        QVERIFY(!StringTable::fromTsv(tsv, &error));
        QVERIFY2(error.contains(QStringLiteral("line %1").arg(line)), qPrintable(error));
        // Without an error pointer the parser still refuses the same bytes.
        QVERIFY(!StringTable::fromTsv(tsv)); // no error text wanted: still refused
    }

    void unknownEditionIsRefused() {
        useEdition(QStringLiteral("eng"));
        // A failed load leaves the current edition and the texts LoadResString returns as they
        // were.
        QVERIFY(!StringTable::loadEdition(QStringLiteral("xyz")));
        QCOMPARE(StringTable::currentEdition(), QStringLiteral("eng"));
        QCOMPARE(LoadResString(1033), QStringLiteral("Error"));
    }
};

// Runs without a GUI application, since these tests read tables and show no window.
QTEST_GUILESS_MAIN(TestStringTables)
#include "tst_stringtables.moc"
