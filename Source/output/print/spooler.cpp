#include "output/print/spooler.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "screen/services.h"

#include <commdlg.h>
#include <winspool.h>

#include <memory>

std::wstring gDefaultPrinter;
int gDefaultPaper = 9;
int gDefaultBin = 7;
std::vector<std::wstring> gPrinterNames;

namespace {

bool gDefaultPrinterAsked = false;
bool gHaveDefaultPrinter = false;

struct GlobalBlock {
    HGLOBAL handle = nullptr;
    ~GlobalBlock() {
        if (handle)
            GlobalFree(handle);
    }
};

std::optional<DefaultPrinterInfo> system_default_printer() {
    PRINTDLGW dialog{.lStructSize = sizeof(PRINTDLGW), .hwndOwner = gMainWindow, .Flags = PD_RETURNDEFAULT};
    if (!PrintDlgW(&dialog))
        return std::nullopt;
    const GlobalBlock names{dialog.hDevNames};
    const GlobalBlock mode{dialog.hDevMode};
    DefaultPrinterInfo info;
    if (const auto* devNames = static_cast<const DEVNAMES*>(GlobalLock(names.handle))) {
        const auto* base = reinterpret_cast<const wchar_t*>(devNames);
        info.device = base + devNames->wDeviceOffset;
        info.port = base + devNames->wOutputOffset;
        GlobalUnlock(names.handle);
    }
    if (const auto* devMode = static_cast<const DEVMODEW*>(GlobalLock(mode.handle))) {
        info.paper = devMode->dmPaperSize;
        info.bin = devMode->dmDefaultSource;
        GlobalUnlock(mode.handle);
    }
    if (info.device.empty())
        return std::nullopt;
    return info;
}

template <class Info>
std::vector<std::wstring> enumerate(DWORD flags, DWORD level, auto text_of) {
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(flags, nullptr, level, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    std::vector<std::wstring> names;
    if (needed == 0 || !EnumPrintersW(flags, nullptr, level, buffer.data(), needed, &needed, &count))
        return names;
    const auto* infos = reinterpret_cast<const Info*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        names.push_back(text_of(infos[i]));
    return names;
}

std::wstring on(const wchar_t* first, const wchar_t* second) {
    return formatted(L"%s on %s", first ? first : L"", second ? second : L"");
}

std::vector<std::wstring> system_printers() {
    std::vector<std::wstring> names = enumerate<PRINTER_INFO_5W>(
        PRINTER_ENUM_LOCAL, 5, [](const PRINTER_INFO_5W& info) { return on(info.pPrinterName, info.pPortName); });
    for (std::wstring& name : enumerate<PRINTER_INFO_4W>(PRINTER_ENUM_CONNECTIONS, 4, [](const PRINTER_INFO_4W& info) {
             const std::wstring_view printer = info.pPrinterName ? info.pPrinterName : L"";
             return contains(printer, L'\\') ? std::wstring(printer) : on(info.pPrinterName, info.pServerName);
         }))
        names.push_back(std::move(name));
    return names;
}

std::optional<int> system_document_paper(std::wstring_view printer) {
    std::wstring name(printer);
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        return std::nullopt;
    const LONG size = DocumentPropertiesW(nullptr, handle, name.data(), nullptr, nullptr, 0);
    std::optional<int> paper;
    if (size > 0) {
        std::vector<BYTE> buffer(static_cast<std::size_t>(size));
        auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
        if (DocumentPropertiesW(nullptr, handle, name.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK)
            paper = mode->dmPaperSize;
    }
    ClosePrinter(handle);
    return paper;
}

// A capability that fills fixed-width names: the count, then the names themselves.
std::vector<std::wstring> capability_names(const wchar_t* device, const wchar_t* port, WORD capability, int width) {
    const int count = DeviceCapabilitiesW(device, port, capability, nullptr, nullptr);
    std::vector<std::wstring> names;
    if (count <= 0)
        return names;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(count) * width + 1);
    if (DeviceCapabilitiesW(device, port, capability, buffer.data(), nullptr) <= 0)
        return names;
    for (int i = 0; i < count; ++i) {
        const wchar_t* first = buffer.data() + static_cast<std::size_t>(i) * width;
        names.emplace_back(first, wcsnlen(first, width));
    }
    return names;
}

std::vector<WORD> capability_codes(const wchar_t* device, const wchar_t* port, WORD capability) {
    const int count = DeviceCapabilitiesW(device, port, capability, nullptr, nullptr);
    std::vector<WORD> codes(count > 0 ? count : 0);
    if (count > 0 &&
        DeviceCapabilitiesW(device, port, capability, reinterpret_cast<wchar_t*>(codes.data()), nullptr) <= 0)
        codes.clear();
    return codes;
}

std::optional<PaperLists> system_papers(std::wstring_view deviceName, std::wstring_view portName) {
    const std::wstring device(deviceName);
    const std::wstring port(portName);
    const wchar_t* portText = port.empty() ? nullptr : port.c_str();
    if (DeviceCapabilitiesW(device.c_str(), portText, DC_PAPERNAMES, nullptr, nullptr) < 0)
        return std::nullopt;
    PaperLists lists;
    lists.paperNames = capability_names(device.c_str(), portText, DC_PAPERNAMES, 64);
    lists.paperCodes = capability_codes(device.c_str(), portText, DC_PAPERS);
    lists.duplex = DeviceCapabilitiesW(device.c_str(), portText, DC_DUPLEX, nullptr, nullptr) == 1;
    lists.binNames = capability_names(device.c_str(), portText, DC_BINNAMES, 24);
    lists.binCodes = capability_codes(device.c_str(), portText, DC_BINS);
    return lists;
}

} // namespace

PrinterAccess gPrinterAccess{system_default_printer, system_printers, system_document_paper, system_papers};

// A default printer found is kept for the run; none found is looked for again, as one may be set up meanwhile.
bool get_default_printer() {
    if (gDefaultPrinterAsked && gHaveDefaultPrinter)
        return true;
    gDefaultPrinterAsked = true;
    const std::optional<DefaultPrinterInfo> info = gPrinterAccess.default_printer();
    gHaveDefaultPrinter = info.has_value();
    if (!info) {
        gDefaultPrinter.clear();
        return false;
    }
    gDefaultPrinter = contains(info->device, L'\\') ? info->device : on(info->device.c_str(), info->port.c_str());
    gDefaultPaper = info->paper;
    gDefaultBin = info->bin;
    return true;
}

void forget_default_printer() {
    gDefaultPrinterAsked = false;
    gHaveDefaultPrinter = false;
    gDefaultPrinter.clear();
}

int list_printers() {
    gPrinterNames = gPrinterAccess.printers();
    if (gPrinterNames.size() > kMaxPrinterNames)
        gPrinterNames.resize(kMaxPrinterNames);
    return static_cast<int>(gPrinterNames.size());
}

std::pair<std::wstring, std::wstring> split_printer_text(std::wstring_view printer) {
    const std::size_t on = printer.find(L" on ");
    if (on == printer.npos)
        return {std::wstring(printer), {}};
    return {std::wstring(printer.substr(0, on)), std::wstring(printer.substr(on + 4))};
}
