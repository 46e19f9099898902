// Message boxes that tests answer: every box shown is recorded, and answered from a script (OK for an
// OK box, the next scripted answer or Yes for a Yes/No box).
#pragma once

#include "MessageBoxes.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

struct CShownMessage {
    QString text;
    QString caption;
    MbButtons buttons;
    MbIcon icon;
};

class CScriptedMessageBoxes : public CMessageBoxes {
public:
    CScriptedMessageBoxes() { SetMessageBoxes(this); }
    ~CScriptedMessageBoxes() override { SetMessageBoxes(nullptr); }

    int Show(QWidget*, const QString& text, const QString& caption, MbButtons buttons, MbIcon icon) override {
        shown.push_back({text, caption, buttons, icon});
        if (onShow) {
            onShow(shown.back());
        }
        if (buttons == MbButtons::Ok) {
            return kIdOk;
        }
        if (answers.empty()) {
            return kIdYes;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList Texts() const {
        QStringList texts;
        for (const CShownMessage& m : shown) {
            texts << m.text;
        }
        return texts;
    }

    std::vector<CShownMessage> shown;
    std::deque<int> answers;
    // Runs while a box is "open" (the way a real box dispatches events while it waits for the user).
    std::function<void(const CShownMessage&)> onShow;
};
