// The built program run as a command line, for the tests of the commands: no display of any kind, the C
// locale (so that it speaks Chinese whatever the machine's language), in the current working folder.
#pragma once

#include "ProgramPath.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// A safety net against a hung program, never a measurement.
constexpr int kProgramTimeoutMs = 30000;

struct CRun {
    int m_nExit = -1;
    std::string m_strOut; // as text (ConsoleText)
    std::string m_strErr;
    QByteArray m_outBytes; // stdout's bytes as they came
};

// Starts the built program; path: the program's PATH when given, else the test's.
inline void StartQarvex(QProcess& qarvex, const std::vector<std::string>& args, const char* path = nullptr) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (path) {
        env.insert(QStringLiteral("PATH"), QString::fromUtf8(path));
    }
    QStringList list;
    for (const std::string& arg : args) {
        list << QString::fromStdString(arg);
    }
    qarvex.setProcessEnvironment(env);
    qarvex.start(QarvexBinary(), list);
}

// The built program run to its end.
inline CRun RunQarvex(const std::vector<std::string>& args, const char* path = nullptr) {
    QProcess qarvex;
    StartQarvex(qarvex, args, path);
    CRun run;
    EXPECT_TRUE(qarvex.waitForFinished(kProgramTimeoutMs))
        << "qarvex did not end: " << qarvex.errorString().toStdString();
    run.m_nExit = qarvex.exitCode();
    run.m_outBytes = qarvex.readAllStandardOutput();
    run.m_strOut = ConsoleText(run.m_outBytes);
    run.m_strErr = ConsoleText(qarvex.readAllStandardError());
    return run;
}

// Why the team commands cannot be run here, or empty when they can: they run git.
inline std::string WhyNoGit() {
#ifdef _WIN32
    return "the team commands run git for Windows, which the Windows tests do not have: under Wine the "
           "Linux git is no Windows program";
#else
    return QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty() ? "no git" : "";
#endif
}

// git's author for the programs the test starts, and no settings of the machine's user.
inline void SetGitAuthor() {
    for (const char* name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"}) {
        qputenv(name, "li");
    }
    for (const char* name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"}) {
        qputenv(name, "li@example.com");
    }
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
}
