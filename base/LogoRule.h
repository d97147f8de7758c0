#pragma once
// The manufacturer logo that the About box, the data-set window, the program console and editor,
// the lot editor and the record windows show: "Grafics/Logo_<manufacturer>.gif" of the program
// folder, the manufacturer from "Settings.ini" (section "General", key "Manufacturer", default
// "0", at most 255 characters).
#include <QString>

class CIni;

// The logo file's path, or empty when there is no logo to show (no such file, or a manufacturer
// value that would name a file outside the Grafics folder). A file whose name differs from the
// expected one only in letter case is found as well, as it is on Windows.
QString LogoPath(const CIni& ini, const QString& programFolder);
