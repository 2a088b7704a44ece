// The atomic file's system calls on Windows (see FileSystem.h).
#include "storage/FileSystem.h"

#include <windows.h>
#include <sddl.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

namespace storage::sys {

namespace {

// Windows' own error codes, worded by the system in UTF-8 (the standard
// library's system category words them in the ANSI code page), and compared
// with the portable conditions where one fits.
class WindowsErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0,
                                          nullptr);
        std::wstring message = size && text ? std::wstring(text, size) : std::wstring();
        if (text)
            LocalFree(text);
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
            message.pop_back();
        if (message.empty())
            return "Windows error " + std::to_string(code);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0,
                                              nullptr, nullptr);
        std::string out(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), out.data(), bytes, nullptr,
                            nullptr);
        return out;
    }

    std::error_condition default_error_condition(int code) const noexcept override
    {
        switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED: return std::errc::permission_denied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return std::errc::device_or_resource_busy;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
        case ERROR_FILENAME_EXCED_RANGE: return std::errc::filename_too_long;
        case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
        default: return {code, *this};
        }
    }
};

const std::error_category& windowsErrors()
{
    static const WindowsErrors category;
    return category;
}

[[noreturn]] void throwLastError()
{
    // Read before anything else runs: making the exception may call the
    // system, which is free to overwrite the thread's last error.
    const DWORD code = GetLastError();
    throw std::system_error(static_cast<int>(code), windowsErrors());
}

[[noreturn]] void throwErrno(int error)
{
    throw std::system_error(error, std::generic_category());
}

struct LocalMemory {
    void operator()(void* p) const { LocalFree(p); }
};

// A security descriptor that lets the signed-in user, and the system
// itself, at the file and nobody else: access inherited from the folder is
// cut off. Windows' counterpart of mode 0600.
std::unique_ptr<void, LocalMemory> ownerOnlyDescriptor()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        throwLastError();
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size ? size : 1]);
    const BOOL known = GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    const DWORD tokenError = GetLastError();
    CloseHandle(token);
    if (!known) {
        SetLastError(tokenError);
        throwLastError();
    }
    wchar_t* sid = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &sid))
        throwLastError();
    const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")(A;;FA;;;SY)";
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        throwLastError();
    return std::unique_ptr<void, LocalMemory>(descriptor);
}

} // namespace

// Who else may add files to a Windows folder is written in its access list,
// not in mode bits. The folders the program writes its own files to are
// the user's profile folders, whose access lists are the user's own; the
// folder shared by all users (ProgramData) is recognised by the callers,
// which ask for OwnerOnly there.
bool folderSharedWithOthers(const std::filesystem::path&)
{
    return false;
}

int createNewFile(const std::filesystem::path& path, FileAccess access)
{
    std::unique_ptr<void, LocalMemory> descriptor;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (access == FileAccess::OwnerOnly) {
        descriptor = ownerOnlyDescriptor();
        attributes.lpSecurityDescriptor = descriptor.get();
    }
    // CREATE_NEW refuses any existing name, a link included. No sharing:
    // nobody else opens the file while it is written. Not inherited by
    // programs this one starts.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return -1;
        SetLastError(error);
        throwLastError();
    }
    // Without _O_TEXT the descriptor is binary: a "\n" stays one byte.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0) {
        const int error = errno;
        CloseHandle(handle);
        DeleteFileW(path.c_str());
        throwErrno(error);
    }
    return fd;
}

void flushToDisk(int fd)
{
    // _commit is FlushFileBuffers on the descriptor's handle.
    if (_commit(fd) != 0)
        throwErrno(errno);
}

void replace(int& fd, const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    const int open = fd;
    fd = -1;
    if (_close(open) != 0)
        throwErrno(errno);
    // Written through: the call returns once the new name is on the disk.
    // A target open in another program without shared delete access (a
    // workbook open in a spreadsheet program) makes the move fail, and the
    // target stays as it was.
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throwLastError();
}

void syncFolder(const std::filesystem::path&)
{
    // Nothing left to do: the replace wrote the folder through.
}

int closeFile(int fd) { return _close(fd); }

void removeFile(const std::filesystem::path& path) noexcept { DeleteFileW(path.c_str()); }

} // namespace storage::sys
