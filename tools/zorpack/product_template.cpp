#include "tools/zorpack/product_template.h"

#include <cstdint>
#include <random>

namespace zorpack {

namespace {

// Comments say what each part does for the generic engine; the schema is
// docs/project-description.md, the engine's rules docs/zorsetup.md.
const char kDescription[] = R"(// My Product, packed for the generic engine (ZorSetup.exe).
//
//   zorpack build @NAME@ -o dist/MyProduct-setup.exe -D VERSION=1.0.0
//   zorpack plan dist/MyProduct-setup.exe     what it installs, and where
//
// Change the names below, put your program's files into files/common (and
// what differs by language into files/English and files/German), and point
// the shortcuts at your program. Building a higher VERSION gives a package
// that upgrades an installation in place.
{
  "formatVersion": 1,
  // The languages the product speaks: the one installed is /LANG=<id> or the
  // system's. A file group named for a language ("English", "German", or the
  // id "1031") installs only with that language; every other group always.
  "project": {"name": "My Product", "author": "My Company", "languages": [1033, 1031]},
  "product": {
    // This product's own id, made for it by `zorpack new`: the engine tells
    // it from any other product by it, even one of the same name and
    // company. Keep it for every version of the product.
    "id": "@ID@",
    "name": "My Product",
    "company": "My Company",
    // -D VERSION=1.0.0 when building; [ProductVersion] at install time.
    "version": "${VERSION}",
    "webSite": "https://www.example.com",
    "telephone": "+1 555 0100",
    // Where it installs unless the user or /D= says otherwise; [ProgramFile]
    // is the Program Files folder of the engine's bitness.
    "defaultInstallFolder": "[ProgramFile]\\My Company\\My Product"
  },
  // Checked before anything is changed: installing into Program Files and
  // writing below HKLM needs an administrator.
  "steps": [
    {"kind": "admin", "name": "Administrator", "type": 12}
  ],
  // The wizard's pages, in order (a silent run, /S, passes over them).
  "components": [
    {"name": "Main", "steps": [
      {"kind": "intro", "name": "Welcome", "type": 3},
      {"kind": "dirSelect", "name": "Folder", "type": 7},
      {"kind": "extract", "name": "Installing", "type": 8},
      {"kind": "finish", "name": "Finished", "type": 9}
    ]}
  ],
  // The wizard's words in German, one entry per text (docs/zorsetup-wizard.md
  // lists them): a language whose table lacks a text shows the built-in
  // English one, and zorpack build warns of each such gap. English needs no
  // table; a table of your own words for it replaces the built-in ones.
  "stringTables": [
    {"name": "German", "language": 1031, "strings": [
      {"id": 1000, "text": "Installation von [ProductName]"},
      {"id": 1001, "text": "< &Zurück"},
      {"id": 1002, "text": "&Weiter >"},
      {"id": 1003, "text": "&Installieren"},
      {"id": 1004, "text": "Abbrechen"},
      {"id": 1005, "text": "&Fertig stellen"},
      {"id": 1006, "text": "&Schließen"},
      {"id": 1007, "text": "&Durchsuchen..."},
      {"id": 1008, "text": "Dr&ucken"},
      {"id": 1009, "text": "Möchten Sie die Installation von [ProductName] verlassen? Es wurde noch nichts installiert."},
      {"id": 1010, "text": "&Ja"},
      {"id": 1011, "text": "&Nein"},
      {"id": 1012, "text": "OK"},
      {"id": 1013, "text": ","},
      {"id": 1014, "text": "KB MB GB TB"},
      {"id": 1100, "text": "Sprache der Installation wählen"},
      {"id": 1101, "text": "Wählen Sie die Sprache, in der [ProductName] installiert wird und in der diese Installation mit Ihnen spricht."},
      {"id": 1200, "text": "Willkommen bei der Installation von [ProductName]"},
      {"id": 1201, "text": "Dieser Assistent installiert [ProductName] [ProductVersion] von [Company] auf Ihrem Computer.\n\nKlicken Sie auf Weiter, um fortzufahren, oder auf Abbrechen, um die Installation zu verlassen."},
      {"id": 1300, "text": "Informationen"},
      {"id": 1301, "text": "Bitte lesen Sie die folgenden Informationen, bevor Sie fortfahren."},
      {"id": 1400, "text": "Lizenzvertrag"},
      {"id": 1401, "text": "Bitte lesen Sie den folgenden Lizenzvertrag sorgfältig."},
      {"id": 1402, "text": "Ich &akzeptiere die Bedingungen des Lizenzvertrags"},
      {"id": 1403, "text": "Ich akzeptiere die Bedingungen des Lizenzvertrags &nicht"},
      {"id": 1404, "text": "Der Lizenzvertrag konnte nicht gedruckt werden."},
      {"id": 1500, "text": "Benutzerinformationen"},
      {"id": 1501, "text": "Bitte geben Sie Ihren Namen und den Namen Ihrer Organisation ein."},
      {"id": 1502, "text": "Bitte geben Sie Ihren Namen ein."},
      {"id": 1503, "text": "&Benutzername:"},
      {"id": 1504, "text": "&Organisation:"},
      {"id": 1505, "text": "Bitte geben Sie Ihren Benutzernamen ein."},
      {"id": 1600, "text": "Zielordner wählen"},
      {"id": 1601, "text": "[ProductName] wird in den folgenden Ordner installiert. Um es in einen anderen Ordner zu installieren, klicken Sie auf Durchsuchen und wählen Sie einen Ordner."},
      {"id": 1602, "text": "&Zielordner:"},
      {"id": 1603, "text": "Benötigter Speicherplatz: [SpaceNeeded]"},
      {"id": 1604, "text": "Verfügbarer Speicherplatz: [SpaceFree]"},
      {"id": 1605, "text": "Verfügbarer Speicherplatz: unbekannt"},
      {"id": 1606, "text": "Auf dem Laufwerk von \"[Folder]\" sind [SpaceFree] frei; [ProductName] benötigt [SpaceNeeded]. Wählen Sie einen anderen Ordner oder schaffen Sie Platz auf dem Laufwerk."},
      {"id": 1607, "text": "Wählen Sie den Ordner, in den [ProductName] installiert wird:"},
      {"id": 1610, "text": "Der Zielordner \"[Folder]\" ist kein vollständiger Pfad; geben Sie einen an, der mit einem Laufwerk (C:\\...) oder einer Freigabe (\\\\Server\\Freigabe\\...) beginnt."},
      {"id": 1611, "text": "Der Zielordner \"[Folder]\" enthält den Namen \"[Detail]\", den Windows ändern oder ablehnen würde."},
      {"id": 1612, "text": "Der Zielordner \"[Folder]\" ist das Stammverzeichnis eines Laufwerks oder einer Freigabe; [ProductName] braucht einen eigenen Ordner."},
      {"id": 1613, "text": "Der Zielordner \"[Folder]\" ist zu lang für die Dateien, die hineingehören."},
      {"id": 1614, "text": "Der Zielordner \"[Folder]\" ist der Systemordner [Detail] oder liegt darin; [ProductName] braucht einen eigenen Ordner."},
      {"id": 1615, "text": "Der Zielordner \"[Folder]\" enthält den Systemordner [Detail]; [ProductName] braucht einen eigenen Ordner."},
      {"id": 1616, "text": "Der Zielordner \"[Folder]\" kann nicht verwendet werden."},
      {"id": 1700, "text": "[ProductName] wird installiert"},
      {"id": 1701, "text": "[ProductName] wird repariert"},
      {"id": 1702, "text": "[ProductName] wird aktualisiert"},
      {"id": 1703, "text": "[ProductName] wird entfernt"},
      {"id": 1704, "text": "Bitte warten Sie, während die Installation arbeitet. Dies kann einige Minuten dauern."},
      {"id": 1705, "text": "[Done] von [Total] Dateien"},
      {"id": 1706, "text": "[Done] von [Total]"},
      {"id": 1707, "text": "Möchten Sie abbrechen? Alles, was die Installation bisher geändert hat, wird rückgängig gemacht."},
      {"id": 1708, "text": "Die Änderungen werden rückgängig gemacht..."},
      {"id": 1800, "text": "[ProductName] ist installiert"},
      {"id": 1801, "text": "[ProductName] [ProductVersion] wurde auf Ihrem Computer installiert. Klicken Sie auf Fertig stellen, um die Installation zu schließen."},
      {"id": 1802, "text": "[ProductName] &starten"},
      {"id": 1803, "text": "Liesmich &anzeigen"},
      {"id": 1804, "text": "[ProductName] ist entfernt"},
      {"id": 1805, "text": "[ProductName] wurde von Ihrem Computer entfernt. Klicken Sie auf Fertig stellen, um die Installation zu schließen."},
      {"id": 1806, "text": "Die Installation wurde abgebrochen"},
      {"id": 1807, "text": "Ihr Computer ist wie zuvor: Jede Änderung der Installation wurde rückgängig gemacht."},
      {"id": 1808, "text": "Die Installation wurde nicht abgeschlossen"},
      {"id": 1809, "text": "Die Installation konnte nicht abgeschlossen werden, und jede ihrer Änderungen wurde rückgängig gemacht. Einzelheiten stehen im Protokoll."},
      {"id": 1900, "text": "Computer neu starten"},
      {"id": 1901, "text": "Windows muss neu gestartet werden, um die Arbeit an [ProductName] abzuschließen. Einige Dateien waren in Gebrauch und werden beim Neustart behandelt."},
      {"id": 1902, "text": "&Ja, den Computer jetzt neu starten"},
      {"id": 1903, "text": "&Nein, ich starte den Computer später neu"},
      {"id": 2000, "text": "[ProductName] ist installiert"},
      {"id": 2001, "text": "[ProductName] [InstalledVersion] ist auf diesem Computer installiert. Wählen Sie, was die Installation tun soll."},
      {"id": 2002, "text": "&Reparieren: [ProductName] [ProductVersion] wie zuvor erneut installieren"},
      {"id": 2003, "text": "Auf Version [ProductVersion] &aktualisieren"},
      {"id": 2004, "text": "[ProductName] von diesem Computer &entfernen"},
      {"id": 2005, "text": "Eine neuere Version von [ProductName] ([InstalledVersion]) ist installiert; diese Installation enthält Version [ProductVersion] und kann sie nicht ersetzen."},
      {"id": 2006, "text": "Auf Version [ProductVersion] &zurückstufen"},
      {"id": 2007, "text": "Möchten Sie [ProductName] mit allen Bestandteilen von diesem Computer entfernen?"},
      {"id": 2008, "text": "[ProductName] entfernen?"},
      {"id": 2100, "text": "Installation von [ProductName]"},
      {"id": 2101, "text": "Die Installation kann ihr Paket nicht lesen."}
    ]}
  ],
  // Written at install time, removed at uninstall; a key starts with its
  // root (HKLM, HKCU, HKCR, HKU). [InstallFolder], [ProductName],
  // [ProductVersion], [Company] and [Language] are filled in on the machine.
  "registryTables": [
    {"name": "Settings", "values": [
      {"key": "HKLM\\Software\\My Company\\My Product", "name": "InstallFolder", "type": "REG_SZ",
       "data": "[InstallFolder]"},
      {"key": "HKLM\\Software\\My Company\\My Product", "name": "Version", "type": "REG_SZ",
       "data": "[ProductVersion]"}
    ]}
  ],
  // Links below system folders: a "folder" node between makes a folder; one
  // above the system folders only groups them.
  "shortcutTables": [
    {"name": "Shortcuts", "tree": {"kind": "folder", "name": "Shortcuts", "children": [
      {"kind": "predefined", "systemFolder": "[CommonProgramsMenuFolder]", "children": [
        {"kind": "folder", "name": "My Product", "children": [
          {"kind": "shortcut", "name": "My Product", "target": "[InstallFolder]\\ReadMe.txt"},
          {"kind": "shortcut", "name": "Uninstall My Product", "target": "[InstallFolder]\\Uninstall.exe",
           "arguments": "/UNINSTALL"}
        ]}
      ]},
      {"kind": "predefined", "systemFolder": "[CommonDesktopFolder]", "children": [
        {"kind": "shortcut", "name": "My Product", "target": "[InstallFolder]\\ReadMe.txt"}
      ]}
    ]}}
  ],
  // "destination": true marks the install folder; what lies below it lands
  // there. fromFolder packs a folder of this machine, relative to this file.
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "folder", "name": "My Product", "destination": true,
                                "fromFolder": "files/common"}},
    {"name": "English", "tree": {"kind": "folder", "name": "My Product", "destination": true,
                                 "fromFolder": "files/English"}},
    {"name": "German", "tree": {"kind": "folder", "name": "My Product", "destination": true,
                                "fromFolder": "files/German"}}
  ]
}
)";

std::string Filled(std::string text, const std::string& marker, const std::string& value) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

}  // namespace

std::vector<TemplateFile> ProductTemplate(const std::string& descriptionName, const std::string& productId) {
  return {
      {descriptionName, Filled(Filled(kDescription, "@NAME@", descriptionName), "@ID@", productId)},
      {"files/common/ReadMe.txt",
       "My Product\r\n\r\nThis file stands for your program: put your program's files into files/common\r\n"
       "and point the shortcuts of the description at it.\r\n"},
      {"files/English/Language.txt", "This installation speaks English.\r\n"},
      {"files/German/Sprache.txt", "Diese Installation spricht Deutsch.\r\n"},
  };
}

std::string NewProductId() {
  std::random_device source;
  uint8_t bytes[16];
  for (size_t i = 0; i < sizeof bytes; i += 4) {
    const uint32_t word = source();
    for (size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  static const char kHex[] = "0123456789ABCDEF";
  std::string id = "{";
  for (size_t i = 0; i < sizeof bytes; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 0xF];
  }
  return id + "}";
}

}  // namespace zorpack
