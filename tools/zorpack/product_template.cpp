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
  // Links below system folders: a "folder" node between makes a folder.
  "shortcutTables": [
    {"name": "Shortcuts", "tree": {"kind": "empty", "children": [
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
