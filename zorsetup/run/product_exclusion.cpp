#include "zorsetup/run/product_exclusion.h"

#include "common/sha256.h"
#include "common/wstr.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

namespace {

constexpr wchar_t kPrefix[] = L"Global\\ZorSetup.Product.";
// Object names may be up to MAX_PATH characters; a name cut here keeps 32
// hexadecimal digits of its digest, so two long names still differ.
constexpr size_t kLongestPart = 160;

}  // namespace

std::wstring ProductRunName(const std::wstring& idOrEntryName) {
  std::wstring part = NameKey(idOrEntryName);
  for (wchar_t& c : part)
    if (c == L'\\' || c < 0x20 || c == 0x7F) c = L'_';
  if (part.size() > kLongestPart)
    part = part.substr(0, kLongestPart - 33) + L"." + FromUtf8(Sha256Hex(ToUtf8(part)).substr(0, 32));
  return kPrefix + part;
}

bool ProductExclusion::Hold(const std::wstring& productId, const std::wstring& entryName, const std::wstring& shown,
                            ZorRunUi& ui) {
  Release();
  std::vector<std::wstring> names;
  if (!productId.empty()) names.push_back(ProductRunName(productId));
  names.push_back(ProductRunName(entryName));
  for (const std::wstring& name : names) {
    Process::NameHold held = 0;
    const long e = Sys().process().HoldName(name, &held);
    if (e == kErrSuccess) {
      held_.push_back(held);
      continue;
    }
    Release();
    std::wstring text =
        e == kErrAlreadyExists
            ? L"Another setup of " + shown +
                  L" is running (an installation, repair or removal of it). Let it finish, then start this one "
                  L"again. Nothing was changed."
            : L"The setup cannot make sure that no other setup of " + shown + L" runs at the same time (" + name +
                  L": " + SystemErrorText(e) + L"). Nothing was changed.";
    ui.Log(text);
    ui.Message(text);
    return false;
  }
  ui.Log(L"holding " + names.front() + (names.size() > 1 ? L" and " + names.back() : L"") + L": no other setup of " +
         shown + L" runs until this one ends");
  return true;
}

void ProductExclusion::Release() {
  for (Process::NameHold held : held_) Sys().process().ReleaseName(held);
  held_.clear();
}

}  // namespace zor
