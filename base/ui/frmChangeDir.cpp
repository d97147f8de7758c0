/*
 * A modal folder chooser. It has a combo box of starting roots (the root folder, home, and volumes
 * mounted under /media, /mnt or /run/media) and a tree that shows the open folder's parents with
 * its subfolders below. OpenFolder rebuilds the tree and m_openFolder. SelectDriveOf then moves
 * the combo box to match, and m_settingDrive keeps such changes made by the code from opening a
 * folder again. Path() runs the dialog and returns the highlighted folder after OK, or an empty
 * string after any cancel. The new-folder button creates one folder below the highlighted entry
 * and opens it.
 */
#include "base/ui/frmChangeDir.h"

#include "base/ErrorBox.h"
#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/Twips.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <filesystem>
#include <system_error>

namespace {
// Each tree item keeps its clean absolute path under this role in column 0. Its text is only the
// displayed name.
constexpr int PathRole = Qt::UserRole;

QString cleanAbsolute(const QString& path) {
    // Relative paths resolve against the working directory, and cleanPath removes ".", ".." and
    // doubled slashes: "/home/u/../v/" gives "/home/v".
    return QDir::cleanPath(QDir(path).absolutePath());
}

// The parents of a folder from the root down, the folder itself last.
QStringList chainOf(const QString& folder) {
    // Trace for "/home/u": it prepends "/home/u", then "/home", then "/". The parent of "/" is "/"
    // itself, so the loop stops and the result is ["/", "/home", "/home/u"].
    QStringList chain;
    QString p = folder;
    while (true) {
        chain.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p || p == QLatin1String("/"))
            break;
        p = parent;
    }
    return chain;
}

QString nameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The root has an empty file name, so the whole path is shown for it instead.
    return name.isEmpty() ? path : name;
}

// A name the user typed for a new folder: one plain name below the highlighted folder.
bool validFolderName(const QString& name) {
    return name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

// Creates one folder; false with the system's description of the failure.
bool createFolder(const QString& path, QString* error) {
    // encodeName converts the path to the local file-name encoding that the filesystem call
    // expects.
    const std::filesystem::path p(QFile::encodeName(path).toStdString());
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec))
        return true;
    // create_directory returns false with no error for a folder that already exists. Setting
    // file_exists here makes sure the message is not empty.
    if (!ec)
        ec = std::make_error_code(std::errc::file_exists);
    *error = QStringLiteral("%1: %2").arg(QString::fromStdString(ec.message()), path);
    return false;
}
} // namespace

frmChangeDir::frmChangeDir(QWidget* owner, IMessageBox& box, const QString& programFolder,
                           const QString& startDir)
    : QDialog(owner, FixedDialogFlags), m_box(box), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("frmChangeDir"));
    setModal(true);
    // At 96 DPI, 4455×3135 twips is 297×209 pixels.
    setFixedSize(Twips::toSize(4455, 3135));

    drv = NewControl<QComboBox>(this, "drv", 120, 120, 4215, 315);

    dir = NewControl<QTreeWidget>(this, "dir", 120, 600, 4215, 1890);
    dir->setHeaderHidden(true);
    dir->setRootIsDecorated(false);
    // 180 twips is 12 pixels per level at 96 DPI. With no expand arrows, the nesting alone shows
    // the chain.
    dir->setIndentation(Twips::toPixelsX(180));
    dir->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click then only emits itemActivated, which opens the folder, instead of collapsing
    // the item.
    dir->setExpandsOnDoubleClick(false);

    cmdOK = NewControl<QPushButton>(this, "cmdOK", 120, 2640, 1335, 375);
    cmdCancel = NewControl<QPushButton>(this, "cmdCancel", 1560, 2640, 1335, 375);
    cmdNewDir = NewControl<QPushButton>(this, "cmdNewDir", 3000, 2640, 1335, 375);
    for (QPushButton* b : {cmdOK, cmdCancel, cmdNewDir}) {
        // No button is default, so pressing Enter clicks none of them.
        b->setDefault(false);
        b->setAutoDefault(false);
    }

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // The path is read before accept so that Path() returns it. reject clears it.
        m_chosenPath = highlightedEntry();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmChangeDir::reject);
    connect(cmdNewDir, &QPushButton::clicked, this, &frmChangeDir::NewDir);
    connect(dir, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        QString error;
        // OpenFolder checks the folder before clearing the tree, so a failure leaves the current
        // listing on screen.
        if (item && !OpenFolder(item->data(0, PathRole).toString(), &error))
            ShowErrorBox(m_box, error);
    });
    // This signal also fires while FillDrives and SelectDriveOf change the combo box. DriveChanged
    // ignores those changes through m_settingDrive.
    connect(drv, &QComboBox::currentIndexChanged, this, &frmChangeDir::DriveChanged);

    Load(startDir);
}

void frmChangeDir::Load(const QString& startDir) {
    // The tags must be in place before LocalizeForm reads them.
    setTag(cmdNewDir, 1020);
    setTag(cmdOK, 1026);
    setTag(cmdCancel, 1069);
    setTag(this, 1171);
    LocalizeForm(this);

    setTabOrder(drv, dir);
    setTabOrder(dir, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdNewDir);

    FillDrives();
    // An empty start or one that is not a folder falls back to RootFolder. The same happens at the
    // next step if the start cannot be listed.
    const QString start = !startDir.isEmpty() && QFileInfo(startDir).isDir()
                              ? startDir
                              : QString::fromLatin1(RootFolder);
    if (!OpenFolder(start))
        OpenFolder(QString::fromLatin1(RootFolder));
    SelectDriveOf(m_openFolder);
    // Nothing counts as chosen until OK is pressed.
    m_chosenPath.clear();
    dir->setFocus();

    // The picture comes last, so a missing one leaves a chooser that still works.
    LoadMainIcon(*this, m_box, m_programFolder);
}

void frmChangeDir::FillDrives() {
    // Root and home come first and the sorted media follow. removeDuplicates keeps the first copy
    // of any root that appears twice.
    QStringList roots{QString::fromLatin1(RootFolder), cleanAbsolute(QDir::homePath())};
    QStringList media;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/")) ||
            root.startsWith(QLatin1String("/run/media/")))
            media << root;
    }
    media.sort();
    roots << media;
    roots.removeDuplicates();

    m_settingDrive = true;
    drv->clear();
    const QIcon driveIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& root : roots)
        drv->addItem(driveIcon, QDir::toNativeSeparators(root), root);
    m_settingDrive = false;
}

void frmChangeDir::SelectDriveOf(const QString& path) {
    // The longest root that contains the path wins. For "/media/u/stick/x", both "/" and
    // "/media/u/stick" match, and the longer one is chosen. If nothing matches, best stays -1 and
    // the combo box shows no entry.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < drv->count(); ++i) {
        const QString root = drv->itemData(i).toString();
        const bool inside =
            path == root || root == QLatin1String("/") || path.startsWith(root + QLatin1Char('/'));
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    m_settingDrive = true;
    drv->setCurrentIndex(best);
    m_settingDrive = false;
}

void frmChangeDir::DriveChanged(int index) {
    if (m_settingDrive || index < 0)
        return;
    QString error;
    // If the root cannot be opened, the error is shown, the root folder is opened instead, and the
    // combo box is moved back to match.
    if (!OpenFolder(drv->itemData(index).toString(), &error)) {
        ShowErrorBox(m_box, error);
        OpenFolder(QString::fromLatin1(RootFolder));
        SelectDriveOf(QString::fromLatin1(RootFolder));
    }
}

bool frmChangeDir::OpenFolder(const QString& path, QString* error) {
    const QString folder = cleanAbsolute(path);
    const QFileInfo info(folder);
    QDir listing(folder);
    listing.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    listing.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // Entering a folder needs execute permission as well as read permission. All checks run before
    // the tree is touched.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable() || !listing.isReadable()) {
        if (error)
            *error =
                QStringLiteral("%1: %2").arg(info.exists() ? QStringLiteral("Permission denied")
                                                           : QStringLiteral("Path not found"),
                                             QDir::toNativeSeparators(folder));
        return false;
    }
    const QFileInfoList subfolders = listing.entryInfoList();

    dir->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = nullptr;
    // Each folder of the chain is nested under the one before, so after the loop parent is the
    // open folder itself.
    for (const QString& p : chainOf(folder)) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(dir);
        item->setText(0, QDir::toNativeSeparators(nameOf(p)));
        item->setIcon(0, openIcon);
        item->setData(0, PathRole, p);
        item->setExpanded(true);
        parent = item;
    }
    // Subfolders keep their full path, so activating one opens it.
    for (const QFileInfo& sub : subfolders) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, sub.fileName());
        item->setIcon(0, closedIcon);
        item->setData(0, PathRole, cleanAbsolute(sub.absoluteFilePath()));
    }
    dir->expandAll();
    // Highlighting the open folder lets OK return it without any further click.
    dir->setCurrentItem(parent);
    m_openFolder = folder;
    return true;
}

QString frmChangeDir::highlightedEntry() const {
    const QTreeWidgetItem* item = dir->currentItem();
    // With no current item, the open folder counts as highlighted.
    return item ? item->data(0, PathRole).toString() : m_openFolder;
}

void frmChangeDir::NewDir() {
    const QString base = highlightedEntry();
    const std::optional<QString> answer =
        m_box.input(LoadResString(1174) + QStringLiteral("\r\n") + QDir::toNativeSeparators(base),
                    LoadResString(1175), QString());
    // Cancelling the input box or leaving it empty creates nothing.
    if (!answer || answer->isEmpty())
        return;
    // One folder directly below the highlighted one: a name that climbs out or reaches further
    // down would create a folder somewhere the user did not choose.
    if (!validFolderName(*answer)) {
        ShowErrorBox(m_box, QStringLiteral("Invalid directory name: %1").arg(*answer));
        return;
    }
    const QString newPath =
        base.endsWith(QLatin1Char('/')) ? base + *answer : base + QLatin1Char('/') + *answer;
    QString error;
    if (!createFolder(newPath, &error)) {
        ShowErrorBox(m_box, error);
        return;
    }
    // Opening the new folder highlights it, so OK returns it.
    if (!OpenFolder(newPath, &error))
        ShowErrorBox(m_box, error);
}

QString frmChangeDir::Path() {
    // exec blocks until the dialog closes. m_chosenPath was set by OK or cleared by reject.
    exec();
    return m_chosenPath;
}

void frmChangeDir::reject() {
    // Cancel, the close box and Esc all leave the path empty.
    m_chosenPath.clear();
    QDialog::reject();
}
