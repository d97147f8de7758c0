#pragma once
// Lays one data set out as an Excel 2.x worksheet:
//
//   row 1      empty
//   A2..A6     "Meter: <model>", "S/N: <serial>", "User: <user>", "Date: <short date>",
//              "Time: <long time>" (edition texts, user's locale), left-aligned
//   row 7      empty
//   row 8      the column headers of the data set's table layout, left-aligned
//   row 8 + k  record k, field i in column i; an empty field gives no cell
//
// Cells of a record by the column's value type: integer columns hold whole numbers (INTEGER
// record, or NUMBER for a negative or large one), read by the user's locale rules ("1,5" is 2
// under German rules) and rounded half to even; number columns hold numbers (NUMBER) read with
// "." whatever the locale; both right-aligned. A field of such a column that is not wholly a
// number by its rule ("<0.02", "----", "Overrange", "1,5" in a number column) is written as the
// text it is, right-aligned, never as 0 or dropped. Text columns hold their field unchanged,
// left-aligned. Columns are 10 characters wide, the font is
// Arial 10, the four margins 1.5 inches, grid lines are not printed.
#include "datasets/TableLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class CExcelFile;
class IMessageBox;

class CExportExcel {
public:
    // layout gives the table layout of a model name (the window passes the meter object's
    // GetTableConfig); yield is called once per record cut.
    explicit CExportExcel(IMessageBox& box, TableLayoutFn layout = DefaultTableLayout,
                          YieldFn yield = {});

    // Writes the worksheet of one data set to strFileName. True when the whole file was written
    // and put in place; after a failure the old file at that path is untouched and no partial
    // file is left. When the system refused the file, the error box gives its reason; the caller
    // reports "Export error!" on False.
    bool SetMVals(const QByteArray& strMVals, const QString& strMeter, const QString& strSerNo,
                  const QString& strUser, const QDateTime& curDate, const QString& strFileName);

    // What a field becomes in the sheet: no cell, or a value type, alignment and value.
    struct Cell {
        bool present = false;
        int type = 0;
        int alignment = 1;
        QVariant value;
    };
    static Cell ConvertCellValue(const QByteArray& field, int type);

private:
    bool WriteXlsFile(CExcelFile& xls, const QByteArray& strMVals, const QString& strMeter,
                      const QString& strSerNo, const QString& strUser, const QDateTime& curDate,
                      const QString& strFileName);
    bool WriteSheet(CExcelFile& xls, const QByteArray& strMVals, const QString& strMeter,
                    const QString& strSerNo, const QString& strUser, const QDateTime& curDate);
    bool WriteHeaderBlock(CExcelFile& xls, const TableConfig& cfg, const QString& strMeter,
                          const QString& strSerNo, const QString& strUser,
                          const QDateTime& curDate);

    IMessageBox& m_box;
    TableLayoutFn m_layout;
    YieldFn m_yield;
};
