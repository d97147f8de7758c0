/*
 * Hands the arguments and the build's edition name to KolvarMain.
 */
#include "shell/basMain.h"

int main(int argc, char* argv[]) {
    return KolvarMain(argc, argv, QStringLiteral(KOLVAR_EDITION));
}
