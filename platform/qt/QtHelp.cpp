/*
 * Shows the pages of a compiled help file in a Qt window. QtHelp opens the file through
 * ChmArchive, looks up the page of a context id and hands the archive to a ChmBrowser, which keeps
 * it and serves every page, style sheet and picture from it under "chm:" addresses. HelpWindow
 * wraps the browser with back, forward and home buttons. QtHelp keeps one window and the absolute
 * path of its file, reusing the open archive for the same file and making the window anew when the
 * modal window that should own it changes.
 */
#include "platform/qt/QtHelp.h"

#include "platform/Ansi.h"
#include "platform/qt/ChmArchive.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStringDecoder>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString Scheme = QStringLiteral("chm");

// A page's text: the encoding its <meta> names, else UTF-8 when it reads as such, else the
// Windows-1252 of classic help files.
QString decodePage(const QByteArray& data) {
    // An encoding is returned only when the bytes name one; otherwise the text is tried as UTF-8,
    // and Ansi::decode is used as soon as any sequence is invalid UTF-8.
    if (const std::optional<QStringConverter::Encoding> e =
            QStringConverter::encodingForHtml(data)) {
        QStringDecoder decoder(*e);
        return decoder(data);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(data);
    return utf8.hasError() ? Ansi::decode(data) : text;
}
} // namespace

ChmBrowser::ChmBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("browser"));
    // Links are followed inside the browser and fetched through loadResource, never handed to
    // another program.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

ChmBrowser::~ChmBrowser() = default;

void ChmBrowser::setArchive(std::unique_ptr<ChmArchive> archive) {
    m_archive = std::move(archive);
    // History entries point into the previous file, so they go with it.
    clearHistory();
}

QUrl ChmBrowser::urlOf(const QString& internalPath) {
    QUrl url;
    url.setScheme(Scheme);
    url.setPath(internalPath);
    return url;
}

void ChmBrowser::showPage(const QString& internalPath) {
    const QUrl url = urlOf(internalPath);
    // The same address may now lie in another help file (another edition's).
    if (source() == url)
        reload();
    else
        setSource(url, QTextDocument::HtmlResource);
}

QVariant ChmBrowser::loadResource(int type, const QUrl& name) {
    QUrl url = name;
    // A relative link such as "pic.gif" on the page "chm:/help/a.html" resolves to
    // "chm:/help/pic.gif".
    if (url.isRelative())
        url = source().resolved(name);
    // Only the open help file is a source: no local files, no network.
    if (!m_archive || url.scheme() != Scheme)
        return {};
    // The decoded path, so "/my%20page.html" is looked up as "/my page.html".
    const std::optional<QByteArray> data = m_archive->read(url.path(QUrl::FullyDecoded));
    if (!data)
        return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return decodePage(*data);
    // Pictures and other binary objects go back as raw bytes for Qt to decode.
    return *data;
}

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing only hides the window; QtHelp keeps and reuses it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_browser = new ChmBrowser(this);

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString());
    QAction* forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString());
    QAction* home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] {
        if (m_browser->archive())
            m_browser->showPage(m_browser->archive()->defaultTopic());
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
    resize(560, 480);
}

QtHelp::~QtHelp() {
    delete m_window.data();
}

bool QtHelp::showTopic(const QString& helpFile, int contextId) {
    // While a modal window is up (F1 in the program console, say), only its own child windows
    // take input: the viewer then belongs to that window.
    QWidget* owner = QApplication::activeModalWidget();
    // A window that belongs to another modal window, or to none when one is now up, is dropped and
    // made anew below with the current owner.
    if (m_window && m_window->parentWidget() != owner)
        delete m_window.data();

    const QString path = QFileInfo(helpFile).absoluteFilePath();
    std::unique_ptr<ChmArchive> opened;
    const ChmArchive* archive =
        m_window && m_openFile == path ? m_window->browser()->archive() : nullptr;
    if (!archive) {
        opened = ChmArchive::open(path);
        if (!opened)
            return false;
        archive = opened.get();
    }
    const QString topic = archive->topicFor(contextId);
    // Checked before any window is made or archive replaced, so a failed lookup leaves the shown
    // file and page as they were.
    if (topic.isEmpty() || !archive->contains(topic))
        return false;

    if (!m_window)
        m_window = new HelpWindow(owner);
    if (opened) {
        const QString title = opened->title();
        m_window->setWindowTitle(title.isEmpty() ? QFileInfo(path).completeBaseName() : title);
        m_window->browser()->setArchive(std::move(opened));
        m_openFile = path;
    }
    m_window->browser()->showPage(topic);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}
