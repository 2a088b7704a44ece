#include "xlsx/ZipPackage.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include <unistd.h>

namespace xlsx {

namespace {

// Without the ZIP64 extensions a part holds less than 4 GiB; those extensions
// are left out because spreadsheet programs do not all read them.
constexpr std::uint64_t maxPartBytes = 0xFFFFFFFFull;

zipFile handle(void* zip) { return static_cast<zipFile>(zip); }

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
}

ZipPackage::~ZipPackage()
{
    if (zip_)
        zipClose(handle(zip_), nullptr);
}

void ZipPackage::throwFailure(int result) const
{
    if (result == ZIP_ERRNO && stream_ && stream_->error != 0)
        throw PackageError(std::generic_category().message(stream_->error));
    if (result == ZIP_ERRNO && errno != 0)
        throw PackageError(std::generic_category().message(errno));
    throw PackageError("The zip library failed with code " + std::to_string(result));
}

void ZipPackage::addPart(std::string_view name, std::string_view content)
{
    beginPart(name);
    write(content);
    endPart();
}

void ZipPackage::beginPart(std::string_view name)
{
    const zip_fileinfo info = nowAsFileInfo();
    const std::string entryName(name);
    errno = 0;
    const int result = zipOpenNewFileInZip3_64(handle(zip_), entryName.c_str(), &info, nullptr, 0, nullptr, 0,
                                               nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                               DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0);
    if (result != ZIP_OK)
        throwFailure(result);
    partOpen_ = true;
    partBytes_ = 0;
}

void ZipPackage::write(std::string_view data)
{
    partBytes_ += data.size();
    if (partBytes_ > maxPartBytes)
        throw PackageError("A part of the workbook would exceed 4 GiB");
    errno = 0;
    const int result = zipWriteInFileInZip(handle(zip_), data.data(), static_cast<unsigned>(data.size()));
    if (result != ZIP_OK)
        throwFailure(result);
}

void ZipPackage::endPart()
{
    partOpen_ = false;
    errno = 0;
    const int result = zipCloseFileInZip(handle(zip_));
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

} // namespace xlsx
