#include "Accessibility.h"

#include "ControlBehaviour.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBoundaryFinder>

namespace {

// A combo box: named by its accessible name or its label, its value the current text; its children the
// drop-down list and, when editable, the field.
class CComboAccessible : public QAccessibleWidget {
public:
    explicit CComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    int childCount() const override { return Combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(Combo()->view());
        }
        if (index == 1 && Combo()->lineEdit()) {
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (child && child == this->child(i)) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* field = Combo()->lineEdit();
        if (field && QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).contains(x, y)) {
            return child(1);
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return Combo()->currentText();
        }
        // The accessible name, else the text of the label whose buddy the combo box is.
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.editable = Combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (Combo()->view()->isVisible()) {
                Combo()->hidePopup();
            } else {
                Combo()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// The span [start, end) of the unit of the given kind that holds offset.
void UnitAt(const QString& text, int offset, QAccessible::TextBoundaryType kind, int& start, int& end) {
    const int length = static_cast<int>(text.size());
    offset = qBound(0, offset, length);
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    switch (kind) {
    case QAccessible::CharBoundary:
        type = QTextBoundaryFinder::Grapheme;
        break;
    case QAccessible::WordBoundary:
        type = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        type = QTextBoundaryFinder::Sentence;
        break;
    default:
        // One line, one paragraph: the whole text.
        start = 0;
        end = length;
        return;
    }
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    start = finder.isAtBoundary() ? offset : static_cast<int>(finder.toPreviousBoundary());
    finder.setPosition(offset);
    end = static_cast<int>(finder.toNextBoundary());
    if (start < 0) {
        start = 0;
    }
    if (end < 0) {
        end = length;
    }
}

// A read-only line edit, for reading only: read-only and not editable, its text readable character by
// character, word by word.
class CReadOnlyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CReadOnlyEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return Edit()->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = Edit()->isReadOnly();
        s.editable = !Edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Edit()->hasSelectedText()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = *startOffset + static_cast<int>(Edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Edit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            Edit()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                             int* endOffset) const override {
        const QString all = Edit()->text();
        int start = 0;
        int end = 0;
        UnitAt(all, offset, kind, start, end);
        if (start <= 0) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        UnitAt(all, start - 1, kind, *startOffset, *endOffset);
        return all.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                            int* endOffset) const override {
        const QString all = Edit()->text();
        int start = 0;
        int end = 0;
        UnitAt(all, offset, kind, start, end);
        if (end >= all.size()) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        UnitAt(all, end, kind, *startOffset, *endOffset);
        return all.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                         int* endOffset) const override {
        const QString all = Edit()->text();
        UnitAt(all, offset, kind, *startOffset, *endOffset);
        return all.mid(*startOffset, *endOffset - *startOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    QRect characterRect(int offset) const override {
        const QLineEdit* edit = Edit();
        const QString all = edit->text();
        const QFontMetrics metrics = edit->fontMetrics();
        const QRect inside = edit->contentsRect();
        const int x = inside.left() + metrics.horizontalAdvance(all.left(offset));
        const QRect local(x, inside.top(), metrics.horizontalAdvance(all.mid(offset, 1)), inside.height());
        return QRect(edit->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { Edit()->setCursorPosition(startIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

CAccessibleUpdates& Updates() {
    static CAccessibleUpdates updates;
    return updates;
}

void Announce(QAccessibleEvent& event) {
    if (Updates()) {
        Updates()(event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

const char kEmptyNameProperty[] = "qarvexEmptyName";

QAccessibleInterface* ControlFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QWidget") && object->property(kRadioGroupProperty).toBool()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    }
    if (className == QLatin1String("QComboBox")) {
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            return new CComboAccessible(combo);
        }
    }
    if (className == QLatin1String("QLineEdit")) {
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (edit && edit->isReadOnly()) {
            return new CReadOnlyEditAccessible(edit);
        }
    }
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    // The factories installed last are asked first, Qt's own among them.
    QAccessible::installFactory(ControlFactory);
}

void SetAnnouncedText(QLabel& label, const QString& text) {
    if (label.text() == text) {
        return;
    }
    label.setText(text);
    const QVariant emptyName = label.property(kEmptyNameProperty);
    if (emptyName.isValid()) {
        label.setAccessibleName(text.isEmpty() ? emptyName.toString() : QString());
    }
    // A label's text is its name. (A value change would not do: a label has no value, and AT-SPI drops
    // value changes of objects without one.)
    QAccessibleEvent nameChanged(&label, QAccessible::NameChanged);
    Announce(nameChanged);
}

void SetEmptyName(QLabel& label, const QString& name) {
    label.setProperty(kEmptyNameProperty, name);
    if (label.text().isEmpty()) {
        label.setAccessibleName(name);
    }
}

void SetAccessibleUpdates(CAccessibleUpdates updates) {
    Updates() = std::move(updates);
}
