// The "fromFolder" shorthand: a folder of the building machine becomes folder
// and file nodes, the same way whatever order the system lists it in.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "platform/testhost/test_host.h"
#include "tests/unit/tools/project_fixture.h"
#include "tools/exclude_patterns.h"
#include "tools/project_json.h"

using namespace zortest;

namespace {

// One line per node below `node`: indent, name, and the source of files.
void Outline(const CNode* node, int depth, std::string* out) {
  for (int i = 0; i < node->GetChildCount(); ++i) {
    const CNode* child = node->GetChild(i);
    auto* item = static_cast<const CZipFileIndexObject*>(child->GetData());
    *out += std::string(static_cast<size_t>(depth) * 2, ' ') + zor::ToUtf8(item->GetName());
    if (item->GetFolderFlag()) *out += "/";
    if (!item->GetSourcePath().empty()) *out += " <- " + zor::ToUtf8(item->GetSourcePath());
    *out += "\n";
    Outline(child, depth + 1, out);
  }
}

class FromFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Added in an order unlike the sorted one, names in mixed case.
    host.AddDirectory(L"C:\\src");
    host.AddDirectory(L"C:\\src\\dist");
    host.AddDirectory(L"C:\\src\\dist\\sub");
    host.AddDirectory(L"C:\\src\\dist\\Empty");
    host.AddDirectory(L"C:\\src\\dist\\sub\\deeper");
    host.AddFile(L"C:\\src\\dist\\sub\\x.dll", "x");
    host.AddFile(L"C:\\src\\dist\\b.txt", "b");
    host.AddFile(L"C:\\src\\dist\\A.txt", "a");
    host.AddFile(L"C:\\src\\dist\\sub\\deeper\\readme", "r");
    host.AddFile(L"C:\\src\\other.txt", "o");
  }

  // Loads `json` as C:\src\project.json; the message on failure.
  std::string Load(const std::string& json, CInstallProject* project) {
    host.AddFile(L"C:\\src\\project.json", json);
    std::string error;
    zor::LoadProjectDescription(L"C:\\src\\project.json", project, &error);
    return error;
  }

  zor::TestHost host;
  zor::ScopedSystem scope{&host};
};

}  // namespace

TEST_F(FromFolder, FillsAFolderNodeFilesFirstThenFoldersEachSortedByName) {
  CInstallProject project;
  ASSERT_EQ(Load(R"({"fileGroups": [{"name": "Common", "tree": {"kind": "folder", "name": "App",
      "destination": true, "fromFolder": "dist",
      "children": [{"kind": "file", "source": "other.txt"}]}}]})",
                 &project),
            "");
  const CNode* root = project.GetFileGroups().GetHead()->GetTree().GetRoot();
  std::string outline;
  Outline(root, 0, &outline);
  // Written children come first, then the folder's contents.
  EXPECT_EQ(outline,
            "other.txt <- C:\\src\\other.txt\n"
            "A.txt <- C:\\src\\dist\\A.txt\n"
            "b.txt <- C:\\src\\dist\\b.txt\n"
            "Empty/\n"
            "sub/\n"
            "  x.dll <- C:\\src\\dist\\sub\\x.dll\n"
            "  deeper/\n"
            "    readme <- C:\\src\\dist\\sub\\deeper\\readme\n");
  auto* rootItem = static_cast<const CZipFileIndexObject*>(root->GetData());
  EXPECT_EQ(rootItem->GetDestinationFlag(), 1);
}

TEST_F(FromFolder, DescribesTheSameTreeAsWrittenOutNodes) {
  CInstallProject shorthand;
  ASSERT_EQ(Load(R"({"fileGroups": [{"tree": {"kind": "predefined", "systemFolder": 38, "fromFolder": "C:/src/dist/sub"}}]})",
                 &shorthand),
            "");
  CInstallProject written;
  ASSERT_EQ(Load(R"({"fileGroups": [{"tree": {"kind": "predefined", "systemFolder": 38, "children": [
      {"kind": "file", "source": "C:/src/dist/sub/x.dll"},
      {"kind": "folder", "name": "deeper", "children": [{"kind": "file", "source": "C:/src/dist/sub/deeper/readme"}]}]}}]})",
                 &written),
            "");
  EXPECT_EQ(StoreProject(shorthand), StoreProject(written));
}

TEST_F(FromFolder, AFolderThatCannotBeReadIsAnErrorNamingIt) {
  CInstallProject project;
  EXPECT_EQ(Load(R"({"fileGroups": [{"tree": {"kind": "folder", "children": [{"kind": "folder", "fromFolder": "missing"}]}}]})",
                 &project),
            "C:\\src\\project.json: fileGroups[0].tree.children[0].fromFolder: cannot read the folder C:\\src\\missing");
  EXPECT_TRUE(project.GetFileGroups().IsEmpty());
}

TEST_F(FromFolder, AMissingDescriptionIsNamed) {
  CInstallProject project;
  std::string error;
  EXPECT_FALSE(zor::LoadProjectDescription(L"C:\\src\\nothing.json", &project, &error));
  EXPECT_EQ(error, "C:\\src\\nothing.json: no such file");
}

TEST(ExcludePatterns, GlobsMatchWholePathsComponentByComponent) {
  const struct {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"*.pdb", "app.pdb", true},
      {"*.pdb", "sub/app.pdb", false},  // '*' stays within one component
      {"**/*.pdb", "app.pdb", true},    // "**/" may stand for no folder
      {"**/*.pdb", "sub/deeper/app.pdb", true},
      {"**/*.pdb", "sub/app.pdbx", false},
      {"sub/**", "sub/x/y.txt", true},
      {"sub/**", "subway/y.txt", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/xb", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?/x", "/x", false},
      {"App.exe", "app.exe", false},  // letter case counts, on every system
      {"x**y", "xay", true},          // "**" inside a component is a '*'
      {"x**y", "xa/y", false},
      {"********************************************a", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
       false},  // must not take exponential time
  };
  for (const auto& c : cases) EXPECT_EQ(zor::GlobMatches(c.pattern, c.path), c.matches) << c.pattern << " / " << c.path;
}

TEST_F(FromFolder, ExcludeLeavesOutMatchingFilesAndFoldersWithAllBelowThem) {
  host.AddDirectory(L"C:\\src\\dist\\.git");
  host.AddFile(L"C:\\src\\dist\\.git\\HEAD", "ref");
  host.AddFile(L"C:\\src\\dist\\app.pdb", "p");
  host.AddFile(L"C:\\src\\dist\\sub\\x.pdb", "p");
  host.AddFile(L"C:\\src\\dist\\deeper", "a file named like a folder");
  const struct {
    const char* excludes;
    const char* outline;
  } cases[] = {
      {R"([])", "A.txt,app.pdb,b.txt,deeper,.git/,Empty/,sub/,.git/HEAD,sub/x.dll,sub/x.pdb,sub/deeper/,sub/deeper/readme"},
      {R"(["**/*.pdb", ".git/"])", "A.txt,b.txt,deeper,Empty/,sub/,sub/x.dll,sub/deeper/,sub/deeper/readme"},
      {R"(["*.pdb"])", "A.txt,b.txt,deeper,.git/,Empty/,sub/,.git/HEAD,sub/x.dll,sub/x.pdb,sub/deeper/,sub/deeper/readme"},
      // A trailing slash: folders only, so the file "deeper" stays.
      {R"(["**/deeper/"])", "A.txt,app.pdb,b.txt,deeper,.git/,Empty/,sub/,.git/HEAD,sub/x.dll,sub/x.pdb"},
      {R"(["**/deeper"])", "A.txt,app.pdb,b.txt,.git/,Empty/,sub/,.git/HEAD,sub/x.dll,sub/x.pdb"},
      {R"(["sub/**", "/b.txt"])", "A.txt,app.pdb,deeper,.git/,Empty/,sub/,.git/HEAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.excludes);
    CInstallProject project;
    ASSERT_EQ(Load(std::string(R"({"fileGroups": [{"tree": {"kind": "folder", "name": "App", "fromFolder": "dist",
        "exclude": )") + c.excludes + "}}]}",
                   &project),
              "");
    // Level by level, files before folders, each sorted; paths below the
    // folder.
    std::string outline;
    std::vector<std::pair<const CNode*, std::string>> pending{{project.GetFileGroups().GetHead()->GetTree().GetRoot(), ""}};
    while (!pending.empty()) {
      auto [node, path] = pending.front();
      pending.erase(pending.begin());
      for (int i = 0; i < node->GetChildCount(); ++i) {
        auto* item = static_cast<const CZipFileIndexObject*>(node->GetChild(i)->GetData());
        std::string child = path + zor::ToUtf8(item->GetName()) + (item->GetFolderFlag() ? "/" : "");
        outline += (outline.empty() ? "" : ",") + child;
        pending.emplace_back(node->GetChild(i), child);
      }
    }
    EXPECT_EQ(outline, c.outline);
  }
}

TEST_F(FromFolder, ExcludePatternsThatCannotWorkAreErrorsNamingThem) {
  const struct {
    const char* node;
    const char* error;
  } cases[] = {
      {R"("fromFolder": "dist", "exclude": ["ok", ""])", "fileGroups[0].tree.exclude[1]: cannot be used as a pattern: an empty pattern"},
      {R"("fromFolder": "dist", "exclude": ["sub\\x.dll"])",
       "fileGroups[0].tree.exclude[0]: cannot be used as a pattern: a backslash in \"sub\\x.dll\" (separate folders with /)"},
      {R"("exclude": ["*.pdb"])",
       "fileGroups[0].tree.exclude: leaves out files of a \"fromFolder\", and this node has none"},
      {R"("fromFolder": "dist", "exclude": "*.pdb")", "fileGroups[0].tree.exclude: "},
  };
  for (const auto& c : cases) {
    CInstallProject project;
    std::string error = Load(std::string(R"({"fileGroups": [{"tree": {"kind": "folder", "name": "App", )") + c.node + "}}]}", &project);
    EXPECT_EQ(error.rfind(std::string("C:\\src\\project.json: ") + c.error, 0), 0u) << error;
  }
}
