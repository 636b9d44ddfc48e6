/*
 * Runs the actions on real files and real programs and judges them by three things together: the
 * result of the run, the state left on disk and the lines in the log. A test makes an action from
 * its stored key and property texts, runs it and then reads the log and the recorded events, so
 * those checks have to follow the run they belong to. Registration, validation and stored
 * properties come first, then copying and moving, then programs and scripts. Several tests run one
 * action again after changing a single property to show the effect of that property alone.
 */
#include <optional>

#include "KWFileFixture.h"

namespace {

// ---- Registration

TEST_F(KWFileTest, RegistersItsActionsInTableOrderWithConstantsForScripts) {
  // Every row, in the package's call order.
  EXPECT_EQ(gRecorder->Names,
            (std::vector<std::string>{
                "Files & Directories/If File/Folder Exists",
                "Files & Directories/Create Directory",
                "Files & Directories/Delete Directory",
                "Files & Directories/Move Directory",
                "Files & Directories/Clean Directory",
                "Files & Directories/Delete File(s)",
                "Files & Directories/Copy File(s)",
                "Files & Directories/Move File(s)",
                "Files & Directories/Set File Attributes",
                "Iterators/File/Fileset Iterator",
                "Iterators/Folder Iterator",
                "Registry & Ini/Read Ini File",
                "Registry & Ini/Write Ini File",
                "Registry & Ini/Erase Ini File Section",
                "Misc/Run Script",
                "Files & Directories/Touch File(s)",
                "Windows OS/Execute Program",
                "Windows OS/Run DOS Command / Batch File",
                "Files & Directories/Concatenate Files",
                "Disk Management/Get Disk Free Space",
                "Misc/Get DateTime",
                "Misc/Get DateTime Difference",
                "Registry & Ini/Read Registry Value",
                "Registry & Ini/Set Registry Value",
                "Registry & Ini/Delete Registry Key/Value",
                "Files & Directories/Rename File or Directory",
                "Files & Directories/Create Text File",
                "Files & Directories/Write to Text File",
                "Files & Directories/Get File Size",
                "Windows OS/If COM Class Registered",
                "Files & Directories/XCopy",
                "Files & Directories/Robocopy",
                "Files & Directories/Run Robocopy Job",
                "Files & Directories/Robocopy Move",
                "Files & Directories/Robocopy Mirror",
                "Files & Directories/Read Text File",
                "Iterators/File Contents Iterator",
                "Iterators/Ini File Iterator",
                "Files & Directories/Extract Version Info",
                "Iterators/List Iterator",
                "Files & Directories/Calculate File CRC32",
                "Files & Directories/Calculate File MD5",
                "Windows OS/Shell Execute",
                "Files & Directories/Text Replace (Deprecated)",
                "Variables/Save Variables to INI",
                "Variables/Load Variables from INI",
                "Misc/Text Find / Replace",
                "Files & Directories/File Compare",
                "Variables/Log Variable Values",
                "Windows OS/Close Process",
                "File Sets/FileSet Copy/Move",
                "Variables/Replace Variables",
                "Misc/Generate Random Number",
                "Misc/Sort Text List",
                "Misc/Get Text At Index",
                "Misc/Image Manipulation",
                "Misc/JPEG Lossless Transform",
                "Misc/Mutex/Lock File Action",
            }));
  struct Row {
    const char* stored;
    const char* name;
    const char* keywords;
  };
  // Projects refer to an action by its stored key, while the package is looked up by the display
  // name, so a change to either text breaks a different lookup.
  for (const Row& r : {Row{"action.files.copy", "Copy File(s)", ""}, Row{"action.files.move", "Move File(s)", ""},
                       Row{"action.process.execute", "Execute Program", "Run Launch Application Executable"},
                       Row{"action.doscmd.execute", "Run DOS Command / Batch File", ""}}) {
    auto a = MakeStored(r.stored);
    ASSERT_TRUE(a) << r.stored;
    EXPECT_EQ(a->GetActionName(), r.name);
    EXPECT_EQ(a->GetActionKeywords(), r.keywords);
    EXPECT_EQ(ActionServiceInternal()->GetActionPackage(r.name), kPackage);
  }

  struct Constant {
    const char* name;
    int64_t value;
    TVarType type;
  };
  // The HKEY values have their top bit set: 0x80000000 is 2147483648 as an unsigned 32-bit number
  // but -2147483648 as a signed one. The variant type is therefore checked along with the value,
  // and the comparison is made in 64 bits.
  for (const Constant& c :
       {Constant{"lsCRLF", 0, varByte}, Constant{"lsTab", 1, varByte}, Constant{"lsCharacter", 2, varByte},
        Constant{"rtInteger", 0, varByte}, Constant{"rtString", 1, varByte}, Constant{"rtDWord", 2, varByte},
        Constant{"rtBoolean", 3, varByte}, Constant{"rtExpandString", 4, varByte},
        Constant{"HKEY_CLASSES_ROOT", 0x80000000, varLongWord}, Constant{"HKEY_CURRENT_USER", 0x80000001, varLongWord},
        Constant{"HKEY_LOCAL_MACHINE", 0x80000002, varLongWord}, Constant{"HKEY_USERS", 0x80000003, varLongWord},
        Constant{"HKEY_CURRENT_CONFIG", 0x80000005, varLongWord}}) {
    Variant v;
    ASSERT_TRUE(CoreScriptingService()->FindConstant(c.name, v)) << c.name;
    EXPECT_EQ(v.VarType(), c.type) << c.name;
    EXPECT_EQ(v.AsInt64(), c.value) << c.name << ": unsigned, never negative";
  }

  // Registering again (a second load) adds no action type twice.
  auto reg = reinterpret_cast<TPackageRegisterProc>(dlsym(dlopen(kPackage.c_str(), RTLD_NOW | RTLD_NOLOAD), "KWRegister"));
  // RTLD_NOLOAD gives a handle only if the package is already in the process, so this is the entry
  // point of the loaded copy. A null means that the package is not loaded or does not export the
  // name.
  ASSERT_NE(reg, nullptr);
  TPackageLoadContext context(false);
  // The recorder keeps the name of each registered type, so an unchanged count after the second
  // call shows that nothing was added.
  const auto before = gRecorder->Names.size();
  reg(&context);
  EXPECT_EQ(gRecorder->Names.size(), before);
}

TEST_F(KWFileTest, ValidationNamesWhatIsMissing) {
  struct Case {
    const char* stored;
    std::vector<std::string> errors;
  };
  // The actions are made without properties, so all that they require is missing. Copy and Move
  // must report both of their errors in this order and not stop at the first.
  for (const Case& c : {Case{"action.files.copy", {"File Pattern=The file pattern has not been set",
                                                   "Target=The target file/directory has not been set"}},
                        Case{"action.files.move", {"File Pattern=The file pattern has not been set",
                                                   "Target=The target file/directory has not been set"}},
                        Case{"action.process.execute", {"Program=The program to execute has not been set"}},
                        Case{"action.doscmd.execute", {"DOS Command=The DOS command has not been set"}}}) {
    auto a = Make(c.stored, {});
    auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
    EXPECT_FALSE(a->Validate(error)) << c.stored;
    std::vector<std::string> lines;
    for (int i = 0; i < error->GetErrors().Count(); ++i) lines.push_back(error->GetErrors()[i]);
    EXPECT_EQ(lines, c.errors) << c.stored;
  }
}

// Compares the declared names and the stored names separately, since a run result such as
// FilesAffected is published but must not end up in a project.
TEST_F(KWFileTest, ProjectsStoreTheActionsUnderTheirPropertyNames) {
  // The action's own published properties in declaration order, and which of them a project stores.
  auto own = [](TKWAction& a, const std::string& first, std::vector<std::string>& stored) {
    std::vector<std::string> names;
    bool in = false;
    for (const auto* p : GetPropInfoList(a, false)) {
      in = in || p->Name == first;
      if (in) names.push_back(p->Name);
    }
    // A set is enough here because the order comes from the declared names, which the loop below
    // walks.
    std::set<std::string> written;
    for (const auto& sp : StoredProperties(a, nullptr)) written.insert(sp.Prop->Name);
    stored.clear();
    for (const auto& n : names)
      if (written.count(n)) stored.push_back(n);
    return names;
  };
  // Takes the list by value, so a shared list such as copyProps stays whole for the other rows.
  // Move's list, for example, is Copy's without Recurse.
  auto without = [](std::vector<std::string> names, std::initializer_list<const char*> drop) {
    for (const char* d : drop) names.erase(std::remove(names.begin(), names.end(), d), names.end());
    return names;
  };
  // Texts and numbers are written when they differ from their defaults; Booleans always.
  struct Case {
    const char* stored;
    const char* first;
    std::vector<std::string> declared;
    std::initializer_list<const char*> notStored;
    // A text or number left at its default is not written, so each one expected in the project
    // needs a different value here, such as 65001 for OutputCodePage. The DOS command row gives no
    // Params, because setting Command fills it.
    std::initializer_list<std::pair<const char*, std::string>> values;
  };
  const std::vector<std::string> copyProps = {"FileSpec", "Target", "Force", "TargetIsDir", "FailIfExists",
                                              "Overwrite", "OverwriteReadOnly", "Recurse", "ClearAttributes",
                                              "FailIfZeroFiles", "FilesAffected", "LogFilesAffected"};
  const std::vector<std::string> execProps = {
      "ProgramName", "Params", "StartInDir", "LogOutput", "WaitForCompletion", "HideWindow",
      "SuccessRC", "ReturnCode", "RedirectStdErr", "EnableLiveCapture", "CaptureOutput", "InputFile",
      "OutputCodePage", "EnableReturnCodeCheck", "ReturnCodeToCheck", "ReturnCodeComparator", "ProcessID"};
  const std::vector<std::string> dosProps = {
      "Params", "StartInDir", "LogOutput", "WaitForCompletion", "HideWindow", "SuccessRC", "ReturnCode",
      "RedirectStdErr", "EnableLiveCapture", "CaptureOutput", "InputFile", "ProcessID", "EnableReturnCodeCheck",
      "ReturnCodeToCheck", "ReturnCodeComparator", "OutputCodePage", "Command"};
  const std::initializer_list<std::pair<const char*, std::string>> copyValues = {{"FileSpec", "/a/*"},
                                                                                 {"Target", "/b"}};
  // A property added to one of these actions has to be added to its list here, and to the names
  // that are not stored if it only reports a result.
  const Case cases[] = {
      {"action.files.copy", "FileSpec", copyProps, {"FilesAffected"}, copyValues},
      {"action.files.move", "FileSpec", without(copyProps, {"Recurse"}), {"FilesAffected"}, copyValues},
      {"action.process.execute", "ProgramName", execProps, {"SuccessRC", "ReturnCode", "ProcessID"},
       {{"ProgramName", "p"}, {"Params", "x"}, {"StartInDir", "/"}, {"InputFile", "i"}, {"OutputCodePage", "65001"},
        {"ReturnCodeToCheck", "2"}, {"ReturnCodeComparator", "rcNotEqual"}}},
      {"action.doscmd.execute", "Params", dosProps, {"SuccessRC", "ReturnCode", "ProcessID"},
       {{"Command", "x"}, {"StartInDir", "/"}, {"InputFile", "i"}, {"OutputCodePage", "65001"},
        {"ReturnCodeToCheck", "2"}, {"ReturnCodeComparator", "rcNotEqual"}}},
  };
  for (const auto& c : cases) {
    auto a = Make(c.stored, c.values);
    std::vector<std::string> stored;
    EXPECT_EQ(own(*a, c.first, stored), c.declared) << c.stored;
    EXPECT_EQ(stored, without(c.declared, c.notStored)) << c.stored;
  }

  // An older project's SuccessRC becomes the comparison; Command is Params by another name.
  auto exec = Make("action.process.execute", {{"SuccessRC", "3"}});
  EXPECT_EQ(GetPropAsString(*exec, "ReturnCodeComparator"), "rcLessThanEqualTo");
  EXPECT_EQ(GetPropAsString(*exec, "ReturnCodeToCheck"), "3");
  auto dos = Make("action.doscmd.execute", {{"Command", "make"}});
  EXPECT_EQ(GetPropAsString(*dos, "Params"), "make");
}

// ---- Copy and move

TEST_F(KWFileTest, CopiesATreeWithAMaskKeepingModificationTimes) {
  const auto src = Dir / "src", dst = Dir / "out";
  // Four of the six files match *.txt: a.txt, .hidden.txt, sub/c.txt and sub/deeper/d.txt. The
  // mask has to match a name that starts with a dot, and the two .log files must stay behind.
  WriteFile(src / "a.txt", "A");
  WriteFile(src / ".hidden.txt", "H");
  WriteFile(src / "b.log", "B");
  WriteFile(src / "sub" / "c.txt", "C");
  // 3u << 20 is 3145728 bytes, so this file is far larger than the others, and it is the one whose
  // progress is checked at 100.
  WriteFile(src / "sub" / "deeper" / "d.txt", std::string(3u << 20, 'd'));
  WriteFile(src / "empty" / "e.log", "E");
  // The number becomes the nanosecond part of the modification time. A copy that kept only seconds
  // or microseconds would lose the 5 given to the second file.
  SetOldTime(src / "a.txt", 123456789);
  SetOldTime(src / "sub" / "deeper" / "d.txt", 5);
  fs::create_directory_symlink(src / "sub", src / "link-to-sub"); // not walked into

  // The target folder does not exist yet, and Force is what lets the copy create it.
  auto a = Make("action.files.copy", {{"FileSpec", S(src / "*.txt")}, {"Target", S(dst) + "/"}, {"Recurse", "True"},
                                      {"Force", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(GetPropAsString(*a, "FilesAffected"), "4");
  EXPECT_EQ(ReadFile(dst / "a.txt"), "A");
  EXPECT_EQ(ReadFile(dst / ".hidden.txt"), "H");
  EXPECT_EQ(ReadFile(dst / "sub" / "c.txt"), "C");
  EXPECT_EQ(ReadFile(dst / "sub" / "deeper" / "d.txt").size(), 3u << 20);
  EXPECT_FALSE(fs::exists(dst / "b.log"));
  EXPECT_FALSE(fs::exists(dst / "link-to-sub"));
  for (const char* f : {"a.txt", "sub/deeper/d.txt"}) {
    auto s = MTime(src / f), d = MTime(dst / f);
    EXPECT_EQ(s.tv_sec, d.tv_sec) << f;
    EXPECT_EQ(s.tv_nsec, d.tv_nsec) << f;
  }
  // The heading line repeats the target as it was typed, trailing slash included, while the line
  // of each file shows the joined path.
  EXPECT_TRUE(Logged("Copying files: " + S(src / "*.txt") + " -> " + S(dst) + "/", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Copied " + S(src / "a.txt") + " to " + S(dst / "a.txt"), TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("4 files copied", TStatusTag::Success)) << Dump();
  // Events are searched and not compared as a whole, so the test does not fix how many progress
  // steps lie between 0 and 100.
  auto events = Context->Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "start Files Copied Information"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "progress Copying File : " + S(src / "a.txt") + " to : " +
                                                        S(dst / "a.txt") + " 0"),
            events.end());
  EXPECT_NE(std::find(events.begin(), events.end(),
                      "progress Copying File : " + S(src / "sub/deeper/d.txt") + " to : " + S(dst / "sub/deeper/d.txt") +
                          " 100"),
            events.end());
}

TEST_F(KWFileTest, RefusesToCopyAFolderIntoItself) {
  const auto src = Dir / "src";
  WriteFile(src / "a.txt", "A");
  WriteFile(src / "sub" / "b.txt", "B");
  // The three targets are a folder below the source, the source itself, and a path with .. in it
  // that still ends up inside once resolved.
  for (const fs::path& target : {src / "backup", src, src / "sub" / ".." / "sub" / "copy"}) {
    auto a = Make("action.files.copy",
                  {{"FileSpec", S(src / "*")}, {"Target", S(target)}, {"Recurse", "True"}, {"Force", "True"}});
    EXPECT_FALSE(Run(a)) << S(target);
    EXPECT_TRUE(LoggedContaining("into itself")) << Dump();
    // The refusal comes before the first file: the count stays 0 and the target folder is not
    // created. Otherwise the walk could meet its own copies.
    EXPECT_EQ(GetPropAsString(*a, "FilesAffected"), "0");
  }
  EXPECT_FALSE(fs::exists(src / "backup"));
  EXPECT_FALSE(fs::exists(src / "sub" / "copy"));
  EXPECT_EQ(ReadFile(src / "a.txt"), "A");

  // A sibling whose name starts with the source's is not inside it.
  auto a = Make("action.files.copy", {{"FileSpec", S(src / "*")}, {"Target", S(Dir / "src2")}, {"Recurse", "True"},
                                      {"Force", "True"}});
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "src2" / "sub" / "b.txt"), "B");
}

TEST_F(KWFileTest, ExistingDestinationsFollowTheChosenRule) {
  const auto src = Dir / "src", dst = Dir / "dst";
  WriteFile(src / "a.txt", "new");
  struct Case {
    const char* name;
    // The first three are settings of the action, while readOnly describes the destination file
    // that is there beforehand.
    bool failIfExists, overwrite, overwriteReadOnly, readOnly;
    bool result;
    const char* content;
    const char* line;
  };
  // FailIfExists wins even when Overwrite is on, as the first row shows. With both off the file is
  // skipped, which is no error in itself, but the run still fails because nothing was copied. A
  // read-only destination needs OverwriteReadOnly on top of Overwrite.
  const Case cases[] = {
      {"fail", true, true, false, false, false, "old", "File Already Exists!"},
      {"skip", false, false, false, false, false, "old", "Failing because zero files copied"},
      {"overwrite", false, true, false, false, true, "new", "1 files copied"},
      {"read-only kept", false, true, false, true, false, "old", "File Already Exists and is marked as Read Only"},
      {"read-only replaced", false, true, true, true, true, "new", "1 files copied"},
  };
  for (const auto& c : cases) {
    // An earlier row may have replaced the destination, so each row starts from a new file with
    // the old content.
    fs::remove_all(dst);
    WriteFile(dst / "a.txt", "old");
    if (c.readOnly) fs::permissions(dst / "a.txt", fs::perms::owner_read | fs::perms::group_read);
    auto a = Make("action.files.copy", {{"FileSpec", S(src / "*.txt")},
                                        {"Target", S(dst)},
                                        {"FailIfExists", c.failIfExists ? "True" : "False"},
                                        {"Overwrite", c.overwrite ? "True" : "False"},
                                        {"OverwriteReadOnly", c.overwriteReadOnly ? "True" : "False"}});
    EXPECT_EQ(Run(a), c.result) << c.name << "\n" << Dump();
    EXPECT_EQ(ReadFile(dst / "a.txt"), c.content) << c.name;
    EXPECT_TRUE(LoggedContaining(c.line)) << c.name << "\n" << Dump();
    // A skipped file fails only through the zero count, so there is no line about that file to
    // look for. The other failing rows must name the source and the destination.
    if (!c.result && std::string(c.name) != "skip") {
      EXPECT_TRUE(Logged("Failed to copy File : " + S(src / "a.txt") + " -> " + S(dst / "a.txt"), TStatusTag::Error))
          << Dump();
    }
    fs::permissions(dst / "a.txt", fs::perms::owner_write, fs::perm_options::add);
  }
}

// Copies one read-only file twice into separate folders, so the two runs differ in ClearAttributes
// and do not meet each other's result.
TEST_F(KWFileTest, CopiesKeepTheReadOnlyStateUnlessAttributesAreCleared) {
  const auto src = Dir / "src";
  WriteFile(src / "ro.txt", "R");
  fs::permissions(src / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (bool clear : {false, true}) {
    const auto dst = Dir / (clear ? "cleared" : "kept");
    auto a = Make("action.files.copy", {{"FileSpec", S(src / "ro.txt")},
                                        {"Target", S(dst / "ro.txt")},
                                        {"Force", "True"},
                                        {"ClearAttributes", clear ? "True" : "False"}});
    ASSERT_TRUE(Run(a)) << Dump();
    const bool writable = (fs::status(dst / "ro.txt").permissions() & fs::perms::owner_write) != fs::perms::none;
    // The owner's write bit has to be set exactly when ClearAttributes is on. Force creates the
    // folder and has no say in the permissions.
    EXPECT_EQ(writable, clear);
    fs::permissions(dst / "ro.txt", fs::perms::owner_write, fs::perm_options::add);
  }
}

// The copy's permission bits are the source's, whatever the umask, into a folder the copy makes
// as into one that was there.
TEST_F(KWFileTest, CopiesKeepThePermissionBitsWhateverTheUmask) {
  const auto src = Dir / "src";
  // 0666 is the telling one for the usual umask: a file merely created with that mode under 022
  // would end up as 0644. 04755 carries the set-user-ID bit, which is why the comparison below
  // masks with 07777 and not 0777.
  const mode_t modes[] = {0644, 0600, 0755, 0444, 0666, 04755};
  for (mode_t mode : modes) {
    // to_string prints in decimal, so mode 0644 gives the name m420. The check below builds the
    // name in the same way.
    const auto file = src / ("m" + std::to_string(mode));
    WriteFile(file, "M");
    // chmod is not affected by the umask, so the source has exactly the listed mode whatever the
    // test process was started with.
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
  }
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
    for (const char* into : {"made", "there"}) {
      const auto dst = Dir / into / std::to_string(mask);
      if (std::string(into) == "there") fs::create_directories(dst);
      const mode_t old = ::umask(mask);
      auto a = Make("action.files.copy", {{"FileSpec", S(src / "*")}, {"Target", S(dst)}, {"Force", "True"}});
      // The umask belongs to the whole process. The result is kept in a variable so that the old
      // mask is back before a failing assertion can leave the test.
      const bool ran = Run(a);
      ::umask(old);
      ASSERT_TRUE(ran) << Dump();
      for (mode_t mode : modes) {
        struct stat st {};
        ASSERT_EQ(::stat((dst / ("m" + std::to_string(mode))).c_str(), &st), 0);
        // Compares all the permission bits, so both a bit lost to the umask and a bit added by the
        // copy are caught.
        EXPECT_EQ(st.st_mode & 07777, mode) << "umask " << mask << " into " << into;
      }
    }
  }
}

TEST_F(KWFileTest, TheFirstFailureStopsTheWalkAndTheSummarySaysWhatWasDone) {
  const auto src = Dir / "src", dst = Dir / "dst";
  WriteFile(src / "a.txt", "A");
  WriteFile(src / "b.txt", "B");
  WriteFile(src / "c.txt", "C");
  WriteFile(dst / "b.txt", "old");
  fs::permissions(dst / "b.txt", fs::perms::owner_read);
  // The files are taken in the order a, b, c. a.txt is copied, b.txt meets the read-only
  // destination and ends the walk, and c.txt is not reached, which gives "1 files copied before
  // error occurred".
  auto a = Make("action.files.copy", {{"FileSpec", S(src / "*.txt")}, {"Target", S(dst)}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("1 files copied before error occurred", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(fs::exists(dst / "c.txt"));
  auto events = Context->Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "end Information"), events.end()) << "the group closes first";
  fs::permissions(dst / "b.txt", fs::perms::owner_write, fs::perm_options::add);
}

// A tree of several folders (one nested), each file named after its place, for walks that copy
// folders ahead of their turn.
std::vector<std::string> WriteFolderTree(const fs::path& src) {
  std::vector<std::string> walkOrder; // the order in which a recursive copy takes them
  // The content of each file is its own relative path, so a file written to the wrong place shows
  // up when it is read back.
  auto add = [&](const std::string& rel) {
    WriteFile(src / rel, rel);
    walkOrder.push_back(rel);
  };
  // Files of a folder come before its subfolder: top.txt has index 0, f0 has 1 to 3,
  // f0/inner/i.txt has 4, f1 starts at 5, f2 at 8, f3 at 11 and f4 at 14. That makes 17 files, and
  // the tests below count with these numbers.
  add("top.txt");
  for (const char* folder : {"f0", "f1", "f2", "f3", "f4"}) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) add(std::string(folder) + "/" + name);
    if (std::string(folder) == "f0") add("f0/inner/i.txt");
  }
  return walkOrder;
}

// Lists whatever below the folder has .kwcopy. in its name. A missing folder has no temporaries,
// and it is checked first because the directory iterator would throw on it.
std::vector<fs::path> Temporaries(const fs::path& dir) {
  std::vector<fs::path> found;
  if (!fs::exists(dir)) return found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".kwcopy.") != std::string::npos) found.push_back(e.path());
  return found;
}

// However far the copy has written ahead, a file's turn keeps the walk's order and the rules: the
// files before a failure are there, nothing after it (no file, temporary or folder), and the
// messages are those of a copy made one file after another.
TEST_F(KWFileTest, ARecursiveCopyStopsAtItsFirstFailureAsIfMadeFileByFile) {
  const auto src = Dir / "src", dst = Dir / "dst";
  const auto walkOrder = WriteFolderTree(src);
  struct Case {
    const char* name;
    std::optional<std::string> readOnlyAt; // an existing read-only destination, the failure
    bool terminate;
    // This is also the index of the file that stops the walk: f1/b.txt has index 6, so the six
    // files with index 0 to 5 come before it.
    size_t copiedBefore; // in walk order
  };
  const Case cases[] = {
      {"whole", std::nullopt, false, walkOrder.size()},
      {"fails in the second folder", "f1/b.txt", false, 6},
      {"fails in the last folder", "f4/a.txt", false, 14},
      {"ended at the first file", std::nullopt, true, 0},
  };
  for (const auto& c : cases) {
    fs::remove_all(dst);
    // The read-only file at this one place is what stops the walk, since OverwriteReadOnly is not
    // set. Its folder exists beforehand too, so only folders after it can prove that nothing was
    // created ahead.
    if (c.readOnlyAt) {
      WriteFile(dst / *c.readOnlyAt, "old");
      fs::permissions(dst / *c.readOnlyAt, fs::perms::owner_read);
    }
    auto a = Make("action.files.copy",
                  {{"FileSpec", S(src / "*.txt")}, {"Target", S(dst)}, {"Recurse", "True"}, {"Force", "True"}});
    std::shared_ptr<TRecordingContext> context;
    // This context ends the run at the first file, so no copy may be reported, although the walk
    // would otherwise succeed.
    if (c.terminate) context = std::make_shared<TTerminatingContext>();
    const bool whole = c.copiedBefore == walkOrder.size();
    EXPECT_EQ(Run(a, context), whole) << c.name << "\n" << Dump();
    std::vector<std::string> copied;
    // rfind with position 0 matches only at the start of the line. Summary lines such as "6 files
    // copied before error occurred" are therefore left out.
    for (const auto& l : Context->Lines())
      if (l.Text.rfind("Copied ", 0) == 0) copied.push_back(l.Text);
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.copiedBefore; ++i)
      expected.push_back("Copied " + S(src / walkOrder[i]) + " to " + S(dst / walkOrder[i]));
    // Comparing whole lists checks the order of the messages as well as their number, whatever
    // order the data was written in.
    EXPECT_EQ(copied, expected) << c.name;
    for (size_t i = 0; i < walkOrder.size(); ++i) {
      // This destination exists from the start, so its presence says nothing. Its content is
      // checked further down.
      if (c.readOnlyAt && walkOrder[i] == *c.readOnlyAt) continue;
      // The files before the stop must exist and the others must not, so one comparison covers
      // both sides of the failure.
      EXPECT_EQ(fs::exists(dst / walkOrder[i]), i < c.copiedBefore) << c.name << ": " << walkOrder[i];
      if (i < c.copiedBefore) {
        EXPECT_EQ(ReadFile(dst / walkOrder[i]), walkOrder[i]) << c.name;
      }
    }
    EXPECT_EQ(Temporaries(dst), std::vector<fs::path>{}) << c.name;
    if (c.readOnlyAt) {
      EXPECT_EQ(ReadFile(dst / *c.readOnlyAt), "old") << c.name;
      EXPECT_TRUE(LoggedContaining("marked as Read Only")) << c.name << "\n" << Dump();
      EXPECT_TRUE(Logged(std::to_string(c.copiedBefore) + " files copied before error occurred", TStatusTag::Error))
          << c.name << "\n" << Dump();
      // The folders after the failing one are not made.
      for (const char* later : {"f2", "f3", "f4"}) {
        // Compares only the folder part. For f1/b.txt the folders f2, f3 and f4 must be absent,
        // while for f4/a.txt no folder in the list comes later and nothing is checked.
        if (std::string(later) > c.readOnlyAt->substr(0, 2)) {
          EXPECT_FALSE(fs::exists(dst / later)) << c.name;
        }
      }
      fs::permissions(dst / *c.readOnlyAt, fs::perms::owner_write, fs::perm_options::add);
    }
    if (c.terminate) {
      EXPECT_TRUE(Logged("Error : The request was aborted.", TStatusTag::Error)) << Dump();
      EXPECT_FALSE(fs::exists(dst)) << "no folder the copy made is left behind";
    }
  }
}

// Destinations that are already there, in a folder copied ahead: the rules and a link at the
// destination see the file as it is at its turn.
TEST_F(KWFileTest, ACopyWrittenAheadMeetsExistingDestinationsAtItsTurn) {
  const auto src = Dir / "src", dst = Dir / "dst", elsewhere = Dir / "elsewhere";
  WriteFolderTree(src);
  struct Case {
    const char* name;
    bool overwrite;
    std::vector<std::pair<std::string, std::string>> kept; // destination, its content afterwards
  };
  // The same tree is copied once with skipping and once with overwriting. The old files lie in f2
  // and f3, which come late in the walk.
  for (const Case& c : {Case{"skipped", false, {{"f2/a.txt", "old"}, {"f3/c.txt", "old"}}},
                        Case{"replaced", true, {{"f2/a.txt", "f2/a.txt"}, {"f3/c.txt", "f3/c.txt"}}}}) {
    fs::remove_all(dst);
    fs::remove_all(elsewhere);
    WriteFile(dst / "f2" / "a.txt", "old");
    WriteFile(dst / "f3" / "c.txt", "old");
    // A link at the destination is written through.
    WriteFile(elsewhere / "b.txt", "old");
    fs::create_directories(dst / "f1");
    // The destination name f1/b.txt is a link to a file outside the target folder, so the copy has
    // to choose between the link and the file it points to.
    fs::create_symlink(elsewhere / "b.txt", dst / "f1" / "b.txt");
    auto a = Make("action.files.copy", {{"FileSpec", S(src / "*")},
                                        {"Target", S(dst)},
                                        {"Recurse", "True"},
                                        {"Force", "True"},
                                        {"Overwrite", c.overwrite ? "True" : "False"}});
    ASSERT_TRUE(Run(a)) << c.name << "\n" << Dump();
    for (const auto& [file, content] : c.kept) EXPECT_EQ(ReadFile(dst / file), content) << c.name << ": " << file;
    // Moving a finished temporary file over the name would replace the link and leave the file
    // behind it with its old content. The link has to survive, and the new content has to arrive
    // in the file it points to.
    EXPECT_TRUE(fs::is_symlink(dst / "f1" / "b.txt")) << c.name;
    EXPECT_EQ(ReadFile(elsewhere / "b.txt"), c.overwrite ? "f1/b.txt" : "old") << c.name;
    EXPECT_EQ(ReadFile(dst / "f4" / "b.txt"), "f4/b.txt") << c.name;
    // Comparing the two truth values also demands that the skip message is absent when files are
    // overwritten.
    EXPECT_EQ(Logged("Skipping existing file " + S(dst / "f3" / "c.txt"), TStatusTag::Information), !c.overwrite)
        << c.name << "\n" << Dump();
    EXPECT_EQ(Temporaries(dst), std::vector<fs::path>{}) << c.name;
    // The tree has 17 files. Without Overwrite three are left alone, f1/b.txt behind its link,
    // f2/a.txt and f3/c.txt, which leaves 14.
    EXPECT_EQ(GetPropAsString(*a, "FilesAffected"), c.overwrite ? "17" : "14") << c.name;
  }

  // Each file onto itself: refused, the file whole.
  auto self = Make("action.files.copy", {{"FileSpec", S(src / "f0" / "*.txt")}, {"Target", S(src / "f0")}});
  // Source and destination are one file here, and opening it for writing would empty it before it
  // was read. The refusal therefore has to come before anything is written, and no temporary may
  // remain beside it.
  EXPECT_FALSE(Run(self));
  EXPECT_TRUE(Logged("Error : The source and destination are the same file.", TStatusTag::Error)) << Dump();
  EXPECT_EQ(ReadFile(src / "f0" / "a.txt"), "f0/a.txt");
  EXPECT_EQ(Temporaries(src), std::vector<fs::path>{});
}

TEST_F(KWFileTest, NoMatchAndSingleFiles) {
  const auto src = Dir / "src";
  WriteFile(src / "one.txt", "1");
  auto a = Make("action.files.copy", {{"FileSpec", S(src / "*.none")}, {"Target", S(Dir / "out")}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("File not found \"" + S(src / "*.none") + "\"", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Failing because zero files copied", TStatusTag::Error)) << Dump();
  // The same action runs again with only this flag changed: finding nothing still copies 0 files
  // but is no longer a failure.
  SetPropAsString(*a, "FailIfZeroFiles", "False");
  EXPECT_TRUE(Run(a));
  EXPECT_TRUE(Logged("0 files copied", TStatusTag::Success)) << Dump();

  // Without a wildcard and without TargetIsDir the destination is the file itself.
  auto single = Make("action.files.copy", {{"FileSpec", S(src / "one.txt")}, {"Target", S(src / "renamed.txt")}});
  // A folder of that name is not created: the last part of the target is taken as the new file
  // name.
  EXPECT_TRUE(Run(single)) << Dump();
  EXPECT_EQ(ReadFile(src / "renamed.txt"), "1");
  // Onto itself: the file stays whole.
  auto self = Make("action.files.copy", {{"FileSpec", S(src / "one.txt")}, {"Target", S(src / "one.txt")}});
  // The destination exists, and by default an existing file would be replaced, so it is the check
  // for the same file that has to stop this copy.
  EXPECT_FALSE(Run(self));
  EXPECT_EQ(ReadFile(src / "one.txt"), "1");
  EXPECT_TRUE(LoggedContaining("Error : ")) << Dump();
  // Into a folder that is not there, without Force: the message names the folder and the remedy.
  auto missing = Make("action.files.copy", {{"FileSpec", S(src / "one.txt")}, {"Target", S(src / "absent" / "one.txt")}});
  // Without Force the missing parent folder is an error, whereas the tests that set Force see it
  // created.
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("Error : the destination folder " + S(src / "absent") +
                         " does not exist (set Force to create missing folders)",
                     TStatusTag::Error))
      << Dump();

  EXPECT_EQ(single->GetFormattedDescription(), "Copy File(s) [ " + S(src / "one.txt") + " -> " + S(src / "renamed.txt") + " ]");
}

TEST_F(KWFileTest, SettersCoupleTheDestinationFlags) {
  auto a = Make("action.files.copy", {{"FileSpec", "/x/*.c"}});
  // Nothing set TargetIsDir here: a FileSpec with a wildcard turns it on, since the matches need a
  // folder to go to.
  EXPECT_EQ(GetPropAsString(*a, "TargetIsDir"), "True");
  // A recursive copy needs a folder as its target, so the two flags pull each other along. Turning
  // TargetIsDir off clears Recurse, and turning Recurse on sets TargetIsDir again. Whoever sets
  // both gets the result of the last assignment.
  SetPropAsString(*a, "Recurse", "True");
  SetPropAsString(*a, "TargetIsDir", "False");
  EXPECT_EQ(GetPropAsString(*a, "Recurse"), "False");
  SetPropAsString(*a, "Recurse", "True");
  EXPECT_EQ(GetPropAsString(*a, "TargetIsDir"), "True");
  auto m = Make("action.files.move", {});
  EXPECT_EQ(GetPropAsString(*m, "Recurse"), "") << "Move does not publish Recurse";
}

TEST_F(KWFileTest, TerminationAbortsTheRunningCopyAndLeavesNoPartialFile) {
  const auto src = Dir / "src", dst = Dir / "dst";
  WriteFile(src / "big.bin", std::string(1u << 20, 'x'));
  auto a = Make("action.files.copy", {{"FileSpec", S(src / "big.bin")}, {"Target", S(dst / "big.bin")}, {"Force", "True"}});
  // The run is ended by its context and not by an error on disk, yet it has to take the same way
  // out: a false result, an error line and the removal of what had been started.
  EXPECT_FALSE(Run(a, std::make_shared<TTerminatingContext>()));
  EXPECT_TRUE(Logged("Error : The request was aborted.", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(fs::exists(dst / "big.bin"));
  EXPECT_FALSE(fs::exists(dst)) << "neither a temporary file nor the folder the copy made is left behind";
}

TEST_F(KWFileTest, MovesFilesAndSkipsAFileOntoItself) {
  const auto src = Dir / "src", dst = Dir / "dst";
  WriteFile(src / "a.txt", "A");
  WriteFile(src / "b.txt", "B");
  SetOldTime(src / "a.txt", 42);
  auto a = Make("action.files.move", {{"FileSpec", S(src / "*.txt")}, {"Target", S(dst)}, {"Force", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_FALSE(fs::exists(src / "a.txt"));
  EXPECT_EQ(ReadFile(dst / "b.txt"), "B");
  // SetOldTime put 42 into the nanosecond part, so this value can only come from the source file
  // and not from the moment of the move.
  EXPECT_EQ(MTime(dst / "a.txt").tv_nsec, 42);
  EXPECT_TRUE(Logged("2 files moved", TStatusTag::Success)) << Dump();

  // Moving a file onto itself is a success with a message, whereas Copy refuses the same request
  // as an error.
  auto self = Make("action.files.move", {{"FileSpec", S(dst / "a.txt")}, {"Target", S(dst / "a.txt")}});
  ASSERT_TRUE(Run(self)) << Dump();
  EXPECT_TRUE(Logged("Skipping same file " + S(dst / "a.txt"), TStatusTag::Information)) << Dump();
  EXPECT_EQ(ReadFile(dst / "a.txt"), "A");
  // With Overwrite off the rule for existing files applies before the one for the same file. The
  // file is then counted as skipped, and the run fails because nothing was moved.
  SetPropAsString(*self, "Overwrite", "False");
  EXPECT_FALSE(Run(self)) << "skipped as existing, so zero files moved";
}

TEST_F(KWFileTest, MoveAcrossFileSystemsCopiesThenRemoves) {
  const fs::path shm = "/dev/shm";
  struct stat a {}, b {};
  // Different st_dev values mean different file systems, between which rename() cannot move a
  // file. On a single file system the test would only repeat the ordinary move, so it is skipped.
  if (::stat(shm.c_str(), &a) != 0 || ::stat(Dir.c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "needs two file systems";
  // The process id keeps test programs that run at the same time out of each other's folder in
  // this shared place.
  const auto src = shm / ("kwfile-move-" + std::to_string(::getpid()));
  WriteFile(src / "x.txt", "X");
  SetOldTime(src / "x.txt", 7);
  auto m = Make("action.files.move", {{"FileSpec", S(src / "x.txt")}, {"Target", S(Dir / "x.txt")}});
  EXPECT_TRUE(Run(m)) << Dump();
  EXPECT_FALSE(fs::exists(src / "x.txt"));
  EXPECT_EQ(ReadFile(Dir / "x.txt"), "X");
  // The copy that replaces the rename has to carry the time over as well, here the 7 nanoseconds
  // set above.
  EXPECT_EQ(MTime(Dir / "x.txt").tv_nsec, 7);
  // The source folder lies outside the test's own folder, so it is removed here.
  fs::remove_all(src);
}

// ---- Programs

TEST_F(KWFileTest, ExecuteProgramCapturesOutputAndJudgesExitCodes) {
  // The quotes around the program are not part of its path, and the blanks around the parameters
  // only separate arguments.
  auto a = Make("action.process.execute", {{"ProgramName", "\"/bin/echo\""}, {"Params", "  hello world  "}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("hello world", TStatusTag::Information)) << Dump();
  EXPECT_EQ(GetPropAsString(*a, "ReturnCode"), "0");
  EXPECT_FALSE(LoggedContaining("Program returned code")) << "a logged successful run says nothing about its code";

  struct Case {
    const char* script;
    const char* comparator;
    const char* value;
    bool result;
  };
  // The exit code stands on the left of the comparison: exit 3 with rcLessThan and 3 asks whether
  // 3 < 3 and fails, while rcLessThanEqualTo passes. The row with 255 also shows that the code is
  // not read as -1, which would not be greater than or equal to 0.
  for (const Case& c : {Case{"exit 0", "rcEqualTo", "0", true}, Case{"exit 2", "rcEqualTo", "0", false},
                        Case{"exit 2", "rcNotEqual", "0", true}, Case{"exit 3", "rcLessThan", "3", false},
                        Case{"exit 3", "rcLessThanEqualTo", "3", true}, Case{"exit 4", "rcGreaterThan", "3", true},
                        Case{"exit 255", "rcGreaterThanEqualTo", "0", true}}) {
    auto p = Make("action.process.execute", {{"ProgramName", "/bin/sh"},
                                             {"Params", std::string("-c \"") + c.script + "\""},
                                             {"ReturnCodeComparator", c.comparator},
                                             {"ReturnCodeToCheck", c.value}});
    EXPECT_EQ(Run(p), c.result) << c.script << " " << c.comparator << "\n" << Dump();
    // Cuts off the five characters of "exit ", so "exit 255" leaves 255.
    const std::string code = std::string(c.script).substr(5);
    EXPECT_EQ(GetPropAsString(*p, "ReturnCode"), code);
    if (!c.result) { EXPECT_TRUE(Logged("Program returned code  : " + code, TStatusTag::Error)) << Dump(); }
    EXPECT_FALSE(LoggedContaining(" returned : ")) << "no generic failure line";
  }
}

TEST_F(KWFileTest, ExecuteProgramSettingsChangeWhatIsLogged) {
  // An older project's SuccessRC accepts codes up to the value.
  for (int code = 0; code <= 4; ++code) {
    auto p = Make("action.process.execute",
                  {{"ProgramName", "/bin/sh"}, {"Params", "-c \"exit " + std::to_string(code) + "\""}, {"SuccessRC", "3"}});
    // The loop runs one past the accepted value: 0 to 3 succeed and 4 fails.
    EXPECT_EQ(Run(p), code <= 3) << code;
  }
  // Without output logging a success is reported with its code.
  auto quiet = Make("action.process.execute", {{"ProgramName", "/bin/true"}, {"LogOutput", "False"}});
  ASSERT_TRUE(Run(quiet)) << Dump();
  EXPECT_TRUE(Logged("Program returned code  : 0", TStatusTag::Success)) << Dump();
  // With the check off the code is reported but no longer judged, so the same line changes from a
  // success to plain information.
  SetPropAsString(*quiet, "EnableReturnCodeCheck", "False");
  ASSERT_TRUE(Run(quiet));
  EXPECT_TRUE(Logged("Program returned code  : 0", TStatusTag::Information)) << Dump();

  // Not waiting: started, with its process id, and no exit-code check.
  auto bg = Make("action.process.execute",
                 {{"ProgramName", "/bin/sh"}, {"Params", "-c \"exit 5\""}, {"WaitForCompletion", "False"}});
  // An exit code of 5 would fail the default check, but the action does not wait for it, so having
  // started the program is the success. Captured output is lost for the same reason, which the
  // warning says.
  ASSERT_TRUE(Run(bg)) << Dump();
  EXPECT_TRUE(Logged("Program started.", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("WARNING: To Capture Output you must enable Wait For Completion. No output will be captured.",
                     TStatusTag::Warning));
  EXPECT_NE(GetPropAsString(*bg, "ProcessID"), "0");

  auto empty = Make("action.process.execute", {});
  EXPECT_FALSE(Run(empty));
  EXPECT_TRUE(Logged("Program Name is empty", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Target executable not specified.", TStatusTag::Error)) << Dump();

  auto badParams = Make("action.process.execute", {{"ProgramName", "/bin/true"}, {"Params", "%NO_SUCH_VARIABLE_X%"}});
  // The unknown variable stops the action before a program is started, so no real exit code
  // exists. ReturnCode then holds 2147483647, the largest 32-bit integer.
  EXPECT_FALSE(Run(badParams));
  EXPECT_TRUE(Logged("Unable to Execute Program  : ", TStatusTag::Error)) << Dump();
  EXPECT_EQ(GetPropAsString(*badParams, "ReturnCode"), "2147483647") << "set while the command line is built";

  auto noFolder = Make("action.process.execute", {{"ProgramName", "/bin/true"}, {"StartInDir", S(Dir / "missing")}});
  EXPECT_FALSE(Run(noFolder));
  EXPECT_TRUE(Logged("Error: The specified starting directory does not exist.", TStatusTag::Error)) << Dump();

  // A program named relative to the start folder runs there.
  WriteFile(Dir / "tool.sh", "#!/bin/sh\npwd\n");
  fs::permissions(Dir / "tool.sh", fs::perms::owner_all);
  auto relative = Make("action.process.execute", {{"ProgramName", "./tool.sh"}, {"StartInDir", S(Dir)}});
  // ./tool.sh is looked up from StartInDir, not from the folder the test program runs in. The
  // script prints its working folder, which proves where it ran.
  EXPECT_TRUE(Run(relative)) << Dump();
  // pwd may print the folder with its links resolved, so the expected path is resolved in the same
  // way.
  EXPECT_TRUE(Logged(fs::canonical(Dir).string(), TStatusTag::Information)) << Dump();
}

TEST_F(KWFileTest, PasswordsInTheParametersAreMaskedInTheLog) {
  NS->AddVariable("PW", "", btPassword, "", "s3cret-pw", false, false, false, "", "");
  for (const char* stored : {"action.process.execute", "action.doscmd.execute"}) {
    auto a = Make(stored, {{"ProgramName", "/bin/sh"}});
    // The password appears twice, once through the variable and once typed as plain text, and
    // neither may reach the log. "test a = b" exits with 0 only when both sides are equal, so a
    // successful run proves that the program was given the real value and not the stars.
    SetPropAsString(*a, "Params", std::string(stored) == "action.doscmd.execute" ? "test %PW% = s3cret-pw"
                                                                                 : "-c \"test $(PW) = s3cret-pw\"");
    EXPECT_TRUE(Run(a)) << stored << "\n" << Dump();
    // The parameter text is replaced as a whole, while the -c that the DOS command action puts in
    // front stays readable.
    EXPECT_TRUE(Logged("Parameters: " + std::string(std::string(stored) == "action.doscmd.execute" ? "-c " : "") + "****",
                       TStatusTag::Information))
        << Dump();
    EXPECT_FALSE(LoggedContaining("s3cret-pw")) << Dump();
  }
}

TEST_F(KWFileTest, OnInterpretResultRunsInTheActionAndAgainInTheBase) {
  auto a = Make("action.process.execute", {{"ProgramName", "/bin/sh"}, {"Params", "-c \"exit 1\""}});
  a->GetScriptByName("OnInterpretResult")->SetScript("ActionResult = !ActionResult;");
  auto context = std::make_shared<TRecordingContext>();
  std::vector<bool> seen;
  // The callback does the script's work: it notes the value it was handed and then inverts it. For
  // other script names it returns false and leaves them alone.
  context->OnExecuteScript = [&](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
    if (name != "OnInterpretResult") return false;
    auto p = action->GetScriptByName(name)->GetParams()->GetParamByName("ActionResult");
    seen.push_back(p->GetValue().AsBoolean());
    p->SetValue(Variant(!p->GetValue().AsBoolean()));
    return true;
  };
  // The script inverts twice: exit 1 fails the check, turns into success, then back to failure.
  EXPECT_FALSE(Run(a, context)) << Dump();
  // Exit code 1 fails the check, so the first call gets false and makes it true. The second call
  // gets that true and makes it false again. With only one call the run would have succeeded.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(KWFileTest, RunDosCommandPassesTheCommandAsOneArgument) {
  // The two blanks between a and b survive only if the shell receives the command as one argument
  // after -c. Split into words, the shell would run echo alone and print an empty line.
  auto a = Make("action.doscmd.execute", {{"Command", "echo 'a  b' | tr a-z A-Z"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("A  B", TStatusTag::Information)) << Dump();
  auto exec = std::dynamic_pointer_cast<TKWExecuteAbstractAction>(a);
  ASSERT_TRUE(exec);
  // Splitting the recorded command line gives exactly two arguments, so the quoting added around
  // the command is undone without a trace.
  EXPECT_EQ(SplitCommandLineArgs(exec->LastCommandLine()),
            (std::vector<std::string>{"-c", "echo 'a  b' | tr a-z A-Z"}));

  // Quotes and backslashes in the command reach the interpreter unchanged.
  auto quoted = Make("action.doscmd.execute", {{"Command", R"(printf "x\\y \"z\"\n" && exit 4)"}});
  EXPECT_FALSE(Run(quoted));
  EXPECT_TRUE(Logged(R"(x\y "z")", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Program returned code  : 4", TStatusTag::Error)) << Dump();

  // A batch file named without quotes in the start folder is passed quoted; anything else as typed.
  WriteFile(Dir / "build.bat", "exit 0\n");
  struct Case {
    const char* command;
    const char* passed;
  };
  // Only build.bat names a file in the start folder. BUILD.BAT differs in case, and "build.bat
  // arg" as a whole is not a file name, so both are passed on as typed.
  for (const Case& c : {Case{"build.bat", "\"build.bat\""}, Case{"BUILD.BAT", "BUILD.BAT"},
                        Case{"build.bat arg", "build.bat arg"}}) {
    auto b = Make("action.doscmd.execute", {{"Command", c.command}, {"StartInDir", S(Dir)}});
    // The result is not looked at, because the test is about the command line that was built and
    // not about whether the shell finds the batch file.
    Run(b);
    auto e = std::dynamic_pointer_cast<TKWExecuteAbstractAction>(b);
    // Splitting removes the outer quoting, so the quotes in the expected text of the first row are
    // part of the argument itself.
    EXPECT_EQ(SplitCommandLineArgs(e->LastCommandLine()), (std::vector<std::string>{"-c", c.passed})) << c.command;
  }
  EXPECT_EQ(a->GetFormattedDescription(), "Run DOS Command / Batch File [ echo 'a  b' | tr a-z A-Z ]");
}

} // namespace

// Run Script succeeds with what OnExecute leaves in ActionResult (true unless the script says
// otherwise); a failed script run or a value that is no truth value fails it, and without a run
// context there is nothing to run the script, so it fails.
TEST_F(KWFileTest, RunScriptAnswersWhatItsOnExecuteLeaves) {
  // One action serves all four rows, so each run also shows that the ActionResult left by the row
  // before does not carry over into an expected success or failure.
  auto a = Make("action.script.run", {});
  a->GetScriptByName("OnExecute")->SetScript("ActionResult = ActionResult;");
  struct TCase {
    bool ran;
    std::optional<Variant> set; // what the script assigns to ActionResult, if anything
    bool expected;
  } cases[] = {{true, std::nullopt, true}, {true, Variant(false), false}, {false, std::nullopt, false},
               {true, Variant("maybe"), false}};
  for (const auto& c : cases) {
    auto context = std::make_shared<TRecordingContext>();
    // The callback takes the place of the script engine, so the script text itself is not
    // evaluated here. It refers to the row of the current pass, which is why each pass makes its
    // own context.
    context->OnExecuteScript = [&](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
      EXPECT_EQ(name, "OnExecute");
      // In the first row nothing is assigned, so the value the action set beforehand stays and
      // counts as success. In the last row the text "maybe" cannot be read as true or false, which
      // fails the run although the script ran.
      if (c.set) action->GetScriptByName(name)->GetParams()->GetParamByName("ActionResult")->SetValue(*c.set);
      // This answer says whether the script ran. With false the run fails even though ActionResult
      // was not changed, as in the third row.
      return c.ran;
    };
    EXPECT_EQ(Run(a, context), c.expected) << c.ran << " " << (c.set ? VarToStr(*c.set) : "unset") << "\n" << Dump();
  }
  // Execute is called directly and not through Run, which would supply a context.
  EXPECT_FALSE(Make("action.script.run", {})->Execute()) << "no run context";
}
