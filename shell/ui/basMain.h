#pragma once
#include <QString>

// The program's entry: brings up the edition given ("eng", "ger", "fre", "spa").
int KolvarMain(int argc, char* argv[], const QString& edition);
