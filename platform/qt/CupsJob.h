#pragma once
// Hands a finished document to the print system (CUPS) and says whether it took it: painting a
// document says nothing about that, a stopped queue or a refusing one only answers here.
#include <QString>

namespace CupsJob {

struct Result {
    int jobId = 0; // above 0: the print system took the job
    QString error; // why it did not
};

// Sends the PDF file to the queue `printer` ("queue" or "queue/instance", with the options the
// user keeps for it, as lp does) as one job named `title`.
Result submitPdf(const QString& printer, const QString& pdfFile, const QString& title);

} // namespace CupsJob
