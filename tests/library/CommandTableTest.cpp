// The command table: a new or copied row must not share what tells the commands apart.
#include "CommandTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandTable, EachCommandHasItsOwnKeyTagWordAndName) {
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const CCommandRow& a = kCommands[i];
        const std::string key = a.fileKey;
        EXPECT_TRUE(key.size() > 1 && key.back() == '=') << key;
        EXPECT_FALSE(std::string(a.cliWord).empty()) << key;
        for (std::size_t j = i + 1; j < kCommandCount; ++j) {
            const CCommandRow& b = kCommands[j];
            EXPECT_NE(key, b.fileKey);
            EXPECT_NE(a.wireTag, b.wireTag) << key << " " << b.fileKey;
            EXPECT_NE(std::string(a.cliWord), b.cliWord) << key << " " << b.fileKey;
            EXPECT_NE(std::string(a.name), b.name) << key << " " << b.fileKey;
            EXPECT_NE(std::string(a.codeLabel), b.codeLabel) << key << " " << b.fileKey;
        }
    }
}

} // namespace
