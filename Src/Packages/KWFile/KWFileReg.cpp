#include "KWFileReg.h"

#include <iterator>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "FRunProg.h"
#include "KWCheckFileAction.h"
#include "KWCleanDirectoryAction.h"
#include "KWCloseProcessAction.h"
#include "KWConcatFilesAction.h"
#include "KWCopyMove.h"
#include "KWDeleteFilesAction.h"
#include "KWDirectoryActions.h"
#include "KWDiskInfoAction.h"
#include "KWFileAttrib.h"
#include "KWDateTimeFrames.h"
#include "KWFileCopyFrames.h"
#include "KWFileDirFrames.h"
#include "KWFileEditors.h"
#include "KWFileImages.h"
#include "KWFileMiscFrames.h"
#include "KWFileOptions.h"
#include "KWFilePages.h"
#include "KWFileProgramFrames.h"
#include "KWFileSetCopyMove.h"
#include "KWGetFileSizeAction.h"
#include "KWMoveDirectoryAction.h"
#include "KWMutexAction.h"
#include "KWRandomNumberAction.h"
#include "KWRenameDirectoryAction.h"
#include "KWRobocopyAction.h"
#include "KWRobocopyOptions.h"
#include "KWScriptAction.h"
#include "KWShellExecute.h"
#include "KWSortAction.h"
#include "KWTouchFile.h"
#include "KWXcopyAction.h"
// File package, part 3.
#include "KWCreateTextFileAction.h"
#include "KWDateTimeAction.h"
#include "KWExtractFileVersionInfoAction.h"
#include "KWFileIterator.h"
#include "KWFolderIteratorAction.h"
#include "KWIFCOMClassRegistered.h"
#include "KWIFCOMClassRegisteredFrame.h"
#include "KWIniFile.h"
#include "KWIniFrames.h"
#include "KWIniFileIteratorAction.h"
#include "KWListIteratorActoin.h"
#include "KWReadTextFileAction.h"
#include "KWReadTextFileIteratorAction.h"
#include "KWRegAction.h"
#include "KWRegFrame.h"
#include "KWTextGetLineAction.h"
#include "KWWriteToTextFileAction.h"
#include "Orvel.FileMisc.DateDiffAction.h"
// File package, part 4.
#include "KWChecksumImageFrames.h"
#include "KWFileCRCAction.h"
#include "KWFileCompare.h"
#include "KWFileMD5Action.h"
#include "KWImageAction.h"
#include "KWJPEGLosslessTransformAction.h"
#include "KWLogVariableValues.h"
#include "KWVariableFrames.h"
#include "KWTextFind.h"
#include "KWTextFileFrames.h"
#include "KWTextFindBehaviourFrame.h"
#include "KWTextFindFrames.h"
#include "KWTextReplaceAction.h"
#include "KWReplaceVariablesAction.h"
#include "KWVariablesSaveLoadAction.h"
// The XCopy, Robocopy, Touch and iterator pages.
#include "KWIteratorFrames.h"
#include "KWRobocopyFrames.h"
#include "KWTouchFrame.h"
#include "KWXCopyFrames.h"

namespace Orvel::KWFileReg {

namespace {

template <class T>
const TClassInfo* ClassOf() {
  return &T::StaticClassInfo();
}

constexpr const char* kFiles = "Files & Directories";
constexpr const char* kIterators = "Iterators";
constexpr const char* kRegistry = "Registry & Ini";
constexpr const char* kMisc = "Misc";
constexpr const char* kOS = "Windows OS";
constexpr const char* kVariables = "Variables";

const TActionRow kRows[] = {
    {kFiles, "TFileExistsAction", "HCHECKFILE", &ClassOf<TFileExistsAction>},
    {kFiles, "TCreateDirectoryAction", "HCREATE_DIR", &ClassOf<TCreateDirectoryAction>},
    {kFiles, "TDeleteDirectoryAction", "HDELETE_DIR", &ClassOf<TDeleteDirectoryAction>},
    {kFiles, "TKWMoveDirectoryAction", "HMOVEDIR", &ClassOf<TKWMoveDirectoryAction>},
    {kFiles, "TCleanDirectoryAction", "HDELETE_DIR", &ClassOf<TCleanDirectoryAction>},
    {kFiles, "TDeleteFilesAction", "HDELETE_FILE", &ClassOf<TDeleteFilesAction>},
    {kFiles, "TCopyFilesAction", "HCOPYFILES", &ClassOf<TCopyFilesAction>},
    {kFiles, "TMoveFilesAction", "HMOVEFILES", &ClassOf<TMoveFilesAction>},
    {kFiles, "TSetFileAttributesAction", "HSETFILEATTRIB", &ClassOf<TSetFileAttributesAction>},
    {kIterators, "TFileIterator", "HFILEITERATOR", &ClassOf<TFileIterator>},
    {kIterators, "TFolderIterator", "FOLDERITERATOR", &ClassOf<TFolderIterator>},
    {kRegistry, "TReadIniFileAction", "HREADINI", &ClassOf<TReadIniFileAction>},
    {kRegistry, "TWriteIniFileAction", "HWRITEINI", &ClassOf<TWriteIniFileAction>},
    {kRegistry, "TEraseIniFileSectionAction", "HWRITEINI", &ClassOf<TEraseIniFileSectionAction>},
    {kMisc, "TKWScriptAction", "SCRIPTACTION", &ClassOf<TKWScriptAction>},
    {kFiles, "TTouchFilesAction", "HTOUCHFILES", &ClassOf<TTouchFilesAction>},
    {kOS, "TRunProgramAction", "HEXECUTEPROG", &ClassOf<TRunProgramAction>},
    {kOS, "TRunDosCMDAction", "HRUNDOS", &ClassOf<TRunDosCMDAction>},
    {kFiles, "TConcatAction", "HCONCAT", &ClassOf<TConcatAction>},
    {"Disk Management", "TDiskInfoAction", "HDISKSPACE", &ClassOf<TDiskInfoAction>},
    {kMisc, "TDateTimeAction", "HDATETIME", &ClassOf<TDateTimeAction>},
    {kMisc, "TDateDiffAction", "HDATETIME", &ClassOf<TDateDiffAction>},
    {kRegistry, "TReadRegValueAction", "KWREADREG", &ClassOf<TReadRegValueAction>},
    {kRegistry, "TSetRegValueAction", "KWSETREG", &ClassOf<TSetRegValueAction>},
    {kRegistry, "TDeleteRegValueAction", "KWDELREG", &ClassOf<TDeleteRegValueAction>},
    {kFiles, "TRenameDirAction", "HRENAMEFILE", &ClassOf<TRenameDirAction>},
    {kFiles, "TKWCreateTextFileAction", "HCREATEFILE", &ClassOf<TKWCreateTextFileAction>},
    {kFiles, "TKWWriteToTextFileAction", "WRITETOTEXTFILE", &ClassOf<TKWWriteToTextFileAction>},
    {kFiles, "TKWGetFileSizeAction", "FILESIZE", &ClassOf<TKWGetFileSizeAction>},
    {kOS, "TKWIfCOMClassRegistered", "HIFCOMREG", &ClassOf<TKWIfCOMClassRegistered>},
    {kFiles, "TKWXCopyAction", "HXCOPY", &ClassOf<TKWXCopyAction>},
    {kFiles, "TKWRobocopyCopyAction", "ROBOCOPYICON", &ClassOf<TKWRobocopyCopyAction>},
    {kFiles, "TKWRobocopyJobAction", "ROBOCOPYJOB", &ClassOf<TKWRobocopyJobAction>},
    {kFiles, "TKWRobocopyMoveAction", "ROBOCOPYMOVE", &ClassOf<TKWRobocopyMoveAction>},
    {kFiles, "TKWRobocopyMirrorAction", "ROBOCOPYMIRROR", &ClassOf<TKWRobocopyMirrorAction>},
    {kFiles, "TKWReadTextFileAction", "READTEXTFILE", &ClassOf<TKWReadTextFileAction>},
    {kIterators, "TReadTextFileIterator", "READTEXTFILEITERATOR", &ClassOf<TReadTextFileIterator>},
    {kIterators, "TIniFileIterator", "INIFILEITERATOR", &ClassOf<TIniFileIterator>},
    {kFiles, "TKWExtractFileVerInfoAction", "EXTRACTFILEINFO", &ClassOf<TKWExtractFileVerInfoAction>},
    {kIterators, "TKWListIterator", "LISTITERATOR", &ClassOf<TKWListIterator>},
    {kFiles, "TKWFileCRCAction", "CRC32", &ClassOf<TKWFileCRCAction>},
    {kFiles, "TKWFileMD5Action", "MD5", &ClassOf<TKWFileMD5Action>},
    {kOS, "TKWShellExecute", "HSHELLEXECUTE", &ClassOf<TKWShellExecute>},
    {kFiles, "TTextReplaceAction", "TEXTREPLACE", &ClassOf<TTextReplaceAction>},
    {kVariables, "TKWVariablesSaveAction", "SAVEVARTOINI", &ClassOf<TKWVariablesSaveAction>},
    {kVariables, "TKWVariablesLoadAction", "LOADVARFROMINI", &ClassOf<TKWVariablesLoadAction>},
    {kMisc, "TKWTextFindAction", "TEXTFIND", &ClassOf<TKWTextFindAction>},
    {kFiles, "TKWFileCompareAction", "FILECOMPARE", &ClassOf<TKWFileCompareAction>},
    {kVariables, "TKWLogVariablesAction", "LOGVARIABLEVALS", &ClassOf<TKWLogVariablesAction>},
    {kOS, "TKWCloseProcessAction", "CLOSEPROCESS", &ClassOf<TKWCloseProcessAction>},
    {"File Sets", "TKWFileSetCopyMoveAction", "FILESETCOPY", &ClassOf<TKWFileSetCopyMoveAction>},
    {kVariables, "TKWReplaceVariablesAction", "REPLACEVARS", &ClassOf<TKWReplaceVariablesAction>},
    {kMisc, "TKWRandomNumberAction", "FILESIZE", &ClassOf<TKWRandomNumberAction>},
    {kMisc, "TKWSortAction", "HSORT", &ClassOf<TKWSortAction>},
    {kMisc, "TKWTextGetLineAction", "HSORT", &ClassOf<TKWTextGetLineAction>},
    {kMisc, "TKWImagesAction", "IMAGEACTION", &ClassOf<TKWImagesAction>},
    {kMisc, "TKWJPEGLosslessTransformAction", "IMAGEACTION", &ClassOf<TKWJPEGLosslessTransformAction>},
    {kMisc, "TKWMutexAction", "MUTEXACTION", &ClassOf<TKWMutexAction>},
};
static_assert(std::size(kRows) == 58);

// Rows first..last, numbered from 1 as in the action table.
void RegisterRows(size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i) {
    const auto& row = kRows[i - 1];
    if (row.Class) ActionService()->RegisterActionClass(row.Category, row.Class(), row.Icon);
  }
}

// "Reset" of an iterator class, once the class is part of the package.
void RegisterReset(const TClassInfo* (*cls)()) {
  if (cls) CoreScriptingService()->RegisterMethod(cls(), "Reset", "");
}

void RegisterByteConstant(const char* name, int value) {
  CoreScriptingService()->RegisterConstant(name, Variant::FromInteger(value, varByte));
}

} // namespace

const TActionRow* ActionRows(size_t& count) {
  count = std::size(kRows);
  return kRows;
}

void RegisterActionClasses(bool isIDE) {
  RegisterRows(1, 11);
  RegisterReset(kRows[9].Class);  // TFileIterator
  RegisterReset(kRows[10].Class); // TFolderIterator
  RegisterRows(12, 22);
  KWRegistryReg::RegisterActions(isIDE);
  RegisterRows(26, 31);
  RegisterOptions<TKWRobocopyOptions>("ROBOCOPYICON");
  // The package's own settings (shell verbs, drive folders, waits) have no place in the table.
  RegisterOptions<TKWFileOptions>();
  RegisterRows(32, 37);
  RegisterReset(kRows[36].Class); // TReadTextFileIterator
  RegisterRows(38, 38);
  RegisterReset(kRows[37].Class); // TIniFileIterator
  RegisterRows(39, 40);
  RegisterReset(kRows[39].Class); // TKWListIterator
  RegisterByteConstant("lsCRLF", 0);
  RegisterByteConstant("lsTab", 1);
  RegisterByteConstant("lsCharacter", 2);
  RegisterRows(41, 58);
}

void RegisterPropertyEditors() {
  struct TEditorRow {
    const std::type_info* Type;
    const TClassInfo* (*Action)();
    const TClassInfo* (*Editor)();
    const char* Property;
  };
  const std::type_info* text = &typeid(std::string);
  const TEditorRow rows[] = {
      {text, &ClassOf<TFileExistsAction>, &ClassOf<TFileNameEdit>, "FileOrDirectory"},
      {text, &ClassOf<TCreateDirectoryAction>, &ClassOf<TSelectDirectoryEditor>, "FileOrDirectory"},
      {text, &ClassOf<TDeleteDirectoryAction>, &ClassOf<TSelectDirectoryEditor>, "FileOrDirectory"},
      {text, &ClassOf<TDeleteFilesAction>, &ClassOf<TFileNameEditEx>, "FileSpec"},
      {text, &ClassOf<TDeleteFilesAction>, &ClassOf<TFileNameEditEx>, "Target"},
      {text, &ClassOf<TCleanDirectoryAction>, &ClassOf<TSelectDirectoryEditor>, "Directory"},
      {text, &ClassOf<TCopyFilesAction>, &ClassOf<TFileNameEditEx>, "FileSpec"},
      {text, &ClassOf<TCopyFilesAction>, &ClassOf<TFileNameEditEx>, "Target"},
      {text, &ClassOf<TSetFileAttributesAction>, &ClassOf<TFileNameEdit>, "FileSpec"},
      {&typeid(TAttributeSetting), &ClassOf<TSetFileAttributesAction>, &ClassOf<TFileAttributeEditor>, ""},
      {text, &ClassOf<TReadIniFileAction>, &ClassOf<TIniFileNameEdit>, "IniFile"},
      {text, &ClassOf<TWriteIniFileAction>, &ClassOf<TIniFileNameEdit>, "IniFile"},
      {text, &ClassOf<TReadIniFileAction>, &ClassOf<TIniVariableEditor>, "VariableName"},
      {text, &ClassOf<TTouchFilesAction>, &ClassOf<TFileNameEdit>, "FileSpec"},
      {text, &ClassOf<TRunProgramAction>, &ClassOf<TRunProgEditor>, "ProgramName"},
      {text, &ClassOf<TRunProgramAction>, &ClassOf<TStartDirectoryEditor>, "StartInDir"},
      {text, &ClassOf<TMoveFilesAction>, &ClassOf<TFileNameEditEx>, "FileSpec"},
      {text, &ClassOf<TMoveFilesAction>, &ClassOf<TFileNameEditEx>, "Target"},
  };
  for (const auto& r : rows) ActionService()->RegisterActionPropertyEditor(r.Type, r.Action(), r.Property, r.Editor());
}

void RegisterPropertyPages() {
  // Pages not built yet are named without a class; their rows wait for them.
  static const std::vector<KWFilePages::TPageRow> rows = {
      {"TFileExistsAction", &ClassOf<TFileExistsAction>, {{"TCheckFileFrame", &ClassOf<TCheckFileFrame>}}},
      {"TKWMoveDirectoryAction", &ClassOf<TKWMoveDirectoryAction>, {{"TMoveDirectoryFrame", &ClassOf<TMoveDirectoryFrame>}}},
      {"TDeleteDirectoryAction", &ClassOf<TDeleteDirectoryAction>, {{"TDeleteDirFrame", &ClassOf<TDeleteDirFrame>}}},
      {"TDeleteFilesAction", &ClassOf<TDeleteFilesAction>, {{"TDeleteFilesFrame", &ClassOf<TDeleteFilesFrame>}}},
      {"TCleanDirectoryAction", &ClassOf<TCleanDirectoryAction>, {{"TCleanDirectoryFrame", &ClassOf<TCleanDirectoryFrame>}}},
      {"TSetFileAttributesAction", &ClassOf<TSetFileAttributesAction>, {{"TFileAttributeFrame", &ClassOf<TFileAttributeFrame>}}},
      {"TFileIterator", &ClassOf<TFileIterator>, {{"TFileIteratorFrame", &ClassOf<TFileIteratorFrame>}}},
      {"TFolderIterator", &ClassOf<TFolderIterator>, {{"TFolderIteratorFrame", &ClassOf<TFolderIteratorFrame>}}},
      {"TMoveFilesAction", &ClassOf<TMoveFilesAction>, {{"TCopyFrame", &ClassOf<TCopyFrame>}}},
      {"TReadIniFileAction", &ClassOf<TReadIniFileAction>, {{"TReadIniFrame", &ClassOf<TReadIniFrame>}}},
      {"TTouchFilesAction", &ClassOf<TTouchFilesAction>, {{"TTouchFrame", &ClassOf<TTouchFrame>}}},
      {"TWriteIniFileAction", &ClassOf<TWriteIniFileAction>, {{"TWriteIniFrame", &ClassOf<TWriteIniFrame>}}},
      {"TEraseIniFileSectionAction", &ClassOf<TEraseIniFileSectionAction>, {{"TWriteIniFrame", &ClassOf<TWriteIniFrame>}}},
      {"TCopyFilesAction", &ClassOf<TCopyFilesAction>, {{"TCopyFrame", &ClassOf<TCopyFrame>}}},
      {"TCreateDirectoryAction", &ClassOf<TCreateDirectoryAction>, {{"TCreateDirectoryFrame", &ClassOf<TCreateDirectoryFrame>}}},
      {"TRunDosCMDAction", &ClassOf<TRunDosCMDAction>, {{"TRunDosCmdFrame", &ClassOf<TRunDosCmdFrame>}, {"TRunDOSReadme", &ClassOf<TRunDOSReadme>}}},
      {"TRunProgramAction", &ClassOf<TRunProgramAction>, {{"TRunProgramFrame", &ClassOf<TRunProgramFrame>}}},
      {"TRenameDirAction", &ClassOf<TRenameDirAction>, {{"TRenameDirFrame", &ClassOf<TRenameDirFrame>}}},
      {"TKWGetFileSizeAction", &ClassOf<TKWGetFileSizeAction>, {{"TGetFileSizeFrame", &ClassOf<TGetFileSizeFrame>}}},
      {"TConcatAction", &ClassOf<TConcatAction>, {{"TConcatFilesFrame", &ClassOf<TConcatFilesFrame>}}},
      {"TDiskInfoAction", &ClassOf<TDiskInfoAction>, {{"TDiskFreeSpaceFrame", &ClassOf<TDiskFreeSpaceFrame>}}},
      {"TDateTimeAction", &ClassOf<TDateTimeAction>, {{"TGetDateTimeFrame", &ClassOf<TGetDateTimeFrame>}}},
      {"TDateDiffAction", &ClassOf<TDateDiffAction>, {{"TDateDiffActionFrame", &ClassOf<TDateDiffActionFrame>}}},
      {"TKWCreateTextFileAction", &ClassOf<TKWCreateTextFileAction>, {{"TCreateFileFrame", &ClassOf<TCreateFileFrame>}}},
      {"TKWWriteToTextFileAction", &ClassOf<TKWWriteToTextFileAction>, {{"TWriteToTextFileFrame", &ClassOf<TWriteToTextFileFrame>}}},
      {"TKWXCopyAction", &ClassOf<TKWXCopyAction>, {{"TXCopyMainFrame", &ClassOf<TXCopyMainFrame>}, {"TXCopyOptionsFrame", &ClassOf<TXCopyOptionsFrame>}, {"TXCopyAttribFrame", &ClassOf<TXCopyAttribFrame>}, {"TKWXcopyExcludeFilesFrame", &ClassOf<TKWXcopyExcludeFilesFrame>}}},
      {"TKWRobocopyCopyAction", &ClassOf<TKWRobocopyCopyAction>, {{"TRobocopyMainFrame", &ClassOf<TRobocopyMainFrame>}, {"TRobocopyCopyOptionsFrame", &ClassOf<TRobocopyCopyOptionsFrame>}, {"TRobocopyIncludeFrame", &ClassOf<TRobocopyIncludeFrame>}}},
      {"TKWRobocopyJobAction", &ClassOf<TKWRobocopyJobAction>, {{"TRobocopyMainFrame", &ClassOf<TRobocopyMainFrame>}, {"TRobocopyJobsFrame", &ClassOf<TRobocopyJobsFrame>}, {"TRobocopyLogOptionsFrame", &ClassOf<TRobocopyLogOptionsFrame>}}},
      {"TKWRobocopyMoveAction", &ClassOf<TKWRobocopyMoveAction>, {{"TRobocopyMainFrame", &ClassOf<TRobocopyMainFrame>}, {"TRobocopyMoveOptionsFrame", &ClassOf<TRobocopyMoveOptionsFrame>}, {"TRobocopyIncludeFrame", &ClassOf<TRobocopyIncludeFrame>}}},
      {"TKWRobocopyMirrorAction", &ClassOf<TKWRobocopyMirrorAction>, {{"TRobocopyMainFrame", &ClassOf<TRobocopyMainFrame>}, {"TRobocopyIncludeFrame", &ClassOf<TRobocopyIncludeFrame>}, {"TRobocopyExcludeFrame", &ClassOf<TRobocopyExcludeFrame>}, {"TKWRobocopyIncludeFilesFrame", &ClassOf<TKWRobocopyIncludeFilesFrame>}, {"TKWRobocopyExcludeFilesFrame", &ClassOf<TKWRobocopyExcludeFilesFrame>}, {"TKWRobocopyExcludeDirFrame", &ClassOf<TKWRobocopyExcludeDirFrame>}, {"TRobocopyMirrorOptionsFrame", &ClassOf<TRobocopyMirrorOptionsFrame>}, {"TRobocopyLogOptionsFrame", &ClassOf<TRobocopyLogOptionsFrame>}}},
      {"TKWReadTextFileAction", &ClassOf<TKWReadTextFileAction>, {{"TReadFileFrame", &ClassOf<TReadFileFrame>}}},
      {"TReadTextFileIterator", &ClassOf<TReadTextFileIterator>, {{"TReadTextFileIteratorFrame", &ClassOf<TReadTextFileIteratorFrame>}}},
      {"TIniFileIterator", &ClassOf<TIniFileIterator>, {{"TIniFileIteratorFrame", &ClassOf<TIniFileIteratorFrame>}}},
      {"TKWExtractFileVerInfoAction", &ClassOf<TKWExtractFileVerInfoAction>, {{"TExtractFileVersionInfoFrame", &ClassOf<TExtractFileVersionInfoFrame>}}},
      {"TKWListIterator", &ClassOf<TKWListIterator>, {{"TListIteratorFrame", &ClassOf<TListIteratorFrame>}, {"TListIteratorSeparatorFrame", &ClassOf<TListIteratorSeparatorFrame>}}},
      {"TKWFileCRCAction", &ClassOf<TKWFileCRCAction>, {{"TFileCRCFrame", &ClassOf<TFileCRCFrame>}}},
      {"TKWFileMD5Action", &ClassOf<TKWFileMD5Action>, {{"TFileMD5Frame", &ClassOf<TFileMD5Frame>}}},
      {"TKWShellExecute", &ClassOf<TKWShellExecute>, {{"TKWShellExecuteFrame", &ClassOf<TKWShellExecuteFrame>}}},
      {"TTextReplaceAction", &ClassOf<TTextReplaceAction>, {{"TfrmTextReplace", &ClassOf<TfrmTextReplace>}}},
      {"TKWVariablesSaveAction", &ClassOf<TKWVariablesSaveAction>, {{"TVariablesSaveLoadForm", &ClassOf<TVariablesSaveLoadForm>}, {"TVariablesSaveOptionsFrame", &ClassOf<TVariablesSaveOptionsFrame>}}},
      {"TKWVariablesLoadAction", &ClassOf<TKWVariablesLoadAction>, {{"TVariablesSaveLoadForm", &ClassOf<TVariablesSaveLoadForm>}, {"TVariablesLoadOptionsFrame", &ClassOf<TVariablesLoadOptionsFrame>}}},
      {"TKWLogVariablesAction", &ClassOf<TKWLogVariablesAction>, {{"TLogVarFrame", &ClassOf<TLogVarFrame>}}},
      {"TKWIfCOMClassRegistered", &ClassOf<TKWIfCOMClassRegistered>, {{"TKWIfCOMClassRegFrame", &ClassOf<TKWIfCOMClassRegFrame>}}},
      {"TKWTextFindAction", &ClassOf<TKWTextFindAction>, {{"TTextFindFrame", &ClassOf<TTextFindFrame>}, {"TTextFindReplaceFrame", &ClassOf<TTextFindReplaceFrame>}, {"TTextFindBehaviourFrame", &ClassOf<TTextFindBehaviourFrame>}}},
      {"TKWFileCompareAction", &ClassOf<TKWFileCompareAction>, {{"TFileCompareFrame", &ClassOf<TFileCompareFrame>}}},
      {"TKWCloseProcessAction", &ClassOf<TKWCloseProcessAction>, {{"TCloseProcessFrame", &ClassOf<TCloseProcessFrame>}}},
      {"TKWFileSetCopyMoveAction", &ClassOf<TKWFileSetCopyMoveAction>, {{"TFileSetCopyMoveFrame", &ClassOf<TFileSetCopyMoveFrame>}}},
      {"TKWReplaceVariablesAction", &ClassOf<TKWReplaceVariablesAction>, {{"TReplaceVariablesFrame", &ClassOf<TReplaceVariablesFrame>}}},
      {"TKWRandomNumberAction", &ClassOf<TKWRandomNumberAction>, {{"TRandomFrame", &ClassOf<TRandomFrame>}}},
      {"TKWSortAction", &ClassOf<TKWSortAction>, {{"TSortFrame", &ClassOf<TSortFrame>}}},
      {"TKWTextGetLineAction", &ClassOf<TKWTextGetLineAction>, {{"TKWTextGetLineFrame", &ClassOf<TKWTextGetLineFrame>}}},
      {"TKWMutexAction", &ClassOf<TKWMutexAction>, {{"TMutexActionFrame", &ClassOf<TMutexActionFrame>}}},
      {"TKWImagesAction", &ClassOf<TKWImagesAction>, {{"TImagesFilesFrame", &ClassOf<TImagesFilesFrame>}, {"TImagesOutputFrame", &ClassOf<TImagesOutputFrame>}, {"TImagesRotateFrame", &ClassOf<TImagesRotateFrame>}, {"TImagesResizeFrame", &ClassOf<TImagesResizeFrame>}}},
      {"TKWJPEGLosslessTransformAction", &ClassOf<TKWJPEGLosslessTransformAction>, {{"TJPEGLosslessTransformFilesFrame", &ClassOf<TJPEGLosslessTransformFilesFrame>}, {"TJPEGLosslessTransformFrame", &ClassOf<TJPEGLosslessTransformFrame>}}},
  };
  std::vector<KWFilePages::TPageRow> first(rows.begin(), rows.begin() + 26);
  KWFilePages::RegisterRows(first);
  // The Robocopy option page comes between the XCopy row and the first Robocopy row.
  const KWFilePages::TPageEntry optionPage = {"TRobocopyOptionsFrame", &ClassOf<TRobocopyOptionsFrame>};
  if (optionPage.Class) OptionsService()->RegisterOptionPages(OptionsClassOf<TKWRobocopyOptions>(), {optionPage.Class()});
  KWFilePages::RegisterRows(std::vector<KWFilePages::TPageRow>(rows.begin() + 26, rows.end()));
}

} // namespace Orvel::KWFileReg

namespace Orvel::KWRegistryReg {

void RegisterActions(bool isIDE) {
  // The registry rows are 23 to 25 of the package's table.
  size_t count = 0;
  const auto* rows = Orvel::KWFileReg::ActionRows(count);
  for (size_t i = 22; i < 25; ++i)
    if (rows[i].Class) ActionService()->RegisterActionClass(rows[i].Category, rows[i].Class(), rows[i].Icon);
  auto scripting = CoreScriptingService();
  const char* types[] = {"rtInteger", "rtString", "rtDWord", "rtBoolean", "rtExpandString"};
  for (int i = 0; i < 5; ++i) scripting->RegisterConstant(types[i], Variant::FromInteger(i, varByte));
  const std::pair<const char*, unsigned> roots[] = {{"HKEY_CLASSES_ROOT", 0x80000000u},
                                                   {"HKEY_CURRENT_USER", 0x80000001u},
                                                   {"HKEY_LOCAL_MACHINE", 0x80000002u},
                                                   {"HKEY_USERS", 0x80000003u},
                                                   {"HKEY_CURRENT_CONFIG", 0x80000005u}};
  for (const auto& [name, value] : roots) scripting->RegisterConstant(name, Variant(value));
  if (!isIDE) return;
  ActionService()->RegisterActionPropertyEditor(&typeid(std::string), &TReadRegValueAction::StaticClassInfo(),
                                                "KWVariable", &TVariablesListPropertyEditor::StaticClassInfo());
  ActionService()->RegisterActionPropertyEditor(&typeid(HKEY), &TCustomRegAction::StaticClassInfo(), "RegRoot",
                                                &TRegRootPropertyEditor::StaticClassInfo());
  using KWFileReg::ClassOf;
  const KWFilePages::TPageEntry page = {"TReadRegistryFrame", &ClassOf<TReadRegistryFrame>};
  KWFilePages::RegisterRows({{"TReadRegValueAction", &ClassOf<TReadRegValueAction>, {page}},
                             {"TSetRegValueAction", &ClassOf<TSetRegValueAction>, {page}},
                             {"TDeleteRegValueAction", &ClassOf<TDeleteRegValueAction>, {page}}});
}

} // namespace Orvel::KWRegistryReg

using namespace Orvel;

// Nothing registers when the package is loaded; everything happens in KWRegister.
KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  // The editor reads each action's image while the action registers.
  if (context->GetIsIDE()) KWFileImages::AddActionImages();
  KWFileReg::RegisterActionClasses(context->GetIsIDE());
  if (context->GetIsIDE()) {
    KWFileReg::RegisterPropertyEditors();
    KWFileReg::RegisterPropertyPages();
  }
}
