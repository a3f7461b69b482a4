#include "zorsetup/run/run.h"

namespace zor {

// The real run is being built; until it lands the program says so rather
// than pretending to have installed anything.
int RunZorSetup(const ZorRunRequest&, ZorRunUi& ui) {
  const std::wstring text = L"This setup cannot install yet: the engine's run is not built.";
  ui.Log(text);
  ui.Message(text);
  return kZorCouldNotStart;
}

}  // namespace zor
