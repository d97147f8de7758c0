/*
 * Builds an Excel 2.x worksheet as BIFF2 records and hands them to a file or to a caller's device.
 * CreateFile must come first: it sets the device and writes the BOF record. Each later call
 * appends one record to m_pending. beginRecord writes a head with an empty length, endRecord fills
 * it in and, once about 1 MB has collected, flush writes the piece out. The first write failure is
 * kept in m_failure, and every later call returns it. CloseFile writes EOF, flushes, commits the
 * AtomicFile and resets all state so the writer can start again.
 */
#include "datasets/CExcelFile.h"

#include "base/AtomicFile.h"
#include "base/ClassicConversions.h"
#include "platform/Ansi.h"

#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

constexpr int ErrOutOfRange = 6;
constexpr int ErrTypeMismatch = 13;
constexpr int ErrNoFile = 52;
constexpr int ErrDeviceIO = 57;
constexpr int ErrDiskFull = 61;
constexpr int ErrPermission = 70;
constexpr int ErrAccess = 75;
constexpr int ErrPathNotFound = 76;

constexpr quint16 RecInteger = 0x0002;
constexpr quint16 RecNumber = 0x0003;
constexpr quint16 RecLabel = 0x0004;
constexpr quint16 RecBOF = 0x0009;
constexpr quint16 RecEOF = 0x000A;
constexpr quint16 RecProtect = 0x0012;
constexpr quint16 RecHeader = 0x0014;
constexpr quint16 RecFooter = 0x0015;
constexpr quint16 RecColWidth = 0x0024;
constexpr quint16 RecPrintGridLines = 0x002B;
constexpr quint16 RecFont = 0x0031;

// Records are collected and handed to the file in large pieces.
constexpr qsizetype FlushSize = 1 << 20;

// Writes little-endian whatever the host's byte order, as the record format needs.
void put16(QByteArray& b, quint16 v) {
    char le[2];
    qToLittleEndian(v, le);
    b.append(le, 2);
}

// The double's bits are copied through memcpy rather than a pointer cast, then stored as 8
// little-endian bytes.
void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char le[8];
    qToLittleEndian(bits, le);
    b.append(le, 8);
}

bool isByte(int v) {
    return v >= 0 && v <= 255;
}

// Bytes pass untouched and doubles keep 15 significant digits, so 0.1 is written "0.1", not
// "0.10000000000000001". Any other value is converted to a string and then to ANSI bytes.
QByteArray textBytes(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QByteArray::number(value.toDouble(), 'g', 15);
    return Ansi::encode(value.toString());
}

// Text goes through Classic::NumberOf and any other type through QVariant's own conversion. No
// number gives nullopt, which WriteValue reports as 13.
std::optional<double> numberOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return Classic::NumberOf(value.toByteArray());
    case QMetaType::QString:
        return Classic::NumberOf(value.toString());
    default: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }
    }
}

// None gives 0; Other falls through to the device I/O error 57.
int fileError(AtomicFile::Failure failure) {
    switch (failure) {
    case AtomicFile::Failure::None:
        return 0;
    case AtomicFile::Failure::DiskFull:
        return ErrDiskFull;
    case AtomicFile::Failure::PermissionDenied:
        return ErrPermission;
    case AtomicFile::Failure::PathNotFound:
        return ErrPathNotFound;
    case AtomicFile::Failure::AccessError:
        return ErrAccess;
    case AtomicFile::Failure::Other:
        break;
    }
    return ErrDeviceIO;
}

} // namespace

CExcelFile::CExcelFile() = default;

CExcelFile::~CExcelFile() = default; // an unfinished file is cancelled with its AtomicFile

// 52 without a file, else the stored first failure, which is 0 while every write has gone through.
int CExcelFile::ready() const {
    if (!m_device)
        return ErrNoFile;
    return m_failure;
}

// Records are written straight into the pending bytes: the head first, with a length that
// endRecord fills in once the fields are there.
void CExcelFile::beginRecord(quint16 id) {
    // The record's offset is saved so endRecord can find its length field 2 bytes after the id.
    m_recordStart = m_pending.size();
    put16(m_pending, id);
    put16(m_pending, 0);
}

// The length counts only the fields after the 4-byte head. For example, PrintGridLines adds 6
// bytes, so its length is 2. Below FlushSize nothing is written and 0 comes back.
int CExcelFile::endRecord() {
    qToLittleEndian(quint16(m_pending.size() - m_recordStart - 4),
                    m_pending.data() + m_recordStart + 2);
    return m_pending.size() >= FlushSize ? flush() : 0;
}

void CExcelFile::putCellHead(int lrow, int lcol, int hiddenLocked, int cellFontUsed,
                             int alignment) {
    // Rows and columns are stored 0-based: row 8, column 1 becomes 7 and 0. The attribute bytes
    // follow in record order, not in WriteValue's argument order.
    put16(m_pending, quint16(lrow - 1));
    put16(m_pending, quint16(lcol - 1));
    m_pending += char(hiddenLocked);
    m_pending += char(cellFontUsed);
    m_pending += char(alignment);
}

// A short write counts as a failure. Once one is stored, nothing more is written.
int CExcelFile::flush() {
    if (m_failure)
        return m_failure;
    if (!m_pending.isEmpty() && m_device->write(m_pending) != m_pending.size())
        m_failure = deviceFailure();
    m_pending.resize(0); // keeps its room for the next piece
    return m_failure;
}

int CExcelFile::deviceFailure() {
    m_failureReason = m_device->errorString();
    // Only a file opened by name has an AtomicFile failure to map; a caller's device always gives
    // 57.
    return m_file ? fileError(m_file->failure()) : ErrDeviceIO;
}

void CExcelFile::reset() {
    // Dropping an uncommitted AtomicFile cancels it, so a failed export leaves no file behind.
    m_file.reset();
    m_device = nullptr;
    m_pending.resize(0);
    m_failure = 0;
}

void CExcelFile::PrintGridLines(bool newvalue) {
    // Without a file, or after a failure, nothing is written. A flush failure from endRecord is
    // not returned here, but it stays in m_failure for the next call.
    if (ready() != 0)
        return;
    beginRecord(RecPrintGridLines);
    put16(m_pending, newvalue ? 1 : 0);
    endRecord();
}

void CExcelFile::ProtectSpreadsheet(bool newvalue) {
    if (ready() != 0)
        return;
    beginRecord(RecProtect);
    put16(m_pending, newvalue ? 1 : 0);
    endRecord();
}

int CExcelFile::CreateFile(const QString& FileName) {
    if (m_device)
        return -1;
    // If open fails, m_device stays null, so every later call returns 52 rather than writing.
    auto file = std::make_unique<AtomicFile>(FileName);
    if (!file->open()) {
        m_failureReason = file->errorString();
        // A read-only file of that name is the run time's path/file access error.
        const QFileInfo info(FileName);
        return info.exists() && !info.isWritable() ? ErrAccess : fileError(file->failure());
    }
    m_file = std::move(file);
    return start(*m_file);
}

// The device is not owned and m_file stays null. CloseFile therefore commits nothing, and write
// failures map to 57.
int CExcelFile::CreateFile(QIODevice& Device) {
    if (m_device)
        return -1;
    if (!Device.isWritable())
        return ErrNoFile;
    return start(Device);
}

int CExcelFile::start(QIODevice& device) {
    // Clears the failure and the buffer of any earlier file, so that BOF is the first record.
    m_device = &device;
    m_failure = 0;
    m_failureReason.clear();
    m_pending.resize(0);
    beginRecord(RecBOF);
    put16(m_pending, 2);
    put16(m_pending, 0x0010);
    return endRecord();
}

int CExcelFile::CloseFile() {
    if (!m_device)
        return ErrNoFile;
    // EOF is appended even after a failure; flush then returns that failure instead of writing.
    beginRecord(RecEOF);
    endRecord();
    int result = flush();
    // The commit replaces the target only when every byte went out.
    if (result == 0 && m_file && !m_file->commit()) {
        m_failureReason = m_file->errorString();
        result = fileError(m_file->failure());
    }
    // Resets on success and on failure alike, so an uncommitted file is dropped here.
    reset();
    return result;
}

int CExcelFile::WriteValue(int ValueType, int CellFontUsed, int Alignment, int HiddenLocked,
                           int lrow, int lcol, const QVariant& value) {
    // An unknown type is ignored with 0 even when no file is open. Range checks come before the
    // stored failure, so a bad argument is reported as 6 even after a write failure.
    if (ValueType < TypeInteger || ValueType > TypeText)
        return 0;
    if (!m_device)
        return ErrNoFile;
    if (!isByte(CellFontUsed) || !isByte(Alignment) || !isByte(HiddenLocked) || lrow < 1 ||
        lrow > 65536 || lcol < 1 || lcol > 65536)
        return ErrOutOfRange;
    if (ValueType == TypeText) {
        const QByteArray text = textBytes(value);
        // The text's length is stored in one byte.
        if (text.size() > 255)
            return ErrOutOfRange;
        if (m_failure)
            return m_failure;
        beginRecord(RecLabel);
        putCellHead(lrow, lcol, HiddenLocked, CellFontUsed, Alignment);
        m_pending += char(text.size());
        m_pending += text;
        return endRecord();
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return ErrTypeMismatch;
    if (!std::isfinite(*number))
        return ErrOutOfRange;
    if (m_failure)
        return m_failure;
    // Rounding is half to even: 2.5 gives 2 and 3.5 gives 4. A result of -3 or 70000 falls through
    // to a NUMBER record, and -0.4 rounds to negative zero, which the next record writes as 0.0.
    const double whole = ValueType == TypeInteger ? Classic::RoundHalfEven(*number) : *number;
    if (ValueType == TypeInteger && whole >= 0 && whole <= 65535) {
        beginRecord(RecInteger);
        putCellHead(lrow, lcol, HiddenLocked, CellFontUsed, Alignment);
        put16(m_pending, quint16(whole));
        return endRecord();
    }
    beginRecord(RecNumber);
    putCellHead(lrow, lcol, HiddenLocked, CellFontUsed, Alignment);
    putDouble(m_pending, whole == 0 ? 0.0 : whole); // no negative zero
    return endRecord();
}

int CExcelFile::SetMargin(int Margin, double MarginValue) {
    if (Margin < 0 || Margin > 0xFFFF)
        return ErrOutOfRange;
    if (const int r = ready())
        return r;
    // Margin is used as the record id as it stands, so any 16-bit id is accepted. MarginValue is
    // not range-checked.
    beginRecord(quint16(Margin));
    putDouble(m_pending, MarginValue);
    return endRecord();
}

int CExcelFile::SetColumnWidth(int FirstColumn, int LastColumn, int WidthValue) {
    if (!m_device)
        return ErrNoFile;
    const qint64 width = qint64(WidthValue) * 256; // no int overflow for a wild width
    // The width is stored in 1/256 of a character: 10 gives 2560. The 16-bit limit allows
    // WidthValue from -128 to 127.
    if (FirstColumn < 1 || FirstColumn > 256 || LastColumn < 1 || LastColumn > 256 ||
        width < -32768 || width > 32767)
        return ErrOutOfRange;
    if (m_failure)
        return m_failure;
    beginRecord(RecColWidth);
    // Column numbers 1..256 fit one byte once made 0-based.
    m_pending += char(FirstColumn - 1);
    m_pending += char(LastColumn - 1);
    put16(m_pending, quint16(qint16(width)));
    return endRecord();
}

int CExcelFile::SetFont(const QString& FontName, int FontHeight, int FontFormat) {
    if (!m_device)
        return ErrNoFile;
    const QByteArray name = Ansi::encode(FontName);
    // The height is stored in twentieths of a point: 10 gives 200, and 1638 (32760) is the largest
    // that fits.
    const qint64 height = qint64(FontHeight) * 20;
    if (name.size() > 255 || height < -32768 || height > 32767 || !isByte(FontFormat))
        return ErrOutOfRange;
    if (m_failure)
        return m_failure;
    beginRecord(RecFont);
    put16(m_pending, quint16(qint16(height)));
    m_pending += char(FontFormat);
    // A zero byte sits between the format byte and the name's one-byte length.
    m_pending += char(0);
    m_pending += char(name.size());
    m_pending += name;
    return endRecord();
}

// Shared by header and footer records: a length byte, then up to 255 ANSI bytes.
int CExcelFile::writeText(quint16 id, const QByteArray& text) {
    if (!m_device)
        return ErrNoFile;
    if (text.size() > 255)
        return ErrOutOfRange;
    if (m_failure)
        return m_failure;
    beginRecord(id);
    m_pending += char(text.size());
    m_pending += text;
    return endRecord();
}

int CExcelFile::SetHeader(const QString& HeaderText) {
    return writeText(RecHeader, Ansi::encode(HeaderText));
}

int CExcelFile::SetFooter(const QString& FooterText) {
    return writeText(RecFooter, Ansi::encode(FooterText));
}
