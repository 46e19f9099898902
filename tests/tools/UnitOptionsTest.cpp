// The simulator's command line.
#include "UnitOptions.h"

#include <gtest/gtest.h>

namespace {

using CArgs = std::vector<std::string>;

TEST(UnitOptions, ReadsValuesInBothForms) {
    // A value may be the next argument or follow an equals sign, and both forms must end in the
    // same options.
    for (const CArgs& args : {CArgs{"--nak-interval-ms", "20", "--cancel-at-block", "3", "--link", "port"},
                              CArgs{"--nak-interval-ms=20", "--cancel-at-block=3", "--link=port"}}) {
        const CUnitOptions options = ParseUnitOptions(args);
        EXPECT_EQ(options.m_nNakIntervalMs, 20);
        EXPECT_EQ(options.m_nCancelAtBlock, 3);
        EXPECT_EQ(options.m_strLink, "port");
    }
    // With no arguments each option keeps its default; a cancel block of 0 means that no block was
    // chosen.
    const CUnitOptions defaults = ParseUnitOptions({});
    EXPECT_EQ(defaults.m_nNakIntervalMs, 1000);
    EXPECT_EQ(defaults.m_nByteTimeoutMs, 10000);
    EXPECT_EQ(defaults.m_nCancelAtBlock, 0);
    // One check covers all five switches, so a failure doesn't tell which of them was on.
    EXPECT_FALSE(defaults.m_bSilent || defaults.m_bOnce || defaults.m_bNakBlocks || defaults.m_bNoEotAck ||
                 defaults.m_bBursts);
    EXPECT_TRUE(ParseUnitOptions({"--bursts"}).m_bBursts);
}

TEST(UnitOptions, RefusesWhatCannotBeUsed) {
    struct CCase {
        CArgs m_args;
        const char* m_szError;
    };
    // Numbers must be used up whole and fit: 10x is not read as 10, and 99999999999 is more than
    // 32 bits can hold. The -1 after an option is taken as its value, not as another option.
    // Clashing options are named in a fixed order that can differ from the command line, as with
    // --bursts --silent. The --projector clashes come with the switch both before and after it, so
    // the outcome must not depend on argument order.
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
        {{"--reply", "AA=BB"}, "--reply needs --projector"},
        {{"--projector", "--reply", "AABB"}, "--reply needs COMMAND=ANSWER"},
        {{"--projector", "--reply", "=BB"}, "--reply needs a command before '='"},
        {{"--projector", "--reply", "A=BB"}, "needs hex byte pairs, not 'A'"},
        {{"--projector", "--reply", "AA=XY"}, "needs hex byte pairs, not 'XY'"},
        {{"--projector", "--reply-chunks", "0"}, "at least 1, not '0'"},
        {{"--family", "Sony"}, "--family needs --projector"},
        {{"--projector", "--family", "Sonny"}, "--family needs one of Hitachi, NEC, Sony,"},
        {{"--projector", "--family="}, "not ''"},
        {{"--projector", "--silent"}, "--silent answers downloads and cannot be used with --projector"},
        {{"--once", "--projector"}, "--once answers downloads"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szError);
        // Reaching ADD_FAILURE means nothing was thrown. It doesn't end the test, so the remaining
        // cases still run.
        try {
            ParseUnitOptions(c.m_args);
            ADD_FAILURE() << "accepted";
        } catch (const CUnitUsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.m_szError), std::string::npos) << error.what();
        }
    }
    // Options that work together are not refused.
    EXPECT_NO_THROW(ParseUnitOptions({"--c-first", "--cancel-at-block", "2", "--no-eot-ack", "--once"}));
    // Zero is a valid gap here, while --nak-interval-ms and --reply-chunks start at 1.
    EXPECT_NO_THROW(ParseUnitOptions({"--can-gap-ms", "0"}));
    // --bursts is refused together with --silent, but both ways of cancelling go with it.
    EXPECT_NO_THROW(ParseUnitOptions({"--bursts", "--cancel-in-sync"}));
    EXPECT_NO_THROW(ParseUnitOptions({"--bursts", "--cancel-at-block", "1", "--can-gap-ms", "500"}));
}

TEST(UnitOptions, ReadsTheProjectorsReplies) {
    // The option is split at its first equals sign, so --reply=aabb= leaves aabb= as the value,
    // whose own sign then ends the command. Hex pairs may be spaced or joined and in either case.
    // Repeating --reply adds a pair and keeps the order given.
    const CUnitOptions options =
        ParseUnitOptions({"--projector", "--reply", "25 31 50=3A", "--reply=aabb=", "--reply-chunks", "3",
                          "--chunk-gap-ms=5", "--reply-delay-ms", "300", "--link", "port"});
    EXPECT_TRUE(options.m_bProjector);
    ASSERT_EQ(options.m_vecReplies.size(), 2u);
    EXPECT_EQ(options.m_vecReplies[0].m_vecCommand, (std::vector<std::uint8_t>{0x25, 0x31, 0x50}));
    EXPECT_EQ(options.m_vecReplies[0].m_vecReply, (std::vector<std::uint8_t>{0x3A}));
    EXPECT_EQ(options.m_vecReplies[1].m_vecCommand, (std::vector<std::uint8_t>{0xAA, 0xBB}));
    // An empty answer is allowed, whereas an empty command is refused in the cases above.
    EXPECT_TRUE(options.m_vecReplies[1].m_vecReply.empty());
    EXPECT_EQ(options.m_nReplyChunks, 3);
    EXPECT_EQ(options.m_nChunkGapMs, 5);
    EXPECT_EQ(options.m_nReplyDelayMs, 300);
    EXPECT_EQ(options.m_strLink, "port");
    // Without --family the name stays empty, even with --projector given.
    EXPECT_EQ(options.m_strFamily, "");
    // The family is matched without regard to case and stored in its listed spelling, not as
    // typed.
    EXPECT_EQ(ParseUnitOptions({"--projector", "--family=esc/vp21"}).m_strFamily, "ESC/VP21");
}

} // namespace
