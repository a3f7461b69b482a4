// The starter product `zorpack new` writes: a description for the generic
// engine that builds, installs, upgrades and uninstalls as it stands, and
// the few files it packs, so a release engineer starts from something that
// works and changes it step by step.
#pragma once

#include <string>
#include <vector>

namespace zorpack {

struct TemplateFile {
  std::string path;  // below the description's folder, with "/" between names
  std::string text;
};

// The description (`descriptionName`, its file name, appears in its own
// comments; `productId` is its product's id) followed by the files it packs.
std::vector<TemplateFile> ProductTemplate(const std::string& descriptionName, const std::string& productId);

// A fresh product id: a random (version 4) GUID in braces, upper case.
std::string NewProductId();

}  // namespace zorpack
