// A test's git of its own: no user's or system's settings, no author from the environment, no repository
// chosen by GIT_DIR. Each test (each "laptop") sets what it needs in home's gitconfig.
#pragma once

#include <cstdlib>
#include <filesystem>

inline void UseOwnGitSettings(const std::filesystem::path& home) {
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_CONFIG_GLOBAL", (home / "gitconfig").c_str(), 1);
    for (const char* name : {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_NAME",
                             "GIT_COMMITTER_EMAIL", "EMAIL", "GIT_DIR", "GIT_WORK_TREE"}) {
        ::unsetenv(name);
    }
}
