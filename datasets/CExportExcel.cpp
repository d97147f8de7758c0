/*
 * Turns one data-set text into a worksheet file. SetMVals owns the CExcelFile, catches exceptions
 * and shows the system's reason for a refused file. WriteXlsFile opens the file and sets page
 * layout and font. WriteSheet fetches the model's table layout, writes the header block, then
 * walks the records and turns each field into a cell with ConvertCellValue. The first non-zero
 * return from any CExcelFile call ends the export with false. The file is then dropped without
 * CloseFile, so no partial worksheet is put in place.
 */
#include "datasets/CExportExcel.h"

#include "base/ClassicConversions.h"
#include "base/ErrorBox.h"
#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "datasets/CExcelFile.h"
#include "datasets/RecordWalk.h"
#include "platform/Ansi.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace {
// The alignment numbers CExcelFile stores: 1 left, 3 right.
constexpr int AlignLeft = 1;
constexpr int AlignRight = 3;
constexpr int HeaderRow = 8;
constexpr int ColumnWidth = 10;
constexpr double Margin = 1.5;

// An integer column is read as the user writes numbers: the locale's decimal sign and grouping
// ("1,5" is 1.5 under German rules, "1.000" is 1000). Only a finite number counts: the locale
// also reads "inf" and "nan".
std::optional<double> localeNumberOf(const QByteArray& field) {
    // Plain digits, what the meter writes, read the same under every locale: no text is made.
    if (std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Classic::NumberOf(field);
    // Any other character, a sign or separator, goes through the locale. Under German rules
    // "1.000" gives 1000 and "1,5" gives 1.5.
    bool ok = false;
    const double number = QLocale().toDouble(Ansi::decode(field), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A number column holds the meter's own notation, "." whatever the locale.
std::optional<double> numberOf(const QByteArray& field, int type) {
    // Only integer columns follow the user's locale; number columns always use ".".
    return type == CellTypeInteger ? localeNumberOf(field) : Classic::NumberOf(field);
}
} // namespace

CExportExcel::CExportExcel(IMessageBox& box, TableLayoutFn layout, YieldFn yield)
    : m_box(box), m_layout(std::move(layout)), m_yield(std::move(yield)) {}

bool CExportExcel::SetMVals(const QByteArray& strMVals, const QString& strMeter,
                            const QString& strSerNo, const QString& strUser,
                            const QDateTime& curDate, const QString& strFileName) {
    // An exception raised while writing becomes an error box and a false result.
    try {
        CExcelFile xls; // let go without CloseFile, it leaves nothing behind
        if (WriteXlsFile(xls, strMVals, strMeter, strSerNo, strUser, curDate, strFileName))
            return true;
        // The system refused the file (a full disk, a folder it may not write): say why, before
        // the caller's own message.
        if (!xls.FailureReason().isEmpty())
            ShowErrorBox(m_box, xls.FailureReason());
        return false;
    } catch (const std::exception& e) {
        ShowErrorBox(m_box, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool CExportExcel::WriteXlsFile(CExcelFile& xls, const QByteArray& strMVals,
                                const QString& strMeter, const QString& strSerNo,
                                const QString& strUser, const QDateTime& curDate,
                                const QString& strFileName) {
    // On failure FailureReason may already hold the system's reason, which SetMVals shows.
    if (xls.CreateFile(strFileName) != 0)
        return false;
    // Its result is not checked: a write failure here resurfaces from the next SetMargin.
    xls.PrintGridLines(false);
    for (int margin : {CExcelFile::TopMargin, CExcelFile::LeftMargin, CExcelFile::RightMargin,
                       CExcelFile::BottomMargin})
        if (xls.SetMargin(margin, Margin) != 0)
            return false;
    if (xls.SetFont(QStringLiteral("Arial"), 10, 0) != 0)
        return false;
    if (!WriteSheet(xls, strMVals, strMeter, strSerNo, strUser, curDate))
        return false;
    return xls.CloseFile() == 0;
}

bool CExportExcel::WriteSheet(CExcelFile& xls, const QByteArray& strMVals, const QString& strMeter,
                              const QString& strSerNo, const QString& strUser,
                              const QDateTime& curDate) {
    // Without a layout function the default TableConfig is used. A count of 0, or fewer types than
    // columns, refuses the export before the loop could index past types.
    const TableConfig cfg = m_layout ? m_layout(strMeter) : TableConfig{};
    const int n = cfg.count();
    if (n == 0 || cfg.types.size() < n)
        return false;
    if (!WriteHeaderBlock(xls, cfg, strMeter, strSerNo, strUser, curDate))
        return false;
    // The callback returns false on the first cell that fails to write.
    return WalkRecords(
        strMVals, n, true,
        [&](int k, const RecordBuffer& rec) {
            for (int i = 0; i < n; ++i) {
                const Cell cell = ConvertCellValue(rec[i], cfg.types[i]);
                // Every data cell uses font 0 and attribute 0. Record k lands in row HeaderRow +
                // k.
                if (cell.present && xls.WriteValue(cell.type, 0, cell.alignment, 0, HeaderRow + k,
                                                   i + 1, cell.value) != 0)
                    return false;
            }
            return true;
        },
        m_yield);
}

bool CExportExcel::WriteHeaderBlock(CExcelFile& xls, const TableConfig& cfg,
                                    const QString& strMeter, const QString& strSerNo,
                                    const QString& strUser, const QDateTime& curDate) {
    const int n = cfg.count();
    // More than 256 columns gives 6 here and ends the export.
    if (xls.SetColumnWidth(1, n, ColumnWidth) != 0)
        return false;
    const QString blank = QStringLiteral(" ");
    const QString header[] = {
        LoadResString(1063) + blank + strMeter,
        LoadResString(1064) + blank + strSerNo,
        LoadResString(1176) + blank + strUser,
        LoadResString(1049) + blank + LocaleText::shortDate(curDate.date()),
        LoadResString(1050) + blank + LocaleText::longTime(curDate.time()),
    };
    // Rows 2..6 of column A, one line each.
    for (int r = 0; r < 5; ++r)
        if (xls.WriteValue(CellTypeText, 0, AlignLeft, 0, 2 + r, 1, header[r]) != 0)
            return false;
    for (int i = 0; i < n; ++i)
        if (xls.WriteValue(CellTypeText, 0, AlignLeft, 0, HeaderRow, i + 1, cfg.headers[i]) != 0)
            return false;
    return true;
}

// An empty field or an unknown column type gives no cell. A numeric field that fails its rule,
// such as "<0.02", stays text but right-aligned like the numbers around it. In an integer column
// "2.5" becomes 2 by half-to-even rounding.
CExportExcel::Cell CExportExcel::ConvertCellValue(const QByteArray& field, int type) {
    Cell cell;
    if (field.isEmpty())
        return cell;
    switch (type) {
    case CellTypeInteger:
    case CellTypeNumber: {
        cell.present = true;
        cell.alignment = AlignRight;
        if (const auto number = numberOf(field, type)) {
            cell.type = type;
            cell.value = type == CellTypeInteger ? Classic::RoundHalfEven(*number) : *number;
        } else {
            cell.type = CellTypeText;
            cell.value = field;
        }
        return cell;
    }
    case CellTypeText:
        cell.present = true;
        cell.type = CellTypeText;
        cell.alignment = AlignLeft;
        cell.value = field;
        return cell;
    default:
        return cell;
    }
}
