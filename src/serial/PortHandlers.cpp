// Opening and closing the port from the main dialog, and the receive event.
#include "CQarvexDlg.h"

void CQarvexDlg::OnOpenClosePort() {}

void CQarvexDlg::OnLinkSelChange() {}

void CQarvexDlg::OnProtocolV1() {}

void CQarvexDlg::OnProtocolV2() {}

void CQarvexDlg::OnCommEvent() {}

void CQarvexDlg::OnLineFailed(const QString&) {}

void CQarvexDlg::RefreshPortList() {}
