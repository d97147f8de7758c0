#include "datasets/DocumentFlow.h"

#include "base/ErrorBox.h"
#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QFileInfo>
#include <exception>

namespace {
constexpr int Hourglass = 11;
constexpr int DefaultPointer = 0;

// Text ids of this window's messages.
enum : int {
    TxtError = 1033,
    TxtImportError = 1036,
    TxtTableWriteError = 1051,
    TxtInformation = 1054,
    TxtNoDataSets = 1055,
    TxtExportError = 1058,
    TxtXlsFilter = 1059,
    TxtQuestion = 1095,
    TxtSaveAs = 1112,
    TxtCsvFilter = 1113,
    TxtDataLoading = 1149,
    TxtSaveError = 1177,
    TxtDataModified = 1178,
    TxtSaveQuestion = 1179,
    TxtReadError = 1180,
    TxtInvalidCsv = 1181,
    TxtPrintError = 1209,
    TxtPrintOn = 1210,
    TxtNoPrinter = 1211,
};

// A file the save may write straight into: it exists and is not read-only. The owner's write bit
// stands for the read-only attribute, so that the answer is the same for every user, root included.
bool writableFile(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.isWritable() && (fi.permissions() & QFileDevice::WriteOwner);
}

// The save dialog of the Save and Export commands: the name proposed is the data set's model name
// and is taken as typed (no extension added).
std::optional<QString> askSavePath(IFileDialogs& dialogs, int filterTextId, const char* pattern,
                                   const QString& proposedName) {
    FileDialogRequest request;
    request.title = LoadResString(TxtSaveAs);
    request.filter = LoadResString(filterTextId) + QLatin1String(pattern);
    request.fileName = proposedName;
    request.overwritePrompt = true;
    request.fileMustExist = false;
    return dialogs.saveFile(request);
}
} // namespace

// Marks the flow busy for the length of one command; a close asked for meanwhile is handed back to
// the window when the command has ended.
class DocumentFlow::BusyScope {
public:
    BusyScope(DocumentFlow& flow, Busy what) : m_flow(flow) {
        m_flow.m_busy = what;
        m_flow.m_host.busyChanged(true);
    }
    ~BusyScope() {
        m_flow.m_busy = Busy::None;
        m_flow.m_host.busyChanged(false);
        if (m_flow.m_closeDeferred) {
            m_flow.m_closeDeferred = false;
            m_flow.m_host.closeLater();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    DocumentFlow& m_flow;
};

namespace {
// Closes the wait window and restores the pointer exactly once, also when the read-out throws.
class WaitScope {
public:
    explicit WaitScope(IDocumentHost& host) : m_host(host) {}
    ~WaitScope() { close(); }
    void close() {
        if (m_open) {
            m_open = false;
            m_host.closeWait();
            m_host.setMousePointer(DefaultPointer);
        }
    }

private:
    IDocumentHost& m_host;
    bool m_open = true;
};
} // namespace

DocumentFlow::DocumentFlow(IDocumentHost& host, IDocumentServices& services, IMessageBox& box,
                           IFileDialogs& dialogs, IClock& clock)
    : m_host(host), m_services(services), m_box(box), m_dialogs(dialogs), m_clock(clock) {}

template <typename F> bool DocumentFlow::trapped(bool failure, F&& command) {
    try {
        return command();
    } catch (const std::exception& e) {
        ShowErrorBox(m_box, QString::fromLocal8Bit(e.what()));
        return failure;
    }
}

// ---- commands ------------------------------------------------------------------------------

bool DocumentFlow::MenuImport() {
    // One meter dialogue at a time: a second import, or one during a search, is not started.
    if (busy() || m_host.isLinkBusy())
        return false;
    return trapped(false, [this] { return import(); });
}

bool DocumentFlow::MenuFileSave() {
    if (busy())
        return false;
    return trapped(false, [this] { return save(true); });
}

bool DocumentFlow::MenuFileSaveAs() {
    if (busy())
        return false;
    return trapped(false, [this] { return save(false); });
}

bool DocumentFlow::MenuExport() {
    if (busy())
        return false;
    return trapped(false, [this] { return exportXls(); });
}

bool DocumentFlow::MenuFilePrint() {
    if (busy())
        return false;
    return trapped(false, [this] {
        BusyScope scope(*this, Busy::Print);
        return PrintDocument();
    });
}

bool DocumentFlow::FillFromFile(const QString& strPath) {
    if (busy())
        return false;
    return trapped(false, [&] { return fillFromFile(strPath); });
}

bool DocumentFlow::IsModified() {
    // After an unexpected error the window stays open: closing could drop unsaved data.
    return trapped(true, [this] { return closeQuestion(); });
}

// ---- import --------------------------------------------------------------------------------

bool DocumentFlow::import() {
    BusyScope scope(*this, Busy::Import);

    // The stamp is taken when the import starts but becomes the data set's only with its text.
    MValsRecord imported;
    imported.Meter = m_services.deviceName();
    imported.SerNo = m_services.serialNumber();
    imported.User = m_services.userName();
    imported.MValDate = m_clock.now();

    m_host.setMousePointer(Hourglass);
    WaitScope wait(m_host);
    if (!m_host.showWait(TxtDataLoading)) {
        wait.close();
        error(TxtImportError);
        return false;
    }

    // Read into a buffer of its own: the data set changes only when the read-out has ended.
    QByteArray answer;
    const bool readOut = m_services.getMVals(answer);
    wait.close();

    bool shown;
    if (readOut) {
        imported.MVals = answer;
        m_record = imported;
        shown = ShowDocument(true);
    } else {
        error(TxtImportError);
        // Whatever part of an answer arrived is no data set: a later Save must not write it over
        // the window's file.
        m_record.MVals.clear();
        shown = ShowDocument(false);
    }
    if (!shown)
        error(TxtTableWriteError);
    m_modified = true;
    return readOut && shown;
}

// ---- save ----------------------------------------------------------------------------------

bool DocumentFlow::save(bool toKnownFile) {
    BusyScope scope(*this, Busy::Save);
    QString path = toKnownFile ? m_filePath : QString();
    if (!SaveDocument(!path.isEmpty(), path))
        return false;
    saved(path);
    return true;
}

bool DocumentFlow::SaveDocument(bool fSaveToKnownFile, QString& strPath) {
    if (m_record.MVals.isEmpty()) {
        noDataSets();
        return false;
    }
    if (!(fSaveToKnownFile && writableFile(strPath))) {
        const auto chosen = askSavePath(m_dialogs, TxtCsvFilter, " (*.csv)|*.csv", m_record.Meter);
        if (!chosen)
            return false;
        strPath = *chosen;
    }
    if (!m_services.saveFile(m_record, strPath)) {
        error(TxtSaveError);
        return false;
    }
    return true;
}

void DocumentFlow::saved(const QString& path) {
    m_filePath = path;
    m_host.setCaption(captionFromPath(path));
    m_modified = false;
}

// ---- export and print ----------------------------------------------------------------------

bool DocumentFlow::exportXls() {
    BusyScope scope(*this, Busy::Export);
    if (m_record.MVals.isEmpty()) {
        noDataSets();
        return false;
    }
    const auto chosen = askSavePath(m_dialogs, TxtXlsFilter, " (*.xls)|*.xls", m_record.Meter);
    if (!chosen)
        return false;
    if (!m_services.exportXls(m_record, *chosen)) {
        error(TxtExportError);
        return false;
    }
    return true;
}

bool DocumentFlow::PrintDocument() {
    if (m_record.MVals.isEmpty()) {
        noDataSets();
        return false;
    }
    if (!m_services.printerAvailable()) {
        error(TxtNoPrinter);
        return false;
    }
    const QString question =
        LoadResString(TxtPrintOn) + QLatin1Char(' ') + m_services.printerName();
    if (ShowMessage(m_box, question, MsgIcon::Information, MsgButtons::YesNo, TxtInformation) !=
        MsgButton::Yes)
        return false;
    if (!m_services.printMVals(m_record)) {
        error(TxtPrintError);
        return false;
    }
    return true;
}

// ---- open ----------------------------------------------------------------------------------

bool DocumentFlow::fillFromFile(const QString& strPath) {
    BusyScope scope(*this, Busy::Open);
    const int result = m_services.openFile(m_record, strPath);
    if (result == 0) {
        const bool shown = ShowDocument(true);
        if (!shown)
            error(TxtTableWriteError);
        saved(strPath);
        return shown;
    }
    error(result == -4 ? TxtInvalidCsv : TxtReadError);
    // The window then holds no data set, whatever the reading left in the text.
    m_record.MVals.clear();
    if (!ShowDocument(false))
        error(TxtTableWriteError);
    return false;
}

// ---- close question ------------------------------------------------------------------------

bool DocumentFlow::closeQuestion() {
    if (busy()) {
        // The close came from a yield of a running command, whose frames are still below this
        // one: the window must outlive them. A read-out is cancelled (its wait window's unload
        // stops the link); any command then hands the close back to the window when it ends.
        m_closeDeferred = true;
        if (m_busy == Busy::Import)
            m_host.closeWait();
        return true;
    }
    if (!m_modified)
        return false;
    // An import that never reached a file is asked about as well. A window without a data-set
    // text (after a failed import) has nothing to save: asking would only lead from Yes to "No
    // datasets imported!" and back to the question, again and again. Its file, if it has one, is
    // on disk as it was.
    if (m_record.MVals.isEmpty())
        return false;
    const QString text =
        LoadResString(TxtDataModified) + QLatin1Char('\n') + LoadResString(TxtSaveQuestion);
    const MsgButton answer = ShowMessage(m_box, text, MsgIcon::Question, MsgButtons::YesNoCancel,
                                         TxtQuestion, MsgButton::Yes);
    if (answer == MsgButton::No)
        return false;
    if (answer != MsgButton::Yes)
        return true;
    // Save straight into the window's file when it can; Save As when it has none yet.
    return !save(true);
}

// ---- display -------------------------------------------------------------------------------

bool DocumentFlow::ShowDocument(bool fShow) {
    setHeader({});
    m_model.clear();
    if (!fShow)
        return true;
    setHeader({m_record.Meter, m_record.SerNo, m_record.User,
               LocaleText::shortDate(m_record.MValDate.date()),
               LocaleText::longTime(m_record.MValDate.time())});
    if (m_record.MVals.isEmpty())
        return true;
    TableConfig cfg;
    if (m_services.getTableConfig(cfg, m_record.Meter) == 0)
        return false;
    return m_model.fill(m_record.MVals, cfg);
}

void DocumentFlow::setHeader(const DocumentHeader& header) {
    m_header = header;
    m_host.showHeader(header);
}

void DocumentFlow::error(int textId) {
    ShowMessage(m_box, LoadResString(textId), MsgIcon::Critical, MsgButtons::Ok, TxtError);
}

void DocumentFlow::noDataSets() {
    ShowMessage(m_box, LoadResString(TxtNoDataSets), MsgIcon::Information, MsgButtons::Ok,
                TxtInformation);
}

// ---- helpers -------------------------------------------------------------------------------

QString DocumentFlow::captionFromPath(const QString& path) {
    const qsizetype cut =
        qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}
