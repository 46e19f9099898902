// Every message of the program goes through one small interface, so that tests can answer them.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// YesNo has Yes as its default button (Enter), YesNoDefaultNo has No.
enum class MbButtons { Ok, YesNo, YesNoDefaultNo };
enum class MbIcon { None, Stop, Exclamation, Question, Information };

// The buttons' results, as the program compares them.
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// A question that is up while the program goes on (a running transfer keeps its pace): it goes away with
// its handle, unanswered if the user has not answered it yet.
class CQuestion {
public:
    virtual ~CQuestion() = default;
};

class CMessageBoxes {
public:
    virtual ~CMessageBoxes() = default;
    // Shows text with caption, buttons and icon, owned by owner; returns when closed, with the button.
    virtual int Show(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
                     MbIcon icon) = 0;
    // Shows the same box and returns at once: answered gets the button when the user closes it (closing it
    // by its frame counts as No), never after the handle has gone. These boxes answer it from Show before
    // they return, unless they have a way of their own.
    virtual std::unique_ptr<CQuestion> Ask(QWidget* owner, const QString& text, const QString& caption,
                                           MbButtons buttons, MbIcon icon,
                                           std::function<void(int)> answered) {
        answered(Show(owner, text, caption, buttons, icon));
        return nullptr;
    }
};

// The boxes in use: the real ones unless a test has put its own in place (nullptr puts the real back).
CMessageBoxes& MessageBoxes();
void SetMessageBoxes(CMessageBoxes* boxes);

// The executable's file name without directory and extension: the caption of every message box.
QString ApplicationTitle();

// A message box with the application title as caption.
int QarvexMessageBox(QWidget* owner, const QString& text, MbButtons buttons = MbButtons::Ok,
                     MbIcon icon = MbIcon::None);
// The same box as a question that does not wait (CMessageBoxes::Ask).
std::unique_ptr<CQuestion> QarvexQuestion(QWidget* owner, const QString& text, MbButtons buttons, MbIcon icon,
                                          std::function<void(int)> answered);
