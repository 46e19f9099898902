// The main dialog as the library panel sees it: the dialog shows what the panel asks it to.
#include "CQarvexDlg.h"

#include "Accessibility.h"
#include "TeamActions.h"

#include <QLabel>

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

void CQarvexDlg::CLibraryViewOfDialog::ShowCodeSet(const CodeSet& codes) {
    m_dlg.m_codes = codes;
    m_dlg.UpdateData(false);
}

void CQarvexDlg::CLibraryViewOfDialog::UpdateControls() {
    m_dlg.UpdateData(false);
}

void CQarvexDlg::CLibraryViewOfDialog::SetStatus(const QString& text) {
    SetAnnouncedText(*m_dlg.m_staticStatus, text);
    m_dlg.m_staticStatus->setToolTip(text);
}

void CQarvexDlg::CLibraryViewOfDialog::AddModelActions(QMenu& menu, const std::string& brand,
                                                       const std::string& model) {
    AddModelTeamActions(menu, &m_dlg, brand, model, [this] { m_dlg.m_library.ShowLibraryAgain(); });
}
