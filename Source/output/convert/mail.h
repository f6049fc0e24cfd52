// `email`: a text file sent as a mail through the outside mailer, its subject taken from a line of the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the mailer is asked to send. An empty text was not given.
struct MailRequest {
    std::wstring server;
    int port = 587;
    std::wstring displayName, login, password;
    bool ssl = false;
    bool startTls = true;
    std::wstring sender, to, cc, bcc, subject, attachment, body, mimeType, log;
};

// The mailer's arguments, each one word; the password goes in its environment, never among them. Nothing when a
// part that the mailer needs is missing.
std::optional<std::vector<std::wstring>> mailsend_arguments(const MailRequest& request);

// The switches of the command, /B="body" and the like, from its text as written: a quoted value may hold blanks.
struct MailSwitches {
    std::wstring body, description, settings, log;
};
MailSwitches parse_mail_switches(std::wstring_view text);

// The subject line of a body file: the first that holds "/subject=", in any case, anywhere. Its index and the text
// after the mark.
std::optional<std::pair<std::size_t, std::wstring>> find_subject_line(const std::vector<std::wstring>& lines);
