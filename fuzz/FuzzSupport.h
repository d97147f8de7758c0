#pragma once
// What every fuzz target shares. Linking this file gives each target one QCoreApplication (its
// LLVMFuzzerInitialize), the English string table, a private folder on a fast file system, and
// FUZZ_CHECK: a property that does not hold stops the run like a crash, so libFuzzer keeps the
// input that broke it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace Fuzz {

QByteArray bytes(const uint8_t* data, size_t size);

// A folder of this run's own, made once (under /dev/shm when there is one: the program's saves
// sync to disk, and a real disk would slow every input down to its pace).
const QString& folder();
// Writes `content` to `name` inside folder() and returns the path.
QString writeFile(const QString& name, const QByteArray& content);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// The names of the files in folder(), for "nothing left behind" checks.
QStringList filesInFolder();
// Empties folder().
void clearFolder();

// What the serial link takes of a meter answer that arrives in these pieces: it looks for a
// terminator after each piece and stops at the first piece that ends with one.
QByteArray answerTaken(const QList<QByteArray>& pieces);

[[noreturn]] void fail(const char* condition, const char* file, int line);

} // namespace Fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            Fuzz::fail(#condition, __FILE__, __LINE__);                                            \
    } while (false)
