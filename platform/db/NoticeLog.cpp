/*
 * Cleans up server notices and limits their rate before they reach a sink. process is the C
 * callback and forwards to notice, which spends a token from a bucket that refills over time. When
 * a token is available, notice puts any count of dropped notices in front of the text cleaned by
 * oneLine. The mutex guards the sink, the bucket and the count, so setSink and notice may run on
 * different threads.
 */
#include "NoticeLog.h"

#include <algorithm>
#include <cstdio>

namespace db {

NoticeLog::NoticeLog()
    : NoticeLog([](std::string_view line) {
          std::fwrite(line.data(), 1, line.size(), stderr);
          std::fputc('\n', stderr);
      })
{
}

NoticeLog::NoticeLog(Sink sink) : sink_(std::move(sink)) {}

NoticeLog& NoticeLog::shared()
{
    static NoticeLog log;
    return log;
}

void NoticeLog::process(void* log, const char* message)
{
    // A null message is logged as an empty line rather than skipped.
    static_cast<NoticeLog*>(log)->notice(message ? std::string_view(message) : std::string_view());
}

void NoticeLog::setSink(Sink sink)
{
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

std::string NoticeLog::oneLine(std::string_view message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.remove_suffix(1);
    bool cut = false;
    if (message.size() > kMaxBytes) {
        std::size_t end = kMaxBytes;
        // message[end] is the first byte past the cut, and stepping back over continuation bytes
        // (10xxxxxx) makes the cut fall on a character's first byte. For example, a two-byte
        // character at bytes 499–500 is dropped whole, leaving 499 bytes.
        while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
            --end;
        message = message.substr(0, end);
        cut = true;
    }
    std::string line(message);
    for (char& c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = ' ';
    }
    // C1 controls (U+0080..U+009F, CSI among them) are escapes to many terminals too.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        // In UTF-8, U+0080..U+009F are encoded as 0xC2 followed by 0x80..0x9F, so both bytes are
        // blanked.
        if (static_cast<unsigned char>(line[i]) == 0xC2 && static_cast<unsigned char>(line[i + 1]) >= 0x80
            && static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
            line[i] = ' ';
            line[i + 1] = ' ';
        }
    }
    if (cut)
        line += "...";
    return line;
}

void NoticeLog::notice(std::string_view message, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    if (last_ != Clock::time_point{}) {
        // The first notice finds last_ unset and spends a starting token. Later notices regain
        // kPerSecond tokens per elapsed second, capped at kBurst: after 0.4 s, 0.4 × 5 = 2 tokens
        // are added.
        const double seconds = std::chrono::duration<double>(now - last_).count();
        if (seconds > 0)
            tokens_ = std::min<double>(kBurst, tokens_ + seconds * kPerSecond);
    }
    last_ = now;
    if (tokens_ < 1) {
        ++leftOut_;
        return;
    }
    tokens_ -= 1;
    std::string line;
    if (leftOut_ > 0)
        line = "(" + std::to_string(leftOut_) + " notices not shown) ";
    leftOut_ = 0;
    line += oneLine(message);
    if (sink_)
        sink_(line);
}

} // namespace db
