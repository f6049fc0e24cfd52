#include "output/web/news.h"

#include "StdLib/file.h"
#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/open.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/run.h"
#include "screen/app/main_window.h"

#include <wininet.h>

#include <array>
#include <mutex>

std::atomic<bool> gNewVersionKnown = false;

namespace {

constexpr IniKey kNewsHost{L"SET", L"NewsHost"};
constexpr std::wstring_view kNewsPath = L"pell/news.php";
// Under the program's key in HKEY_CURRENT_USER, which the program never creates: without it nothing is kept.
constexpr std::wstring_view kLastRunSubkey = L"reg";
constexpr std::wstring_view kLastRunValue = L"LastRun";
constexpr DWORD kLastRunBytes = 80;
constexpr std::size_t kMaxFormBytes = 4095;
constexpr std::size_t kMaxNewsUnits = 65535;
constexpr DWORD kReceiveTimeoutMs = 15000;
constexpr DWORD kHttpOk = 200;
constexpr std::array<std::wstring_view, 7> kWeekdays = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
constexpr std::array<std::wstring_view, 12> kMonths = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                       L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;

std::wstring gNewsHostName;
// Written by the thread before it tells the main window, read there afterwards.
std::mutex gNewsFileLock;
std::wstring gNewsFilePath;

DWORD http_status(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return 0;
    return status;
}

// An error page is no news, and neither is the text of a failure.
std::string post_form_https(std::wstring_view host, std::wstring_view path, std::string_view form) {
    const InternetHandle session(InternetOpenW(L"Mozilla/4.0", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session)
        return {};
    DWORD timeout = kReceiveTimeoutMs;
    InternetSetOptionW(session.get(), INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
    const InternetHandle connection(InternetConnectW(session.get(), std::wstring(host).c_str(),
                                                     INTERNET_DEFAULT_HTTPS_PORT, nullptr, nullptr,
                                                     INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return {};
    LPCWSTR accepted[] = {L"*/*", nullptr};
    const InternetHandle request(HttpOpenRequestW(connection.get(), L"POST", std::wstring(path).c_str(), L"HTTP/1.0",
                                                  nullptr, accepted, INTERNET_FLAG_SECURE, 0));
    if (!request)
        return {};
    constexpr std::string_view kHeader = "Content-Type: application/x-www-form-urlencoded";
    std::string body(form);
    if (!HttpSendRequestA(request.get(), kHeader.data(), static_cast<DWORD>(kHeader.size()), body.data(),
                          static_cast<DWORD>(body.size())) ||
        http_status(request.get()) != kHttpOk)
        return {};
    std::string reply;
    std::array<char, 1024> chunk{};
    for (DWORD read = 0; InternetReadFile(request.get(), chunk.data(), chunk.size(), &read) && read > 0;)
        reply.append(chunk.data(), read);
    return reply;
}

SYSTEMTIME local_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

// The time of the previous start, or of this one when none is known; this start's is stored for the next.
std::wstring swap_last_run(const std::wstring& now) {
    HKEY opened = nullptr;
    const std::wstring keyPath = concat(get_message_text(L"System/ProgramKey"), L"\\", kLastRunSubkey);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_WRITE | KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return now;
    const RegistryKey key(opened);
    std::array<wchar_t, kLastRunBytes / sizeof(wchar_t)> stored{};
    DWORD size = kLastRunBytes - sizeof(wchar_t);
    DWORD type = 0;
    const bool known = RegQueryValueExW(key.get(), kLastRunValue.data(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(stored.data()), &size) == ERROR_SUCCESS &&
                       type == REG_SZ;
    RegSetValueExW(key.get(), kLastRunValue.data(), 0, REG_SZ, reinterpret_cast<const BYTE*>(now.data()),
                   static_cast<DWORD>(now.size() * sizeof(wchar_t)));
    return known ? std::wstring(stored.data()) : now;
}

// The news folder is made when missing. Empty when the file cannot be written.
std::wstring store_news(std::string_view reply, const SYSTEMTIME& start) {
    const std::wstring folder = join_path(gUserDir, L"news");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = join_path(folder, news_file_name(start));
    return replace_file(path, news_file_bytes(reply)) ? path : std::wstring();
}

DWORD WINAPI news_thread(void*) {
    fetch_news(gNewsHostName);
    return 0;
}

} // namespace

std::string (*gPostFormHttps)(std::wstring_view host, std::wstring_view path, std::string_view form) = post_form_https;

std::wstring last_run_text(const SYSTEMTIME& time) {
    return formatted(L"%s %s%3d %02d:%02d:%02d %d\n", kWeekdays[time.wDayOfWeek % 7].data(),
                     kMonths[(time.wMonth + 11) % 12].data(), time.wDay, time.wHour, time.wMinute, time.wSecond,
                     time.wYear);
}

std::wstring news_form(std::wstring_view lastRun) {
    return concat(L"tt=\"Quenby\"&dd=", lastRun);
}

std::wstring news_file_name(const SYSTEMTIME& time) {
    return formatted(L"%04d%02d%02d-%02d%02d.txt", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
}

std::string news_file_bytes(std::string_view reply) {
    std::wstring text = decode(reply, kCodePageUtf8);
    if (text.size() > kMaxNewsUnits)
        text.resize(kMaxNewsUnits);
    std::string bytes = "\xFF\xFE";
    bytes += encode(text, kCodePageUtf16Le);
    return bytes;
}

void fetch_news(std::wstring_view host) {
    const SYSTEMTIME start = local_now();
    const std::wstring lastRun = swap_last_run(last_run_text(start));
    std::string form = encode(news_form(lastRun), kCodePageUtf8);
    if (host.empty() || form.size() > kMaxFormBytes)
        return;
    const std::string reply = gPostFormHttps(host, kNewsPath, form);
    if (reply.empty())
        return;
    const std::wstring path = store_news(reply, start);
    if (path.empty())
        return;
    {
        const std::lock_guard lock(gNewsFileLock);
        gNewsFilePath = path;
    }
    SendMessageW(gMainWindow, UM_NEWS_ARRIVED, 0, 0);
    if (decode(reply, kCodePageUtf8).find(get_message_text(L"Register/NewVersionNotes")) != std::wstring::npos)
        gNewVersionKnown = true;
}

void start_news_thread() {
    gNewsHostName = ini_get_string(kNewsHost);
    if (gNewsHostName.empty())
        return;
    if (const HANDLE thread = CreateThread(nullptr, 0, news_thread, nullptr, 0, nullptr))
        CloseHandle(thread);
}

void open_arrived_news() {
    std::wstring path;
    {
        const std::lock_guard lock(gNewsFileLock);
        path = std::exchange(gNewsFilePath, {});
    }
    Document* const previous = gCurrentDocument;
    if (path.empty() || !previous || !call_command(L"e", {path}))
        return;
    gCurrentDocument->fileName = get_message_text(L"Register/News");
    run_macro_quiet(L"[open_news]");
    if (is_open(previous) && gCurrentDocument != previous)
        activate_document(*previous);
}
