/*
 * Answers one command frame at a time and keeps a program memory that the program commands read,
 * add, replace and delete. answer() first checks the commands that take no arguments. Only after
 * that does it require the "#n," argument list from arguments(), and it then passes those fields
 * to readProgram, writeProgram or deleteProgram. Each reply is either built by value() or lines()
 * or is one of the two fixed terminators. A program is a list of fields whose first field is its
 * three-digit number.
 */
#include "tools/metersim/SimulatedMeter.h"

#include <optional>

const QByteArray SimulatedMeter::kAnswerOK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray SimulatedMeter::kAnswerError = QByteArrayLiteral("\r\n?\r\n>");

namespace {
// "U.513#1,905" -> the fields after "#n,", or nothing when the count does not match.
std::optional<QList<QByteArray>> arguments(const QByteArray& command) {
    const qsizetype hash = command.indexOf('#');
    // The comma is searched for from the hash onwards. For "U.513#1,905", hash is 5 and comma is
    // 7, so n is read from "1" and the fields come from "905".
    const qsizetype comma = command.indexOf(',', hash);
    if (hash < 0 || comma < 0)
        return std::nullopt;
    bool ok = false;
    const int n = command.mid(hash + 1, comma - hash - 1).toInt(&ok);
    const QList<QByteArray> fields = command.mid(comma + 1).split(',');
    // A count that does not parse, or that differs from the number of comma-separated fields,
    // rejects the whole command. For example, "U.521#2,905" has only one field.
    if (!ok || n != fields.size())
        return std::nullopt;
    return fields;
}
} // namespace

SimulatedMeter::SimulatedMeter(const MeterProfile& profile)
    : m_profile(profile), m_programs(profile.programs) {}

QByteArray SimulatedMeter::value(const QByteArray& v) const {
    return "\r\n" + v + kAnswerOK;
}

// CR LF, then every line followed by CR LF, then the rest of the OK terminator.
QByteArray SimulatedMeter::lines(const QList<QByteArray>& list) const {
    // The size is worked out beforehand so the appends below fit the reserved buffer: the CR LF
    // and the "!\r\n>" tail, plus each line and its CR LF.
    qsizetype size = 8;
    for (const QByteArray& l : list)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    out += "\r\n";
    for (const QByteArray& l : list) {
        out += l;
        out += "\r\n";
    }
    out += "!\r\n>";
    return out;
}

QByteArray SimulatedMeter::answer(const QByteArray& command) {
    // The arguments are parsed before any command is checked. The exact-match commands below never
    // use them, so a malformed list does not matter to those commands.
    const auto args = arguments(command);
    if (command == "U.400" || command == "U.999")
        return kAnswerOK;
    if (command == "U.597")
        return value(MeterProfile::encode(m_profile.firmware));
    if (command == "U.595")
        return value(MeterProfile::encode(m_profile.model));
    if (command == "U.596")
        return value(MeterProfile::encode(m_profile.serialNumber));
    if (command == "U.592")
        return m_profile.options ? value(MeterProfile::encode(*m_profile.options)) : kAnswerError;
    if (command == "U.581")
        return lines(m_profile.records);
    if (command == "U.585")
        return m_profile.turbidityRecord ? value(*m_profile.turbidityRecord) : kAnswerError;
    if (command == "U.586")
        return m_profile.phRecord ? value(*m_profile.phRecord) : kAnswerError;
    if (command == "U.512") {
        QList<QByteArray> numbers;
        for (const auto& p : m_programs)
            numbers.append(p.at(0));
        return lines(numbers);
    }
    if (command == "U.520") {
        // This answers OK even when the memory is already empty.
        m_programs.clear();
        return kAnswerOK;
    }
    // Each command with arguments fails here when its count did not match.
    if (!args)
        return kAnswerError;
    if (command.startsWith("U.513#"))
        return readProgram(*args);
    if (command.startsWith("U.500#"))
        return writeProgram(*args, true);
    if (command.startsWith("U.502#"))
        return writeProgram(*args, false);
    if (command.startsWith("U.521#"))
        return deleteProgram(*args);
    return kAnswerError;
}

int SimulatedMeter::indexOf(const QByteArray& number) const {
    for (int i = 0; i < m_programs.size(); ++i)
        if (m_programs.at(i).at(0) == number)
            return i;
    return -1;
}

// The small models keep programs 900 to 949 only.
int SimulatedMeter::highestProgram() const {
    return (m_profile.model == "K-5200" || m_profile.model == "Quantorix STD") ? 949 : 999;
}

// The stored line carries a "0" between MRE and A0, where the meter keeps a field of its own.
QByteArray SimulatedMeter::readProgram(const QList<QByteArray>& args) const {
    if (args.size() != 1)
        return kAnswerError;
    const int i = indexOf(args.at(0));
    if (i < 0)
        return kAnswerError;
    // The copy is modified, so the stored program keeps no extra field.
    QList<QByteArray> f = m_programs.at(i);
    // A stored program of 14 fields is returned as 15, joined with ';'.
    f.insert(6, "0");
    return value(f.join(';'));
}

QByteArray SimulatedMeter::writeProgram(const QList<QByteArray>& fields, bool isNew) {
    if (fields.size() != 14)
        return kAnswerError;
    bool ok = false;
    const int number = fields.at(0).toInt(&ok);
    // The three-character check rejects "0905" even though toInt reads it as 905. A profile whose
    // model is K-5200 also rejects 950.
    if (!ok || fields.at(0).size() != 3 || number < 900 || number > highestProgram())
        return kAnswerError;
    // The lookup compares text. This works because the number has just been limited to exactly
    // three digits.
    const int i = indexOf(fields.at(0));
    // U.502 replaces an existing program and fails if the program is missing. U.500 adds a program
    // and fails if the number is already present.
    if (!isNew) {
        if (i < 0)
            return kAnswerError;
        m_programs[i] = fields;
        return kAnswerOK;
    }
    if (i >= 0)
        return kAnswerError;
    qsizetype at = 0;
    // The new program goes before the first stored one with a number that is not lower. With 900
    // and 910 stored, 905 gets at = 1.
    while (at < m_programs.size() && m_programs.at(at).at(0).toInt() < number)
        ++at;
    m_programs.insert(at, fields);
    return kAnswerOK;
}

QByteArray SimulatedMeter::deleteProgram(const QList<QByteArray>& args) {
    if (args.size() != 1)
        return kAnswerError;
    const int i = indexOf(args.at(0));
    if (i < 0)
        return kAnswerError;
    m_programs.removeAt(i);
    return kAnswerOK;
}
