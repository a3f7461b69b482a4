#include "zorsetup/plan/language_names.h"

#include "model/prelang.h"

namespace zor {

namespace {

struct OwnName {
  int id;  // a primary language (below 0x400) or a whole identifier
  const wchar_t* name;
};

// Whole identifiers first: they are looked for before their primary language.
constexpr OwnName kOwnNames[] = {
    {0x0404, L"繁體中文"},
    {0x0C04, L"繁體中文"},
    {0x1404, L"繁體中文"},
    {0x0804, L"简体中文"},
    {0x1004, L"简体中文"},
    {0x0416, L"Português (Brasil)"},
    {0x0816, L"Português"},
    {0x36, L"Afrikaans"},
    {0x1C, L"Shqip"},
    {0x01, L"العربية"},
    {0x2C, L"Azərbaycan"},
    {0x2D, L"Euskara"},
    {0x23, L"Беларуская"},
    {0x45, L"বাংলা"},
    {0x02, L"Български"},
    {0x55, L"မြန်မာ"},
    {0x03, L"Català"},
    {0x04, L"中文"},
    {0x1A, L"Hrvatski"},  // Croatian; Serbian and Bosnian share the primary language
    {0x05, L"Čeština"},
    {0x06, L"Dansk"},
    {0x13, L"Nederlands"},
    {0x09, L"English"},
    {0x25, L"Eesti"},
    {0x38, L"Føroyskt"},
    {0x29, L"فارسی"},
    {0x0B, L"Suomi"},
    {0x0C, L"Français"},
    {0x56, L"Galego"},
    {0x07, L"Deutsch"},
    {0x08, L"Ελληνικά"},
    {0x0D, L"עברית"},
    {0x0E, L"Magyar"},
    {0x0F, L"Íslenska"},
    {0x21, L"Bahasa Indonesia"},
    {0x34, L"isiXhosa"},
    {0x35, L"isiZulu"},
    {0x10, L"Italiano"},
    {0x11, L"日本語"},
    {0x12, L"한국어"},
    {0x40, L"Кыргызча"},
    {0x26, L"Latviešu"},
    {0x27, L"Lietuvių"},
    {0x2F, L"Македонски"},
    {0x3E, L"Bahasa Melayu"},
    {0x4C, L"മലയാളം"},
    {0x81, L"Māori"},
    {0x3A, L"Malti"},
    {0x50, L"Монгол"},
    {0x14, L"Norsk"},
    {0x15, L"Polski"},
    {0x16, L"Português"},
    {0x6B, L"Runasimi"},
    {0x18, L"Română"},
    {0x19, L"Русский"},
    {0x3B, L"Sámegiella"},
    {0x6C, L"Sesotho sa Leboa"},
    {0x32, L"Setswana"},
    {0x1B, L"Slovenčina"},
    {0x24, L"Slovenščina"},
    {0x0A, L"Español"},
    {0x30, L"Sesotho"},
    {0x41, L"Kiswahili"},
    {0x1D, L"Svenska"},
    {0x44, L"Татар"},
    {0x1E, L"ไทย"},
    {0x1F, L"Türkçe"},
    {0x22, L"Українська"},
    {0x20, L"اردو"},
    {0x43, L"Oʻzbek"},
    {0x52, L"Cymraeg"},
};

}  // namespace

std::optional<std::wstring> OwnLanguageName(int languageId) {
  for (const OwnName& own : kOwnNames)
    if (own.id == languageId) return own.name;
  const int primary = PrimaryLangId(languageId);
  for (const OwnName& own : kOwnNames)
    if (own.id < 0x400 && own.id == primary) return own.name;
  return std::nullopt;
}

}  // namespace zor
