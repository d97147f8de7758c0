#pragma once
// The decisions of the two record windows, without a window: the read at load, the texts the
// window shows, Save as file, Open file, Print and Edit lot. Both windows run one of these; the
// kind says which record the window is for. Every button acts on the record held by CCalProtocol.
#include "calrecords/CalProtocolRecord.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

class CCalProtocol;
class CPrint;
class IFileDialogs;
class IMessageBox;

// What a record window shows, as the labels take it.
struct CalRecordDisplay {
    QString meter, serNo, user;
    QString calDate, calTime, interval; // interval with its unit
    // pH
    QString mode, slope, asymmetry, sensor;
    int pointRows = 0; // rows to fill, 0 to 3
    // Per row: "#k", the pH, the voltage with "mV", the temperature with "°C" or "°F".
    std::array<std::array<QString, 4>, CalProtocolRecord::MaxCalPts> points;
    // turbidity
    QString lotTotal, expiry, manufacturer;
    std::array<QString, 3> stdComments; // low, middle, high standard
};

// The lot of the turbidity standards, as the lot editor takes and gives it.
struct CalLot {
    QString total, expiry, manufacturer, stdLow, stdMid, stdHigh;
    bool operator==(const CalLot&) const = default;
};

class ICalRecordView {
public:
    virtual ~ICalRecordView() = default;
    // Runs a meter operation under the hourglass and the wait window showing text `textId`;
    // false, without running it, when the wait window cannot show its text.
    virtual bool runUnderWait(int textId, const std::function<bool()>& operation) = 0;
    virtual void clearDisplay() = 0;
    virtual void showDisplay(const CalRecordDisplay& display) = 0;
    virtual void setRecordButtons(bool enabled) = 0;
    // The lot editor filled with `lot`: the lot taken over, or nullopt after Cancel.
    virtual std::optional<CalLot> editLot(const CalLot& lot) = 0;
    virtual void showLot(const CalLot& lot) = 0;
};

class CalRecordFlow {
public:
    enum class Kind { PH, Turbidity };

    // Help context id of both record windows.
    static constexpr int HelpContext = 30010;

    CalRecordFlow(Kind kind, ICalRecordView& view, CCalProtocol& record, CPrint& print,
                  IMessageBox& box, IFileDialogs& dialogs);

    // The window's load after its controls stand: empties the display, reads the record from
    // the meter when it has one of this kind, shows it, sets the buttons.
    void Load(bool meterHasRecord);
    void SaveAsFile();
    void ReadFile();
    bool PrintProtocol();
    // Turbidity window: the held record's lot into the lot editor, and what it takes over back.
    void EditLot();

    Kind kind() const { return m_kind; }

    // The texts of a valid record of each kind; nullopt (after the error box for a field that
    // cannot be read) when the record cannot be shown as that kind.
    static std::optional<CalRecordDisplay> PHDisplay(const CCalProtocol& record, IMessageBox& box);
    static std::optional<CalRecordDisplay> TurbidityDisplay(const CCalProtocol& record);
    // "CalProt pH 20241201": the kind, then the calibration date as eight digits.
    static QString ProposedFileName(bool isPH, int year, int month, int day);

private:
    bool LoadFromMeter();
    bool ShowProtocol();
    void UpdateRecordButtons();
    void Report(int textId);
    QString FileFilter() const;

    Kind m_kind;
    ICalRecordView& m_view;
    CCalProtocol& m_record;
    CPrint& m_print;
    IMessageBox& m_box;
    IFileDialogs& m_dialogs;
    // The name last chosen in the open dialog while the window is open.
    QString m_lastOpened;
};
