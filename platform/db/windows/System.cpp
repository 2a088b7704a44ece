// The connection layer's system calls on Windows (see System.h).
#include "db/System.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace db::sys {

namespace {

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string utf8(const std::wstring& text, UINT codePage = CP_UTF8)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

bool isAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The system's wording of an error code, without the line break it ends with.
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = size && text ? std::wstring(text, size) : std::wstring();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : utf8(message);
}

// Winsock is started once for the process and stays until it ends; libpq
// and Qt start it for themselves as well, which Winsock counts.
bool winsockStarted()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET newTcpSocket()
{
    // Not inherited by programs this one starts, as O_CLOEXEC does on POSIX.
    return WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

bool sameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// Both ends of a loopback connection made through a listening socket that
// lives only as long as this takes. Any program on the machine may connect
// to that socket meanwhile: the pair is ours only when the connection
// accepted is the one this end made, and strangers are closed.
bool connectedPair(SOCKET& reader, SOCKET& writer)
{
    SOCKET listener = newTcpSocket();
    if (listener == INVALID_SOCKET)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bool made = false;
    writer = newTcpSocket();
    if (writer != INVALID_SOCKET && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && listen(listener, 4) == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0
        && connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        sockaddr_in mine{};
        int mineLength = sizeof mine;
        if (getsockname(writer, reinterpret_cast<sockaddr*>(&mine), &mineLength) == 0) {
            for (int attempt = 0; attempt < 8 && !made; ++attempt) {
                sockaddr_in peer{};
                int peerLength = sizeof peer;
                reader = accept(listener, reinterpret_cast<sockaddr*>(&peer), &peerLength);
                if (reader == INVALID_SOCKET)
                    break;
                made = sameAddress(peer, mine);
                if (!made)
                    closesocket(reader);
            }
        }
    }
    closesocket(listener);
    if (!made) {
        if (writer != INVALID_SOCKET)
            closesocket(writer);
        reader = writer = INVALID_SOCKET;
    }
    return made;
}

} // namespace

bool waitForSocket(int socket, bool read, bool write, int milliseconds)
{
    // select rather than WSAPoll: WSAPoll does not report a connection
    // attempt that failed, which select shows among the exceptions.
    const SOCKET s = static_cast<SOCKET>(socket);
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    if (read)
        FD_SET(s, &readable);
    if (write)
        FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return select(0, &readable, &writable, &failed, &timeout) != 0; // an error is for libpq to report
}

WakeUp::WakeUp()
{
    SOCKET reader = INVALID_SOCKET, writer = INVALID_SOCKET;
    if (!winsockStarted() || !connectedPair(reader, writer))
        throw std::runtime_error("no socket pair for the look-up");
    ends_[0] = static_cast<long long>(reader);
    ends_[1] = static_cast<long long>(writer);
}

WakeUp::~WakeUp()
{
    for (long long s : ends_)
        if (s != -1)
            closesocket(static_cast<SOCKET>(s));
}

int WakeUp::handle() const { return static_cast<int>(ends_[0]); }

void WakeUp::raise()
{
    const char done = 1;
    send(static_cast<SOCKET>(ends_[1]), &done, 1, 0);
}

Addresses lookUpAddresses(const std::string& host, const std::string& port)
{
    Addresses result;
    if (!winsockStarted()) {
        result.error = systemMessage(WSASYSNOTREADY);
        return result;
    }
    // No AI_ADDRCONFIG: Windows does not count the loopback addresses as
    // configured, so a machine without a network would not find "localhost".
    // An address of a family the machine cannot reach fails at once and the
    // next one is tried.
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW* found = nullptr;
    const int rc = GetAddrInfoW(wide(host).c_str(), wide(port).c_str(), &hints, &found);
    if (rc != 0) {
        result.error = systemMessage(static_cast<DWORD>(rc));
    } else {
        for (const ADDRINFOW* a = found; a; a = a->ai_next) {
            if (a->ai_family != AF_INET && a->ai_family != AF_INET6)
                continue;
            char text[INET6_ADDRSTRLEN] = {};
            const void* raw = a->ai_family == AF_INET6
                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr)
                : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr);
            if (!inet_ntop(a->ai_family, raw, text, sizeof text))
                continue;
            const std::string address = text;
            if (std::find(result.list.begin(), result.list.end(), address) == result.list.end())
                result.list.push_back(address);
        }
        if (result.list.empty())
            result.error = "no network address";
    }
    if (found)
        FreeAddrInfoW(found);
    return result;
}

bool isNumericAddress(const std::string& host)
{
    unsigned char buffer[sizeof(in6_addr)];
    return winsockStarted()
        && (inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1);
}

void blockBrokenPipeSignal()
{
    // Windows reports a closed peer as a failed send, never as a signal.
}

std::vector<std::string> environmentNames()
{
    std::vector<std::string> names;
    auto add = [&names](const wchar_t* entry) {
        const std::wstring_view text(entry);
        // Entries such as "=C:=C:\work" keep the current folder of each drive.
        if (text.empty() || text.front() == L'=')
            return;
        names.push_back(utf8(std::wstring(text.substr(0, text.find(L'=')))));
    };
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1)
            add(entry);
        FreeEnvironmentStringsW(block);
    }
    for (wchar_t** env = _wenviron; env && *env; ++env)
        add(*env);
    return names;
}

bool environmentNamesIgnoreCase() { return true; }

void removeEnvironmentVariable(const std::string& name)
{
    // The C runtime keeps a copy of the environment, which getenv (libpq)
    // reads; the process block is what GetEnvironmentVariableW (OpenSSL)
    // reads. "NAME=" removes a variable from the runtime's copies.
    const std::wstring wideName = wide(name);
    _wputenv((wideName + L"=").c_str());
    if (isAscii(name))
        _putenv((name + "=").c_str());
    SetEnvironmentVariableW(wideName.c_str(), nullptr);
}

std::string fileNameForLibpq(const std::string& path)
{
    // libpq checks that the file exists through the C runtime's narrow
    // stat, which reads names in the ANSI code page; OpenSSL then opens the
    // same name. A path of other characters (a user folder "Ștefan") takes
    // its short spelling, or its ANSI one where that spells every character.
    if (isAscii(path))
        return path;
    const std::wstring full = wide(path);
    const DWORD size = GetShortPathNameW(full.c_str(), nullptr, 0);
    if (size > 0) {
        std::wstring shortPath(size, L'\0');
        const DWORD written = GetShortPathNameW(full.c_str(), shortPath.data(), size);
        if (written > 0 && written < size) {
            shortPath.resize(written);
            const std::string text = utf8(shortPath);
            if (isAscii(text))
                return text;
        }
    }
    BOOL lossy = FALSE;
    const int ansiSize = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, full.data(), static_cast<int>(full.size()),
                                             nullptr, 0, nullptr, &lossy);
    if (ansiSize > 0 && !lossy)
        return utf8(full, CP_ACP);
    return path;
}

} // namespace db::sys
