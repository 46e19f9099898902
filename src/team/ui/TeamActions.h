// The team library in the main dialog: each change of the library committed (LibraryChanges.h), 同步代码库
// in the dialog's menu, 历史 in the model list's menu, and where the library lives on the status line.
// Nothing of it shows or runs when the working folder is no team library.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QWidget;

// For its life, in a team library, every change the library's windows tell is committed with git's
// author (asked once in a small window when git has none); owner owns the windows it shows.
class CTeamLibraryScope {
public:
    explicit CTeamLibraryScope(QWidget* owner);
    ~CTeamLibraryScope();
    CTeamLibraryScope(const CTeamLibraryScope&) = delete;
    CTeamLibraryScope& operator=(const CTeamLibraryScope&) = delete;
    bool Active() const { return m_changes != nullptr; }

private:
    std::unique_ptr<class CTeamChanges> m_changes;
};

// Adds 同步代码库 to the dialog's menu in a team library. Chosen: a sync under the library's lock with a
// busy cursor, its report in a window, then shown() (the lists shown again). Returns the entry, or nullptr.
class QAction* AddTeamActions(QMenu& menu, QWidget* owner, std::function<void()> shown);
// Adds 历史 to the model list's menu in a team library. 恢复此版本 there commits the version and calls
// shown().
void AddModelTeamActions(QMenu& menu, QWidget* owner, const std::string& brand, const std::string& model,
                         std::function<void()> shown);

// The runs behind the two entries.
void SyncFromDialog(QWidget* owner);
// True when a version was restored.
bool ShowModelHistory(QWidget* owner, const std::string& brand, const std::string& model);

// What the status line adds after 代码库：… in a team library of folder: （团队：origin，上次同步 10:42）;
// empty elsewhere.
QString TeamStatusNote(const QString& folder);
