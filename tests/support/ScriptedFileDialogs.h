// File dialogs that tests answer: every dialog asked for is recorded, and answered with the next scripted
// file name (an empty one, or none left, is a cancel).
#pragma once

#include "FileDialogs.h"

#include <QString>
#include <deque>
#include <vector>

struct CAskedFile {
    bool save;
    QString caption;
    QString suggested;
};

class CScriptedFileDialogs : public CFileDialogs {
public:
    CScriptedFileDialogs() { SetFileDialogs(this); }
    ~CScriptedFileDialogs() override { SetFileDialogs(nullptr); }

    QString OpenFileName(QWidget*, const QString& caption, const QString&) override {
        asked.push_back({false, caption, QString()});
        return Next();
    }
    QString SaveFileName(QWidget*, const QString& caption, const QString& suggested,
                         const QString&) override {
        asked.push_back({true, caption, suggested});
        return Next();
    }

    std::vector<CAskedFile> asked;
    std::deque<QString> answers;

private:
    QString Next() {
        if (answers.empty()) {
            return QString();
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
