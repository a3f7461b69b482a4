// Variables in project descriptions: "${NAME}" in any string stands for the
// value given with -D NAME=VALUE, and "$${" for a literal "${". Nothing comes
// from the environment unless the command line passes it, so a description
// builds the same wherever it is built.
#pragma once

#include <map>
#include <string>

#include "tools/json_input.h"

namespace zor {

using DescriptionVariables = std::map<std::string, std::string>;

// Takes "NAME=VALUE" (NAME: letters, digits and '_', not starting with a
// digit) into `variables`, a later definition replacing an earlier one.
// Empty when taken; else why not.
std::string DefineVariable(const std::string& definition, DescriptionVariables* variables);

// Replaces every variable in every string value of `document`. Throws
// DescriptionError naming the string's JSON path for a name that is not
// defined or a "${" without its "}".
void ExpandVariables(Json& document, const DescriptionVariables& variables);

// The inverse for a description we write: every "${" becomes "$${", so a
// stored text that holds one reads back as it was.
void EscapeVariables(Json& document);

}  // namespace zor
