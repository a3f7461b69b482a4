#include "tools/zorpack/version.h"

#include <zlib.h>

#include "zorpack_build_id.h"

namespace zorpack {

std::string VersionText() {
  // The zlib actually loaded, which a shared build may have replaced.
  return std::string("zorpack ") + ZORPACK_VERSION + "\nzlib " + zlibVersion() + "\nbuild " + ZORPACK_BUILD_ID;
}

}  // namespace zorpack
