/*
 * Builds the comma-separated calibration answers from a profile's "calibration" entry. A string
 * entry is only encoded. An object fills a PhCalibration or TurbidityCalibration over its
 * defaults, and answerText joins the fields. The helpers report problems through fail, which
 * stores the message only when a pointer is given and always returns false, so checks read "ok ||
 * fail(...)".
 */
#include "tools/metersim/CalibrationRecords.h"

#include "tools/metersim/MeterProfile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Numbers carry no leading zeros: 2024-03-04 09:05:12 gives "2024", "3", "4", "9", "5", "12".
QByteArrayList dateAndTime(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    QByteArrayList f;
    for (int v : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        f << QByteArray::number(v);
    return f;
}

QByteArray flag(bool on) {
    return on ? "1" : "0";
}

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// A missing "date" keeps the default. A present one that does not parse, an empty string included,
// fails.
bool readWhen(const QJsonObject& o, QDateTime& when, QString* error) {
    if (!o.contains("date"))
        return true;
    when = QDateTime::fromString(o.value("date").toString(), Qt::ISODate);
    return when.isValid() || fail(error, QStringLiteral("calibration date must read "
                                                        "YYYY-MM-DDTHH:MM:SS"));
}

// An absent key keeps the fallback. Other values go through QVariant to text, so the JSON number 7
// becomes "7".
QByteArray text(const QJsonValue& v, const QByteArray& fallback) {
    return v.isUndefined() ? fallback : MeterProfile::encode(v.toVariant().toString());
}

// A "points" value that is not an array gives no points. Each point must have exactly three
// entries. A fourth point fails only after it has been appended.
bool readPoints(const QJsonValue& v, PhCalibration& c, QString* error) {
    for (const QJsonValue& p : v.toArray()) {
        const QJsonArray a = p.toArray();
        if (a.size() != 3)
            return fail(error, QStringLiteral("a calibration point is [pH, mV, deg C]"));
        c.points.append({text(a[0], {}), text(a[1], {}), text(a[2], {})});
    }
    return c.points.size() <= 3 || fail(error, QStringLiteral("at most 3 calibration points"));
}

} // namespace

QByteArray PhCalibration::answerText() const {
    QByteArrayList f{"0"};
    f << dateAndTime(when);
    f << QByteArray::number(bufferSet) << slope << asymmetry << QByteArray::number(quality)
      << QByteArray::number(intervalDays) << flag(fahrenheit) << flag(percent)
      << QByteArray::number(points.size());
    for (const auto& p : points)
        f << p[0] << p[1] << p[2];
    // With no points the count "0" is followed by one filler "0", giving 1 + 6 + 8 + 1 = 16
    // fields; one point gives 15 + 3 = 18.
    if (points.isEmpty())
        f << "0";
    return f.join(',');
}

// The defaults give the 8 fields "0,2024,2,27,14,41,3,30".
QByteArray TurbidityCalibration::answerText() const {
    QByteArrayList f{"0"};
    f << dateAndTime(when) << QByteArray::number(intervalDays);
    return f.join(',');
}

// The date and points are checked before the scalar keys. A key whose value toInt or toBool cannot
// take keeps its default.
std::optional<QByteArray> phCalibrationFromJson(const QJsonValue& v, QString* error) {
    if (v.isString())
        return MeterProfile::encode(v.toString());
    const QJsonObject o = v.toObject();
    PhCalibration c;
    if (!readWhen(o, c.when, error) || !readPoints(o.value("points"), c, error))
        return std::nullopt;
    c.bufferSet = o.value("bufferSet").toInt(c.bufferSet);
    c.slope = text(o.value("slope"), c.slope);
    c.asymmetry = text(o.value("asymmetry"), c.asymmetry);
    c.quality = o.value("quality").toInt(c.quality);
    c.intervalDays = o.value("interval").toInt(c.intervalDays);
    c.fahrenheit = o.value("fahrenheit").toBool(c.fahrenheit);
    c.percent = o.value("percent").toBool(c.percent);
    return c.answerText();
}

std::optional<QByteArray> turbidityCalibrationFromJson(const QJsonValue& v, QString* error) {
    if (v.isString())
        return MeterProfile::encode(v.toString());
    const QJsonObject o = v.toObject();
    TurbidityCalibration c;
    if (!readWhen(o, c.when, error))
        return std::nullopt;
    c.intervalDays = o.value("interval").toInt(c.intervalDays);
    return c.answerText();
}
