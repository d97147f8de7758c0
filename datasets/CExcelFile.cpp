#include "datasets/CExcelFile.h"

#include "base/ClassicConversions.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

constexpr int ErrOutOfRange = 6;
constexpr int ErrTypeMismatch = 13;
constexpr int ErrNoFile = 52;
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

void put16(QByteArray& b, quint16 v) {
    char le[2];
    qToLittleEndian(v, le);
    b.append(le, 2);
}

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

QByteArray textBytes(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QByteArray::number(value.toDouble(), 'g', 15);
    return Ansi::encode(value.toString());
}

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

QByteArray cellHead(int lrow, int lcol, int hiddenLocked, int cellFontUsed, int alignment) {
    QByteArray d;
    put16(d, quint16(lrow - 1));
    put16(d, quint16(lcol - 1));
    d += char(hiddenLocked);
    d += char(cellFontUsed);
    d += char(alignment);
    return d;
}

int openError(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        return ErrPathNotFound;
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return ErrAccess;
    return ErrPermission;
}

} // namespace

CExcelFile::CExcelFile() = default;

CExcelFile::~CExcelFile() {
    if (m_file)
        m_file->cancelWriting();
}

int CExcelFile::writeRecord(quint16 id, const QByteArray& data) {
    if (!m_file)
        return ErrNoFile;
    if (m_failure)
        return m_failure;
    put16(m_pending, id);
    put16(m_pending, quint16(data.size()));
    m_pending += data;
    return m_pending.size() >= FlushSize ? flush() : 0;
}

int CExcelFile::flush() {
    if (m_failure)
        return m_failure;
    if (!m_pending.isEmpty() && m_file->write(m_pending) != m_pending.size())
        m_failure = ErrDiskFull;
    m_pending.clear();
    return m_failure;
}

void CExcelFile::PrintGridLines(bool newvalue) {
    QByteArray d;
    put16(d, newvalue ? 1 : 0);
    writeRecord(RecPrintGridLines, d);
}

void CExcelFile::ProtectSpreadsheet(bool newvalue) {
    QByteArray d;
    put16(d, newvalue ? 1 : 0);
    writeRecord(RecProtect, d);
}

int CExcelFile::CreateFile(const QString& FileName) {
    if (m_file)
        return -1;
    const QFileInfo info(FileName);
    // The rename at the end would replace a read-only file or fail on a folder; refuse both now.
    if (FileName.isEmpty() || info.isDir() || (info.exists() && !info.isWritable()))
        return FileName.isEmpty() ? ErrPathNotFound : ErrAccess;
    auto file = std::make_unique<QSaveFile>(FileName);
    if (!file->open(QIODevice::WriteOnly))
        return openError(FileName);
    m_file = std::move(file);
    m_failure = 0;
    m_pending.clear();
    QByteArray bof;
    put16(bof, 2);
    put16(bof, 0x0010);
    return writeRecord(RecBOF, bof);
}

int CExcelFile::CloseFile() {
    if (!m_file)
        return ErrNoFile;
    writeRecord(RecEOF, {});
    int result = flush();
    if (result == 0 && !m_file->commit())
        result = m_file->error() == QFileDevice::RenameError ? ErrAccess : ErrDiskFull;
    if (result != 0)
        m_file->cancelWriting();
    m_file.reset();
    m_pending.clear();
    m_failure = 0;
    return result;
}

int CExcelFile::WriteValue(int ValueType, int CellFontUsed, int Alignment, int HiddenLocked,
                           int lrow, int lcol, const QVariant& value) {
    if (ValueType < TypeInteger || ValueType > TypeText)
        return 0;
    if (!m_file)
        return ErrNoFile;
    if (!isByte(CellFontUsed) || !isByte(Alignment) || !isByte(HiddenLocked) || lrow < 1 ||
        lrow > 65536 || lcol < 1 || lcol > 65536)
        return ErrOutOfRange;
    QByteArray d = cellHead(lrow, lcol, HiddenLocked, CellFontUsed, Alignment);
    if (ValueType == TypeText) {
        const QByteArray text = textBytes(value);
        if (text.size() > 255)
            return ErrOutOfRange;
        d += char(text.size());
        d += text;
        return writeRecord(RecLabel, d);
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return ErrTypeMismatch;
    if (!std::isfinite(*number))
        return ErrOutOfRange;
    if (ValueType == TypeInteger) {
        const double whole = Classic::RoundHalfEven(*number);
        if (whole >= 0 && whole <= 65535) {
            put16(d, quint16(whole));
            return writeRecord(RecInteger, d);
        }
        putDouble(d, whole == 0 ? 0.0 : whole); // no negative zero
        return writeRecord(RecNumber, d);
    }
    putDouble(d, *number);
    return writeRecord(RecNumber, d);
}

int CExcelFile::SetMargin(int Margin, double MarginValue) {
    if (Margin < 0 || Margin > 0xFFFF)
        return ErrOutOfRange;
    QByteArray d;
    putDouble(d, MarginValue);
    return writeRecord(quint16(Margin), d);
}

int CExcelFile::SetColumnWidth(int FirstColumn, int LastColumn, int WidthValue) {
    if (!m_file)
        return ErrNoFile;
    const qint64 width = qint64(WidthValue) * 256; // no int overflow for a wild width
    if (FirstColumn < 1 || FirstColumn > 256 || LastColumn < 1 || LastColumn > 256 ||
        width < -32768 || width > 32767)
        return ErrOutOfRange;
    QByteArray d;
    d += char(FirstColumn - 1);
    d += char(LastColumn - 1);
    put16(d, quint16(qint16(width)));
    return writeRecord(RecColWidth, d);
}

int CExcelFile::SetFont(const QString& FontName, int FontHeight, int FontFormat) {
    if (!m_file)
        return ErrNoFile;
    const QByteArray name = Ansi::encode(FontName);
    const qint64 height = qint64(FontHeight) * 20;
    if (name.size() > 255 || height < -32768 || height > 32767 || !isByte(FontFormat))
        return ErrOutOfRange;
    QByteArray d;
    put16(d, quint16(qint16(height)));
    d += char(FontFormat);
    d += char(0);
    d += char(name.size());
    d += name;
    return writeRecord(RecFont, d);
}

int CExcelFile::SetHeader(const QString& HeaderText) {
    if (!m_file)
        return ErrNoFile;
    const QByteArray text = Ansi::encode(HeaderText);
    if (text.size() > 255)
        return ErrOutOfRange;
    return writeRecord(RecHeader, char(text.size()) + text);
}

int CExcelFile::SetFooter(const QString& FooterText) {
    if (!m_file)
        return ErrNoFile;
    const QByteArray text = Ansi::encode(FooterText);
    if (text.size() > 255)
        return ErrOutOfRange;
    return writeRecord(RecFooter, char(text.size()) + text);
}
