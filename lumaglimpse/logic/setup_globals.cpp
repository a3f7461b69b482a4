#include "lumaglimpse/logic/setup_globals.h"

#include "lumaglimpse/logic/result_log.h"

namespace zor {

int32_t g_nLangIndex = 0;
std::wstring g_szResultLog = kDefaultResultLog;

void ResetSetupGlobals() {
  g_nLangIndex = 0;
  g_szResultLog = kDefaultResultLog;
}

}  // namespace zor
