// What every window of the program shares: the icon, the widget style, the colour types of controls and
// the picture brush of the main dialog.
#include "Chrome.h"

#include "DialogUnits.h"
#include "ElidedLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>
#include <map>

#if QARVEX_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace {

// The dialog style with every pixel metric multiplied by the shrink. What the widgets and the base
// style fix in pixels is shrunk here as well: a combo box's field (its least text height, its margins and
// its 16-pixel arrow button) and the arrows, which the base style leaves out where they would be small.
class CShrunkStyle final : public QProxyStyle {
public:
    explicit CShrunkStyle(double shrink)
        : QProxyStyle(QStyleFactory::create(QString::fromLatin1(kDialogStyle))), m_shrink(shrink) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return Shrunk(QProxyStyle::pixelMetric(metric, option, widget));
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize contents = size;
        if (type == CT_ComboBox && option) {
            // A line of the font in the field, inside the field's margin; the base style adds the frame.
            const int frame = pixelMetric(PM_ComboBoxFrameWidth, option, widget);
            contents.setHeight(option->fontMetrics.height() + 2 * std::max(0, FieldMargin() - frame));
        }
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control != CC_ComboBox || !combo || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField)) {
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
        const QRect r = combo->rect;
        const int margin = combo->frame ? FieldMargin() : 0;
        const int buttonMargin = combo->frame ? Shrunk(2) : 0;
        const int arrow = Shrunk(16);
        const QRect rect = part == SC_ComboBoxArrow
                               ? QRect(r.right() + 1 - buttonMargin - arrow, r.top() + buttonMargin, arrow,
                                       r.height() - 2 * buttonMargin)
                               : QRect(r.left() + margin, r.top() + margin, r.width() - 2 * margin - arrow,
                                       r.height() - 2 * margin);
        return visualRect(combo->direction, r, rect);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorArrowUp && element != PE_IndicatorArrowDown &&
            element != PE_IndicatorArrowLeft && element != PE_IndicatorArrowRight) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A solid triangle across the middle of the rectangle, at least 4 pixels wide.
        const QRectF r = option->rect;
        const double half = std::max(2.0, std::min(r.width(), r.height()) / 2.0);
        const QPointF c = r.center();
        QPolygonF triangle;
        switch (element) {
        case PE_IndicatorArrowUp:
            triangle << QPointF(c.x() - half, c.y() + half / 2) << QPointF(c.x() + half, c.y() + half / 2)
                     << QPointF(c.x(), c.y() - half / 2);
            break;
        case PE_IndicatorArrowDown:
            triangle << QPointF(c.x() - half, c.y() - half / 2) << QPointF(c.x() + half, c.y() - half / 2)
                     << QPointF(c.x(), c.y() + half / 2);
            break;
        case PE_IndicatorArrowLeft:
            triangle << QPointF(c.x() + half / 2, c.y() - half) << QPointF(c.x() + half / 2, c.y() + half)
                     << QPointF(c.x() - half / 2, c.y());
            break;
        default:
            triangle << QPointF(c.x() - half / 2, c.y() - half) << QPointF(c.x() - half / 2, c.y() + half)
                     << QPointF(c.x() + half / 2, c.y());
            break;
        }
        const QColor colour = option->palette.color(
            option->state & State_Enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPolygon(triangle);
        painter->restore();
    }

private:
    // The margin of a combo box's field inside its frame: 3 pixels at full size.
    int FieldMargin() const { return Shrunk(3); }

    int Shrunk(int pixels) const {
        if (pixels <= 0) {
            return pixels;
        }
        return std::max(1, static_cast<int>(std::lround(pixels * m_shrink)));
    }

    double m_shrink;
};

} // namespace

unsigned CtlColorType(const QWidget* control) {
    if (control->isWindow()) {
        return CTLCOLOR_DLG;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->isReadOnly() || !edit->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->isEditable() ? CTLCOLOR_EDIT : CTLCOLOR_LISTBOX;
    }
    if (qobject_cast<const QAbstractItemView*>(control)) {
        return CTLCOLOR_LISTBOX;
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
        qobject_cast<const QGroupBox*>(control) || qobject_cast<const QLabel*>(control)) {
        return CTLCOLOR_STATIC;
    }
    if (qobject_cast<const QScrollBar*>(control)) {
        return CTLCOLOR_SCROLLBAR;
    }
    // Push buttons, and any other control that paints itself.
    return CTLCOLOR_BTN;
}

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 128};

QString IconFile(int size) {
    return QStringLiteral(":/res/icon-%1.png").arg(size);
}

// At 100 % each size is its one drawing, read as a PNG (picture reads it); QIcon::addFile would load
// every image plugin to look at each file first. Above 100 % QIcon adds the @2x drawings beside them.
template <class Read> QIcon IconOf(Read picture) {
    const bool twice = qApp && qApp->devicePixelRatio() > 1.0;
    QIcon icon;
    for (int size : kIconSizes) {
        if (twice) {
            icon.addFile(IconFile(size), QSize(size, size));
        } else {
            icon.addPixmap(picture(IconFile(size)));
        }
    }
    return icon;
}

} // namespace

QIcon ApplicationIcon() {
    return IconOf(DialogPicture);
}

QIcon ApplicationIcon(CPicturesInAdvance& pictures) {
    return IconOf([&pictures](const QString& file) { return pictures.Take(file); });
}

QStringList ApplicationIconFiles() {
    QStringList files;
    for (int size : kIconSizes) {
        files << IconFile(size);
    }
    return files;
}

QColor OutcomeTextColour(bool written) {
    return written ? QColor(0x00, 0x60, 0x00) : QColor(0xa0, 0x00, 0x00);
}

namespace {

QPalette MakeDialogPalette() {
    const QColor background(0xef, 0xef, 0xef);
    const QColor light = background.lighter(150);
    const QColor mid = background.darker(130);
    const QColor midLight = mid.lighter(110);
    const QColor dark = background.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor text(Qt::black);
    const QColor disabledText(190, 190, 190);
    QColor placeholder = text;
    placeholder.setAlpha(128);

    // Every role in every group is set, so that nothing of the application's palette shows through.
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Button, background);
        palette.setColor(group, QPalette::Light, light);
        palette.setColor(group, QPalette::Midlight, midLight);
        palette.setColor(group, QPalette::Dark, dark);
        palette.setColor(group, QPalette::Mid, mid);
        palette.setColor(group, QPalette::Text, disabled ? disabledText : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Base, disabled ? background : QColor(Qt::white));
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Shadow, disabled ? shadow.lighter(150) : shadow);
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(145, 145, 145) : QColor(48, 140, 198));
        palette.setColor(group, QPalette::HighlightedText, disabled ? disabledText : QColor(Qt::white));
        palette.setColor(group, QPalette::Link, Qt::blue);
        palette.setColor(group, QPalette::LinkVisited, Qt::magenta);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

} // namespace

QPalette DialogPalette() {
    // Made once: every window asks for it, the main dialog once for each of its controls.
    static const QPalette palette = MakeDialogPalette();
    return palette;
}

void UseDialogPalette(QWidget& window) {
    window.setPalette(DialogPalette());
}

QStyle* ShrunkDialogStyle(double shrink) {
    // Keyed by the shrink in thousandths.
    static std::map<long, QStyle*> styles;
    const long key = std::lround(shrink * 1000);
    QStyle*& style = styles[key];
    if (!style) {
        style = new CShrunkStyle(key / 1000.0);
        style->setParent(qApp);
        QObject::connect(style, &QObject::destroyed, [key] { styles.erase(key); });
    }
    return style;
}

void UseShrunkStyle(QWidget& window, double shrink) {
    if (shrink >= 0.999) {
        return;
    }
    QStyle* style = ShrunkDialogStyle(shrink);
    // A combo box makes the window of its list when first asked for it.
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        combo->view();
    }
    window.setStyle(style);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        widget->setStyle(style);
    }
}

namespace {

// The object name of the scroll area that holds a client area too large for the screen.
const char kClientScrollArea[] = "clientArea";

} // namespace

namespace {

// The narrowest column beside the scroll area worth the name (a line of a unit's outcome in it); below
// it the controls kept in sight go under the area.
constexpr int kLeastColumnWidth = 240;
// Lines a word-wrapped label kept in sight has room for.
constexpr int kWrappedLines = 4;

// The height a control kept in sight takes at width: a label that wraps its words room for
// kWrappedLines lines, any other control its own height.
int HeightInSight(const QWidget& control) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (label && label->wordWrap()) {
        return label->fontMetrics().lineSpacing() * kWrappedLines + label->margin() * 2;
    }
    return control.height();
}

} // namespace

bool ScrollClientAreaWhereItDoesNotFit(QDialog& window, QSize available,
                                       const std::vector<QWidget*>& inSight) {
    const QSize client = window.size();
    if (FitsOnScreen(client, available)) {
        return false;
    }
    auto* area = new QScrollArea(&window);
    area->setObjectName(QString::fromLatin1(kClientScrollArea));
    area->setFrameShape(QFrame::NoFrame);
    // The scroll bars in their own colours, not the window's picture.
    area->setPalette(DialogPalette());
    area->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    // The page is in the window before the controls move to it, so that their focus chain stays as it is.
    area->setWidget(page);
    area->viewport()->setAutoFillBackground(false);
    page->setFont(window.font());
    page->setPalette(window.palette());
    page->setAutoFillBackground(window.autoFillBackground());
    const auto keptInSight = [&inSight](const QWidget* control) {
        return std::find(inSight.begin(), inSight.end(), control) != inSight.end();
    };
    // The page ends as far under its lowest control as its highest is under its top.
    int top = client.height();
    int bottom = 0;
    for (QWidget* control : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control == area || control->isWindow() || keptInSight(control)) {
            continue;
        }
        const bool hidden = control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
        top = std::min(top, control->y());
        bottom = std::max(bottom, control->geometry().bottom() + 1);
        // In the order of the children, which keeps the frames under their controls.
        control->setParent(page);
        control->setVisible(!hidden);
    }
    QSize pageSize = client;
    if (!inSight.empty() && bottom > 0) {
        pageSize.setHeight(std::min(client.height(), bottom + std::max(top, 0)));
    }
    page->setFixedSize(pageSize);

    const QSize room = available - kFrameAllowance;
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int margin = std::max(top, 0);
    // What is kept in sight: beside the area where the screen has room for a column (the height is what
    // is short), else under it.
    int widest = 0;
    for (const QWidget* control : inSight) {
        widest = std::max(widest, control->width());
    }
    QSize shown = pageSize;
    if (pageSize.height() > room.height()) {
        shown.rwidth() += bar;
    }
    const int column = std::min(widest + 2 * margin, room.width() - shown.width());
    const bool beside = !inSight.empty() && column >= kLeastColumnWidth;
    // Under the area they keep their places beside one another, as a block.
    int blockTop = client.height();
    int blockBottom = 0;
    for (const QWidget* control : inSight) {
        blockTop = std::min(blockTop, control->y());
        blockBottom = std::max(blockBottom, control->geometry().bottom() + 1);
    }
    const int strip = !inSight.empty() && !beside ? blockBottom - blockTop + margin : 0;
    if (pageSize.width() > room.width()) {
        shown.rheight() += bar;
    }
    shown = shown.boundedTo(room - QSize(beside ? column : 0, strip));
    area->setGeometry(QRect(QPoint(0, 0), shown));
    if (beside) {
        int y = margin;
        for (QWidget* control : inSight) {
            // A plain label wraps its words in the column (one that shortens its line keeps it one line).
            auto* label = qobject_cast<QLabel*>(control);
            if (label && !dynamic_cast<CElidedLabel*>(label)) {
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            control->setGeometry(shown.width() + margin, y, column - 2 * margin, HeightInSight(*control));
            y += control->height() + margin / 2;
        }
        window.setFixedSize(shown.width() + column, shown.height());
    } else if (!inSight.empty()) {
        const int offset = shown.height() + margin / 2 - blockTop;
        for (QWidget* control : inSight) {
            const QRect at = control->geometry().translated(0, offset);
            control->setGeometry(at.x(), at.y(), std::min(at.width(), shown.width() - at.x()), at.height());
        }
        window.setFixedSize(shown.width(), shown.height() + strip);
    } else {
        window.setFixedSize(shown);
    }
    for (QWidget* control : inSight) {
        control->raise();
    }
    return true;
}

QWidget& ClientArea(QWidget& window) {
    auto* area =
        window.findChild<QScrollArea*>(QString::fromLatin1(kClientScrollArea), Qt::FindDirectChildrenOnly);
    return area && area->widget() ? *area->widget() : window;
}

void UseDialogStyle() {
    QApplication::setStyle(QString::fromLatin1(kDialogStyle));
    QApplication::setPalette(DialogPalette());
}

void FlushWindowSystem() {
#if QARVEX_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Off X11 (offscreen, Wayland) there is no connection.
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        xcb_flush(connection);
    }
#endif
}
