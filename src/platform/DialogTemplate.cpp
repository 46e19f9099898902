#include "DialogTemplate.h"

#include "Accessibility.h"
#include "Chrome.h"
#include "DialogUnits.h"
#include "ElidedLabel.h"
#include "Lists.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <vector>

namespace {

// A template's texts are marked QT_TRANSLATE_NOOP("DialogTemplate", …) where the template is written; they
// are translated here, where the controls are made.
QString TemplateText(const char* text) {
    return text && *text ? QCoreApplication::translate("DialogTemplate", text) : QString();
}

// The size of a picture control: its bitmap's 32 x 32 pixels, shrunk with the units.
constexpr int kPictureSize = 32;

// style: the window's style where its units were shrunk (nullptr: the application's); shrink: how far.
QWidget* CreateControl(QDialog& dialog, const CControlTemplate& t, QRect& rect, QStyle* style,
                       double shrink) {
    const QString text = TemplateText(t.text);
    switch (t.kind) {
    case CtlKind::PushButton: {
        auto* b = new QPushButton(text, &dialog);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    }
    case CtlKind::Edit:
    case CtlKind::ReadOnlyEdit: {
        auto* e = new QLineEdit(&dialog);
        e->setReadOnly(t.kind == CtlKind::ReadOnlyEdit);
        return e;
    }
    case CtlKind::GroupBox: {
        auto* g = new QGroupBox(text, &dialog);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->setFocusPolicy(Qt::NoFocus);
        return g;
    }
    case CtlKind::Combo:
    case CtlKind::PortCombo:
    case CtlKind::ComboList: {
        QComboBox* c = t.kind == CtlKind::PortCombo ? new CDropDownComboBox(&dialog) : new QComboBox(&dialog);
        if (style) {
            // The field's height comes from the style.
            c->setStyle(style);
        }
        if (t.kind != CtlKind::ComboList) {
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
        }
        const int field = c->sizeHint().height();
        const int itemHeight = qMax(1, c->fontMetrics().height() + 2);
        c->setMaxVisibleItems(qMax(2, (rect.height() - field) / itemHeight));
        rect.setHeight(field);
        return c;
    }
    case CtlKind::ListBox: {
        auto* l = new QListWidget(&dialog);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        l->setUniformItemSizes(true);
        return l;
    }
    case CtlKind::Static:
    case CtlKind::ElidedStatic: {
        auto* s =
            t.kind == CtlKind::ElidedStatic ? new CElidedLabel(text, &dialog) : new QLabel(text, &dialog);
        s->setTextFormat(Qt::PlainText);
        s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return s;
    }
    case CtlKind::Radio:
        return new QRadioButton(text, &dialog);
    case CtlKind::Picture: {
        const int side = static_cast<int>(std::lround(kPictureSize * shrink));
        rect.setSize(QSize(side, side));
        auto* picture = new QLabel(&dialog);
        // Shrunk, the bitmap is drawn to the control's size.
        picture->setScaledContents(side != kPictureSize);
        return picture;
    }
    case CtlKind::ReadOnlyText: {
        auto* t = new QPlainTextEdit(&dialog);
        t->setReadOnly(true);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return t;
    }
    }
    return nullptr;
}

} // namespace

QHash<int, QWidget*> CreateTemplateControls(QDialog& dialog, const CDialogUnits& units,
                                            const CControlTemplate* begin, const CControlTemplate* end) {
    InstallAccessibleControls();
    const double shrink = UnitsShrink(units);
    QStyle* style = shrink < 1.0 ? ShrunkDialogStyle(shrink) : nullptr;
    QHash<int, QWidget*> items;
    std::vector<QWidget*> frames;
    std::vector<QWidget*> made;
    for (const CControlTemplate* t = begin; t != end; ++t) {
        QRect rect = units.Rect(t->x, t->y, t->cx, t->cy);
        QWidget* w = CreateControl(dialog, *t, rect, style, shrink);
        w->setGeometry(rect);
        made.push_back(w);
        if (t->kind == CtlKind::GroupBox) {
            frames.push_back(w);
        }
        if (t->id >= 0) {
            w->setObjectName(QStringLiteral("IDC_%1").arg(t->id));
            items.insert(t->id, w);
        }
    }
    // Labels name their controls; a control's own name comes first.
    for (std::size_t i = 0; i < made.size(); ++i) {
        const CControlTemplate& t = begin[i];
        QWidget* control = t.labelFor ? items.value(t.labelFor) : nullptr;
        if (!control) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(made[i])) {
            label->setBuddy(control);
        }
        control->setAccessibleName(TemplateText(t.text).remove(QLatin1Char('&')).trimmed());
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (begin[i].name) {
            made[i]->setAccessibleName(TemplateText(begin[i].name));
        } else if (auto* label = qobject_cast<QLabel*>(made[i]);
                   label && label->text().trimmed() != label->text()) {
            // The label keeps the template's blanks; its name has none.
            label->setAccessibleName(label->text().trimmed());
        }
    }
    // Frames lie under the controls they surround.
    for (QWidget* frame : frames) {
        frame->lower();
    }
    UseShrunkStyle(dialog, shrink);
    return items;
}

bool HandleDialogKeys(QDialog& dialog, QKeyEvent* event, const std::function<void()>& onEnter) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dialog.reject();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget())) {
            if (button->isEnabled()) {
                button->click();
            }
            return true;
        }
        onEnter();
        return true;
    }
    return false;
}
