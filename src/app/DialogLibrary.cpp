// The main dialog's side of the code library: its handlers hand over to the library panel, and the dialog
// shows what the panel asks it to.
#include "CQarvexDlg.h"

#include "Accessibility.h"
#include "HandlerGuard.h"
#include "TeamActions.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

void CQarvexDlg::OnSelchangeBrand() {
    m_library.OnSelchangeBrand();
}

void CQarvexDlg::OnSelchangeModel() {
    m_library.OnSelchangeModel();
}

void CQarvexDlg::OnAddModel() {
    m_library.OnAddModel();
}

void CQarvexDlg::OnDeleteBrand() {
    m_library.OnDeleteBrand();
}

void CQarvexDlg::OnDeleteModel() {
    m_library.OnDeleteModel();
}

void CQarvexDlg::OnEditModel() {
    m_library.OnEditModel();
}

void CQarvexDlg::OnDuplicateModel() {
    m_library.OnDuplicateModel();
}

QMenu* CQarvexDlg::OnModelContextMenu(const QPoint& at) {
    QListWidget* list = m_listModel.Widget();
    QListWidgetItem* item = list->itemAt(at);
    if (!item) {
        return nullptr;
    }
    // The model the menu is about is the one selected and shown.
    list->setCurrentItem(item);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QCoreApplication::translate("CQarvexDlg", "修改")), &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { OnEditModel(); }); });
    connect(menu->addAction(QCoreApplication::translate("CQarvexDlg", "复制")), &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { OnDuplicateModel(); }); });
    AddModelTeamActions(
        *menu, this, m_listBrand.GetCurSel() >= 0 ? m_listBrand.GetText(m_listBrand.GetCurSel()) : "",
        m_listModel.GetText(m_listModel.GetCurSel()), [this] { m_library.ShowLibraryAgain(); });
    menu->popup(list->viewport()->mapToGlobal(at));
    return menu;
}

CListBox& CQarvexDlg::CLibraryViewOfDialog::BrandList() {
    return m_dlg.m_listBrand;
}

CListBox& CQarvexDlg::CLibraryViewOfDialog::ModelList() {
    return m_dlg.m_listModel;
}

CComboBox& CQarvexDlg::CLibraryViewOfDialog::BaudList() {
    return m_dlg.m_comboBaud;
}

CComboBox& CQarvexDlg::CLibraryViewOfDialog::ParityList() {
    return m_dlg.m_comboParity;
}

void CQarvexDlg::CLibraryViewOfDialog::ShowCodeSet(const std::string& powerOn, const std::string& powerOff,
                                                   const std::string& vga, const std::string& hdmi) {
    m_dlg.m_strPowerOn = powerOn;
    m_dlg.m_strPowerOff = powerOff;
    m_dlg.m_strVga = vga;
    m_dlg.m_strHdmi = hdmi;
    m_dlg.UpdateData(false);
}

void CQarvexDlg::CLibraryViewOfDialog::UpdateControls() {
    m_dlg.UpdateData(false);
}

void CQarvexDlg::CLibraryViewOfDialog::SetStatus(const QString& text) {
    SetAnnouncedText(*m_dlg.m_staticStatus, text);
    m_dlg.m_staticStatus->setToolTip(text);
}

QWidget* CQarvexDlg::CLibraryViewOfDialog::Owner() {
    return &m_dlg;
}
