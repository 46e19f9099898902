// 写入一体机: the download of the current code set to the unit.
#include "CQarvexDlg.h"

void CQarvexDlg::OnWriteUnit() {}
