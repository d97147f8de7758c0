/*
 * Looks up a CUPS destination by queue and instance, copies its saved options, forces the PDF
 * document format and submits one file as a print job, returning the job id or the print system's
 * last error text.
 */
#include "platform/qt/CupsJob.h"

#include <QFile>

#include <cups/cups.h>

namespace CupsJob {

namespace {

QString lastError() {
    const QString why = QString::fromUtf8(cupsLastErrorString());
    return why.isEmpty() ? QStringLiteral("The print system gave no reason.") : why;
}

} // namespace

Result submitPdf(const QString& printer, const QString& pdfFile, const QString& title) {
    // "office/duplex" gives queue "office" and instance "duplex"; "office" alone gives an empty
    // instance, which is passed on as null.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = printer.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return {0, lastError()};
    cups_option_t* options = nullptr;
    int count = 0;
    for (int i = 0; i < dest->num_options; ++i)
        count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    count = cupsAddOption("document-format", CUPS_FORMAT_PDF, count, &options);
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, QFile::encodeName(pdfFile).constData(),
                       title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    cupsFreeDests(1, dest);
    if (job <= 0)
        return {0, lastError()};
    return {job, QString()};
}

} // namespace CupsJob
