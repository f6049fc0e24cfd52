// What the print commands ask of the print spooler: the default printer, the installed printers, and a printer's
// papers and bins. The system calls sit behind gPrinterAccess, which tests replace with a printer of their own.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DefaultPrinterInfo {
    std::wstring device;
    std::wstring port;
    int paper = 9; // DMPAPER_A4
    int bin = 7;   // DMBIN_AUTO
};

struct PaperLists {
    std::vector<std::wstring> paperNames;
    std::vector<WORD> paperCodes;
    std::vector<std::wstring> binNames;
    std::vector<WORD> binCodes;
    bool duplex = false;
};

struct PrinterAccess {
    std::optional<DefaultPrinterInfo> (*default_printer)();
    std::vector<std::wstring> (*printers)(); // as list_printers shows them
    std::optional<int> (*document_paper)(std::wstring_view printer);
    std::optional<PaperLists> (*papers)(std::wstring_view device, std::wstring_view port);
};
extern PrinterAccess gPrinterAccess;

constexpr std::size_t kMaxPrinterNames = 256;

// Empty while there is none.
extern std::wstring gDefaultPrinter;
extern int gDefaultPaper;
extern int gDefaultBin;
extern std::vector<std::wstring> gPrinterNames;

// Asks once per run of the program; later calls give the first answer. False without a default printer.
bool get_default_printer();
void forget_default_printer(); // for tests

// Fills gPrinterNames and returns their count.
int list_printers();

// "HP on LPT1:" is device "HP" and port "LPT1:"; a name without " on " has no port.
std::pair<std::wstring, std::wstring> split_printer_text(std::wstring_view printer);
