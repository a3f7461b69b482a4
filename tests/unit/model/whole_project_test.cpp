// A project holding a record of every stored class goes through the archive
// unchanged, and every way an index can be damaged ends in a clean failure.
#include <gtest/gtest.h>

#include "model/default_box.h"
#include "model/condition.h"
#include "model/prelang.h"
#include "model/selectors.h"
#include "model/stream_object.h"
#include "tests/unit/model/round_trip.h"

using namespace zortest;

namespace {

void FillEverything(CInstallProject& project) {
  FillProject(&project);
  project.SetNote(L"note \u00e9\u4e2d");
  project.GetProjectInfo()->AddLanguage(CPreLang(L"English (United States)", 0x409));
  project.GetProductInfo()->SetInstallRoot(CPreDefineFolder(L"[ProgramFilesFolder]", 38));

  auto* component = new CInstallCompent;
  component->SetName(L"Everything");
  component->SetFirstText(L"one");
  CStreamObject* markers[] = {new CStreamObject,   new CSplashDlgObject,  new CIntroDLgObject, new CDirSelectDlgObject,
                              new CExtractDlgObject, new CFinishDlgObject, new CDllObject,      new CExeObject};
  for (CStreamObject* step : markers) component->AddStep(step);
  auto* admin = new CAdminSelect;
  admin->SetCheckEnabled(0);
  component->AddStep(admin);
  auto* os = new COSSelect;
  os->AddCode(0x15003);
  component->AddStep(os);
  auto* lang = new CLangSelect;
  lang->AddLang(0x407);
  component->AddStep(lang);
  auto* autoSel = new CAutoSelect;
  auto* condition = new CInstallCondition;
  condition->SetText(L"xp");
  condition->SetOsCode(0x15002);
  condition->SetLanguage(CPreLang(L"German", 0x407));
  autoSel->AddCondition(condition);
  component->AddStep(autoSel);
  project.AddComponent(component);

  CStringTable* strings = project.GetStringTables().GetHead();
  auto* s = new CIDString;
  s->SetId(8001);
  s->SetTag(1);
  s->SetText(L"Change the window size");
  strings->AddString(s);
  auto* unnamed = new CIDString;  // identifier -1: stored in full
  unnamed->SetText(L"no id");
  strings->GetEntries().AddTail(unnamed);

  CIDBitmap bitmap;
  bitmap.SetId(8001);
  bitmap.SetSourcePath(L"C:\\pics\\a.bmp");
  project.GetBitmapTables().GetHead()->GetEntries().AddTail(new CIDBitmap(bitmap));

  auto* value = new CRegistryValue;
  value->SetKeyPath(L"SOFTWARE\\Tarvex");
  value->SetValueName(L"Lang");
  value->SetValueType(4);
  uint32_t one = 1;
  value->SetData(&one, 4);
  project.GetRegistryTables().GetHead()->AddValue(value);

  CExtractFileList* group = project.GetFileGroups().GetHead();
  CNode* product = group->GetTree().GetRoot()->GetChild(0)->GetChild(0)->GetChild(0);
  auto* file = new CZipFileIndexObject;
  file->SetName(L"Lumaglimpse.exe");
  file->SetSourcePath(L"C:\\build\\Lumaglimpse.exe");
  file->SetOffset(37093376);
  file->SetPackedSize(5163);
  auto* node = new CNode;
  node->SetData(file);
  product->AddChild(node);
}

Bytes StoreProject(CInstallProject& p) { return StoreRecord(p); }

}  // namespace

TEST(WholeProject, EveryStoredClassRoundTripsToIdenticalBytes) {
  CInstallProject project;
  FillEverything(project);
  Bytes first = StoreProject(project);
  CInstallProject loaded;
  uint64_t left = 1;
  ASSERT_EQ(Load(first,
                 [&](CArchive& ar) {
                   loaded.Serialize(ar);
                   left = ar.Remaining();
                 }),
            CArchiveException::none);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(StoreProject(loaded), first);

  // Every class that an index can name appears in it.
  std::string text(first.begin(), first.end());
  for (const CRuntimeClass* const* c = CRuntimeClass::Registry(); *c; ++c) {
    std::string name = (*c)->m_lpszClassName;
    bool neverAnObject = name == "CInstallProject" || name == "CInsallProjectInfo" ||
                         name == "CInstallAuthorInfo" || name == "CInstallProductInfo" ||
                         name == "CInstallComponentMap" || name == "CObTree" || name == "CNode" ||
                         name == "CFileObject" || name == "CInstallConditionTable" ||
                         name == "CPreDefineFolder" || name == "CRegistryFile";
    EXPECT_EQ(text.find(name) != std::string::npos, !neverAnObject) << name;
  }
  EXPECT_EQ(loaded.GetNote(), L"note \u00e9\u4e2d");
}

TEST(WholeProject, EveryTruncationFailsWithEndOfFile) {
  CInstallProject project;
  FillEverything(project);
  Bytes full = StoreProject(project);
  for (size_t cut = 0; cut < full.size(); cut += 7) {
    Bytes part(full.begin(), full.begin() + static_cast<long>(cut));
    CInstallProject loaded;
    EXPECT_EQ(Load(part, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::endOfFile) << cut;
  }
}

TEST(WholeProject, RegistryTableCount) {
  // The registry names every class of the model exactly once.
  int n = 0;
  for (const CRuntimeClass* const* c = CRuntimeClass::Registry(); *c; ++c) {
    ++n;
    EXPECT_EQ(CRuntimeClass::FromName((*c)->m_lpszClassName), *c);
  }
  EXPECT_EQ(n, 36);
}

TEST(WholeProject, ComponentsNestedWithoutEndAreRefused) {
  // A component whose only step is a component, again and again: the list
  // count, then the class record once and back-references after it.
  Bytes nested;
  Bytes component = Cat({Str(L""), Int(1), Int(0), Str(L""), Str(L""), Int(0), Word(1)});
  nested = Cat({ClassRecord("CInstallCompent"), component});
  for (int i = 0; i < 5000; ++i) {
    nested.push_back(0x01);
    nested.push_back(0x80);
    nested.insert(nested.end(), component.begin(), component.end());
  }
  EXPECT_EQ(Load(Cat({Word(1), nested}),
                 [&](CArchive& ar) {
                   CTypedPtrList<CStreamObject> steps;
                   steps.Serialize(ar);
                 }),
            CArchiveException::generic);
}

// The product id goes after every record, and only when set: a project
// without one stores exactly what it stored before ids, and a reader that
// knows only the records (an engine before ids) loads a project with one.
TEST(WholeProject, TheProductIdFollowsTheRecordsOnlyWhenSet) {
  CInstallProject plain;
  FillEverything(plain);
  Bytes records = Store([&](CArchive& ar) { SerializeMembers(ar, plain); });
  EXPECT_EQ(StoreProject(plain), records);

  CInstallProject withId;
  FillEverything(withId);
  withId.GetProductInfo()->SetProductId(L"{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}");
  Bytes stored = StoreProject(withId);
  EXPECT_EQ(stored, Cat({records, B({0x50, 0x5A, 0x49, 0x44}), Str(L"{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}")}));

  struct Case {
    const char* name;
    Bytes bytes;
    std::wstring id;
  };
  const Case cases[] = {
      {"with an id", stored, L"{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}"},
      {"without", records, L""},
      {"other bytes after the records: a later writer's", Cat({records, B({1, 2, 3, 4, 5})}), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstallProject loaded;
    loaded.GetProductInfo()->SetProductId(L"stale");
    ASSERT_EQ(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
    EXPECT_EQ(loaded.GetProductInfo()->GetProductId(), c.id);
    // What an engine before ids reads: the records alone, the same.
    CInstallProject older;
    ASSERT_EQ(Load(c.bytes, [&](CArchive& ar) { SerializeMembers(ar, older); }), CArchiveException::none);
    EXPECT_EQ(StoreProject(older), records);
  }
}

Bytes Section(uint32_t mark, const Bytes& payload) {
  return Cat({Int(static_cast<int32_t>(mark)), Int(static_cast<int32_t>(payload.size())), payload});
}

// Sections after the id carry their length, so a reader steps over the ones
// it does not know, and an engine that knows only the id (it stops after
// it) or only the records (it stops before it) still loads the project.
TEST(WholeProject, ProductPropertiesFollowAsASectionThatOlderReadersSkip) {
  CInstallProject plain;
  FillEverything(plain);
  Bytes records = Store([&](CArchive& ar) { SerializeMembers(ar, plain); });
  const std::wstring id = L"com.example.viewer";
  Bytes idBytes = Cat({B({0x50, 0x5A, 0x49, 0x44}), Str(id)});
  Bytes props =
      Section(CInstallProject::kProductPropertiesMark, Cat({Word(2), Str(L"helpLink"), Str(L"https://example.com/help"),
                                                            Str(L"updateLink"), Str(L"https://example.com/new")}));

  CInstallProject both;
  FillEverything(both);
  both.GetProductInfo()->SetProductId(id);
  both.GetProductInfo()->SetProperty(L"updateLink", L"https://example.com/new");
  both.GetProductInfo()->SetProperty(L"helpLink", L"https://example.com/help");
  EXPECT_EQ(StoreProject(both), Cat({records, idBytes, props}));
  CInstallProject noId;
  FillEverything(noId);
  noId.GetProductInfo()->SetProperty(L"helpLink", L"https://example.com/help");
  noId.GetProductInfo()->SetProperty(L"updateLink", L"https://example.com/new");
  EXPECT_EQ(StoreProject(noId), Cat({records, props}));

  struct Case {
    const char* name;
    Bytes bytes;
    std::wstring id;
    std::wstring helpLink;
  };
  const Bytes unknown = Section(0x58585A50, B({9, 9, 9}));
  const Case cases[] = {
      {"id and properties", Cat({records, idBytes, props}), id, L"https://example.com/help"},
      {"properties alone", Cat({records, props}), L"", L"https://example.com/help"},
      {"a section of a later writer before them", Cat({records, idBytes, unknown, props}), id,
       L"https://example.com/help"},
      {"a section cut short ends the reading", Cat({records, idBytes, Int(0x58585A50), Int(100), B({1, 2})}), id, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstallProject loaded;
    loaded.GetProductInfo()->SetProperty(L"helpLink", L"stale");
    ASSERT_EQ(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
    EXPECT_EQ(loaded.GetProductInfo()->GetProductId(), c.id);
    EXPECT_EQ(loaded.GetProductInfo()->GetProperty(L"helpLink"), c.helpLink);
    CInstallProject older;
    ASSERT_EQ(Load(c.bytes, [&](CArchive& ar) { SerializeMembers(ar, older); }), CArchiveException::none);
    EXPECT_EQ(StoreProject(older), records);
  }

  // A section of a kind this reader knows that does not hold what its
  // length says is damage, not something to guess at.
  Bytes damaged =
      Cat({records, Section(CInstallProject::kProductPropertiesMark, Cat({Word(3), Str(L"helpLink"), Str(L"x")}))});
  CInstallProject loaded;
  EXPECT_NE(Load(damaged, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
}

// A system requirement goes after the records (and after the id), only for
// a selector that has one: every other project keeps its bytes, and readers
// before requirements load the records and stop.
TEST(WholeProject, SystemRequirementsFollowTheRecordsOnlyWhenGiven) {
  CInstallProject plain;
  FillEverything(plain);
  const Bytes records = Store([&](CArchive& ar) { SerializeMembers(ar, plain); });

  SystemRequirement requirement;
  requirement.ranges.push_back({{10, 0, 17763}, {10, 0, 21999}, SystemEdition::kWorkstation});
  requirement.ranges.push_back({{10, 0, 20348}, kHighestSystem, SystemEdition::kServer});
  requirement.architectures = kArchX64 | kArchArm64;
  requirement.messageId = 2110;
  CInstallProject withBoth;
  FillEverything(withBoth);
  withBoth.GetProductInfo()->SetProductId(L"com.example.sketch");
  ASSERT_EQ(withBoth.SystemSelectors().size(), 1u);
  withBoth.SystemSelectors()[0]->SetRequirement(requirement);
  const Bytes stored = StoreProject(withBoth);
  const Bytes idPart = Cat({B({0x50, 0x5A, 0x49, 0x44}), Str(L"com.example.sketch")});
  const Bytes requirementPart =
      Section(CInstallProject::kRequirementsMark,
              Cat({Int(1), Int(0), Int(2), Int(10), Int(0), Int(17763), Int(10), Int(0), Int(21999), Int(1), Int(10),
                   Int(0), Int(20348), Int(-1), Int(-1), Int(-1), Int(2), Int(6), Int(2110)}));
  EXPECT_EQ(Bytes(requirementPart.begin(), requirementPart.begin() + 4), B({0x50, 0x5A, 0x53, 0x52}));
  EXPECT_EQ(stored, Cat({records, idPart, requirementPart}));

  struct Case {
    const char* name;
    Bytes bytes;
    bool hasRequirement;
    std::wstring id;
  };
  const Case cases[] = {
      {"id and requirement", stored, true, L"com.example.sketch"},
      {"requirement without an id", Cat({records, requirementPart}), true, L""},
      {"neither: a package made before", records, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstallProject loaded;
    ASSERT_EQ(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
    EXPECT_EQ(loaded.GetProductInfo()->GetProductId(), c.id);
    ASSERT_EQ(loaded.SystemSelectors().size(), 1u);
    EXPECT_EQ(loaded.SystemSelectors()[0]->GetRequirement() == requirement, c.hasRequirement);
    EXPECT_EQ(loaded.SystemSelectors()[0]->GetRequirement().Empty(), !c.hasRequirement);
    EXPECT_EQ(StoreProject(loaded), c.bytes);
    // An engine before requirements reads the records and stops.
    CInstallProject older;
    ASSERT_EQ(Load(c.bytes, [&](CArchive& ar) { SerializeMembers(ar, older); }), CArchiveException::none);
    EXPECT_EQ(StoreProject(older), records);
  }

  // A requirement cut short, or naming a selector the project lacks, is a
  // damaged package: taking part of it would install where the product
  // refuses to run.
  const Bytes cutShort(stored.begin(), stored.end() - 3);
  Bytes noSuchSelector = Cat({records, requirementPart});
  noSuchSelector[records.size() + 12] = 1;  // the place: a second selector
  for (const Bytes& damaged : {cutShort, noSuchSelector}) {
    CInstallProject loaded;
    EXPECT_NE(Load(damaged, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
  }
}

// Environment variables go after the records in a section of their own,
// only when there are any: every other project keeps its bytes, an engine
// before them steps over the section, and a damaged one is a damaged
// package rather than a variable half set.
TEST(WholeProject, EnvironmentVariablesFollowTheRecordsOnlyWhenGiven) {
  CInstallProject plain;
  FillEverything(plain);
  const Bytes records = Store([&](CArchive& ar) { SerializeMembers(ar, plain); });
  EXPECT_EQ(StoreProject(plain), records);

  EnvironmentChange add;
  add.action = EnvironmentChange::Action::kAdd;
  add.name = L"PATH";
  add.value = L"[InstallFolder]bin";
  add.front = true;
  EnvironmentChange set;
  set.name = L"SKETCH_HOME";
  set.value = L"[InstallFolder]";
  set.user = true;
  CInstallProject with;
  FillEverything(with);
  with.SetEnvironment({add, set});
  const Bytes section =
      Section(CInstallProject::kEnvironmentMark, Cat({Word(2), Int(1), Str(L"PATH"), Str(L"[InstallFolder]bin"), Int(1),
                                                      Int(0), Str(L"SKETCH_HOME"), Str(L"[InstallFolder]"), Int(2)}));
  EXPECT_EQ(Bytes(section.begin(), section.begin() + 4), B({0x50, 0x5A, 0x45, 0x56}));
  const Bytes stored = StoreProject(with);
  EXPECT_EQ(stored, Cat({records, section}));

  CInstallProject loaded;
  ASSERT_EQ(Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
  EXPECT_EQ(loaded.GetEnvironment(), (std::vector<EnvironmentChange>{add, set}));
  EXPECT_EQ(StoreProject(loaded), stored);
  // An engine before them reads the records and stops.
  CInstallProject older;
  ASSERT_EQ(Load(stored, [&](CArchive& ar) { SerializeMembers(ar, older); }), CArchiveException::none);
  EXPECT_EQ(StoreProject(older), records);

  Bytes badAction = stored;
  badAction[records.size() + 10] = 7;  // the first change's action
  const Bytes cutShort(stored.begin(), stored.end() - 2);
  const Bytes trailing = Cat({records, Section(CInstallProject::kEnvironmentMark, Cat({Word(0), B({1})}))});
  for (const Bytes& damaged : {badAction, cutShort, trailing}) {
    CInstallProject again;
    EXPECT_NE(Load(damaged, [&](CArchive& ar) { again.Serialize(ar); }), CArchiveException::none);
  }
}

// What a program or library step acts on goes after the records, only for
// a step that has it: every other project keeps its bytes, and readers
// from before it load the records and stop.
TEST(WholeProject, StepCommandsFollowTheRecordsOnlyWhenGiven) {
  CInstallProject plain;
  FillEverything(plain);
  const Bytes records = Store([&](CArchive& ar) { SerializeMembers(ar, plain); });
  EXPECT_EQ(StoreProject(plain), records);

  StepCommand program;
  program.file = L"[InstallFolder]\\tools\\helper.exe";
  program.arguments = L"/quiet /norestart";
  program.when = StepTime::kBoth;
  program.successCodes = {0, 3010};
  program.rebootCodes = {3010};
  program.hidden = true;
  StepCommand library;
  library.file = L"[InstallFolder]\\plugins\\brush.dll";

  CInstallProject given;
  FillEverything(given);
  std::vector<CStreamObject*> steps = given.CommandSteps();
  ASSERT_GE(steps.size(), 2u);
  // The last two are the component's library and program steps.
  const uint32_t libraryPlace = static_cast<uint32_t>(steps.size() - 2), programPlace = libraryPlace + 1;
  ASSERT_NE(DynamicDowncast<CDllObject>(steps[libraryPlace]), nullptr);
  ASSERT_NE(DynamicDowncast<CExeObject>(steps[programPlace]), nullptr);
  *CommandOf(steps[libraryPlace]) = library;
  *CommandOf(steps[programPlace]) = program;
  const Bytes stored = StoreProject(given);
  const Bytes section =
      Section(CInstallProject::kStepCommandsMark,
              Cat({Int(2), Int(static_cast<int32_t>(libraryPlace)), Str(library.file), Str(L""), Int(1), Int(0), Int(0),
                   Int(0), Int(static_cast<int32_t>(programPlace)), Str(program.file), Str(program.arguments), Int(3),
                   Int(2), Int(0), Int(3010), Int(1), Int(3010), Int(1)}));
  EXPECT_EQ(Bytes(section.begin(), section.begin() + 4), B({0x50, 0x5A, 0x53, 0x43}));
  EXPECT_EQ(stored, Cat({records, section}));

  for (const Bytes& bytes : {stored, records}) {
    const bool has = bytes == stored;
    SCOPED_TRACE(has ? "with commands" : "a package made before them");
    CInstallProject loaded;
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
    std::vector<CStreamObject*> back = loaded.CommandSteps();
    ASSERT_EQ(back.size(), steps.size());
    EXPECT_EQ(*CommandOf(back[libraryPlace]) == library, has);
    EXPECT_EQ(*CommandOf(back[programPlace]) == program, has);
    EXPECT_EQ(CommandOf(back[programPlace])->Empty(), !has);
    EXPECT_EQ(StoreProject(loaded), bytes);
    // An engine before commands reads the records and stops.
    CInstallProject older;
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { SerializeMembers(ar, older); }), CArchiveException::none);
    EXPECT_EQ(StoreProject(older), records);
  }

  // A command cut short, naming a step the project lacks, or with a time
  // that is none would run something other than what was described.
  const size_t at = records.size() + 8;  // the section's count
  Bytes noSuchStep = stored, badTime = stored;
  noSuchStep[at + 4] = static_cast<uint8_t>(steps.size());
  badTime[at + 4 + 4 + Str(library.file).size() + Str(L"").size()] = 4;
  const Bytes cutShort(stored.begin(), stored.end() - 3);
  for (const Bytes& damaged : {cutShort, noSuchStep, badTime}) {
    CInstallProject loaded;
    EXPECT_NE(Load(damaged, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
  }
}

TEST(StepCommand, ExitCodes) {
  StepCommand plain;
  StepCommand listed;
  listed.successCodes = {0, 1641};
  listed.rebootCodes = {3010};
  struct Case {
    const StepCommand* command;
    uint32_t code;
    bool succeeded, restart;
  } cases[] = {
      {&plain, 0, true, false},      {&plain, 1, false, false},    {&plain, 3010, false, false},
      {&listed, 0, true, false},     {&listed, 1641, true, false}, {&listed, 3010, true, true},
      {&listed, 1603, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.command->Succeeded(c.code), c.succeeded);
    EXPECT_EQ(c.command->AsksRestart(c.code), c.restart);
  }
}
