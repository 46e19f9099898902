// Message boxes that tests answer: every box shown is recorded, and answered from a script (OK for an
// OK box, the next scripted answer or Yes for a Yes/No box). A question that does not wait is answered
// the same way before it returns, or, while holdQuestions is set, stays up until the test answers it
// (AnswerQuestion) or the program takes it away.
#pragma once

#include "MessageBoxes.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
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

    std::unique_ptr<CQuestion> Ask(QWidget* owner, const QString& text, const QString& caption,
                                   MbButtons buttons, MbIcon icon,
                                   std::function<void(int)> answered) override {
        if (!holdQuestions) {
            answered(Show(owner, text, caption, buttons, icon));
            return nullptr;
        }
        shown.push_back({text, caption, buttons, icon});
        auto question = std::make_unique<CHeldQuestion>(*this);
        m_held = question.get();
        m_answered = std::move(answered);
        return question;
    }

    // Whether a held question is up.
    bool QuestionUp() const { return m_held != nullptr; }
    // The user answers the held question.
    void AnswerQuestion(int answer) {
        if (!m_held) {
            return;
        }
        m_held = nullptr;
        const std::function<void(int)> answered = std::move(m_answered);
        answered(answer);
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
    bool holdQuestions = false;
    // Held questions the program took away unanswered.
    int questionsTakenAway = 0;

private:
    class CHeldQuestion : public CQuestion {
    public:
        explicit CHeldQuestion(CScriptedMessageBoxes& boxes) : m_boxes(boxes) {}
        ~CHeldQuestion() override {
            if (m_boxes.m_held == this) {
                m_boxes.m_held = nullptr;
                m_boxes.m_answered = nullptr;
                ++m_boxes.questionsTakenAway;
            }
        }

    private:
        CScriptedMessageBoxes& m_boxes;
    };

    CHeldQuestion* m_held = nullptr;
    std::function<void(int)> m_answered;
};
