// What a screen reader learns of a control, asked in-process through QAccessible: its name, role, state
// and the label it is labelled by.
#pragma once

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

// One control as a screen reader should present it: its name, its role, and the text of the label that
// labels it (nullptr: no labelled-by relation).
struct CAccessibleExpectation {
    int id;
    const char* name;
    QAccessible::Role role;
    const char* labelledBy = nullptr;
};

inline std::string NameOf(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Name).toStdString() : std::string("(none)");
}

// The texts of the labels the control is labelled by.
inline std::vector<std::string> LabelsOf(QAccessibleInterface* iface) {
    std::vector<std::string> labels;
    for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
        labels.push_back(label->text(QAccessible::Name).trimmed().toStdString());
    }
    return labels;
}

inline void ExpectAccessible(QWidget* control, const CAccessibleExpectation& e) {
    ASSERT_NE(control, nullptr) << "no control " << e.id;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(iface, nullptr) << e.id;
    EXPECT_EQ(NameOf(iface), e.name) << "control " << e.id;
    EXPECT_EQ(iface->role(), e.role) << "control " << e.id;
    const std::vector<std::string> expected =
        e.labelledBy ? std::vector<std::string>{e.labelledBy} : std::vector<std::string>{};
    // Qt's lists report no relations of their own: for them the relation is seen from the label's side.
    if (iface->role() != QAccessible::List) {
        EXPECT_EQ(LabelsOf(iface), expected) << "control " << e.id;
    }
    // The label says which control it is the label of.
    std::vector<std::string> labelsFor;
    for (QWidget* sibling : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* other = QAccessible::queryAccessibleInterface(sibling);
        for (const auto& [target, relation] : other->relations(QAccessible::Labelled)) {
            if (target == iface && sibling->parentWidget() == control->parentWidget()) {
                labelsFor.push_back(other->text(QAccessible::Name).trimmed().toStdString());
            }
        }
    }
    EXPECT_EQ(labelsFor, expected) << "control " << e.id;
    // What the control holds is its value, never its name (combo boxes on Linux had it as both).
    const QString value = iface->text(QAccessible::Value);
    if (!value.isEmpty() && iface->role() == QAccessible::ComboBox) {
        EXPECT_NE(iface->text(QAccessible::Name), value) << "control " << e.id;
    }
}
