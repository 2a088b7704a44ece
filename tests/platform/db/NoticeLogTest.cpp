// The servers' notices as the program writes them: one line each, no
// terminal escapes, cut to a readable length, and no faster than a few a
// second however fast a server sends them.
#include "db/NoticeLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using db::NoticeLog;

TEST(NoticeLog, ANoticeIsOneLineWithoutControlCharacters)
{
    struct Case {
        std::string notice, line;
    };
    const Case cases[] = {
        {"NOTICE:  table \"x\" does not exist, skipping\n", "NOTICE:  table \"x\" does not exist, skipping"},
        {"NOTICE:  \x1b[2J\x1b]0;owned\x07 red\r\nline two\n", "NOTICE:   [2J ]0;owned  red  line two"},
        {"WARNING:  \xc2\x9b" "31m ăâîșț\t\x7f end", "WARNING:    31m ăâîșț   end"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeLog::oneLine(c.notice), c.line) << c.notice;

    const std::string huge = "NOTICE:  " + std::string(1 << 20, 'x') + "\n";
    const std::string cut = NoticeLog::oneLine(huge);
    EXPECT_EQ(cut.size(), NoticeLog::kMaxBytes + 3);
    EXPECT_EQ(cut.substr(cut.size() - 4), "x...");
    // A cut never splits a character: "ș" is two bytes.
    std::string letters;
    while (letters.size() < 2 * NoticeLog::kMaxBytes)
        letters += "ș";
    const std::string cutLetters = NoticeLog::oneLine("N" + letters);
    EXPECT_EQ(cutLetters.size(), NoticeLog::kMaxBytes - 1 + 3);
    EXPECT_EQ(cutLetters.substr(cutLetters.size() - 5), "ș...");
}

TEST(NoticeLog, AFloodIsWrittenAtABoundedRateAndTheRestCounted)
{
    std::vector<std::string> lines;
    NoticeLog log([&](std::string_view line) { lines.emplace_back(line); });
    const NoticeLog::Clock::time_point t0{std::chrono::seconds(1000)};
    for (int i = 0; i < 100'000; ++i)
        log.notice("NOTICE:  flood\n", t0);
    ASSERT_EQ(lines.size(), std::size_t(NoticeLog::kBurst)) << "the burst, then nothing within the same instant";
    // A second later the rate allows five more; the first says how many were left out.
    for (int i = 0; i < 100; ++i)
        log.notice("NOTICE:  flood\n", t0 + std::chrono::seconds(1));
    ASSERT_EQ(lines.size(), std::size_t(NoticeLog::kBurst + NoticeLog::kPerSecond));
    EXPECT_EQ(lines[NoticeLog::kBurst], "(99990 notices not shown) NOTICE:  flood");
    EXPECT_EQ(lines.back(), "NOTICE:  flood");
    // After a quiet while the burst is there again, no more.
    lines.clear();
    for (int i = 0; i < 50; ++i)
        log.notice("NOTICE:  later\n", t0 + std::chrono::hours(1));
    EXPECT_EQ(lines.size(), std::size_t(NoticeLog::kBurst));
    EXPECT_EQ(lines.front(), "(95 notices not shown) NOTICE:  later");
}

} // namespace
