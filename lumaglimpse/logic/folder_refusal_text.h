// What the wizard tells the user of an install folder the folder rule
// refused, in the words of the current language module.
#pragma once

#include <string>

#include "lumaglimpse/logic/string_source.h"
#include "setupkit/install_folder_check.h"

namespace zor {

// The general message, then the rule's own text with the folder name or
// system folder in place of its "%s". A module without the rule's text
// gives the general message alone.
std::wstring FolderRefusalText(IStringSource& strings, const FolderRefusal& refusal);

}  // namespace zor
