// A password in the remote's address never reaches the user: messages, reports and history show it as ***.
#include "TeamFixture.h"

#include <gtest/gtest.h>

using namespace team_test;

namespace {

class TeamSecrets : public Team {};

TEST_F(TeamSecrets, EveryPasswordOfATextIsShownAsStars) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://tech:S3cretPass@host/codes.git", "http://tech:***@host/codes.git"},
        {"连不上远程仓库 https://a:b@h:8443/x（离线？）", "连不上远程仓库 https://a:***@h:8443/x（离线？）"},
        {"fatal: unable to access 'http://u:p%40ss@10.0.0.1/r/': Failed",
         "fatal: unable to access 'http://u:***@10.0.0.1/r/': Failed"},
        {"http://u:p@ss@host/x", "http://u:***@host/x"}, // an '@' of the password left as it is
        {"http://:pw@host", "http://:***@host"},
        {"from http://a:1@x/ and https://b:2@y/", "from http://a:***@x/ and https://b:***@y/"},
        // No password: as it is.
        {"ssh://git@host/team/codes.git", "ssh://git@host/team/codes.git"},
        {"git@host:team/codes.git", "git@host:team/codes.git"},
        {"file:///mnt/share/codes.git", "file:///mnt/share/codes.git"},
        {"http://host:8080/x@y", "http://host:8080/x@y"},
        {"http://user:@host/x", "http://user:@host/x"},
        {"://", "://"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(HidePasswords(text), shown) << text;
    }
}

// The remote's address with a password, as a technician typed it: the offline line, a clone's refusal,
// git's own words in a message and a commit message in the history show no password.
TEST_F(TeamSecrets, APasswordInTheRemotesAddressIsNeverShown) {
    const std::string address = "http://tech:S3cretPass@127.0.0.1:1/codes.git";
    MakeTeam();
    Git("li", {"remote", "set-url", "origin", address});
    Write("li/232Code/NEC/P525.ini", kModel);
    CommitChanges(CGit(Path("li")), {"232Code/NEC/P525.ini"}, "增加 NEC P525 from " + address);

    const CSyncReport offline = Sync("li");
    EXPECT_TRUE(offline.offline);
    EXPECT_NE(offline.problem.find("http://tech:***@127.0.0.1:1/codes.git"), std::string::npos)
        << offline.problem;
    std::vector<std::string> said = {offline.problem};
    try {
        CloneTeam(CGit(Path("")), address, "wang");
    } catch (const CTeamError& error) {
        said.push_back(error.what());
    }
    const std::string git = StandInGit("echoing-git", "case \" $* \" in *\" status \"*)\n"
                                                      "  echo \"fatal: cannot read '" +
                                                          address +
                                                          "'\" >&2; exit 128;;\n"
                                                          "esac\nexec \"$GIT\" \"$@\"\n");
    try {
        team::Sync(CGit(Path("li"), git), CSyncOptions{"li", "2026-12-31", 5});
    } catch (const CTeamError& error) {
        said.push_back(error.what());
    }
    said.push_back(History(CGit(Path("li")), "232Code/NEC/P525.ini").front().message);
    ASSERT_EQ(said.size(), 4u);
    for (const std::string& line : said) {
        EXPECT_EQ(line.find("S3cretPass"), std::string::npos) << line;
        EXPECT_NE(line.find("tech:***@"), std::string::npos) << line;
    }
}

} // namespace
