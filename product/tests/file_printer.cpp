#include "file_printer.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>

namespace luma_testkit {

namespace {

// The smallest description Wine's PostScript driver accepts: without one it
// has no device mode and the print dialog cannot finish.
const char kPrinterDescription[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"GENERIC.PPD\"\n"
    "*Manufacturer: \"Zor\"\n"
    "*Product: \"(File printer)\"\n"
    "*ModelName: \"Zor File Printer\"\n"
    "*ShortNickName: \"Zor File Printer\"\n"
    "*NickName: \"Zor File Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*TTRasterizer: Type42\n"
    "*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize Letter/Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion Letter/Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*ImageableArea Letter/Letter: \"18 18 594 774\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*PaperDimension Letter/Letter: \"612 792\"\n"
    "*DefaultFont: Courier\n"
    "*Font Courier: Standard \"(002.004S)\" Standard ROM\n"
    "*Font Helvetica: Standard \"(001.006S)\" Standard ROM\n"
    "*Font Times-Roman: Standard \"(001.007S)\" Standard ROM\n"
;

bool WriteDescription() {
  wchar_t driverFolder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(driverFolder), sizeof(driverFolder),
                                    &needed))
    return false;
  ::CreateDirectoryW(driverFolder, nullptr);
  FILE* f = _wfopen((std::wstring(driverFolder) + L"\\generic.ppd").c_str(), L"wb");
  if (!f) return false;
  const size_t size = sizeof(kPrinterDescription) - 1;
  const bool written = std::fwrite(kPrinterDescription, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

}  // namespace

// A port that is a Unix file name is one Wine's local spooler writes to
// directly.
std::string AddFilePrinter(const std::wstring& unixPath) {
  if (!WriteDescription()) return "the driver's description could not be written to the driver folder";
  DRIVER_INFO_3W driverInfo{};
  driverInfo.cVersion = 3;
  std::wstring driverName = L"Wine PostScript Driver", driverFile = L"wineps.drv", dataFile = L"generic.ppd";
  driverInfo.pName = &driverName[0];
  driverInfo.pDriverPath = &driverFile[0];
  driverInfo.pDataFile = &dataFile[0];
  driverInfo.pConfigFile = &driverFile[0];
  BOOL added = ::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driverInfo), APD_COPY_NEW_FILES);
  unsigned long driverError = added ? 0ul : static_cast<unsigned long>(::GetLastError());
  std::fprintf(stderr, "file printer: AddPrinterDriver %d (%lu)\n", added ? 1 : 0, driverError);
  std::wstring name = L"ZorFilePrinter";
  PRINTER_INFO_2W info{};
  info.pPrinterName = &name[0];
  std::wstring port = unixPath;
  info.pPortName = &port[0];
  info.pDriverName = &driverName[0];
  std::wstring processor = L"WinPrint";
  info.pPrintProcessor = &processor[0];
  std::wstring type = L"RAW";
  info.pDatatype = &type[0];
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = ::AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  unsigned long error = printer ? 0ul : static_cast<unsigned long>(::GetLastError());
  std::fprintf(stderr, "file printer: AddPrinter %s (%lu)\n", printer ? "done" : "failed", error);
  if (printer) ::ClosePrinter(printer);
  bool isDefault = ::SetDefaultPrinterW(name.c_str()) != FALSE;
  std::fprintf(stderr, "file printer: SetDefaultPrinter %d\n", isDefault ? 1 : 0);
  if (!added) return "driver not added (error " + std::to_string(driverError) + ")";
  if (!printer) return "printer not added (error " + std::to_string(error) + ")";
  if (!isDefault) return "added but not made the default";
  return "added";
}

}  // namespace luma_testkit
