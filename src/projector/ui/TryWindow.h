// The window 投影机测试: a button per command of the model, a field for other bytes, the wait, and the log
// of every exchange. Thin: what it does is the panel's (TryPanel.h).
#pragma once

#include "TryPanel.h"

#include <QDialog>
#include <QHash>
#include <memory>

class CDialogUnits;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Control ids of the test window.
enum : int {
    IDC_TRY_COMMANDS = 2000,
    IDC_TRY_POWER_ON = 2001,
    IDC_TRY_POWER_OFF = 2002,
    IDC_TRY_VGA = 2003,
    IDC_TRY_HDMI = 2004,
    IDC_TRY_POWER_ON_CODE = 2011,
    IDC_TRY_POWER_OFF_CODE = 2012,
    IDC_TRY_VGA_CODE = 2013,
    IDC_TRY_HDMI_CODE = 2014,
    IDC_TRY_OTHER = 2020,
    IDC_TRY_SEND = 2021,
    IDC_TRY_WAIT = 2022,
    IDC_TRY_COPY = 2023,
    IDC_TRY_CLEAR = 2024,
    IDC_TRY_LOG = 2025,
};

class CTryWindow : public QDialog, private CTryView {
    Q_OBJECT
public:
    // A window over host's port; it holds nothing until Open.
    explicit CTryWindow(CTryHost& host, QWidget* parent = nullptr);
    ~CTryWindow() override;

    // Takes the port over for the loaded model and shows the window; false (and the window stays hidden)
    // when the panel refused.
    bool Open();

    CTryPanel& Panel() { return m_panel; }
    // A control by its id, or nullptr.
    QWidget* GetDlgItem(int id) const { return m_items.value(id, nullptr); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A code field that loses the focus shows its start again.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    // Escape closes the window as its close button does.
    void reject() override;

private:
    // Puts the window beside the main window where the screen has room for it.
    void PlaceBesideOwner();
    // Runs a handler under the guard; a close asked for during an exchange follows once it has ended.
    template <class F> void Route(F handler);

    QWidget* OwnerWindow() override { return this; }
    void SetTitle(const QString& title) override { setWindowTitle(title); }
    void ShowCommand(Command command, const QString& shown, bool enabled) override;
    QString OtherBytesText() const override;
    QString WaitText() const override;
    void MarkOtherBytes(int start, int length) override;
    void AppendLog(const QString& line) override;
    void ClearLog() override;
    void PutOnClipboard(const QString& text) override;
    void EnableSending(bool enable) override;

    std::unique_ptr<CDialogUnits> m_units;
    QHash<int, QWidget*> m_items;
    QPlainTextEdit* m_log = nullptr;
    QLineEdit* m_other = nullptr;
    QLineEdit* m_wait = nullptr;
    CTryPanel m_panel;
    bool m_closeWhenDone = false;
    // The control that had the focus when an exchange began (a control of this window).
    QWidget* m_focusBeforeExchange = nullptr;
};
