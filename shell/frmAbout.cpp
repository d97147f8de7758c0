#include "shell/frmAbout.h"

#include "base/CIni.h"
#include "base/ErrorBox.h"
#include "base/Version.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/ToolbarIcons.h"
#include "base/ui/Twips.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

namespace {
const QString ProgramTitle = QStringLiteral("Kolvar");

QLabel* makeLabel(QWidget* parent, const char* name, QRect twips) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(Twips::toRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // Texts from the settings file are shown as they stand, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

const QString frmAbout::DefaultDisclaimer = QStringLiteral("Provided as is, without warranty.");
const QString frmAbout::DefaultInternet = QStringLiteral("https://www.example.com/kolvar");
const QString frmAbout::DefaultMail = QStringLiteral("service@example.com");

frmAbout::frmAbout(QWidget* owner, IMessageBox& box, IBrowser& browser, const CIni& ini,
                   const QString& programFolder)
    : QDialog(owner, FixedDialogFlags), m_box(box), m_browser(browser), m_ini(ini),
      m_programFolder(programFolder) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    setFixedSize(Twips::toSize(6375, 4125));

    imgHead = makeLabel(this, "imgHead", {0, 0, 22500, 825});
    imgHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo = makeLabel(this, "imgLogo", {3120, 0, 2550, 615});
    imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLab = makeLabel(this, "imgLab", {240, 1080, 2745, 2775});
    imgLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblAppTitle = makeLabel(this, "lblAppTitle", {3480, 1320, 2535, 240});
    lblVersion = makeLabel(this, "lblVersion", {3480, 1680, 2535, 240});
    lblDisclaimer = makeLabel(this, "lblDisclaimer", {3480, 2040, 2535, 240});
    lblInternet = makeLabel(this, "lblInternet", {3480, 2400, 735, 255});
    lblInternetValue = makeLabel(this, "lblInternetValue", {4200, 2400, 1815, 255});
    lblMail = makeLabel(this, "lblMail", {3480, 2760, 735, 255});
    lblMailValue = makeLabel(this, "lblMailValue", {4200, 2760, 1815, 255});
    for (QLabel* black : {lblAppTitle, lblDisclaimer}) {
        QPalette pal = black->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        black->setPalette(pal);
    }
    lblInternetValue->installEventFilter(this);

    cmdOK = NewControl<QPushButton>(this, "cmdOK", 3960, 3480, 1467, 345);
    // Enter and Esc both close the box: OK is the default button, and Esc rejects.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Load();
}

QString frmAbout::Setting(const QString& key, const QString& defaultValue) const {
    return m_ini.GetIniString(QStringLiteral("About"), key, defaultValue,
                              QDir(m_programFolder).filePath(QStringLiteral("Settings.ini")), 256);
}

void frmAbout::Load() {
    setTag(this, 1024);
    setTag(lblVersion, 1028);
    setTag(cmdOK, 1026);
    LocalizeForm(this);

    setWindowTitle(windowTitle() + QLatin1Char(' ') + ProgramTitle);
    lblAppTitle->setText(ProgramTitle);
    lblVersion->setText(lblVersion->text() + QLatin1Char(' ') + VersionText());
    const QString disclaimer = Setting(QStringLiteral("Disclaimer"), DefaultDisclaimer);
    lblDisclaimer->setText(disclaimer);
    lblInternet->setText(QStringLiteral("Internet:"));
    lblInternetValue->setText(Setting(QStringLiteral("Internet"), DefaultInternet));
    lblMail->setText(QStringLiteral("E-mail:"));
    lblMailValue->setText(Setting(QStringLiteral("Mail"), DefaultMail));
    FitTexts();

    LoadPictures();
}

// The design's places hold the texts in the design's font; with the desktop's font, or a
// distributor's longer texts, a line grows to its text and the disclaimer wraps, and whatever
// lies below it and the box itself move and grow with it. Nothing shrinks below the design.
void frmAbout::FitTexts() {
    const int gap = Twips::toPixelsX(60);
    const int margin = width() - Twips::toPixelsX(6015);
    auto widen = [](QLabel* label) {
        label->resize(qMax(label->width(), label->sizeHint().width()), label->height());
    };
    for (QLabel* label : {lblAppTitle, lblVersion, lblInternet, lblMail})
        widen(label);
    const int valueLeft = std::max({lblInternetValue->x(), lblInternet->geometry().right() + gap,
                                    lblMail->geometry().right() + gap});
    for (QLabel* value : {lblInternetValue, lblMailValue}) {
        value->move(valueLeft, value->y());
        widen(value);
    }
    int right = 0;
    for (QLabel* label : {lblAppTitle, lblVersion, lblInternetValue, lblMailValue})
        right = qMax(right, label->geometry().right());
    const int boxWidth = qMax(width(), right + margin);

    lblDisclaimer->setWordWrap(true);
    const int disclaimerWidth =
        qMax(lblDisclaimer->width(), boxWidth - margin - lblDisclaimer->x());
    const int disclaimerHeight =
        qMax(lblDisclaimer->height(), lblDisclaimer->heightForWidth(disclaimerWidth));
    const int shift = disclaimerHeight - lblDisclaimer->height();
    lblDisclaimer->resize(disclaimerWidth, disclaimerHeight);
    for (QWidget* below : std::initializer_list<QWidget*>{lblInternet, lblInternetValue, lblMail,
                                                          lblMailValue, cmdOK})
        below->move(below->x(), below->y() + shift);

    setFixedSize(boxWidth, height() + shift);
}

// The pictures in their order; the first that cannot be loaded shows the error box and ends the
// load, and the box shows with what was set up to then.
bool frmAbout::LoadPictures() {
    if (!LoadMainIcon(*this, m_box, m_programFolder))
        return false;

    imgHead->setPixmap(ImageListPicture(QStringLiteral("Head")));

    switch (LoadLogo(*imgLogo, m_box, m_ini, m_programFolder, LogoLabel::KeepsSize)) {
    case LogoLoad::None:
        break;
    case LogoLoad::Invalid:
        return false;
    case LogoLoad::Loaded:
        imgLogo->raise();
        break;
    }

    QString error;
    const QPixmap lab = LoadGraficsPixmap(m_programFolder, QStringLiteral("Lab.jpg"), &error);
    if (lab.isNull()) {
        ShowErrorBox(m_box, error);
        return false;
    }
    imgLab->setPixmap(lab);

    QPalette pal = lblInternetValue->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    lblInternetValue->setPalette(pal);
    const QPixmap finger = LoadGraficsPixmap(m_programFolder, QStringLiteral("Finger.ico"), &error);
    if (finger.isNull()) {
        ShowErrorBox(m_box, error);
        return false;
    }
    // The pointing finger's tip is near the top left quarter of the picture.
    lblInternetValue->setCursor(QCursor(finger, finger.width() / 4, 0));
    return true;
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblInternetValue && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenWebAddress();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QUrl frmAbout::WebAddress(const QString& configured) {
    const QString text = configured.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

// The address is read again, so an edited "Settings.ini" counts at once. Nothing is reported:
// an address that is no web page (a local file, a script, a program) is not opened at all.
void frmAbout::OpenWebAddress() {
    const QUrl url = WebAddress(Setting(QStringLiteral("Internet"), DefaultInternet));
    if (url.isEmpty())
        return;
    m_browser.openUrl(url);
}
