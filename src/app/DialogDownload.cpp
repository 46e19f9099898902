// The main dialog as the download panel sees it, and its write button.
#include "CQarvexDlg.h"

#include "Accessibility.h"
#include "Chrome.h"
#include "ElidedLabel.h"
#include "Lists.h"
#include "Text.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

class CDialogDownloadView : public CDownloadView {
public:
    explicit CDialogDownloadView(CQarvexDlg& dlg) : m_dlg(dlg) {}

    QWidget* OwnerWindow() override { return &m_dlg; }
    CComboBox& DelayMinutes() override { return m_dlg.m_comboDelayMin; }
    CComboBox& DelaySeconds() override { return m_dlg.m_comboDelaySec; }
    int Protocol() const override { return m_dlg.m_port.Protocol(); }

    // The model the library panel loaded last, with its check.
    const CModelLoad* LoadedModel() const override { return m_dlg.m_library.Loaded(); }
    std::string BrandName() const override { return SelectedName(m_dlg.m_listBrand); }
    std::string ModelName() const override { return SelectedName(m_dlg.m_listModel); }

    CReceivePath& Port() override { return m_dlg.m_receivePath; }
    void SetStatus(const QString& text) override { SetAnnouncedText(*m_dlg.m_staticStatus, text); }
    void ClearStatus() override { SetAnnouncedText(*m_dlg.m_staticStatus, QString()); }

    std::vector<QWidget*> LockedControls() override {
        std::vector<QWidget*> controls;
        for (int id : {IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2, IDC_BRAND,
                       IDC_MODEL, IDC_ADD, IDC_DELETE_BRAND, IDC_DELETE_MODEL}) {
            controls.push_back(m_dlg.GetDlgItem(id));
        }
        return controls;
    }

    void SetWriteButtonText(const QString& text) override { m_dlg.m_btnWriteUnit->setText(text); }
    void EnableWriteButton(bool enable) override { m_dlg.m_btnWriteUnit->setEnabled(enable); }

    // A line that does not fit is cut at its end, so that the brand and model stay whole as far as they
    // fit; the whole line is its name and tip.
    void ShowUnitLine(const CUnitLine& line) override {
        CElidedLabel& label = *m_dlg.m_staticUnitLine;
        QPalette colours = label.palette();
        colours.setColor(QPalette::WindowText, OutcomeTextColour(line.m_bWritten));
        label.setPalette(colours);
        const QString text = FromUtf8(line.Text());
        label.setToolTip(text);
        SetAnnouncedText(label, text);
    }
    void ShowUnitCount(const QString& text) override {
        m_dlg.m_staticUnitCount->setToolTip(text);
        SetAnnouncedText(*m_dlg.m_staticUnitCount, text);
    }

private:
    static std::string SelectedName(const CListBox& list) {
        const int selected = list.GetCurSel();
        return selected >= 0 ? list.GetDisplayText(selected).toStdString() : std::string();
    }

    CQarvexDlg& m_dlg;
};

std::unique_ptr<CDownloadView> CQarvexDlg::MakeDownloadView(CQarvexDlg& dlg) {
    return std::make_unique<CDialogDownloadView>(dlg);
}

void CQarvexDlg::OnWriteUnit() {
    if (TryHoldsPort()) {
        throw std::runtime_error(QCoreApplication::translate("TryPanel", kTryHoldsPort).toStdString());
    }
    RefuseUnselectedModel();
    m_download->OnWriteUnit();
}

void CQarvexDlg::OnResetCount() {
    m_download->ResetCount();
}

void CQarvexDlg::RefuseUnselectedModel() {
    // A model stays loaded when its brand loses the selection (another brand clicked, the brand deleted):
    // it is no longer what the lists say, so it is not sent under their names.
    if (!IsDownloading() && m_library.Loaded() && !m_library.LoadedIsSelected()) {
        throw std::runtime_error(
            QCoreApplication::translate("CQarvexDlg",
                                        "请在品牌和型号列表中选择要写入的型号。\n没有向一体机发送任何数据。")
                .toStdString());
    }
}
