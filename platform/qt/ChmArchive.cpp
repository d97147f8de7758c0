#include "platform/qt/ChmArchive.h"

#include "platform/Ansi.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <cerrno>
#include <chm_lib.h>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Names inside a help file are Windows-1252 by tradition; compilers on Linux write UTF-8.
QString decodeName(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? Ansi::decode(bytes) : text;
}

QString normalised(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

quint32 dword(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 word(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}

// A NUL-terminated text at a place inside data; empty when the place lies outside.
QByteArray cString(const QByteArray& data, qsizetype at) {
    if (at < 0 || at >= data.size())
        return {};
    const qsizetype end = data.indexOf('\0', at);
    return data.mid(at, (end < 0 ? data.size() : end) - at);
}

int readWhole(chmFile* handle, chmUnitInfo* ui, void*) {
    if (ui->length > 0 && ui->length <= static_cast<LONGUINT64>(ChmArchive::MaxObjectSize)) {
        std::vector<unsigned char> buffer(static_cast<size_t>(ui->length));
        chm_retrieve_object(handle, ui, buffer.data(), 0, static_cast<LONGINT64>(ui->length));
    }
    return CHM_ENUMERATOR_CONTINUE;
}

// libchm follows the chunk numbers of a help file's directory as the file gives them: a listing
// chunk whose "next" is itself or an earlier one, or an index chunk that points back up the
// index, sends it round for ever. The same links are walked here first, with the numbers of the
// chunks on the way kept, so that such a file is refused at once instead of when the reading
// child runs out of time.
class DirectoryWalk {
public:
    explicit DirectoryWalk(const QString& path) : m_file(path) {}

    bool loops() {
        if (!m_file.open(QIODevice::ReadOnly) || !readHeaders())
            return false; // libchm refuses the file itself
        // A chunk that cannot hold its own header is no directory: libchm would read past it.
        if (m_blockLen < PmglHeaderSize)
            return true;
        return listingLoops() || indexLoops();
    }

private:
    static constexpr qint64 ItsfHeaderSize = 0x60;
    static constexpr qint64 ItspHeaderSize = 0x54;
    static constexpr qint64 PmglHeaderSize = 0x14;
    static constexpr qint64 PmgiHeaderSize = 0x08;
    static constexpr quint64 MaxPathLength = 512;

    bool readHeaders() {
        const QByteArray itsf = m_file.read(ItsfHeaderSize);
        if (itsf.size() != ItsfHeaderSize || !itsf.startsWith("ITSF"))
            return false;
        const quint64 dirOffset = qFromLittleEndian<quint64>(itsf.constData() + 0x48);
        if (dirOffset > quint64(m_file.size()) || !m_file.seek(qint64(dirOffset)))
            return false;
        const QByteArray itsp = m_file.read(ItspHeaderSize);
        if (itsp.size() != ItspHeaderSize || !itsp.startsWith("ITSP"))
            return false;
        m_chunksAt = dirOffset + quint64(ItspHeaderSize);
        m_blockLen = dword(itsp, 0x10);
        m_indexRoot = qint32(dword(itsp, 0x1c));
        m_indexHead = qint32(dword(itsp, 0x20));
        return true;
    }

    // A chunk as libchm reads it: whole, or not at all (it then gives up the walk).
    std::optional<QByteArray> chunk(qint32 number) {
        if (number < 0)
            return std::nullopt;
        const quint64 at = m_chunksAt + quint64(number) * m_blockLen;
        const quint64 size = quint64(m_file.size());
        if (at > size || m_blockLen > size - at || !m_file.seek(qint64(at)))
            return std::nullopt;
        QByteArray data = m_file.read(m_blockLen);
        if (data.size() != qint64(m_blockLen))
            return std::nullopt;
        return data;
    }

    // The listing chunks, from the first one along their "next" numbers (chm_enumerate).
    bool listingLoops() {
        QSet<qint32> seen;
        for (qint32 number = m_indexHead; number != -1;) {
            if (seen.contains(number))
                return true;
            seen.insert(number);
            const std::optional<QByteArray> data = chunk(number);
            if (!data || !data->startsWith("PMGL"))
                return false;
            number = qint32(dword(*data, 0x10));
        }
        return false;
    }

    // The index from its root down (chm_resolve_object). Which entry a name leads to depends on
    // the name, so every entry counts: the index loops when any path through it comes back to a
    // chunk already on that path.
    bool indexLoops() {
        enum class Mark { OnPath, Done };
        QHash<qint32, Mark> marks;
        struct Visit {
            qint32 number;
            QList<qint32> next;
            qsizetype taken = 0;
        };
        QList<Visit> path;
        const qint32 root = m_indexRoot <= -1 ? m_indexHead : m_indexRoot;
        marks.insert(root, Mark::OnPath);
        path.append({root, childrenOf(root)});
        while (!path.isEmpty()) {
            Visit& top = path.last();
            if (top.taken == top.next.size()) {
                marks.insert(top.number, Mark::Done);
                path.removeLast();
                continue;
            }
            const qint32 child = top.next[top.taken++];
            const auto mark = marks.constFind(child);
            if (mark != marks.constEnd()) {
                if (*mark == Mark::OnPath)
                    return true;
                continue;
            }
            marks.insert(child, Mark::OnPath);
            path.append({child, childrenOf(child)});
        }
        return false;
    }

    // The chunk numbers an index chunk's entries give, read as libchm reads them: a name length
    // and a name, then the number, up to the end of the chunk's used space.
    QList<qint32> childrenOf(qint32 number) {
        QList<qint32> children;
        const std::optional<QByteArray> data = chunk(number);
        if (!data || !data->startsWith("PMGI"))
            return children;
        const qint64 end = qint64(m_blockLen) - qint64(dword(*data, 4));
        qint64 at = PmgiHeaderSize;
        while (at < end) {
            const std::optional<quint64> nameLength = encodedInt(*data, at);
            if (!nameLength || *nameLength > MaxPathLength)
                break;
            at += qint64(*nameLength);
            const std::optional<quint64> child = encodedInt(*data, at);
            if (!child)
                break;
            if (qint32(*child) != -1)
                children.append(qint32(*child));
        }
        return children;
    }

    // The directory's variable-length numbers: seven bits a byte, high bit set on all but the
    // last. nullopt when the number runs past the chunk.
    static std::optional<quint64> encodedInt(const QByteArray& data, qint64& at) {
        quint64 value = 0;
        while (at >= 0 && at < data.size()) {
            const auto byte = static_cast<unsigned char>(data[at++]);
            value = (value << 7) + (byte & 0x7f);
            if (byte < 0x80)
                return value;
        }
        return std::nullopt;
    }

    QFile m_file;
    quint64 m_chunksAt = 0;
    quint32 m_blockLen = 0;
    qint32 m_indexRoot = -1;
    qint32 m_indexHead = -1;
};

// libchm trusts the sizes a file gives: a damaged help file can make it divide by zero or read
// out of bounds. A child process therefore reads the whole file first; the viewer opens it only
// when that child came through. The child gets ten seconds, so a file that sends the reader
// into a loop the directory walk above does not know is refused too.
bool survivesReading(const QByteArray& nativePath) {
    const pid_t child = fork();
    if (child < 0)
        return true; // no process to spare: read it as it is
    if (child == 0) {
        // Die quietly: no crash handler of the parent (a test runner's, a desktop's crash
        // reporter) and no core file.
        for (int sig : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT, SIGALRM})
            std::signal(sig, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        alarm(10);
        chmFile* handle = chm_open(nativePath.constData());
        if (!handle)
            _exit(1);
        chm_enumerate(handle, CHM_ENUMERATE_ALL, readWhole, nullptr);
        chm_close(handle);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int collectFile(chmFile*, chmUnitInfo* ui, void* context) {
    const QString path = QString::fromUtf8(ui->path);
    // The archive's own bookkeeping ("/#SYSTEM", "::DataSpace/...") is no page.
    if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("/#")) &&
        !path.startsWith(QLatin1String("/$")) && !path.endsWith(QLatin1Char('/')))
        static_cast<QStringList*>(context)->append(path);
    return CHM_ENUMERATOR_CONTINUE;
}
} // namespace

std::unique_ptr<ChmArchive> ChmArchive::open(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("File not found: %1").arg(path);
        return nullptr;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    // A file is read through once per version of it.
    static QHash<QString, bool> readable;
    const QFileInfo info(path);
    const QString version = info.absoluteFilePath() + QLatin1Char('|') +
                            QString::number(info.size()) + QLatin1Char('|') +
                            QString::number(info.lastModified().toMSecsSinceEpoch());
    auto known = readable.constFind(version);
    if (known == readable.constEnd())
        known =
            readable.insert(version, !DirectoryWalk(path).loops() && survivesReading(nativePath));
    chmFile* handle = *known ? chm_open(nativePath.constData()) : nullptr;
    if (!handle) {
        if (error)
            *error = QStringLiteral("Not a help file: %1").arg(path);
        return nullptr;
    }
    std::unique_ptr<ChmArchive> archive(new ChmArchive(handle));
    chm_enumerate(handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile,
                  &archive->m_files);
    archive->readSystem();
    archive->readContextMap();
    return archive;
}

ChmArchive::ChmArchive(chmFile* handle) : m_handle(handle) {}

ChmArchive::~ChmArchive() {
    chm_close(m_handle);
}

std::optional<QByteArray> ChmArchive::read(const QString& internalPath) const {
    const QByteArray name = internalPath.toUtf8();
    if (name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    chmUnitInfo ui{};
    if (chm_resolve_object(m_handle, name.constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (ui.length > static_cast<LONGUINT64>(MaxObjectSize))
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(ui.length), Qt::Uninitialized);
    if (ui.length == 0)
        return data;
    const LONGINT64 got =
        chm_retrieve_object(m_handle, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                            static_cast<LONGINT64>(ui.length));
    if (got <= 0)
        return std::nullopt;
    data.truncate(static_cast<qsizetype>(got));
    return data;
}

bool ChmArchive::contains(const QString& internalPath) const {
    const QByteArray name = internalPath.toUtf8();
    chmUnitInfo ui{};
    return name.size() <= CHM_MAX_PATHLEN &&
           chm_resolve_object(m_handle, name.constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

// #SYSTEM: a version dword, then entries of a code word, a length word and that many bytes.
// Code 2 is the default topic, code 3 the title.
void ChmArchive::readSystem() {
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system)
        return;
    const QByteArray& data = *system;
    qsizetype at = 4;
    while (at + 4 <= data.size()) {
        const quint16 code = word(data, at);
        const quint16 length = word(data, at + 2);
        at += 4;
        if (at + length > data.size())
            break;
        const QByteArray value = cString(data.left(at + length), at);
        if (code == 2)
            m_defaultTopic = pageOf(decodeName(value));
        else if (code == 3)
            m_title = decodeName(value);
        at += length;
    }
}

// #IVB: a dword with the byte count of the pairs that follow, then pairs of context id and
// offset of the page's name in #STRINGS.
void ChmArchive::readContextMap() {
    const std::optional<QByteArray> ivb = read(QStringLiteral("/#IVB"));
    const std::optional<QByteArray> strings = read(QStringLiteral("/#STRINGS"));
    if (!ivb || !strings || ivb->size() < 4)
        return;
    const qsizetype bytes = qMin<qsizetype>(dword(*ivb, 0), ivb->size() - 4);
    for (qsizetype at = 4; at + 8 <= 4 + bytes; at += 8) {
        const int id = static_cast<int>(dword(*ivb, at));
        const QString page = pageOf(decodeName(cString(*strings, dword(*ivb, at + 4))));
        if (!page.isEmpty() && !m_contextMap.contains(id))
            m_contextMap.insert(id, page);
    }
}

// The page a stored name stands for. Microsoft's compiler stores the name inside the file;
// chmcmd stores the full path of the source file at compile time, which ends in that name. The
// longest page name that ends the stored name is the page.
QString ChmArchive::pageOf(const QString& storedName) const {
    if (storedName.isEmpty())
        return {};
    const QString name = normalised(storedName);
    if (contains(name))
        return name;
    QString best;
    for (const QString& file : m_files) {
        if (file.size() > best.size() && name.endsWith(file, Qt::CaseInsensitive))
            best = file;
    }
    return best;
}

QString ChmArchive::topicFor(int contextId) const {
    if (contextId == 0)
        return m_defaultTopic;
    return m_contextMap.value(contextId);
}
