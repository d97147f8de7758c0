#pragma once
// The modal dialog "Edit lot": the lot number, expiry date and manufacturer of the set of
// turbidity standards and a comment for each of the three standards. It stores nothing itself:
// the caller sets the six texts, shows it with exec(), reads DlgRetVal and, after Take over, the
// six texts. Its buttons only hide it, so it stays loaded for the next use.
//
// Typed or pasted text never carries a ";" (typed as ",") or a line break (a blank) into a box:
// both would break the record file the lot is saved in. A box takes 15 characters, or the length
// of a longer text set through its property, so that a lot read from a file comes back whole
// when the user takes it over without typing.
#include <QDialog>
#include <array>
#include <functional>

class CIni;
class IMessageBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCalProtEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 30020;
    static constexpr int MaxLength = 15;

    frmCalProtEdit(QWidget* owner, IMessageBox& box, const CIni& ini, const QString& programFolder,
                   std::function<void(int)> showHelp = {});

    // True after Take over; false after Cancel or the close box, and from each showing on.
    bool DlgRetVal() const { return m_dlgRetVal; }

    QString ChargeIDTotal() const;
    void setChargeIDTotal(const QString& strChargeIDTotal);
    QString Expiry() const;
    void setExpiry(const QString& strExpiry);
    QString Manufacturer() const;
    void setManufacturer(const QString& strManufacturer);
    QString ChargeIDStdLow() const;
    void setChargeIDStdLow(const QString& strChargeIDStdLow);
    QString ChargeIDStdMid() const;
    void setChargeIDStdMid(const QString& strChargeIDStdMid);
    QString ChargeIDStdHigh() const;
    void setChargeIDStdHigh(const QString& strChargeIDStdHigh);

    // What a box keeps of text typed or pasted into it.
    static QString EnteredText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void Load(const CIni& ini, const QString& programFolder);
    QLineEdit* NewBox(const char* name);
    static void SetBox(QLineEdit* box, const QString& text);
    void Accept();

    IMessageBox& m_box;
    bool m_dlgRetVal = false;

    QLabel* imgHead;
    QLabel* imgLogo;
    QGroupBox* frmLOT;
    QLabel* lblLOTTotal;
    QLineEdit* txtLOTTotal;
    QLabel* lblExpiry;
    QLineEdit* txtExpiry;
    QLabel* lblManufacturer;
    QLineEdit* txtManufacturer;
    QLabel* lblUsedStds;
    QLabel* lblStdComment;
    QLabel* lblStdLow;
    QLineEdit* txtStdLow;
    QLabel* lblStdMid;
    QLineEdit* txtStdMid;
    QLabel* lblStdHigh;
    QLineEdit* txtStdHigh;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};
