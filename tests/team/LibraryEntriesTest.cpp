// What a team library's work tree may hold, and git's tree objects, on their own (no git run): the same
// answers on Linux and on Windows.
#include "LibraryEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace team;

namespace {

TEST(LibraryEntries, WhatALibraryCannotHoldIsRefusedAtItsFirstBadPart) {
    struct Case {
        const char* path;
        const char* mode;
        const char* prefix; // "" : held
    };
    const Case cases[] = {
        {"232Code/NEC/P554W.ini", "100644", ""},
        {"232Code/NEC/P554W（张工的电脑 2026-12-31）.ini", "100644", ""},
#ifdef _WIN32
        // Names are UTF-8 on Windows: GBK bytes are none.
        {"232Code/\xB6\xAB\xD6\xA5/x.ini", "100644", "232Code/\xB6\xAB\xD6\xA5"},
#else
        {"232Code/\xB6\xAB\xD6\xA5/x.ini", "100644", ""}, // GBK bytes
#endif
        {".gitignore", "100644", ""},
        {"logs/downloads-pc-1a2b3c.csv", "100644", ""},
        {".note", "100755", ""},
        {"232Code/NEC/evil.ini", "120000", "232Code/NEC/evil.ini"},
        {"232Code/Sub", "160000", "232Code/Sub"},
        {"232Code/../x.ini", "100644", "232Code/.."},
        {"232Code/./x.ini", "100644", "232Code/."},
        {".GIT/config", "100644", ".GIT"},
        {"232Code/NEC/CON.ini", "100644", "232Code/NEC/CON.ini"},
        {"232Code/lpt1/x.ini", "100644", "232Code/lpt1"},
        {"232Code/NEC/a:b.ini", "100644", "232Code/NEC/a:b.ini"},
        {"232Code/NEC/a\nb.ini", "100644", "232Code/NEC/a\nb.ini"},
        {"232Code/NEC /x.ini", "100644", "232Code/NEC "},
        {"232Code/NEC./x.ini", "100644", "232Code/NEC."},
        {"232Code/NEC/a*.ini", "100644", "232Code/NEC/a*.ini"},
        // A model name Windows cannot hold, though its file's name ends in ".ini": a blank, a trailing
        // blank or dot.
        {"232Code/NEC/ .ini", "100644", "232Code/NEC/ .ini"},
        {"232Code/NEC/trail .ini", "100644", "232Code/NEC/trail .ini"},
        {"232Code/NEC/x..ini", "100644", "232Code/NEC/x..ini"},
        {"232Code/NEC/ lead.ini", "100644", ""},
        {"232Code/NEC/x.ini.ini", "100644", "232Code/NEC/x.ini.ini"}, // Add refuses ".ini" in a model name
        {"232Code/.hidden/x.ini", "100644", "232Code/.hidden"},       // and a brand that begins with a dot
        {".qarvex.lock/x", "100644", ".qarvex.lock"},
        {"232Code/NEC/.qarvex.lock", "100644", "232Code/NEC/.qarvex.lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShownEntry(c.path));
        const CEntryRefusal refusal = CheckEntry(c.path, c.mode);
        EXPECT_EQ(refusal.prefix, c.prefix);
        EXPECT_EQ(refusal.reason.empty(), std::string(c.prefix).empty()) << refusal.reason;
    }
    EXPECT_EQ(ShownEntry("232Code/a\nb.ini"), "232Code/a\\x0Ab.ini");
}

// git sorts a folder's name as if it ended with '/': "a-" < "a.b" < "a/" (a plain sort puts "a" first).
TEST(LibraryEntries, TreeEntriesAreWrittenInGitsOrder) {
    const std::string object(20, '\x11');
    const std::string bytes =
        TreeBytes({CTreeEntry{"40000", "a", object}, CTreeEntry{"100644", "a.b", object},
                   CTreeEntry{"100644", "a-", object}});
    std::vector<CTreeEntry> entries;
    ASSERT_TRUE(ParseTree(bytes, 20, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a-");
    EXPECT_EQ(entries[1].name, "a.b");
    EXPECT_EQ(entries[2].name, "a");
    EXPECT_FALSE(ParseTree(bytes.substr(0, bytes.size() - 1), 20, entries));
    EXPECT_EQ(HexName(RawName("00ff7a")), "00ff7a");
}

} // namespace
