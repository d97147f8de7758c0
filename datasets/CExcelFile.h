#pragma once
// Writes one Excel 2.x worksheet (BIFF2 records), one record per call, in the order the caller
// makes the calls. Shows nothing: every call that can fail returns 0 or an error number.
//
//   -1  CreateFile while a file is already open
//    6  a value outside its field (text over 255 characters, width over 127, font height over
//       1638, column 0, attribute or format outside 0..255, row or column outside 1..65536)
//   13  a cell value that is not a number for a number cell
//   52  no file open
//   57  device I/O error (any other write failure)
//   61  the disk is full
//   70  permission denied (the folder cannot take the file)
//   75  path or file access error (a read-only existing file, a folder of that name)
//   76  path not found
// FailureReason() then holds the system's own words for the last of these.
//
// Records are collected and handed to the device in pieces of about 1 MB. A file is written
// through AtomicFile: it replaces the target only when CloseFile succeeds. Until then an existing
// file of that name stays as it was, and a writer that is let go without CloseFile (an export
// that failed half way) leaves no file behind: never a cut worksheet that looks complete.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

class AtomicFile;
class QIODevice;

class CExcelFile {
public:
    enum ValueType { TypeInteger = 0, TypeNumber = 1, TypeText = 2 };
    enum MarginRecord {
        LeftMargin = 0x26,
        RightMargin = 0x27,
        TopMargin = 0x28,
        BottomMargin = 0x29
    };

    CExcelFile();
    ~CExcelFile();
    CExcelFile(const CExcelFile&) = delete;
    CExcelFile& operator=(const CExcelFile&) = delete;

    // PRINTGRIDLINES / PROTECT records; a failure of these writes is not reported.
    void PrintGridLines(bool newvalue);
    void ProtectSpreadsheet(bool newvalue);

    // Starts a new worksheet at FileName and writes the BOF record.
    int CreateFile(const QString& FileName);
    // Starts a new worksheet on a device already open for writing (a QBuffer, say) and writes the
    // BOF record. The device stays the caller's: CloseFile leaves it open.
    int CreateFile(QIODevice& Device);
    // Writes the EOF record and puts the file in place of any old one.
    int CloseFile();
    // The system's reason for the last failure of the file or device ("No space left on
    // device"); empty when there was none.
    QString FailureReason() const { return m_failureReason; }

    // One cell at the 1-based row and column. ValueType 0: an INTEGER record for a whole number
    // 0..65535 (the value rounded half to even); any other whole number (a negative one, say)
    // goes into a NUMBER record, since spreadsheet readers take the INTEGER value as unsigned.
    // 1: a NUMBER record. 2: a LABEL record (a QByteArray is written as it is, "ANSI" bytes; a
    // QString is converted to them). Any other ValueType writes nothing and returns 0.
    // The attribute bytes are stored as given: HiddenLocked, CellFontUsed, Alignment
    // (0 general, 1 left, 2 centred, 3 right).
    int WriteValue(int ValueType, int CellFontUsed, int Alignment, int HiddenLocked, int lrow,
                   int lcol, const QVariant& value);
    // A margin record whose id is Margin itself, MarginValue in inches.
    int SetMargin(int Margin, double MarginValue);
    // Columns FirstColumn..LastColumn (1-based), WidthValue characters wide.
    int SetColumnWidth(int FirstColumn, int LastColumn, int WidthValue);
    // FontHeight in points; FontFormat the attribute byte (1 bold, 2 italic, 4 underlined,
    // 8 struck out).
    int SetFont(const QString& FontName, int FontHeight, int FontFormat);
    int SetHeader(const QString& HeaderText);
    int SetFooter(const QString& FooterText);

private:
    int start(QIODevice& device);
    int ready() const;
    void beginRecord(quint16 id);
    int endRecord();
    void putCellHead(int lrow, int lcol, int hiddenLocked, int cellFontUsed, int alignment);
    int writeText(quint16 id, const QByteArray& text);
    int flush();
    int deviceFailure();
    void reset();

    std::unique_ptr<AtomicFile> m_file; // the file CreateFile(FileName) opened
    QIODevice* m_device = nullptr;      // where the records go; null while no file is open
    QByteArray m_pending;               // records not yet handed on; keeps its room between pieces
    qsizetype m_recordStart = 0;        // where the record being written begins in m_pending
    int m_failure = 0;                  // first write failure of the open file
    QString m_failureReason;
};
