#include "MessageBoxes.h"

#include "Chrome.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <utility>

#if QARVEX_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace {

// The window whose close the window system asks for with this native event (the close button of its
// frame, Alt+F4, the window menu's Close), or nullptr for any other event.
QWindow* WindowToClose(const QByteArray& eventType, void* message) {
#if QARVEX_HAVE_XCB
    if (eventType != "xcb_generic_event_t") {
        return nullptr;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        return nullptr;
    }
    // The two atoms, asked of the server the first time a client message comes.
    static xcb_atom_t protocols = XCB_ATOM_NONE;
    static xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    if (protocols == XCB_ATOM_NONE) {
        const auto intern = [x11](const char* name) {
            xcb_connection_t* connection = x11->connection();
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(qstrlen(name)), name),
                nullptr);
            xcb_atom_t atom = XCB_ATOM_NONE;
            if (reply) {
                atom = reply->atom;
            }
            std::free(reply);
            return atom;
        };
        protocols = intern("WM_PROTOCOLS");
        deleteWindow = intern("WM_DELETE_WINDOW");
    }
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != protocols || client->data.data32[0] != deleteWindow) {
        return nullptr;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() && window->winId() == client->window) {
            return window;
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return nullptr;
}

// Qt gives a window that a modal box blocks no close from the window system: the user's close of the main
// window while a box was open went nowhere, and the program ran on. While a box is open, the close of a
// window the user could close before the box came is given to that window as its own close; the main
// window's ends the program. A window that another modal dialog already blocked stays as it was.
class CClosesUnderTheBox : public QAbstractNativeEventFilter {
public:
    explicit CClosesUnderTheBox(const QWidget& box)
        : m_box(&box), m_modalBelow(QApplication::activeModalWidget()) {
        qApp->installNativeEventFilter(this);
    }
    ~CClosesUnderTheBox() override { qApp->removeNativeEventFilter(this); }
    CClosesUnderTheBox(const CClosesUnderTheBox&) = delete;
    CClosesUnderTheBox& operator=(const CClosesUnderTheBox&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        QWindow* window = WindowToClose(eventType, message);
        if (!window || !m_box || window == m_box->windowHandle() || !Closable(*window)) {
            return false;
        }
        // Closed from the event loop, not from inside the window system's event. The widget itself is
        // closed: a close of its window would go through the window system's path again, which drops it
        // for a window under a modal box.
        QPointer<QWindow> target(window);
        QMetaObject::invokeMethod(
            window,
            [target] {
                if (!target) {
                    return;
                }
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->windowHandle() == target) {
                        widget->close();
                        return;
                    }
                }
                target->close();
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    bool Closable(const QWindow& window) const {
        if (!m_modalBelow) {
            return true;
        }
        const QWidget* below = m_modalBelow->window();
        return below && below->windowHandle() == &window;
    }

    QPointer<const QWidget> m_box;
    QPointer<QWidget> m_modalBelow;
};

// The box of a message, not yet shown.
void PrepareBox(QMessageBox& box, const QString& text, const QString& caption, MbButtons buttons,
                MbIcon icon) {
    UseDialogPalette(box);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case MbIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MbIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MbIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MbIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MbIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons != MbButtons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == MbButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
}

// The program's answer for the button a box was closed with.
int AnswerOf(int pressed, MbButtons buttons) {
    switch (pressed) {
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    default:
        // Closing a Yes/No box by its frame counts as No, an OK box as OK.
        return buttons == MbButtons::Ok ? kIdOk : kIdNo;
    }
}

// A box up over its window while the program's events go on; it goes with the handle.
class COpenQuestion : public CQuestion {
public:
    explicit COpenQuestion(QMessageBox* box) : m_box(box), m_closes(*box) {}
    ~COpenQuestion() override {
        if (m_box) {
            QObject::disconnect(m_box, &QDialog::finished, nullptr, nullptr);
            m_box->hide();
            m_box->deleteLater();
        }
    }
    COpenQuestion(const COpenQuestion&) = delete;
    COpenQuestion& operator=(const COpenQuestion&) = delete;

private:
    QPointer<QMessageBox> m_box;
    const CClosesUnderTheBox m_closes;
};

class CRealMessageBoxes : public CMessageBoxes {
public:
    int Show(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
             MbIcon icon) override {
        QMessageBox box(owner);
        PrepareBox(box, text, caption, buttons, icon);
        const CClosesUnderTheBox closes(box);
        return AnswerOf(box.exec(), buttons);
    }

    std::unique_ptr<CQuestion> Ask(QWidget* owner, const QString& text, const QString& caption,
                                   MbButtons buttons, MbIcon icon,
                                   std::function<void(int)> answered) override {
        auto* box = new QMessageBox(owner);
        PrepareBox(*box, text, caption, buttons, icon);
        QObject::connect(box, &QDialog::finished, box, [box, buttons, answered](int pressed) {
            box->deleteLater();
            answered(AnswerOf(pressed, buttons));
        });
        auto question = std::make_unique<COpenQuestion>(box);
        // Modal to its window only, and without a loop of its own: the caller goes on at once.
        box->open();
        return question;
    }
};

CRealMessageBoxes g_realMessageBoxes;
CMessageBoxes* g_messageBoxes = &g_realMessageBoxes;

} // namespace

CMessageBoxes& MessageBoxes() {
    return *g_messageBoxes;
}

void SetMessageBoxes(CMessageBoxes* boxes) {
    g_messageBoxes = boxes ? boxes : &g_realMessageBoxes;
}

QString ApplicationTitle() {
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) {
        return QCoreApplication::applicationName();
    }
    return QFileInfo(path).completeBaseName();
}

int QarvexMessageBox(QWidget* owner, const QString& text, MbButtons buttons, MbIcon icon) {
    return MessageBoxes().Show(owner, text, ApplicationTitle(), buttons, icon);
}

std::unique_ptr<CQuestion> QarvexQuestion(QWidget* owner, const QString& text, MbButtons buttons, MbIcon icon,
                                          std::function<void(int)> answered) {
    return MessageBoxes().Ask(owner, text, ApplicationTitle(), buttons, icon, std::move(answered));
}
