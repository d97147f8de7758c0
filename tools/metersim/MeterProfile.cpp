/*
 * Loads a simulated meter's profile from JSON into a MeterProfile: identity, stored records
 * (literal and generated), program field lists, calibration answers and named faults. Text bound
 * for the meter is turned into single bytes by encode. A malformed section stops the load with
 * nullopt and its message in *error. generateRecords is seeded, so the same count, family and seed
 * always give the same records.
 */
#include "tools/metersim/MeterProfile.h"

#include "tools/metersim/CalibrationRecords.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <array>

namespace {

// Read both ways by kindName and kindFromName. A Kind missing here has an empty name and cannot be
// read from a profile.
const std::array<std::pair<MeterFault::Kind, const char*>, 9> kKindNames = {{
    {MeterFault::Kind::None, "none"},
    {MeterFault::Kind::Silence, "silence"},
    {MeterFault::Kind::Delay, "delay"},
    {MeterFault::Kind::ErrorTerminator, "error"},
    {MeterFault::Kind::Garbage, "garbage"},
    {MeterFault::Kind::Cut, "cut"},
    {MeterFault::Kind::TrailingBytes, "trailing"},
    {MeterFault::Kind::Split, "split"},
    {MeterFault::Kind::Disconnect, "disconnect"},
}};

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// A missing "kind" reads as an empty name, which matches no entry and fails. "delayMs" falls back
// to "ms", then to 0. "hex" wins over "data". "once": true forces times to 1; otherwise "times"
// defaults to -1.
bool readFault(const QJsonObject& o, MeterFault* f, QString* error) {
    const auto kind = MeterFault::kindFromName(o.value("kind").toString());
    if (!kind)
        return fail(error, QStringLiteral("unknown fault kind \"%1\"").arg(o.value("kind").toString()));
    f->kind = *kind;
    f->delayMs = o.value("delayMs").toInt(o.value("ms").toInt(0));
    f->bytes = o.value("bytes").toInt(-1);
    f->pauseMs = o.value("pauseMs").toInt(20);
    if (o.contains("hex"))
        f->data = QByteArray::fromHex(o.value("hex").toString().toLatin1());
    else
        f->data = MeterProfile::encode(o.value("data").toString());
    f->times = o.value("once").toBool(false) ? 1 : o.value("times").toInt(-1);
    return true;
}

// A string is split at each comma with no trimming. Array entries become text through QVariant.
// Any other value gives no fields and so fails the count of 14.
bool readProgram(const QJsonValue& v, QList<QByteArray>* fields, QString* error) {
    fields->clear();
    if (v.isString()) {
        for (const QString& s : v.toString().split(QLatin1Char(',')))
            fields->append(MeterProfile::encode(s));
    } else if (v.isArray()) {
        for (const QJsonValue& s : v.toArray())
            fields->append(MeterProfile::encode(s.toVariant().toString()));
    }
    if (fields->size() != 14)
        return fail(error, QStringLiteral("a program needs 14 fields (number, model, cell, wavelength, "
                                          "MRB, MRE, A0, slope, resolution, citation, unit, blank, "
                                          "adjustment possible, adjustment required)"));
    return true;
}

// One photometer method for generateRecords: values are drawn in lo..hi with the given decimals.
// factor2 scales the second value, used only when cit2 is not empty.
struct Method {
    int prog;
    const char* cit;
    const char* cit2;  // second citation form, empty when the method has none
    double factor2;
    const char* unit;
    double lo, hi;
    int decimals;
};

const std::array<Method, 8> kMethods = {{
    {302, "NH4-N", "NH4", 1.288, "mg/l", 0.02, 2.50, 2},
    {303, "NO3-N", "NO3", 4.427, "mg/l", 0.5, 25.0, 1},
    {317, "PO4-P", "PO4", 3.066, "mg/l", 0.05, 5.00, 2},
    {220, "Fe", "", 0, "mg/l", 0.05, 4.00, 2},
    {160, "COD", "", 0, "mg/l", 15, 300, 0},
    {321, "Cu", "", 0, "mg/l", 0.05, 8.00, 2},
    {901, "Cl2", "", 0, "mg/l", 0.03, 6.00, 2},
    {125, "SO4", "", 0, "mg/l", 10, 200, 0},
}};

// generateDouble lies in [0, 1), so the result lies in [lo, hi).
double between(QRandomGenerator& rng, double lo, double hi) {
    return lo + rng.generateDouble() * (hi - lo);
}

QByteArray number(double v, int decimals) {
    return QByteArray::number(v, 'f', decimals);
}

} // namespace

QString MeterFault::kindName(Kind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

std::optional<MeterFault::Kind> MeterFault::kindFromName(const QString& name) {
    for (const auto& [k, n] : kKindNames)
        if (name == QLatin1String(n))
            return k;
    return std::nullopt;
}

// Code points below 0x80 and from 0xA0 to 0xFF keep their value. Any other is looked up in kHigh,
// where index i gives byte 0x80 + i, so kHigh[3] becomes 0x83. Anything not found becomes '?', and
// a character outside the 16-bit range gives two '?', one per half.
QByteArray MeterProfile::encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        int b = -1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            b = c;
        for (int i = 0; b < 0 && i < 32; ++i)
            if (kHigh[i] == c)
                b = 0x80 + i;
        out.append(static_cast<char>(b < 0 ? '?' : b));
    }
    return out;
}

std::optional<MeterProfile> MeterProfile::fromFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    return fromJson(f.readAll(), error);
}

// Keys left out keep the MeterProfile defaults, except "silent" and "pace", which default to
// false. For "options", absence keeps the default, null clears it, and any other value is read as
// a string.
std::optional<MeterProfile> MeterProfile::fromJson(const QByteArray& json, QString* error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (!doc.isObject()) {
        fail(error, pe.error != QJsonParseError::NoError ? pe.errorString()
                                                          : QStringLiteral("the profile is not an object"));
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    MeterProfile p;
    p.model = o.value("model").toString(p.model);
    p.serialNumber = o.value("serialNumber").toString(p.serialNumber);
    p.firmware = o.value("firmware").toString(p.firmware);
    if (o.contains("options"))
        p.options = o.value("options").isNull() ? std::nullopt
                                                : std::optional<QString>(o.value("options").toString());
    p.baudRate = o.value("baudRate").toInt(p.baudRate);
    p.silent = o.value("silent").toBool(false);
    p.pace = o.value("pace").toBool(false);

    for (const QJsonValue& v : o.value("records").toArray())
        p.records.append(encode(v.toString()));
    // Generated records come after the literal "records". The defaults are family photometer,
    // count 0 and seed 1.
    if (o.contains("generate")) {
        const QJsonObject g = o.value("generate").toObject();
        const QString fam = g.value("family").toString("photometer");
        if (fam != "photometer" && fam != "turbidimeter") {
            fail(error, QStringLiteral("generate.family must be photometer or turbidimeter"));
            return std::nullopt;
        }
        p.records += generateRecords(g.value("count").toInt(0),
                                     fam == "turbidimeter" ? MeterFamily::Turbidimeter
                                                           : MeterFamily::Photometer,
                                     static_cast<quint32>(g.value("seed").toInt(1)));
    }

    for (const QJsonValue& v : o.value("programs").toArray()) {
        QList<QByteArray> fields;
        if (!readProgram(v, &fields, error))
            return std::nullopt;
        p.programs.append(fields);
    }

    const QJsonObject cal = o.value("calibration").toObject();
    // The assignment stores the optional and tests it, so a malformed entry ends the load.
    if (cal.contains("ph") && !(p.phRecord = phCalibrationFromJson(cal.value("ph"), error)))
        return std::nullopt;
    if (cal.contains("turbidity") &&
        !(p.turbidityRecord = turbidityCalibrationFromJson(cal.value("turbidity"), error)))
        return std::nullopt;

    // Faults are keyed by name. An entry that is not an object reads as empty and fails as an
    // unknown kind.
    const QJsonObject faults = o.value("faults").toObject();
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        MeterFault f;
        if (!readFault(it.value().toObject(), &f, error))
            return std::nullopt;
        p.faults.insert(it.key(), f);
    }
    return p;
}

QList<QByteArray> MeterProfile::generateRecords(int count, MeterFamily family, quint32 seed) {
    QRandomGenerator rng(seed);
    QList<QByteArray> out;
    out.reserve(count);
    // A working week in a lab: measurements a few minutes apart, during the day.
    QDateTime t(QDate(2024, 3, 4), QTime(8, 2, 11));
    for (int i = 1; i <= count; ++i) {
        // Each record comes 60 to 1259 s after the one before. Once the clock reaches 17:00 it
        // moves to the next day between 07:30 and 07:59.
        t = t.addSecs(60 + rng.bounded(20 * 60));
        if (t.time().hour() >= 17)
            t = QDateTime(t.date().addDays(1), QTime(7, 30 + rng.bounded(30), rng.bounded(60)));
        const QByteArray date = t.date().toString("dd.MM.yyyy").toLatin1();
        const QByteArray time = t.time().toString("HH:mm:ss").toLatin1();
        // In about 70 of 100 records the id is 1 to 199; otherwise it is 0.
        const QByteArray id = QByteArray::number(rng.bounded(100) < 70 ? rng.bounded(1, 200) : 0);
        QList<QByteArray> f{QByteArray::number(i), date, time, id};
        if (family == MeterFamily::Turbidimeter) {
            // About 80% of values fall in [0.05, 40). Above 1000 the value is written "1000" with
            // ">". Decimals are 2 below 10, 1 below 100, else 0, so 57.36 gives "57.4". The record
            // has 7 fields.
            const double v = rng.bounded(100) < 80 ? between(rng, 0.05, 40.0) : between(rng, 40.0, 1100.0);
            const bool over = v > 1000.0;
            f << (over ? QByteArray("1000") : number(v, v < 10 ? 2 : (v < 100 ? 1 : 0)))
              << (rng.bounded(2) ? "NTU" : "FNU") << (over ? ">" : "");
        } else {
            const Method& m = kMethods[rng.bounded(int(kMethods.size()))];
            // Rolls 0 to 3 pin the value to lo with "<", and rolls 4 to 7 pin it to hi with ">".
            // Three of the six modes are empty and four of the six dilutions are "1:1".
            const int roll = rng.bounded(100);
            double v = between(rng, m.lo, m.hi);
            QByteArray status;
            if (roll < 4) {
                v = m.lo;
                status = "<";
            } else if (roll < 8) {
                v = m.hi;
                status = ">";
            }
            static const char* const kMode[] = {"", "", "", "AR", "BV", "Cal"};
            static const char* const kDil[] = {"1:1", "1:1", "1:1", "1:1", "1:5", "1:10"};
            f << QByteArray::number(m.prog) << m.cit << kMode[rng.bounded(6)] << kDil[rng.bounded(6)]
              << number(v, m.decimals) << m.unit << status;
            // The second value keeps the decimals: NH4-N 1.00 times 1.288 gives "1.29". Either
            // branch adds three fields, so every photometer record has 14.
            if (*m.cit2)
                f << number(v * m.factor2, m.decimals) << m.unit << status;
            else
                f << "" << "" << "";
        }
        out.append(f.join(';'));
    }
    return out;
}
