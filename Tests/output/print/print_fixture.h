// A printer of the tests' own behind the spooler layer, the outside programs played by the recording stand-in, and
// the print settings file written fresh for each test.
#pragma once

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "docstore/settings/folders.h"
#include "output/print/spooler.h"
#include "support/editor_test.h"

#include <chrono>
#include <filesystem>
#include <thread>

inline std::optional<DefaultPrinterInfo> test_default_printer() {
    return DefaultPrinterInfo{L"Test Printer", L"TEST:", 9, 7};
}

inline std::vector<std::wstring> test_printers() {
    return {L"Test Printer on TEST:", L"Other Printer on LPT2:"};
}

inline std::optional<int> test_document_paper(std::wstring_view) {
    return 9;
}

inline std::optional<PaperLists> test_papers(std::wstring_view, std::wstring_view) {
    return PaperLists{{L"Letter", L"A4", L"US Std Fanfold"}, {1, 9, 39}, {L"Auto", L"Tray 1"}, {7, 1}, true};
}

constexpr PrinterAccess kTestPrinter{test_default_printer, test_printers, test_document_paper, test_papers};

class PrintTest : public EditorTest {
protected:
    PrintTest() {
        forget_default_printer();
        gPrinterNames.clear();
    }
    ~PrintTest() override {
        forget_default_printer();
        // A stand-in that was started may still be ending, and its file cannot go before it has.
        for (const std::wstring& program : installed_)
            for (const std::wstring& file : {program, program + L".record"})
                for (int tries = 0; tries < 200 && path_exists(file) && !DeleteFileW(file.c_str()); ++tries)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // The stand-in under the name of an outside program, in the program folder.
    void install_stand_in(std::wstring_view name) {
        const std::wstring target = program_path(name);
        ASSERT_TRUE(CopyFileW(program_path(L"outside_program.exe").c_str(), target.c_str(), FALSE));
        DeleteFileW((target + L".record").c_str());
        installed_.push_back(target);
    }

    // What the stand-in recorded, once it has: it may run on after the command that started it.
    static std::string record_of(std::wstring_view name) {
        const std::wstring path = program_path(name) + L".record";
        for (int tries = 0; tries < 400 && !path_exists(path); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return read_file(path);
    }

    // The bytes of the first file in a stand-in's record.
    static std::string recorded_input(const std::string& record) {
        const std::size_t at = record.find("\nfile ");
        if (at == record.npos)
            return {};
        const std::size_t start = record.find('\n', at + 1) + 1;
        return record.substr(start, std::stoul(record.substr(at + 6)));
    }

    static void write_printer_ini(std::string_view keys) {
        write_file(user_path(L"Printer.ini"), concat_bytes("[Setting]\r\nDefault=PNT1\r\n[PNT1]\r\nName=x\r\n", keys));
    }

    static std::string concat_bytes(std::string_view a, std::string_view b) { return std::string(a) + std::string(b); }

    static std::size_t temp_file_count() {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(gTempDir))
            ++count;
        return count;
    }

    const ScopedValue<PrinterAccess> printer_{gPrinterAccess, kTestPrinter};

private:
    std::vector<std::wstring> installed_;
};
