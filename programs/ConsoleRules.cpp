/*
 * Turns a console state into enabled buttons and builds the console's texts from resource strings,
 * one line each, joined by CR LF; nothing here touches a window.
 */
#include "programs/ConsoleRules.h"

#include "base/StringTable.h"

#include <QStringList>

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

namespace ConsoleRules {

ConsoleButtons Buttons(const ConsoleState& s) {
    ConsoleButtons b;
    const bool meterFilled = s.meterCount > 0;
    const bool pcFilled = s.pcCount > 0;
    // Each list's buttons start enabled exactly when that list has entries, and the checks below
    // only switch buttons off, so none re-enables what an earlier one disabled. Example: online
    // and loaded, with the PC list filled but nothing selected in it, leaves copyToMeterAll on and
    // copyToMeter off.
    b.deleteMeter = b.deleteAllMeter = b.copyToPC = b.copyToPCAll = meterFilled;
    b.deletePC = b.deleteAllPC = b.copyToMeter = b.copyToMeterAll = pcFilled;
    b.modifyProgram = meterFilled || pcFilled;
    b.newProgram = true;
    if (!s.online)
        b.copyToMeter = b.copyToMeterAll = false;
    if (!s.progsLoaded)
        b.modifyProgram = b.newProgram = b.copyToMeter = b.copyToMeterAll = false;
    if (!s.meterSelected)
        b.deleteMeter = b.copyToPC = false;
    if (!s.pcSelected)
        b.deletePC = b.copyToMeter = false;
    return b;
}

QString ShortWorkDir(const QString& workDir) {
    // "/home/u/progs" splits into "", "home", "u" and "progs" and gives "/.../progs"; "C:/progs"
    // has two parts and stays whole.
    const QStringList parts = workDir.split(QLatin1Char('/'));
    if (parts.size() < 3)
        return workDir;
    return parts.first() + QStringLiteral("/.../") + parts.last();
}

QString PcEntryText(const QString& number, const QString& fileName) {
    return number + QStringLiteral("   (") + fileName + QLatin1Char(')');
}

QString ProgNumLine(const QString& number) {
    return QLatin1Char('(') + LoadResString(1076) + QLatin1Char(' ') + number + QLatin1Char(')');
}

QString EraseQuestion(const QString& number) {
    return LoadResString(1096) + CrLf + ProgNumLine(number);
}

QString ExistingQuestion(const QString& number, bool withExistingLine) {
    const QString modify = LoadResString(1105) + CrLf + ProgNumLine(number);
    return withExistingLine ? LoadResString(1146) + CrLf + modify : modify;
}

QString CopyCancelledText() {
    return LoadResString(1169) + CrLf + LoadResString(1170);
}

QString NoFreeNumberText() {
    return LoadResString(1156) + CrLf + LoadResString(1157);
}

} // namespace ConsoleRules
