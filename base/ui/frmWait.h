#pragma once
// The modeless "Please wait..." window over a running meter operation, and the program's one
// cancel: whenever it unloads (its Cancel button, its close box, or the caller closing or deleting
// it at the end of the operation) it runs the stop given at construction, which clears the go-on
// flags of the serial exchange, the meter search and the program update.
//
// Closing only hides it. The caller holds it for the operation's length (on the stack, or as a
// member deleted when the next operation starts) and never gives it WA_DeleteOnClose: a window
// closed in a yield of the operation would otherwise be deleted inside the next event loop, which
// is often that of the box reporting the result. Boxes never belong to it (see DialogOwner).
//
//   frmWait wait(main, box, programFolder, stop);
//   wait.show();
//   if (wait.SetText(LoadResString(1149)))
//       ok = RunTheOperation();   // yields; Cancel unloads the window and stops it
//   wait.close();                 // does nothing when Cancel came first
//   if (!ok) ShowTheFailure();
#include <QWidget>
#include <functional>

class IMessageBox;
class QLabel;
class QPushButton;

class frmWait : public QWidget {
    Q_OBJECT
public:
    // owner: the window it stands over (the main window); programFolder: where Grafics/ lies;
    // onUnload: the stop run at every unload.
    frmWait(QWidget* owner, IMessageBox& box, const QString& programFolder,
            std::function<void()> onUnload);
    ~frmWait() override;

    // The line under "Please wait...". True when set; the operation runs only then.
    bool SetText(const QString& text);

    // Between the load (construction or a later show) and the unload.
    bool isLoaded() const { return m_loaded; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Unload();

    IMessageBox& m_box;
    QString m_programFolder;
    std::function<void()> m_onUnload;
    bool m_loaded = false;

    QLabel* lblPleaseWait;
    QLabel* lblText;
    QPushButton* cmdCancel;
};
