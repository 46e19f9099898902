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

void CQarvexDlg::CDownloadViewOfDialog::SetStatus(const QString& text) {
    SetAnnouncedText(*m_dlg.m_staticStatus, text);
}

void CQarvexDlg::CDownloadViewOfDialog::ClearStatus() {
    SetAnnouncedText(*m_dlg.m_staticStatus, QString());
}

std::vector<QWidget*> CQarvexDlg::CDownloadViewOfDialog::LockedControls() {
    return m_dlg.Items({IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2, IDC_BRAND,
                        IDC_MODEL, IDC_ADD, IDC_DELETE_BRAND, IDC_DELETE_MODEL});
}

void CQarvexDlg::CDownloadViewOfDialog::SetWriteButtonText(const QString& text) {
    m_dlg.m_btnWriteUnit->setText(text);
}

void CQarvexDlg::CDownloadViewOfDialog::EnableWriteButton(bool enable) {
    m_dlg.m_btnWriteUnit->setEnabled(enable);
}

// A line that does not fit is cut at its end, so that the brand and model stay whole as far as they fit;
// the whole line is its name and tip.
void CQarvexDlg::CDownloadViewOfDialog::ShowUnitLine(const CUnitLine& line) {
    CElidedLabel& label = *m_dlg.m_staticUnitLine;
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, OutcomeTextColour(line.m_bWritten));
    label.setPalette(colours);
    const QString text = FromUtf8(line.Text());
    label.setToolTip(text);
    SetAnnouncedText(label, text);
}

void CQarvexDlg::CDownloadViewOfDialog::ShowUnitCount(const QString& text) {
    m_dlg.m_staticUnitCount->setToolTip(text);
    SetAnnouncedText(*m_dlg.m_staticUnitCount, text);
}

void CQarvexDlg::OnWriteUnit() {
    m_holder.RefuseWhileTryHolds();
    RefuseUnselectedModel();
    m_download->OnWriteUnit();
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

std::string CQarvexDlg::SelectedName(const CListBox& list) {
    const int selected = list.GetCurSel();
    return selected >= 0 ? list.GetDisplayText(selected).toStdString() : std::string();
}
