// A licence page's Print button (the Lumaglimpse agreement page's and the
// generic engine's licence page's): prints the text on a printer the user
// picks, paginated by agreement_pages.h.
#pragma once

namespace zor {

// `length` characters of `text`, 75 lines a page. True when a document was
// produced (or ended); false when the user cancelled or printing could not
// start.
bool PrintAgreementText(const wchar_t* text, int length);

}  // namespace zor
