#include "xlsx/ZipPackage.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <ctime>
#include <new>
#include <string>
#include <system_error>

#include <unistd.h>

namespace xlsx {

namespace {

// Without the ZIP64 extensions a part holds less than 4 GiB; those extensions
// are left out because spreadsheet programs do not all read them.
constexpr std::uint64_t maxPartBytes = 0xFFFFFFFFull;

// zlib's fastest level. A worksheet is very repetitive XML, which every level
// shrinks well: on the export benchmark's million ledger rows the file is
// about a quarter larger than at the default level, and deflating it takes a
// third of the time, which is what lets the export finish in seconds.
constexpr int compressionLevel = Z_BEST_SPEED;

// Bytes handed to the deflating thread at a time, and how many such buffers
// may wait for it: the memory a part of any size takes on its way.
constexpr std::size_t chunkBytes = 1024 * 1024;
constexpr std::size_t maxWaitingChunks = 2;

zipFile handle(void* zip) { return static_cast<zipFile>(zip); }
z_stream* zstream(void* s) { return static_cast<z_stream*>(s); }

zip_fileinfo nowAsFileInfo()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

} // namespace

// minizip's file functions over one open descriptor. The first error the
// system gave is kept, since errno may be overwritten before it is reported.
struct ZipPackage::Stream {
    int fd = -1;
    int error = 0;

    static Stream& of(voidpf opaque) { return *static_cast<Stream*>(opaque); }
    void failed() { error = error ? error : errno; }

    static voidpf ZCALLBACK open(voidpf opaque, const void*, int) { return opaque; }

    static uLong ZCALLBACK read(voidpf opaque, voidpf, void* buffer, uLong size)
    {
        Stream& s = of(opaque);
        uLong done = 0;
        while (done < size) {
            const ssize_t n = ::read(s.fd, static_cast<char*>(buffer) + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    s.failed();
                break;
            }
            done += static_cast<uLong>(n);
        }
        return done;
    }

    static uLong ZCALLBACK write(voidpf opaque, voidpf, const void* buffer, uLong size)
    {
        Stream& s = of(opaque);
        uLong done = 0;
        while (done < size) {
            const ssize_t n = ::write(s.fd, static_cast<const char*>(buffer) + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                s.failed();
                break;
            }
            done += static_cast<uLong>(n);
        }
        return done;
    }

    static ZPOS64_T ZCALLBACK tell(voidpf opaque, voidpf)
    {
        Stream& s = of(opaque);
        const off_t at = ::lseek(s.fd, 0, SEEK_CUR);
        if (at < 0) {
            s.failed();
            return static_cast<ZPOS64_T>(-1);
        }
        return static_cast<ZPOS64_T>(at);
    }

    static long ZCALLBACK seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin)
    {
        Stream& s = of(opaque);
        const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                           : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                              : SEEK_SET;
        if (::lseek(s.fd, static_cast<off_t>(offset), whence) < 0) {
            s.failed();
            return -1;
        }
        return 0;
    }

    // The descriptor belongs to whoever handed it over.
    static int ZCALLBACK close(voidpf, voidpf) { return 0; }

    static int ZCALLBACK testError(voidpf opaque, voidpf) { return of(opaque).error; }
};

ZipPackage::ZipPackage(int descriptor) : stream_(std::make_unique<Stream>())
{
    stream_->fd = descriptor;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = &Stream::open;
    functions.zread_file = &Stream::read;
    functions.zwrite_file = &Stream::write;
    functions.ztell64_file = &Stream::tell;
    functions.zseek64_file = &Stream::seek;
    functions.zclose_file = &Stream::close;
    functions.zerror_file = &Stream::testError;
    functions.opaque = stream_.get();
    errno = 0;
    zip_ = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip_)
        throwFailure(ZIP_ERRNO);
    auto zs = std::make_unique<z_stream>();
    if (deflateInit2(zs.get(), compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        zipClose(handle(zip_), nullptr);
        throw std::bad_alloc();
    }
    deflate_ = zs.release();
    out_.resize(chunkBytes / 2);
    deflater_ = std::thread(&ZipPackage::deflateLoop, this);
}

ZipPackage::~ZipPackage()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear(); // an abandoned package's data is not worth deflating
    }
    changed_.notify_all();
    deflater_.join();
    if (zip_)
        zipClose(handle(zip_), nullptr);
    deflateEnd(zstream(deflate_));
    delete zstream(deflate_);
}

// The failure of a minizip call, with the system's reason where it gave one
// (the file functions keep the first; errno is the calling thread's).
PackageError ZipPackage::failure(int result) const
{
    if (result == ZIP_ERRNO && stream_ && stream_->error != 0)
        return PackageError(std::generic_category().message(stream_->error));
    if (result == ZIP_ERRNO && errno != 0)
        return PackageError(std::generic_category().message(errno));
    return PackageError("The zip library failed with code " + std::to_string(result));
}

void ZipPackage::throwFailure(int result) const { throw failure(result); }

void ZipPackage::addPart(std::string_view name, std::string_view content)
{
    beginPart(name);
    write(content);
    endPart();
}

void ZipPackage::beginPart(std::string_view name)
{
    rethrowFailure();
    const zip_fileinfo info = nowAsFileInfo();
    const std::string entryName(name);
    errno = 0;
    // Raw: the deflating thread hands minizip the compressed bytes, and the
    // sizes and CRC-32 at the part's end.
    const int result = zipOpenNewFileInZip3_64(handle(zip_), entryName.c_str(), &info, nullptr, 0, nullptr, 0,
                                               nullptr, Z_DEFLATED, compressionLevel, 1, -MAX_WBITS, 8,
                                               Z_DEFAULT_STRATEGY, nullptr, 0, 0);
    if (result != ZIP_OK)
        throwFailure(result);
    // The deflating thread is idle between parts.
    deflateReset(zstream(deflate_));
    crc_ = 0;
    partOpen_ = true;
    partBytes_ = 0;
}

void ZipPackage::write(std::string_view data)
{
    partBytes_ += data.size();
    if (partBytes_ > maxPartBytes)
        throw PackageError("A part of the workbook would exceed 4 GiB");
    rethrowFailure();
    pending_.append(data);
    if (pending_.size() >= chunkBytes) {
        Job job{std::move(pending_)};
        pending_ = std::string();
        pending_.reserve(chunkBytes + data.size());
        handOver(std::move(job));
    }
}

void ZipPackage::endPart()
{
    partOpen_ = false;
    Job last{std::move(pending_), true};
    pending_ = std::string();
    handOver(std::move(last));
    waitUntilIdle();
    rethrowFailure();
    errno = 0;
    const int result = zipCloseFileInZipRaw64(handle(zip_), partBytes_, crc_);
    if (result != ZIP_OK)
        throwFailure(result);
}

void ZipPackage::close()
{
    if (partOpen_)
        endPart();
    void* zip = zip_;
    zip_ = nullptr;
    errno = 0;
    const int result = zipClose(handle(zip), nullptr);
    if (result != ZIP_OK)
        throwFailure(result);
}

void ZipPackage::handOver(Job job)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.size() < maxWaitingChunks || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
}

void ZipPackage::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void ZipPackage::rethrowFailure()
{
    std::lock_guard lock(mutex_);
    if (failure_)
        std::rethrow_exception(failure_);
}

void ZipPackage::deflateLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Once a part has failed, what follows of it is dropped.
        const bool failed = failure_ != nullptr;
        lock.unlock();
        changed_.notify_all();
        std::exception_ptr error;
        if (!failed) {
            try {
                deflateJob(job);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        if (error)
            failure_ = error;
        busy_ = false;
        changed_.notify_all();
    }
}

void ZipPackage::deflateJob(const Job& job)
{
    z_stream* zs = zstream(deflate_);
    const auto* in = reinterpret_cast<const Bytef*>(job.data.data());
    crc_ = static_cast<std::uint32_t>(crc32(crc_, in, static_cast<uInt>(job.data.size())));
    zs->next_in = const_cast<Bytef*>(in);
    zs->avail_in = static_cast<uInt>(job.data.size());
    const int flush = job.endOfPart ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        zs->next_out = reinterpret_cast<Bytef*>(out_.data());
        zs->avail_out = static_cast<uInt>(out_.size());
        const int result = deflate(zs, flush);
        if (result == Z_STREAM_ERROR)
            throw PackageError("The compression library failed");
        const std::size_t produced = out_.size() - zs->avail_out;
        if (produced > 0) {
            errno = 0;
            const int written = zipWriteInFileInZip(handle(zip_), out_.data(), static_cast<unsigned>(produced));
            if (written != ZIP_OK)
                throw failure(written);
        }
        if (flush == Z_FINISH ? result == Z_STREAM_END : zs->avail_out != 0)
            return;
    }
}

} // namespace xlsx
