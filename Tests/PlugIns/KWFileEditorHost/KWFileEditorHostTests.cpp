// The file package loaded by an editor host: a process of its own, since the editor flag is set
// once per process and makes registrations read each action's image.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.h"

using namespace Orvel;

namespace {

const std::string kPackage = std::string(KW_TEST_BIN_DIR) + "/KWFile.so";

// Keeps a copy of the data of each action type that is registered while it is attached, in order
// of registration. The other notifications are of no interest here.
class TTypeRecorder : public virtual IActionRegistrationNotifier {
public:
  void BeginRegistration() override {}
  void BeginUpdate() override {}
  void ActionTypeRegistered(const TKWActionTypeData& t) override { Types.push_back(t); }
  void ActionTypeUnregistered(const std::string&) override {}
  void EndUpdate() override {}
  void EndRegistration() override {}
  std::vector<TKWActionTypeData> Types;
};

// Shared by the action service, which reports to it, and the tests, which read it. It is null
// until LoadAsEditor has run and is filled once for the whole process.
std::shared_ptr<TTypeRecorder> gTypes;

// Called before each test, but the static's initializer does the work the first time only. Later
// calls just check the stored result again, so a failed load fails each test and is not retried.
void LoadAsEditor() {
  static bool loaded = [] {
    // The flag has to be set before the package loads, because registration reads the images only
    // in an editor.
    SetIsIDE();
    InitCore();
    gTypes = std::make_shared<TTypeRecorder>();
    // The recorder must be attached before LoadPackage, otherwise it would miss the registrations
    // made during the load.
    ActionServiceInternal()->AddRegistrationNotifier(gTypes, false);
    TCorePackageLoaderService loader;
    return loader.LoadPackage(kPackage, std::make_shared<TPackageLoadContext>(true)) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

class KWFileEditorHostTest : public testing::Test {
protected:
  // A failed assertion in LoadAsEditor counts as a fatal failure of SetUp, so the test body is
  // skipped and doesn't touch a package that isn't there.
  void SetUp() override { LoadAsEditor(); }
  // Each page's class name and tab caption.
  static std::vector<std::string> PagesOf(const char* stored) {
    // Turns the stored action name into its class, asks the service for that class's page classes
    // and creates each page to read its caption. The order of the service is kept. A result looks
    // like "TCopyFrame (Details)".
    std::vector<TPropertyPageClass> pages;
    ActionServiceInternal()->GetActionPages(TSerializationRegistry::FindClass(stored), pages);
    std::vector<std::string> names;
    for (auto* page : pages) {
      auto object = page->CreateInstance();
      // A class that isn't a property page gives the text "no page", so the comparison fails with
      // a readable name where a null pointer would crash.
      auto* asPage = dynamic_cast<IPropertyPage*>(object.get());
      names.push_back(std::string(page->Name()) + " (" + (asPage ? asPage->PageName() : "no page") + ")");
    }
    return names;
  }
};

TEST_F(KWFileEditorHostTest, EveryActionTypeHasASixteenPixelImage) {
  std::vector<TKWActionTypeData> ours;
  // The recorder takes types from any package, so those of this one are picked out by the package
  // name.
  for (const auto& t : gTypes->Types)
    if (t.Package.find("KWFile") != std::string::npos) ours.push_back(t);
  // The number must change with each action added to or removed from the package. The page table
  // in the next test has the same 58 rows.
  ASSERT_EQ(ours.size(), 58u);
  const auto& images = ActionImageManager()->GetImageList();
  std::map<int, std::string> byIndex;
  for (const auto& t : ours) {
    // These checks are fatal because the index is used for the lookup right after, and the image
    // it yields is then dereferenced.
    ASSERT_GE(t.ImageIndex, 0) << t.Name;
    const TKWBitmap* image = images.Get(t.ImageIndex);
    ASSERT_NE(image, nullptr) << t.Name;
    EXPECT_EQ(image->Width, 16) << t.Name;
    EXPECT_EQ(image->Height, 16) << t.Name;
    byIndex.emplace(t.ImageIndex, t.Name);
  }
  // Rows sharing a resource each get their own list entry; what matters is that no action is
  // left with another's picture by accident: the pictures of the distinct resources differ.
  std::set<std::vector<uint32_t>> pictures;
  // A set of the pixel data folds equal pictures into one, whatever their index. With 58 actions
  // and 52 different pictures, six entries repeat a picture that another action already has. Two
  // different resources that came out the same would lower the number.
  for (const auto& [index, name] : byIndex) pictures.insert(images.Get(index)->Pixels);
  EXPECT_EQ(pictures.size(), 52u) << "one picture per icon resource";
}

TEST_F(KWFileEditorHostTest, ActionsGetTheirPagesInOrderAndRunScriptNone) {
  // Pages are listed in tab order as "class (caption)". An empty list states that the action has
  // no pages, as for action.script.run.
  struct Case {
    const char* action;
    std::vector<std::string> pages;
  };
  // The action strings are lookup keys and have to match the registered names letter for letter.
  // Several actions can share one page class: copy and move both use TCopyFrame, and the robocopy
  // actions all start with TRobocopyMainFrame. A change to such a page therefore touches more than
  // one row.
  const Case cases[] = {
      {"action.process.execute", {"TRunProgramFrame (Program)"}},
      {"action.doscmd.execute", {"TRunDosCmdFrame (Program)", "TRunDOSReadme (Read Me)"}},
      {"action.shell.execute", {"TKWShellExecuteFrame (Details)"}},
      {"action.process.close", {"TCloseProcessFrame (Close Process)"}},
      {"action.files.copy", {"TCopyFrame (Details)"}},
      {"action.files.move", {"TCopyFrame (Details)"}},
      {"action.fileset.copymove", {"TFileSetCopyMoveFrame (FileSet Copy)"}},
      {"action.disk.getfreespace", {"TDiskFreeSpaceFrame (Get Drive Free Space)"}},
      {"action.randomnumber.generate", {"TRandomFrame (Details)"}},
      {"action.textlist.sort", {"TSortFrame (Sort options)"}},
      {"action.text.findreplace",
       {"TTextFindFrame (Find String)", "TTextFindReplaceFrame (Replace)", "TTextFindBehaviourFrame (Behaviour)"}},
      {"action.textfile.replace", {"TfrmTextReplace (Details)"}},
      {"action.textfile.create", {"TCreateFileFrame (Create Text File)"}},
      {"action.textfile.read", {"TReadFileFrame (Read File)"}},
      {"action.textfile.write", {"TWriteToTextFileFrame (Details)"}},
      {"action.textlist.getline", {"TKWTextGetLineFrame (Get Line Options)"}},
      {"action.file.versioninfo.extract", {"TExtractFileVersionInfoFrame (Details)"}},
      {"action.datetime.get", {"TGetDateTimeFrame (GetDateTime)"}},
      {"action.datetime.diff", {"TDateDiffActionFrame (Date Diff)"}},
      {"action.variables.savetoini", {"TVariablesSaveLoadForm (Details)", "TVariablesSaveOptionsFrame (Save Options)"}},
      {"action.variables.loadfromini", {"TVariablesSaveLoadForm (Details)", "TVariablesLoadOptionsFrame (Load Options)"}},
      {"action.variables.logvalues", {"TLogVarFrame (Log Variables)"}},
      {"action.variable.replace", {"TReplaceVariablesFrame (Replace Variables)"}},
      {"action.file.crc", {"TFileCRCFrame (Details)"}},
      {"action.file.hash.md5", {"TFileMD5Frame (Details)"}},
      {"action.file.compare", {"TFileCompareFrame (File Compare)"}},
      {"action.image.manipulate",
       {"TImagesFilesFrame (Source Images)", "TImagesOutputFrame (Output)", "TImagesRotateFrame (Rotate, Flip, Mirror)",
        "TImagesResizeFrame (Resize)"}},
      {"action.jpeg.lossless.tranform",
       {"TJPEGLosslessTransformFilesFrame (Files)", "TJPEGLosslessTransformFrame (Lossless Transform)"}},
      {"action.registry.read", {"TReadRegistryFrame (Registry)"}},
      {"action.registry.write", {"TReadRegistryFrame (Registry)"}},
      {"action.registry.delete", {"TReadRegistryFrame (Registry)"}},
      {"action.mutex", {"TMutexActionFrame (Lock/Mutex)"}},
      {"action.ini.read", {"TReadIniFrame (Details)"}},
      {"action.ini.write", {"TWriteIniFrame (Details)"}},
      {"action.ini.section.erase", {"TWriteIniFrame (Details)"}},
      {"action.comclass.registered", {"TKWIfCOMClassRegFrame (COM Class)"}},
      {"action.files.delete", {"TDeleteFilesFrame (Details)"}},
      {"action.directory.clean", {"TCleanDirectoryFrame (Details)"}},
      {"action.directory.move", {"TMoveDirectoryFrame (Move Directory)"}},
      {"action.directory.rename", {"TRenameDirFrame (Rename File or Directory)"}},
      {"action.files.concat", {"TConcatFilesFrame (Concat Files)"}},
      {"action.file.exists", {"TCheckFileFrame (Details)"}},
      {"action.file.getsize", {"TGetFileSizeFrame (Options)"}},
      {"action.directory.create", {"TCreateDirectoryFrame (Details)"}},
      {"action.directory.delete", {"TDeleteDirFrame (Details)"}},
      {"action.file.setattributes", {"TFileAttributeFrame (Details)"}},
      {"action.files.touch", {"TTouchFrame (Details)"}},
      {"action.xcopy",
       {"TXCopyMainFrame (Main)", "TXCopyOptionsFrame (Options)", "TXCopyAttribFrame (Attributes & Security)",
        "TKWXcopyExcludeFilesFrame (Exclude Files)"}},
      {"action.robocopy.copy",
       {"TRobocopyMainFrame (Settings)", "TRobocopyCopyOptionsFrame (Options)", "TRobocopyIncludeFrame (Include)"}},
      {"action.robocopy.job.execute",
       {"TRobocopyMainFrame (Settings)", "TRobocopyJobsFrame (Job Files)", "TRobocopyLogOptionsFrame (Logging)"}},
      {"action.robocopy.move",
       {"TRobocopyMainFrame (Settings)", "TRobocopyMoveOptionsFrame (Move Options)", "TRobocopyIncludeFrame (Include)"}},
      {"action.robocopy.mirror",
       {"TRobocopyMainFrame (Settings)", "TRobocopyIncludeFrame (Include)", "TRobocopyExcludeFrame (Exclude)",
        "TKWRobocopyIncludeFilesFrame (Include Files)", "TKWRobocopyExcludeFilesFrame (Exclude Files)",
        "TKWRobocopyExcludeDirFrame (Exclude Dirs)", "TRobocopyMirrorOptionsFrame (Options)",
        "TRobocopyLogOptionsFrame (Logging)"}},
      {"action.file.iterator", {"TFileIteratorFrame (Details)"}},
      {"action.folder.iterator", {"TFolderIteratorFrame (Details)"}},
      {"action.textfile.iterator", {"TReadTextFileIteratorFrame (Details)"}},
      {"action.inifile.iterator", {"TIniFileIteratorFrame (Details)"}},
      {"action.list.iterator", {"TListIteratorFrame (Details)", "TListIteratorSeparatorFrame (List Separator)"}},
      {"action.script.run", {}},
  };
  // Comparing whole vectors catches a missing, an extra and a misplaced page alike. A mismatch
  // doesn't end the loop, so one run reports all the actions that differ, each by its name.
  for (const auto& c : cases) EXPECT_EQ(PagesOf(c.action), c.pages) << c.action;
}

TEST_F(KWFileEditorHostTest, RobocopyOptionHasItsOnePage) {
  // The page classes hang on the option's registration, not on the options object. The object is
  // fetched by category and name first, and then serves as the key to find its registration.
  auto options = OptionsService()->GetOptionsObject("Archivers", "Robocopy");
  ASSERT_TRUE(options);
  auto info = std::dynamic_pointer_cast<IKWOptionsDef>(OptionsService())->GetOptionInfoFor(options);
  ASSERT_TRUE(info);
  std::vector<std::string> names;
  // Same naming as in PagesOf, but option pages implement a different interface with its own
  // caption method, so that helper can't be used here.
  for (auto* page : info->PageClasses()) {
    auto object = page->CreateInstance();
    auto* asPage = dynamic_cast<IKWOptionPage*>(object.get());
    names.push_back(std::string(page->Name()) + " (" + (asPage ? asPage->GetPageName() : "no page") + ")");
  }
  // The comparison with a list of one entry also checks that no second page is registered.
  EXPECT_EQ(names, std::vector<std::string>{"TRobocopyOptionsFrame (Robocopy)"});
}

} // namespace
