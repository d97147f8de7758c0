#pragma once
// The About box: program title and version, the manufacturer's logo, and the disclaimer, web
// address and mail address that a distributor sets in "Settings.ini" (section "About"). A click
// on the web address opens it in the system's browser. Shown modally (exec()) by Help > About.
#include <QDialog>

class CIni;
class IBrowser;
class IMessageBox;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // ini reads "Settings.ini" of programFolder; the pictures come from its Grafics folder.
    frmAbout(QWidget* owner, IMessageBox& box, IBrowser& browser, const CIni& ini,
             const QString& programFolder);

    // The web address as the box opens it: http and https only (a bare host name gets http).
    // Empty for anything else, which is then not opened.
    static QUrl WebAddress(const QString& configured);

    static const QString DefaultDisclaimer;
    static const QString DefaultInternet;
    static const QString DefaultMail;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void FitTexts();
    bool LoadPictures();
    QString Setting(const QString& key, const QString& defaultValue) const;
    void OpenWebAddress();

    IMessageBox& m_box;
    IBrowser& m_browser;
    const CIni& m_ini;
    QString m_programFolder;

    QLabel* imgHead;
    QLabel* imgLogo;
    QLabel* imgLab;
    QLabel* lblAppTitle;
    QLabel* lblVersion;
    QLabel* lblDisclaimer;
    QLabel* lblInternet;
    QLabel* lblInternetValue;
    QLabel* lblMail;
    QLabel* lblMailValue;
    QPushButton* cmdOK;
};
