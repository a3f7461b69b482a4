// Variables in descriptions: ${NAME} from -D in any string, $${ for a
// literal ${, and an undefined name named with the key's path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "common/wstr.h"
#include "model/install_project.h"
#include "platform/testhost/test_host.h"
#include "tools/description_variables.h"
#include "tools/project_json.h"
#include "tools/zorpack/cli.h"

namespace {

TEST(DescriptionVariables, ExpandedInEveryStringOrNamedWhereTheyFail) {
  const zor::DescriptionVariables defined = {{"VERSION", "3.1.4"}, {"V_2", "${VERSION}"}, {"EMPTY", ""}};
  const struct {
    const char* document;
    const char* expanded;  // or the error
  } cases[] = {
      {R"({"a": "${VERSION}"})", R"({"a":"3.1.4"})"},
      {R"({"a": ["x", {"b": "v${VERSION}-${EMPTY}rc"}]})", R"({"a":["x",{"b":"v3.1.4-rc"}]})"},
      // A value is not expanded again; $${ is a literal ${, wherever it
      // stands.
      {R"({"a": "${V_2} $${VERSION} $$${VERSION}"})", R"({"a":"${VERSION} ${VERSION} $${VERSION}"})"},
      {R"({"a": "$ {x} $x $"})", R"({"a":"$ {x} $x $"})"},
      {R"({"a": 1, "b": {"c": [true, null, "${HOME}"]}})", "b.c[2]: the variable \"HOME\" is not defined (define it with -D HOME=VALUE)"},
      {R"({"fileGroups": [{"name": "${version}"}]})",
       "fileGroups[0].name: the variable \"version\" is not defined (define it with -D version=VALUE)"},
      {R"({"a": "${}"})", "a: the variable \"\" is not defined (define it with -D NAME=VALUE)"},
      {R"({"a": "1.${VERSION"})", "a: \"${\" without its \"}\" (write \"$${\" for a literal \"${\")"},
  };
  for (const auto& c : cases) {
    zor::Json document = zor::ParseDescription(c.document);
    try {
      zor::ExpandVariables(document, defined);
      EXPECT_EQ(document.dump(), c.expanded) << c.document;
    } catch (const zor::DescriptionError& e) {
      EXPECT_EQ(std::string(e.what()), c.expanded) << c.document;
    }
  }
}

TEST(DescriptionVariables, DefinitionsNeedANameAndAnEqualsSign) {
  const struct {
    const char* definition;
    const char* problem;
  } cases[] = {
      {"VERSION=1.0", ""},
      {"A=b=c", ""},  // the value is everything after the first '='
      {"_x1=", ""},
      {"VERSION", "expected NAME=VALUE, not \"VERSION\""},
      {"=1", "\"\" is no variable name (letters, digits and _, not starting with a digit)"},
      {"1A=x", "\"1A\" is no variable name (letters, digits and _, not starting with a digit)"},
      {"A-B=x", "\"A-B\" is no variable name (letters, digits and _, not starting with a digit)"},
  };
  zor::DescriptionVariables variables;
  for (const auto& c : cases) EXPECT_EQ(zor::DefineVariable(c.definition, &variables), c.problem) << c.definition;
  EXPECT_EQ(variables, (zor::DescriptionVariables{{"VERSION", "1.0"}, {"A", "b=c"}, {"_x1", ""}}));
}

TEST(DescriptionVariables, AWrittenDescriptionKeepsTextsThatLookLikeVariables) {
  CInstallProject project;
  for (const wchar_t* text : {L"${VERSION}", L"$${x}", L"a$${", L"${${"}) {
    project.GetProductInfo()->SetVersion(text);
    CInstallProject again;
    zor::ProjectFromJsonText(zor::ProjectToJsonText(project), L"", &again);
    EXPECT_EQ(zor::ToUtf8(again.GetProductInfo()->GetVersion()), zor::ToUtf8(text));
  }
}

// The command line: -D on build, describe and index, nothing from the
// environment.
TEST(DescriptionVariables, ComeFromTheCommandLineOnly) {
  zor::TestHost host;
  zor::ScopedSystem scope(&host);
  host.AddDirectory(L"C:\\w");
  host.AddFile(L"C:\\w\\p.json", R"({"product": {"name": "P", "version": "${VERSION}"}})");
  std::ostringstream out, err;
  auto run = [&](std::vector<std::string> args) {
    out.str("");
    err.str("");
    return zorpack::Run(args, out, err);
  };
  ASSERT_EQ(run({"describe", "C:\\w\\p.json", "-D", "VERSION=2.0.1"}), 0) << err.str();
  EXPECT_NE(out.str().find("Product:  P 2.0.1"), std::string::npos) << out.str();
  ASSERT_EQ(run({"describe", "C:\\w\\p.json", "-DVERSION=1", "-D", "VERSION=2"}), 0) << err.str();
  EXPECT_NE(out.str().find("Product:  P 2 "), std::string::npos) << out.str();  // the last definition wins
  ASSERT_EQ(run({"index", "C:\\w\\p.json", "-o", "C:\\w\\p.idx", "-D", "VERSION=2"}), 0) << err.str();

#ifndef _WIN32
  setenv("VERSION", "from-the-environment", 1);
#else
  _putenv_s("VERSION", "from-the-environment");
#endif
  EXPECT_EQ(run({"describe", "C:\\w\\p.json"}), 1);
  EXPECT_EQ(err.str(), "zorpack: C:\\w\\p.json: product.version: the variable \"VERSION\" is not defined (define it "
                       "with -D VERSION=VALUE)\n");
#ifndef _WIN32
  unsetenv("VERSION");
#else
  _putenv_s("VERSION", "");
#endif
  EXPECT_EQ(run({"describe", "C:\\w\\p.json", "-D", "1=x"}), 2);
  EXPECT_NE(err.str().find("\"1\" is no variable name"), std::string::npos) << err.str();
  EXPECT_EQ(run({"build", "C:\\w\\p.json", "-o", "C:\\w\\o.exe", "-D", "VERSION"}), 2);
  EXPECT_NE(err.str().find("expected NAME=VALUE, not \"VERSION\""), std::string::npos) << err.str();
}

}  // namespace
