#!/usr/bin/env bash
# The product the generic engine's end-to-end tests install: "Acme Sketch",
# described here rather than taken from the demo product, so the tests see
# the engine carry out a description and nothing it knows beforehand.
#
#   zorsetup_product.sh <folder> <version> [<dropped file>]
#
# writes <folder>/sketch.json and the files it packs: a program, a file
# every version has and one 1.0 has that 1.1 drops (old.txt, unless the
# third argument names another), a folder of its own, and one file for
# each of the two languages (groups "1033" and "German"). Registry values
# in HKLM and HKCU with placeholders, one removed value, shortcuts in the
# common programs menu (in a folder) and on the common desktop.
set -eu
dir=$1 version=$2
mkdir -p "$dir/common/docs" "$dir/en" "$dir/de"
printf 'MZ Acme Sketch %s\r\n' "$version" >"$dir/common/Sketch.exe"
printf 'Acme Sketch %s: read me\r\n' "$version" >"$dir/common/ReadMe.txt"
printf 'the manual\r\n' >"$dir/common/docs/Manual.txt"
rm -f "$dir/common/old.txt"
[[ $version == 1.0* ]] && printf 'only in 1.0\r\n' >"$dir/common/old.txt"
printf 'Hello\r\n' >"$dir/en/Strings.txt"
printf 'Hallo\r\n' >"$dir/de/Strings.txt"
cat >"$dir/sketch.json" <<JSON
{
  "formatVersion": 1,
  "project": {"name": "Acme Sketch", "languages": [1033, 1031]},
  "product": {
    "name": "Sketch", "company": "Acme", "version": "$version",
    "webSite": "https://acme.example/sketch", "telephone": "+1 555 0100",
    "defaultInstallFolder": "[ProgramFile]\\\\[Company]\\\\[ProductName]"
  },
  "components": [{"name": "Main", "steps": [
    {"kind": "admin", "name": "Administrator", "type": 13},
    {"kind": "intro", "name": "[Introduction Dialog]", "type": 3},
    {"kind": "extract", "name": "[Progress Dialog]", "type": 8}
  ]}],
  "registryTables": [{"name": "Registry", "values": [
    {"key": "HKLM\\\\Software\\\\Acme\\\\Sketch", "name": "InstallDir", "type": "REG_SZ", "data": "[InstallFolder]"},
    {"key": "HKLM\\\\Software\\\\Acme\\\\Sketch", "name": "Version", "type": "REG_SZ", "data": "[ProductVersion]"},
    {"key": "HKLM\\\\Software\\\\Acme\\\\Sketch", "name": "Flags", "type": "REG_DWORD", "data": 7},
    {"key": "HKEY_CURRENT_USER\\\\Software\\\\Acme\\\\Sketch", "name": "Language", "type": "REG_SZ", "data": "[Language]"},
    {"key": "HKCU\\\\Software\\\\Acme\\\\Sketch", "name": "Stale", "delete": true}
  ]}],
  "shortcutTables": [{"name": "Shortcuts", "tree": {"kind": "folder", "name": "Shortcuts", "children": [
    {"kind": "predefined", "systemFolder": "[CommonProgramsMenuFolder]", "children": [
      {"kind": "folder", "name": "Acme Sketch", "children": [
        {"kind": "shortcut", "name": "Sketch", "target": "[InstallFolder]\\\\Sketch.exe", "arguments": "--open [[x]",
         "workingFolder": "[InstallFolder]", "icon": "[InstallFolder]\\\\Sketch.exe,0"},
        {"kind": "shortcut", "name": "Uninstall Sketch", "target": "[InstallFolder]\\\\Uninstall.exe",
         "arguments": "/UNINSTALL"}
      ]}
    ]},
    {"kind": "predefined", "systemFolder": "[CommonDesktopFolder]", "children": [
      {"kind": "shortcut", "name": "Sketch", "target": "[InstallFolder]\\\\Sketch.exe"}
    ]}
  ]}}],
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "predefined", "name": "Destination Computer", "children": [
      {"kind": "predefined", "systemFolder": "[ProgramFilesFolder]", "children": [
        {"kind": "folder", "name": "Acme", "children": [
          {"kind": "folder", "name": "Sketch", "destination": true, "fromFolder": "common"}
        ]}
      ]}
    ]}},
    {"name": "1033", "tree": {"kind": "folder", "name": "Sketch", "destination": true, "fromFolder": "en"}},
    {"name": "German", "tree": {"kind": "folder", "name": "Sketch", "destination": true, "fromFolder": "de"}}
  ]
}
JSON
