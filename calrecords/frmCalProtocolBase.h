#pragma once
// What the pH and the turbidity record windows share: the banner and logo, the meter block
// (meter, serial number, user), the record block with date, time and interval, the buttons
// Save as file, Open file, Print and Cancel, the wait window over the meter read, and the flow
// that decides what each button does. Each window adds its own labels and shows its own part of
// the record.
//
// The shell makes a window, runs Load() (which reads the record from the meter when the meter
// online has one of the window's kind) and then shows it modally with exec().
#include "base/WindowServices.h"
#include "calrecords/CalRecordFlow.h"

#include <QDialog>
#include <functional>

class CCalProtocol;
class CDevice;
class CPrint;
class MainHost;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The global objects a record window works with, handed in by the shell.
struct CalRecordServices {
    CCalProtocol& calProtocol;
    CPrint& print;
    const CDevice& device;
    // Shows the topic of a help context id (F1).
    std::function<void(int contextId)> showHelp;
};

class frmCalProtocolBase : public QDialog, protected ICalRecordView {
    Q_OBJECT
public:
    ~frmCalProtocolBase() override;

    // The load: texts, pictures, the meter read, the buttons. Run once before exec().
    void Load();
    int HelpContextID() const { return CalRecordFlow::HelpContext; }

protected:
    frmCalProtocolBase(CalRecordFlow::Kind kind, MainHost& host, const WindowServices& services,
                       const CalRecordServices& records, QWidget* owner);

    // The window's own part.
    virtual int CaptionId() const = 0;
    virtual QSize DesignSizeTwips() const = 0;
    virtual bool MeterHasRecord() const = 0;
    virtual void TagOwnControls() = 0;
    virtual void ClearOwnLabels() = 0;
    virtual void ShowOwnLabels(const CalRecordDisplay& display) = 0;
    // The buttons in their tab order.
    virtual QList<QPushButton*> TabOrder() const = 0;

    // ICalRecordView; a window adds editLot and showLot where it has a lot.
    bool runUnderWait(int textId, const std::function<bool()>& operation) override;
    void clearDisplay() override;
    void showDisplay(const CalRecordDisplay& display) override;
    void setRecordButtons(bool enabled) override;
    std::optional<CalLot> editLot(const CalLot&) override { return std::nullopt; }
    void showLot(const CalLot&) override {}

    // Caption and value in the next free places of a row of a frame's grid.
    static void AddPair(QGridLayout* grid, int row, int column, QLabel* caption, QLabel* value);

    MainHost& m_host;
    WindowServices m_services;
    CalRecordServices m_records;
    CalRecordFlow m_flow;

    QVBoxLayout* m_column;   // the frames, top to bottom; a window adds its own
    QGridLayout* m_protocol; // frmProtocol's grid: rows 0 and 1 hold date, time and interval
    QGridLayout* m_buttons;  // row 0: Cancel, Save as file, Open file; row 1: -, -, Print
    QGroupBox* frmDevice;
    QGroupBox* frmProtocol;
    QPushButton* cmdSaveAsFile;
    QPushButton* cmdReadFile;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildBanner();
    void BuildDevice();
    void BuildProtocol();
    void BuildButtons();
    void FixSize();

    QLabel* imgHead;
    QLabel* imgLogo;
    QLabel* lblMeter;
    QLabel* lblMeterValue;
    QLabel* lblSerNo;
    QLabel* lblSerNoValue;
    QLabel* lblUser;
    QLabel* lblUserValue;
    QLabel* lblCalDate;
    QLabel* lblCalDateValue;
    QLabel* lblCalTime;
    QLabel* lblCalTimeValue;
    QLabel* lblCalInterval;
    QLabel* lblCalIntervalValue;
};
