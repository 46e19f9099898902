// The simulator's command line.
#include "UnitOptions.h"

#include <gtest/gtest.h>

namespace {

using CArgs = std::vector<std::string>;

TEST(UnitOptions, ReadsValuesInBothForms) {
    for (const CArgs& args : {CArgs{"--nak-interval-ms", "20", "--cancel-at-block", "3", "--link", "port"},
                              CArgs{"--nak-interval-ms=20", "--cancel-at-block=3", "--link=port"}}) {
        const CUnitOptions options = ParseUnitOptions(args);
        EXPECT_EQ(options.m_nNakIntervalMs, 20);
        EXPECT_EQ(options.m_nCancelAtBlock, 3);
        EXPECT_EQ(options.m_strLink, "port");
    }
    const CUnitOptions defaults = ParseUnitOptions({});
    EXPECT_EQ(defaults.m_nNakIntervalMs, 1000);
    EXPECT_EQ(defaults.m_nByteTimeoutMs, 10000);
    EXPECT_EQ(defaults.m_nCancelAtBlock, 0);
    EXPECT_FALSE(defaults.m_bSilent || defaults.m_bOnce || defaults.m_bNakBlocks || defaults.m_bNoEotAck ||
                 defaults.m_bBursts);
    EXPECT_TRUE(ParseUnitOptions({"--bursts"}).m_bBursts);
}

TEST(UnitOptions, RefusesWhatCannotBeUsed) {
    struct CCase {
        CArgs m_args;
        const char* m_szError;
    };
    const CCase cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--nak-interval-ms"}, "--nak-interval-ms needs a value"},
        {{"--nak-interval-ms", "0"}, "at least 1, not '0'"},
        {{"--byte-timeout-ms", "10x"}, "not '10x'"},
        {{"--cancel-at-block", "-1"}, "not '-1'"},
        {{"--cancel-at-block", "99999999999"}, "not '99999999999'"},
        {{"--silent=yes"}, "--silent takes no value"},
        {{"--link="}, "--link needs a path"},
        {{"--silent", "--c-first"}, "--silent and --c-first cannot be used together"},
        {{"--no-eot-ack", "--cancel-in-sync"}, "--cancel-in-sync and --no-eot-ack cannot"},
        {{"--nak-blocks", "--cancel-at-block", "1"}, "--nak-blocks and --cancel-at-block cannot"},
        {{"--bursts", "--silent"}, "--silent and --bursts cannot"},
        {{"--bursts=1"}, "--bursts takes no value"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szError);
        try {
            ParseUnitOptions(c.m_args);
            ADD_FAILURE() << "accepted";
        } catch (const CUnitUsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.m_szError), std::string::npos) << error.what();
        }
    }
    // Options that work together are not refused.
    EXPECT_NO_THROW(ParseUnitOptions({"--c-first", "--cancel-at-block", "2", "--no-eot-ack", "--once"}));
    EXPECT_NO_THROW(ParseUnitOptions({"--can-gap-ms", "0"}));
    EXPECT_NO_THROW(ParseUnitOptions({"--bursts", "--cancel-in-sync"}));
    EXPECT_NO_THROW(ParseUnitOptions({"--bursts", "--cancel-at-block", "1", "--can-gap-ms", "500"}));
}

} // namespace
