// News from the program's service: once a start, a background thread posts the time of the last start, keeps a
// non-empty reply as a text file in the personal folder and hands it to the main window, which opens it behind the
// current document.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <string_view>

// Posts a form over HTTPS and returns the reply; empty when there is none or the service answered with an error.
// Tests replace it.
extern std::string (*gPostFormHttps)(std::wstring_view host, std::wstring_view path, std::string_view form);

// The reply announced a newer version.
extern std::atomic<bool> gNewVersionKnown;

// "Mon Dec 14 13:28:13 2026" and a line feed.
std::wstring last_run_text(const SYSTEMTIME& time);
// What is posted, unencoded, as the service reads it.
std::wstring news_form(std::wstring_view lastRun);
// The file's name for a start at that time: 20261214-1328.txt.
std::wstring news_file_name(const SYSTEMTIME& time);
// A byte-order mark and the UTF-8 reply as UTF-16, at most 65535 units.
std::string news_file_bytes(std::string_view reply);

// At start-up: a thread asks the service set as [SET] NewsHost. With none set, nothing is asked.
void start_news_thread();
// The thread's work, for the service at `host`.
void fetch_news(std::wstring_view host);
// On the main thread, once no command is running: the news file is opened behind the current document.
void open_arrived_news();
