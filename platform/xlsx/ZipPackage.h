#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace xlsx {

// A failure of the package file; the message is the reason alone (the
// system's text where the system gave one), the caller adds which file.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ZIP package of a workbook, and the only code that touches minizip and
// zlib. A part is written either at once or in pieces, so that a large
// worksheet never has to be held in memory.
//
// Deflating costs more than making the worksheet's text, so it runs on a
// thread of its own: write() hands full buffers of the part to that thread,
// which deflates them (at a fast level: see ZipPackage.cpp), sums their
// CRC-32 and writes them to the file while the caller makes the next rows. At
// most a few buffers wait at a time, so memory stays flat whatever the
// part's size. A failure on that thread is thrown by the next call here.
class ZipPackage {
public:
    // Writes the package through `descriptor`, an empty file open for
    // reading and writing, from its start. The descriptor stays the
    // caller's: the package never closes it and never opens a file by name.
    explicit ZipPackage(int descriptor);
    // Closes a package that was not closed, ignoring errors: it is abandoned.
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    void addPart(std::string_view name, std::string_view content);

    void beginPart(std::string_view name);
    void write(std::string_view data);
    void endPart();

    // Writes the central directory and closes the file.
    void close();

private:
    // What the deflating thread is given: a buffer of the open part, or the
    // part's end.
    struct Job {
        std::string data;
        bool endOfPart = false;
    };

    PackageError failure(int minizipResult) const;
    [[noreturn]] void throwFailure(int minizipResult) const;
    void handOver(Job job);
    void waitUntilIdle();
    void rethrowFailure();
    void deflateLoop();
    void deflateJob(const Job& job);

    struct Stream;

    std::unique_ptr<Stream> stream_; // the file functions over the descriptor
    void* zip_ = nullptr;
    bool partOpen_ = false;
    std::uint64_t partBytes_ = 0;
    std::string pending_; // the open part's bytes not yet handed over

    // Shared with the deflating thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;

    // The deflating thread's own; touched here only when it is idle.
    void* deflate_ = nullptr; // z_stream of the open part
    std::uint32_t crc_ = 0;
    std::string out_;

    std::thread deflater_;
};

} // namespace xlsx
