#pragma once
// One data set as the data-set window holds it: where it came from and the meter's text.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

struct MValsRecord {
    QString Meter; // model name of the meter the data set came from
    QString SerNo; // that meter's serial number
    QString User;  // who read it
    QDateTime MValDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0)); // read-out or file stamp
    // The data-set text, "ANSI" bytes: the meter's answer to the read-out, terminator included
    // (or rebuilt from a file with the OK terminator); empty for "no data set".
    QByteArray MVals;
};
