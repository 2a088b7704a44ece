#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace db {

// Where the servers' notices (NOTICE, WARNING, INFO ...) go: libpq would
// write each one to stderr as the server sent it, of any length and with
// whatever terminal escapes it holds, as fast as the server sends them. A
// notice here is written on one line with its control characters blanked,
// cut to kMaxBytes, and no faster than kBurst at once and kPerSecond after
// that; the notices left out are counted in the next line written.
class NoticeLog {
public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(std::string_view line)>;

    static constexpr std::size_t kMaxBytes = 500;
    static constexpr int kBurst = 10;
    static constexpr int kPerSecond = 5;

    // Writes each line to stderr.
    NoticeLog();
    explicit NoticeLog(Sink sink);

    // The log every connection's notices go to.
    static NoticeLog& shared();
    // libpq's notice processor (PQsetNoticeProcessor); `log` is a NoticeLog.
    static void process(void* log, const char* message);

    void setSink(Sink sink);
    void notice(std::string_view message, Clock::time_point now = Clock::now());

    // The notice as one line: control characters (a line break, an escape
    // ...) become blanks, the closing line break goes, and a text past
    // kMaxBytes is cut at a character's start with "..." after it.
    static std::string oneLine(std::string_view message);

private:
    std::mutex mutex_;
    Sink sink_;
    double tokens_ = kBurst;
    Clock::time_point last_{};
    long long leftOut_ = 0;
};

} // namespace db
