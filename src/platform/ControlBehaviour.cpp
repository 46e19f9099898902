#include "ControlBehaviour.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QVariant>

namespace {

// Tab stops at the checked button of a group only; a click still gives any of them the focus.
void FollowTheCheck(const std::vector<QRadioButton*>& buttons) {
    for (QRadioButton* button : buttons) {
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

class CWheelToHolder : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        auto* control = qobject_cast<QWidget*>(watched);
        // The window's focus, active or not.
        const QWidget* focus = control ? control->window()->focusWidget() : nullptr;
        if (!control || (focus && (focus == control || control->isAncestorOf(focus)))) {
            return false;
        }
        // Handed on as Qt hands on a wheel event nobody took: to the holder, then to the ones holding it,
        // up to the window (a scroll area on the way scrolls).
        for (QWidget* holder = control->parentWidget(); holder; holder = holder->parentWidget()) {
            event->ignore();
            QCoreApplication::sendEvent(holder, event);
            if (event->isAccepted() || holder->isWindow()) {
                break;
            }
        }
        return true;
    }
};

const char kKeyboardMenuProperty[] = "qarvexContextMenuFromKeyboard";

// Marks target with the reason of each context menu asked of it or of its viewport.
class CContextMenuKeys : public QObject {
public:
    explicit CContextMenuKeys(QWidget& target) : QObject(&target), m_target(target) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu) {
            m_target.setProperty(kKeyboardMenuProperty, static_cast<QContextMenuEvent*>(event)->reason() ==
                                                            QContextMenuEvent::Keyboard);
        }
        return false;
    }

private:
    QWidget& m_target;
};

} // namespace

QWidget* GroupRadioButtons(const std::vector<QRadioButton*>& buttons, const QString& name) {
    if (buttons.empty()) {
        return nullptr;
    }
    QWidget* holder = buttons.front()->parentWidget();
    QRect place;
    for (QRadioButton* button : buttons) {
        place = place.united(button->geometry());
    }
    auto* group = new QWidget(holder);
    // Marked before anything can ask for its accessible interface.
    group->setProperty(kRadioGroupProperty, true);
    group->setObjectName(QStringLiteral("radioGroup"));
    group->setGeometry(place);
    group->setAccessibleName(name);
    for (QRadioButton* button : buttons) {
        const QRect at = button->geometry().translated(-place.topLeft());
        button->setParent(group);
        button->setGeometry(at);
        button->show();
        QObject::connect(button, &QAbstractButton::toggled, group, [buttons] { FollowTheCheck(buttons); });
    }
    FollowTheCheck(buttons);
    return group;
}

void KeepTheWheelOffUnfocusedChoices(QWidget& window) {
    auto* filter = new CWheelToHolder(&window);
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control)) {
            // Qt gives a control that takes the focus by the wheel the focus before the filter sees it.
            control->setFocusPolicy(Qt::StrongFocus);
            control->installEventFilter(filter);
        }
    }
}

void WatchContextMenuKeys(QWidget& widget) {
    auto* filter = new CContextMenuKeys(widget);
    widget.installEventFilter(filter);
    // A mouse's menu over a list comes through its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&widget)) {
        area->viewport()->installEventFilter(filter);
    }
}

bool ContextMenuFromKeyboard(const QWidget& widget) {
    return widget.property(kKeyboardMenuProperty).toBool();
}

void ActivateFirstEntryWhenShown(QMenu& menu) {
    const auto activate = [target = QPointer<QMenu>(&menu)] {
        if (!target) {
            return;
        }
        for (QAction* action : target->actions()) {
            if (action->isEnabled() && action->isVisible() && !action->isSeparator()) {
                target->setActiveAction(action);
                return;
            }
        }
    };
    if (menu.isVisible()) {
        activate();
        return;
    }
    // Once the menu is up, when its own loop (or the program's) runs.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, activate, Qt::QueuedConnection);
}
