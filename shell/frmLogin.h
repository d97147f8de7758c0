#pragma once
// The login at start-up: a user name and the choice between searching for a meter and working
// offline. It reports through CLogin only.
#include <QDialog>

class CLogin;
class IMessageBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    frmLogin(CLogin& login, IMessageBox& box, const QString& programFolder,
             QWidget* owner = nullptr);

private:
    void Load();
    void txtUserName_Edited(const QString& text);
    void cmdOK_Click();

    CLogin& m_login;
    IMessageBox& m_box;
    QString m_programFolder;

    QLabel* lblUserName;
    QLineEdit* txtUserName;
    QGroupBox* Frame1;
    QRadioButton* optSearchDevice;
    QRadioButton* optWorkOffline;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
