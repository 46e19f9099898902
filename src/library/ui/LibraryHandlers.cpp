// The code library in the main dialog: browsing brands, loading a model, adding and deleting.
#include "CQarvexDlg.h"

void CQarvexDlg::OnSelchangeBrand() {}

void CQarvexDlg::OnSelchangeModel() {}

int CQarvexDlg::SelectParityEntry(int index) {
    return index;
}

void CQarvexDlg::OnAddModel() {}

void CQarvexDlg::OnDeleteBrand() {}

void CQarvexDlg::OnDeleteModel() {}
