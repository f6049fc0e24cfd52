#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "macro/variables/results.h"
#include "output/convert/mail.h"
#include "output/print/print_fixture.h"

namespace {

using Mail = PrintTest;

MailRequest full_request() {
    return {.server = L"smtp.example.org",
            .displayName = L"王小明",
            .login = L"ming",
            .password = L"secret",
            .sender = L"ming@example.org",
            .to = L"hua@example.org",
            .subject = L"Re: \"hi\" /x",
            .body = L"C:\\mail\\body.txt",
            .mimeType = L"text/plain"};
}

TEST_F(Mail, TheMailerGetsEachValueAsOneArgumentAndNoPassword) {
    const std::optional<std::vector<std::wstring>> arguments = mailsend_arguments(full_request());
    ASSERT_TRUE(arguments);
    EXPECT_THAT(*arguments,
                testing::ElementsAre(L"-sub", L"Re: \"hi\" /x", L"-fname", L"王小明", L"-smtp", L"smtp.example.org",
                                     L"-port", L"587", L"-from", L"ming@example.org", L"-to", L"hua@example.org",
                                     L"-verifyCert", L"auth", L"-user", L"ming", L"body", L"-file",
                                     L"C:\\mail\\body.txt", L"-mime-type", L"text/plain"));
    for (std::wstring MailRequest::*missing :
         {&MailRequest::server, &MailRequest::login, &MailRequest::password, &MailRequest::sender, &MailRequest::to,
          &MailRequest::subject, &MailRequest::body}) {
        MailRequest request = full_request();
        request.*missing = L"";
        EXPECT_FALSE(mailsend_arguments(request));
    }

    const MailSwitches switches = parse_mail_switches(L"/B=\"a b.txt\"  xD=\"d.ini\" /L=log.txt /Q=\"q\"");
    EXPECT_EQ(switches.body, L"a b.txt");
    EXPECT_EQ(switches.description, L"d.ini");
    EXPECT_EQ(switches.log, L"log.txt");
    EXPECT_EQ(switches.settings, L"");

    // Only the slashed mark counts, wherever it stands in the line and in whatever case it is written.
    const struct {
        std::vector<std::wstring> lines;
        std::optional<std::size_t> index;
        std::wstring_view subject;
    } cases[] = {{{L"text", L"/subject=Hello"}, 1, L"Hello"},
                 {{L"subject=Hi", L"x"}, {}, L""},
                 {{L"the subject=no", L" /subject=yes"}, 1, L"yes"},
                 {{L"Re: /subject=a/subject=b"}, 0, L"a/subject=b"},
                 {{L"x", L"/Subject=Plans", L"/subject=later"}, 1, L"Plans"},
                 {{L"Re: /SUBJECT=Ab"}, 0, L"Ab"}};
    for (const auto& [lines, index, subject] : cases) {
        const auto found = find_subject_line(lines);
        EXPECT_EQ(found ? std::optional(found->first) : std::nullopt, index) << printable(lines.front());
        EXPECT_EQ(found ? found->second : L"", subject) << printable(lines.front());
    }
}

class MailRun : public Mail {
protected:
    MailRun() {
        write_file(L"Email\\email.ini", "[EMAIL]\r\nsmtp=smtp.example.org\r\nname=Ming\r\nusername=ming\r\n"
                                        "password=p@ss word\r\nfrom=ming@example.org\r\n");
        write_file(L"desc.ini", "[Set]\r\nto=hua@example.org\r\n");
        write_file(L"my body.txt", "Dear Hua,\r\n/subject=He said \"hi\" -to x@y\r\nBye\r\n");
    }

    static std::wstring command(bool logged = true) {
        return concat(L"[email /I=\"", path(L"Email\\email.ini"), L"\" /D=\"", path(L"desc.ini"), L"\" /B=\"",
                      path(L"my body.txt"), logged ? concat(L"\" /L=\"", path(L"mail.log"), L"\"]") : L"\"]");
    }
};

TEST_F(MailRun, SendsTheSubjectIntactAndThePasswordOutOfSight) {
    install_stand_in(L"mailsend-go.exe");
    gError = 0;
    ASSERT_EQ(run(command()), L"");
    EXPECT_EQ(gError, 0);
    const std::string record = record_of(L"mailsend-go.exe");
    EXPECT_THAT(record, testing::HasSubstr("argument <He said \"hi\" -to x@y>\nargument <-fname>"));
    EXPECT_THAT(record, testing::HasSubstr("password p@ss word\n"));
    const std::string commandLine = record.substr(0, record.find('\n'));
    EXPECT_THAT(commandLine, testing::Not(testing::HasSubstr("p@ss")));
    EXPECT_THAT(commandLine, testing::HasSubstr("-verifyCert"));
    EXPECT_EQ(read_file(L"my body.txt"), "Dear Hua,\r\nBye\r\n") << "the subject line is taken out";
    EXPECT_EQ(read_file(L"mail.log"), "Mail sent\r\n") << "all of the mailer's output";
}

TEST_F(MailRun, AFailedMailLeavesTheBodyAsItWas) {
    install_stand_in(L"mailsend-go.exe");
    SetEnvironmentVariableW(L"STAND_IN_EXIT_CODE", L"3");
    const ScopeExit unset([] { SetEnvironmentVariableW(L"STAND_IN_EXIT_CODE", nullptr); });
    expect_box();
    ASSERT_EQ(run(command()), L"");
    EXPECT_EQ(gError, 1);
    EXPECT_THAT(printable(boxes().back()), testing::HasSubstr("mail.log"));
    EXPECT_EQ(read_file(L"my body.txt"), "Dear Hua,\r\n/subject=He said \"hi\" -to x@y\r\nBye\r\n");
    (void)record_of(L"mailsend-go.exe");
    // Without a log the message names none.
    install_stand_in(L"mailsend-go.exe");
    expect_box();
    ASSERT_EQ(run(command(false)), L"");
    EXPECT_EQ(boxes().back(), get_message_text(L"Mail/ErrorNoLog").substr(1));
    (void)record_of(L"mailsend-go.exe");

    const struct {
        std::string settings;
        std::string description;
        std::wstring_view key;
    } cases[] = {
        {"[EMAIL]\r\nsmtp=s\r\nname=n\r\nusername=u\r\nport=0\r\n", "[Set]\r\nto=t\r\n", L"Mail/IniParaLose"},
        {"[EMAIL]\r\nsmtp=s\r\nname=n\r\nusername=u\r\nssl=-1\r\n", "[Set]\r\nto=t\r\n", L"Mail/IniParaLose"},
        {"[EMAIL]\r\nsmtp=s\r\nname=n\r\nusername=u\r\n", "[Set]\r\ncc=t\r\n", L"Mail/LoseTO"},
    };
    for (const auto& [settings, description, key] : cases) {
        write_file(L"Email\\email.ini", settings);
        write_file(L"desc.ini", description);
        expect_box();
        gError = 0;
        ASSERT_EQ(run(command()), L"");
        EXPECT_EQ(gError, 1);
        EXPECT_EQ(boxes().back(), format_message(key, path(L"Email\\email.ini")).substr(1));
    }
    DeleteFileW(path(L"Email\\email.ini").c_str());
    expect_box();
    ASSERT_EQ(run(command()), L"");
    EXPECT_THAT(printable(boxes().back()), testing::HasSubstr("email.ini"));
}

// The toolbar's button: the recipient is asked for, and a copy of the document goes as the body.
TEST_F(MailRun, TheSendButtonMailsACopyOfTheDocumentToTheOneAsked) {
    const std::wstring settings = user_path(L"Email\\email.ini");
    const ScopeExit removeSettings([this, &settings] {
        DeleteFileW(settings.c_str());
        run(L"[resetdialog 輸入][writeini QX.INI,EMAIL,LastTo,NULL]");
    });
    expect_box(); // no settings yet: the box says where they go
    ASSERT_EQ(run(L"[icon_filetomail]"), L"");
    EXPECT_THAT(printable(boxes().back()), testing::HasSubstr("Email\\email.ini"));

    write_file(settings, "[EMAIL]\r\nsmtp=smtp.example.org\r\nname=Ming\r\nusername=ming\r\npassword=pw\r\n"
                         "from=ming@example.org\r\n");
    install_stand_in(L"mailsend-go.exe");
    set_text(L"/subject=Plans\nDear Hua,");
    expect_dialog([](HWND) {
        SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
        send_text(L"hua@example.org");
        send_key(VK_RETURN);
    });
    ASSERT_EQ(run(L"[icon_filetomail]"), L"");
    const std::string record = record_of(L"mailsend-go.exe");
    EXPECT_THAT(record, testing::HasSubstr("argument <Plans>"));
    EXPECT_THAT(record, testing::HasSubstr("argument <hua@example.org>"));
    EXPECT_EQ(text(), L"/subject=Plans\nDear Hua,") << "the document itself keeps its subject line";

    expect_dialog([](HWND) {
        EXPECT_EQ(window_text(GetFocus()), L"hua@example.org") << "the last recipient is offered again";
        send_key(VK_ESCAPE);
    });
    ASSERT_EQ(run(L"[icon_filetomail]"), L"");
}

} // namespace
