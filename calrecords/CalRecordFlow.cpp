/*
 * Carries out the record windows' actions on the record held by CCalProtocol. It reaches the
 * window only through ICalRecordView and the user only through the message box and the file
 * dialogs. Load and ReadFile each clear the display, fill the record from the meter or from a
 * file, and then call ShowProtocol. ShowProtocol builds the texts with PHDisplay or
 * TurbidityDisplay according to the window's kind. Both Load and ReadFile end by setting the
 * record buttons from the record's validity. Saving, printing and lot editing act on the held
 * record, not on the labels.
 */
#include "calrecords/CalRecordFlow.h"

#include "base/ClassicConversions.h"
#include "base/ErrorBox.h"
#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "calrecords/CCalProtocol.h"
#include "datasets/CPrint.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

namespace {

// Text ids of the record windows' messages and dialogs.
enum : int {
    // Ids for LoadResString, used for message texts, dialog titles, the file-filter description
    // and the day unit.
    TxtError = 1033,
    TxtInformation = 1054,
    TxtSaveAs = 1112,
    TxtCsvFilter = 1113,
    TxtDataLoading = 1149,
    TxtReadFileError = 1180,
    TxtPrintError = 1209,
    TxtPrintOn = 1210,
    TxtNoPrinter = 1211,
    TxtRecordReadError = 1221,
    TxtDays = 1223,
    TxtSaveRecordError = 1229,
    TxtOpenFile = 1230,
};

// The slope of an ideal electrode at 25 degrees Celsius, in mV/pH: 100 %.
constexpr double IdealSlope = -59.16;

// The leading number of a meter text, as the classic Val reads it; nullopt after the error box
// for a number beyond a double.
std::optional<double> leadingNumber(const QString& text, IMessageBox& box) {
    const Classic::Result<double> v = Classic::Val(text);
    if (v.ok())
        return v.value;
    // The box shows the conversion's own description. The caller then abandons the whole display.
    ShowErrorBox(box, Classic::Description(v.error));
    return std::nullopt;
}

// The "00" format: two digits at least, the sign in front.
QString twoDigits(int n) {
    // Taking qAbs before padding keeps the sign out of the digits: 5 gives "05", -5 gives "-05",
    // and 123 stays "123".
    const QString digits = QString::number(qAbs(n)).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

void addDays(CalRecordDisplay& d) {
    // Adds a blank and the day word from the string table to the interval text, which is otherwise
    // shown as it was sent.
    d.interval += QLatin1Char(' ') + LoadResString(TxtDays);
}

} // namespace

CalRecordFlow::CalRecordFlow(Kind kind, ICalRecordView& view, CCalProtocol& record, CPrint& print,
                             IMessageBox& box, IFileDialogs& dialogs)
    : m_kind(kind), m_view(view), m_record(record), m_print(print), m_box(box), m_dialogs(dialogs) {
}

// ---- load --------------------------------------------------------------------------------------

void CalRecordFlow::Load(bool meterHasRecord) {
    // Clears first so that a window with no record to read, or with a failed read, shows nothing
    // instead of old texts.
    m_view.clearDisplay();
    // ShowProtocol runs only after a successful read. A failure of either step gives one
    // read-error message, unless the serial link has already reported the failure.
    if (meterHasRecord && !(LoadFromMeter() && ShowProtocol())) {
        // An adapter pulled during the read has had its one message from the serial link.
        if (!m_record.ReadFailureReported())
            Report(TxtRecordReadError);
    }
    // Runs on every path, so after a load the buttons always match IsProtocolValid.
    UpdateRecordButtons();
}

bool CalRecordFlow::LoadFromMeter() {
    const bool ph = m_kind == Kind::PH;
    // The kind comes from the window and is captured by value for the operation.
    return m_view.runUnderWait(TxtDataLoading, [this, ph] { return m_record.UpdateFromMeter(ph); });
}

bool CalRecordFlow::ShowProtocol() {
    // The display is chosen by the window's kind. Only the pH path can show error boxes, for the
    // numbers it has to convert.
    const std::optional<CalRecordDisplay> display =
        m_kind == Kind::PH ? PHDisplay(m_record, m_box) : TurbidityDisplay(m_record);
    if (!display)
        return false;
    m_view.showDisplay(*display);
    return true;
}

void CalRecordFlow::UpdateRecordButtons() {
    m_view.setRecordButtons(m_record.IsProtocolValid());
}

void CalRecordFlow::Report(int textId) {
    ShowMessage(m_box, LoadResString(textId), MsgIcon::Critical, MsgButtons::Ok, TxtError);
}

// ---- what the window shows ---------------------------------------------------------------------

std::optional<CalRecordDisplay> CalRecordFlow::PHDisplay(const CCalProtocol& record,
                                                         IMessageBox& box) {
    CalRecordDisplay d;
    QString slope, asy;
    bool showF = false, showPC = false;
    int count = 0;
    std::array<QString, 3> ph, mv, temp;
    // A failed getter gives nullopt without a box of its own; the caller reports it.
    if (!record.GetProtocolPH(d.meter, d.serNo, d.user, d.calDate, d.calTime, d.interval, d.mode,
                              slope, asy, d.sensor, showF, showPC, count, ph, mv, temp))
        return std::nullopt;
    addDays(d);
    // With the percent flag, the slope becomes a share of the ideal slope: "-58.0" gives -58.0 /
    // -59.16 * 100 = 98.04, shown to one decimal with "%". Without the flag, the text is shown as
    // sent, with its unit.
    if (showPC) {
        const std::optional<double> mvPerPH = leadingNumber(slope, box);
        if (!mvPerPH)
            return std::nullopt;
        d.slope = LocaleText::oneDecimal(*mvPerPH / IdealSlope * 100) + QStringLiteral(" %");
    } else {
        d.slope = slope + QStringLiteral(" mV/pH");
    }
    d.asymmetry = asy + QStringLiteral(" mV");
    // The count can be negative, or above three from an edited file. Clamping turns -1 into 0 rows
    // and 5 into 3, so the arrays are never indexed past their end.
    d.pointRows = qBound(0, count, CalProtocolRecord::MaxCalPts);
    for (int i = 0; i < d.pointRows; ++i) {
        // The Celsius text is shown as sent. With the Fahrenheit flag it is parsed and converted,
        // and a text that cannot be read stops the whole display.
        QString temperature = temp[i] + QStringLiteral(" \u00B0C");
        if (showF) {
            const std::optional<double> celsius = leadingNumber(temp[i], box);
            if (!celsius)
                return std::nullopt;
            temperature = LocaleText::oneDecimal(record.TempGetFahrenheit(*celsius)) +
                          QStringLiteral(" \u00B0F");
        }
        d.points[i] = {QLatin1Char('#') + QString::number(i + 1), ph[i],
                       mv[i] + QStringLiteral(" mV"), temperature};
    }
    return d;
}

std::optional<CalRecordDisplay> CalRecordFlow::TurbidityDisplay(const CCalProtocol& record) {
    CalRecordDisplay d;
    if (!record.GetProtocolTurbidity(d.meter, d.serNo, d.user, d.calDate, d.calTime, d.interval))
        return std::nullopt;
    // The lot also has to be readable from the held record, or the turbidity display fails.
    if (!record.GetChargeID(d.lotTotal, d.expiry, d.manufacturer, d.stdComments[0],
                            d.stdComments[1], d.stdComments[2]))
        return std::nullopt;
    addDays(d);
    return d;
}

QString CalRecordFlow::ProposedFileName(bool isPH, int year, int month, int day) {
    // Month and day are padded and the year is not: turbidity, 2023, 7, 9 gives "CalProt Turb
    // 20230709".
    return QStringLiteral("CalProt %1 %2%3%4")
        .arg(isPH ? QStringLiteral("pH") : QStringLiteral("Turb"), QString::number(year),
             twoDigits(month), twoDigits(day));
}

// ---- buttons -----------------------------------------------------------------------------------

QString CalRecordFlow::FileFilter() const {
    return LoadResString(TxtCsvFilter) + QStringLiteral(" (*.csv)|*.csv");
}

void CalRecordFlow::SaveAsFile() {
    // Kind and date come from the held record rather than the window, so the proposed name matches
    // what is saved.
    const bool ph = m_record.IsProtocolPH();
    int year = 0, month = 0, day = 0;
    // When the date cannot be read, the error shows and no dialog opens.
    if (!m_record.GetProtocolDate(year, month, day)) {
        Report(TxtSaveRecordError);
        return;
    }
    FileDialogRequest request;
    request.title = LoadResString(TxtSaveAs);
    request.filter = FileFilter();
    request.fileName = ProposedFileName(ph, year, month, day);
    request.overwritePrompt = true;
    request.fileMustExist = false;
    const std::optional<QString> path = m_dialogs.saveFile(request);
    if (!path)
        return;
    if (!m_record.SaveToFile(*path))
        Report(TxtSaveRecordError);
}

void CalRecordFlow::ReadFile() {
    FileDialogRequest request;
    request.title = LoadResString(TxtOpenFile);
    request.filter = FileFilter();
    // The dialog starts from the last chosen name, which is kept even when that file then fails to
    // read.
    request.fileName = m_lastOpened;
    request.overwritePrompt = false;
    request.fileMustExist = true;
    const std::optional<QString> path = m_dialogs.openFile(request);
    if (!path)
        return;
    m_lastOpened = *path;
    if (m_record.ReadFromFile(*path)) {
        m_view.clearDisplay();
        // A readable file of the other kind stays held but is not shown: the display remains
        // cleared and the read error is reported.
        const bool thisKind = m_record.IsProtocolPH() == (m_kind == Kind::PH);
        if (!thisKind || !ShowProtocol())
            Report(TxtRecordReadError);
    } else {
        Report(TxtReadFileError);
        m_view.clearDisplay();
    }
    // Runs on every path, including after a file of the other kind.
    UpdateRecordButtons();
}

bool CalRecordFlow::PrintProtocol() {
    // Returns false only when there is no printer or printing fails. Answering No returns true,
    // because nothing went wrong.
    if (!m_print.PrinterAvailable()) {
        Report(TxtNoPrinter);
        return false;
    }
    const MsgButton answer =
        ShowMessage(m_box, LoadResString(TxtPrintOn) + QLatin1Char(' ') + m_print.PrinterName(),
                    MsgIcon::Information, MsgButtons::YesNo, TxtInformation, MsgButton::Yes);
    if (answer != MsgButton::Yes)
        return true;
    if (!m_print.PrintCalProtocol(m_record)) {
        Report(TxtPrintError);
        return false;
    }
    return true;
}

void CalRecordFlow::EditLot() {
    // From the held record, not from the labels: after a record of the other kind was opened
    // the labels are empty, and taking them over unchanged would erase the lot.
    CalLot lot;
    m_record.GetChargeID(lot.total, lot.expiry, lot.manufacturer, lot.stdLow, lot.stdMid,
                         lot.stdHigh);
    const std::optional<CalLot> taken = m_view.editLot(lot);
    if (!taken)
        return;
    // Only a lot that was taken over is written back and shown. Cancel leaves the record and the
    // labels unchanged.
    m_record.SetChargeID(taken->total, taken->expiry, taken->manufacturer, taken->stdLow,
                         taken->stdMid, taken->stdHigh);
    m_view.showLot(*taken);
}
