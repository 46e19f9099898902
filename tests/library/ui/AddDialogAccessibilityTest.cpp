// The Add dialog as a screen reader presents it: each field named by the label or frame beside it,
// labelled by it where it is a label, the lists named apart from what they show.
#include "AccessibleControls.h"
#include "BAND_ADD.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using R = QAccessible::Role;

const CAccessibleExpectation kAddDialog[] = {
    {IDC_ADD_BAUD, "波特率", R::ComboBox, "波特率"},
    {IDC_ADD_OPEN, "开机（十六进制或文字，如 \"PWR ON\" 0D）", R::EditableText},
    {IDC_ADD_CLOSE, "关机（十六进制或文字，如 PWR OFF<CR>）", R::EditableText},
    {IDC_ADD_VGA, "VGA（十六进制或文字，如 02 56 47 41 03）", R::EditableText},
    {IDC_ADD_HDMI, "HDMI（十六进制或文字，如 <STX>HDMI<ETX>）", R::EditableText},
    {IDC_ADD_CANCEL, "取消", R::Button},
    {IDC_ADD_CONFIRM, "确定", R::Button},
    {IDC_ADD_BRAND, "品牌", R::EditableText},
    {IDC_ADD_MODEL, "型号", R::EditableText},
    {IDC_ADD_PARITY, "奇偶", R::ComboBox, "奇偶"},
    {IDC_ADD_OPEN_BYTES, "开机的字节", R::StaticText},
    {IDC_ADD_CLOSE_BYTES, "关机的字节", R::StaticText},
    {IDC_ADD_VGA_BYTES, "VGA的字节", R::StaticText},
    {IDC_ADD_HDMI_BYTES, "HDMI的字节", R::StaticText},
};

TEST(AddDialogAccessible, EveryFieldIsNamedByItsLabelOrFrame) {
    BAND_ADD dlg;
    // With a rate and a parity picked, the lists' names are still their labels.
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->setCurrentIndex(0);
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->setCurrentIndex(0);
    int controls = 0;
    for (const CAccessibleExpectation& e : kAddDialog) {
        ExpectAccessible(dlg.GetDlgItem(e.id), e);
        ++controls;
    }
    EXPECT_EQ(controls,
              dlg.findChildren<QWidget*>(QRegularExpression("^IDC_"), Qt::FindDirectChildrenOnly).size());
}

TEST(AddDialogAccessible, TheFieldsCanBeTypedInto) {
    BAND_ADD dlg;
    for (int id : {IDC_ADD_BRAND, IDC_ADD_MODEL, IDC_ADD_OPEN, IDC_ADD_CLOSE, IDC_ADD_VGA, IDC_ADD_HDMI}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dlg.GetDlgItem(id));
        EXPECT_TRUE(iface->state().editable) << id;
        EXPECT_FALSE(iface->state().readOnly) << id;
        EXPECT_NE(iface->editableTextInterface(), nullptr) << id;
    }
}

} // namespace
