/*
 * Runs the INI actions: read one value into a variable, write or delete one value, or erase a
 * whole section. Each Execute first expands its texts through the shared helpers of
 * TCustomIniFileAction, which log their own errors, so a false result just ends the action. Only
 * then is the file opened, through a TOrvelIniFile that lives for that one call. The write and
 * erase actions hold a path lock from their file checks until UpdateFile has returned, while the
 * read action takes no lock. Booleans are kept in the file as 1 or 0, so reading and writing must
 * agree on that form.
 */
#include "KWIniFile.h"

#include <sys/stat.h>

#include <filesystem>

#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWIniFile {

// Surrounding blanks are dropped first, so " 42 " parses as 42.
bool TryIniInteger(const std::string& text, int& value) { return TryStrToInt(Trim(text), value); }

// Tests the write bits of owner, group and others together: mode 0444 is read-only, mode 0644 is
// not, whichever user runs the process. A file that cannot be examined, such as a missing one,
// gives false, so callers test for existence separately.
bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

} // namespace KWIniFile

namespace {

// The fallbacks of the integer parses; a value equal to one reads as no number.
constexpr int kReadSentinel = -99098700;
// Not the same number as the read one, so each action refuses only its own: -990234 is accepted as
// a default when reading but cannot be written.
constexpr int kWriteSentinel = -990234;

// A slash anywhere is enough: "./a.ini" passes and "a.ini" does not. A backslash does not count.
bool HasFolderPart(const std::string& path) { return path.find('/') != std::string::npos; }

// True for regular files only, so a directory counts as missing. The error code overload makes a
// failed lookup give false instead of raising.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

} // namespace

ORVEL_DEFINE_CLASS(TCustomIniFileAction, b) {
  b.Prop("IniFile", &TCustomIniFileAction::FIniFile);
  b.Prop("Section", &TCustomIniFileAction::FSection);
}

ORVEL_DEFINE_CLASS(TCustomReadIniFileAction, b) {
  b.Prop("ValueName", &TCustomReadIniFileAction::FValueName);
  AsVariableName(b.Prop("VariableName", &TCustomReadIniFileAction::FVariableName));
  b.Prop("DefaultValue", &TCustomReadIniFileAction::FDefaultValue);
  // Goes through the setter, unlike the write action's ValueType, because choosing a type other
  // than String must also clear ExpandVariablesInValue.
  b.Prop("ValueType", &TCustomReadIniFileAction::GetValueType, &TCustomReadIniFileAction::SetValueType);
  b.Prop("ExpandVariablesInValue", &TCustomReadIniFileAction::FExpandVariablesInValue);
}

ORVEL_DEFINE_CLASS(TReadIniFileAction, b) {
  KWActionInfo(b, "Read Ini File");
  b.ClassAttr<SerializeAsAttribute>("action.ini.read");
}

ORVEL_DEFINE_CLASS(TCustomWriteIniFileAction, b) {
  b.Prop("ValueName", &TCustomWriteIniFileAction::FValueName);
  b.Prop("NewValue", &TCustomWriteIniFileAction::FNewValue);
  b.Prop("AllowCreate", &TCustomWriteIniFileAction::FAllowCreate);
  b.Prop("ValueType", &TCustomWriteIniFileAction::FValueType);
  b.Prop("DeleteIfBlank", &TCustomWriteIniFileAction::FDeleteIfBlank);
}

ORVEL_DEFINE_CLASS(TWriteIniFileAction, b) {
  KWActionInfo(b, "Write Ini File");
  b.ClassAttr<SerializeAsAttribute>("action.ini.write");
}

// Registers nothing of its own: the file and the section inherited from TCustomIniFileAction are
// all that erasing needs.
ORVEL_DEFINE_CLASS(TCustomEraseIniSectionAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TEraseIniFileSectionAction, b) {
  KWActionInfo(b, "Erase Ini File Section");
  b.ClassAttr<SerializeAsAttribute>("action.ini.section.erase");
}

TCustomIniFileAction::~TCustomIniFileAction() = default;
TCustomReadIniFileAction::~TCustomReadIniFileAction() = default;
TReadIniFileAction::~TReadIniFileAction() = default;
TCustomWriteIniFileAction::~TCustomWriteIniFileAction() = default;
TWriteIniFileAction::~TWriteIniFileAction() = default;
TCustomEraseIniSectionAction::~TCustomEraseIniSectionAction() = default;
TEraseIniFileSectionAction::~TEraseIniFileSectionAction() = default;

std::string TCustomIniFileAction::GetFormattedDescription() const { return GetActionName() + " [ " + FIniFile + " ]"; }

// The result is always false, so that a caller can log and leave Execute in one return statement.
bool TCustomIniFileAction::Fail(const std::string& text, const std::string& error) {
  SendMessage(text, TStatusTag::Error);
  SendMessage(error, TStatusTag::Error);
  return false;
}

bool TCustomIniFileAction::ExpandIniFile(const std::string& failPrefix, std::string& path) {
  try {
    // The folder test below works on the expanded text, so a variable may supply the folder. When
    // expansion itself fails, the message shows the text as it was entered.
    path = ExpandExpression(FIniFile, true);
  } catch (const std::exception& e) {
    return Fail(failPrefix + FIniFile, e.what());
  }
  // The profile routines would look a bare name up in the system folder; we refuse it.
  if (!HasFolderPart(path)) {
    SendMessage("No path to the Ini File specified!", TStatusTag::Error);
    return false;
  }
  return true;
}

bool TCustomIniFileAction::ExpandSection(const std::string& failPrefix, std::string& section) {
  try {
    section = Trim(ExpandExpression(FSection, true));
    // Raised inside the try on purpose: a blank section then takes the same way out as a failed
    // expansion and is logged with the prefix and the entered text. A section of blanks only is
    // trimmed to nothing and ends here.
    if (section.empty()) throw Exception("Section Name not specified");
  } catch (const std::exception& e) {
    return Fail(failPrefix + FSection, e.what());
  }
  return true;
}

// Collects every error instead of stopping at the first. It looks at the texts as entered, so a
// section that is filled in but expands to nothing passes here and fails only in ExpandSection
// when the action runs.
bool TCustomIniFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (FIniFile.empty()) {
    error->AddError("Ini File", "Ini file has not been set");
    ok = false;
  }
  if (FSection.empty()) {
    error->AddError("Section", "The section has not been set");
    ok = false;
  }
  // The erase action overrides UsesValueName to false, since it has no value to name.
  if (UsesValueName() && FValueName.empty()) {
    error->AddError("Value Name", "The value name has not been set");
    ok = false;
  }
  return ok;
}

void TCustomIniFileAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Ini File]", "IniFile=Ini File", "Section=Section", "ValueName=Value Name", "ValueType=Value Type"})
    list.Add(line);
}

void TCustomIniFileAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"IniFile=The fully qualified path to the ini file.", "Section=The ini file section to read or write",
                           "ValueName=The name of the value to read/write", "ValueType=The type of the value to read/write"})
    list.Add(line);
}

// ---- Read

void TCustomReadIniFileAction::SetValueType(TIniValueType value) {
  FValueType = value;
  // Only a String is expanded after reading, so the flag may not stay set beside another type.
  if (value != vtString) FExpandVariablesInValue = false;
}

bool TCustomReadIniFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TCustomIniFileAction::Validate(error);
  if (FVariableName.empty()) {
    error->AddError("Variable", "The variable name has not been set");
    ok = false;
  }
  return ok;
}

void TCustomReadIniFileAction::GetPropertyAlias(TStringList& list) const {
  TCustomIniFileAction::GetPropertyAlias(list);
  for (const char* line : {"[Ini File]", "VariableName=Variable Name", "DefaultValue=Default Value"}) list.Add(line);
}

void TCustomReadIniFileAction::GetPropertyHelp(TStringList& list) const {
  TCustomIniFileAction::GetPropertyHelp(list);
  list.Add("VariableName=Name of the Variable which will store the ini file value");
  list.Add("DefaultValue=The default value to apply if the value is not present in the ini file.");
}

// Everything that can fail without the file is settled before the file is opened. The default is
// checked against the value type even if the file turns out to hold the value: a default of "abc"
// with type Integer fails the action regardless.
bool TCustomReadIniFileAction::Execute() {
  std::string path, name, section, def;
  if (!ExpandIniFile("Unable to Read from Ini File : ", path)) return false;
  try {
    name = ExpandExpression(FValueName, true);
  } catch (const std::exception& e) {
    return Fail("Unable to Read Value from Ini File : " + FValueName, e.what());
  }
  if (!ExpandSection("Unable to Read from Section : ", section)) return false;
  try {
    def = ExpandExpression(FDefaultValue, true);
  } catch (const std::exception& e) {
    return Fail("Unable to use default Value  : " + FDefaultValue, e.what());
  }
  bool defBool = false;
  int defInt = 0;
  if (FValueType == vtBool) {
    // Case and outer blanks do not matter, so " TRUE" is accepted, but a default of "1" is refused
    // although the file itself stores 1.
    const std::string d = LowerCase(Trim(def));
    if (d != "true" && d != "false") {
      SendMessage("Default Value is not True or False and the Value Type is Boolean", TStatusTag::Error);
      return false;
    }
    // The parse also fills defInt, which the Integer case below falls back on.
    defBool = d == "true";
  } else if (FValueType == vtInteger && (!KWIniFile::TryIniInteger(def, defInt) || defInt == kReadSentinel)) {
    SendMessage("Default Value : " + def + " : is not an integer and the Value Type is Integer", TStatusTag::Error);
    return false;
  }
  // Covers setting the variable and the second expansion as well as the reading, so a failure in
  // either is also reported as a failed read.
  try {
    TOrvelIniFile ini(path);
    SendMessage("Reading from IniFile: " + path + " Section : " + section + " ValueName: " + name + " Default Value : " + def,
                TStatusTag::Information);
    const std::string text = ini.ReadString(section, name, "");
    // ReadString returns an empty text both for a missing value and for a blank one, and this
    // tells them apart. For a String, "Name=" yields an empty text, and the default is used only
    // when the name is absent.
    const bool present = ini.ValueExists(section, name);
    switch (FValueType) {
      case vtString: {
        std::string value = present ? text : def;
        // Applies to the default too, which is thereby expanded a second time after the expansion
        // above.
        if (FExpandVariablesInValue) value = ExpandExpression(value, true);
        SendMessage("New Value : " + value, TStatusTag::Information);
        SetVariable(FVariableName, Variant(value));
        break;
      }
      case vtBool: {
        int n = 0;
        // The stored text must be an integer: "1" and "-1" give True and "0" gives False. A stored
        // "True" is no integer and falls back to the default, as does a blank or missing value.
        const bool value = present && KWIniFile::TryIniInteger(text, n) ? n != 0 : defBool;
        SendMessage(std::string("New Value : ") + (value ? "True" : "False"), TStatusTag::Information);
        SetVariable(FVariableName, Variant(value));
        break;
      }
      case vtInteger: {
        int n = 0;
        // A text that is no integer gives the default without an error. A stored "0x10" gives 16.
        const int value = present && KWIniFile::TryIniInteger(text, n) ? n : defInt;
        SendMessage("New Value : " + std::to_string(value), TStatusTag::Information);
        SetVariable(FVariableName, Variant(value));
        break;
      }
    }
  } catch (const std::exception& e) {
    return Fail("Unable to Read from Ini File : " + path, e.what());
  }
  return true;
}

// ---- Write

void TCustomWriteIniFileAction::GetPropertyAlias(TStringList& list) const {
  TCustomIniFileAction::GetPropertyAlias(list);
  for (const char* line : {"[Ini File]", "NewValue=New Value", "AllowCreate=AllowCreate"}) list.Add(line);
}

void TCustomWriteIniFileAction::GetPropertyHelp(TStringList& list) const {
  TCustomIniFileAction::GetPropertyHelp(list);
  list.Add("NewValue=The new value to write to the ini file. It may include variables.");
  list.Add("AllowCreate=Allow the Ini File to be created if it does not exist.");
}

// All expansion happens before the lock is taken, so other branches wait only for the file work.
// The lock is held until the method returns, and so past UpdateFile.
bool TCustomWriteIniFileAction::Execute() {
  std::string path, value, name, section;
  if (!ExpandIniFile("Unable to Write to Ini File : ", path)) return false;
  try {
    value = ExpandExpression(FNewValue, true);
  } catch (const std::exception& e) {
    return Fail("Unable to Write Value to Ini File : " + FNewValue, e.what());
  }
  try {
    name = ExpandExpression(FValueName, true);
  } catch (const std::exception& e) {
    return Fail("Unable to Write Value to Ini File : " + FValueName, e.what());
  }
  if (!ExpandSection("Unable to Write to Section : ", section)) return false;
  // Each write reads the file and writes it anew: parallel branches writing one file take turns,
  // so that none writes over a value another has just added, or over the file it has just made.
  KWFileUtils::TPathLock lock(path);
  const bool exists = FileExists(path);
  // AllowCreate matters only for a missing file; an existing one is written whatever its setting.
  if (!exists && !FAllowCreate) return Fail("Unable to Write to Ini File : " + path, "File does not Exist!");
  if (exists && KWIniFile::IsReadOnlyFile(path)) {
    SendMessage("File : " + path + " is marked as Read Only!", TStatusTag::Error);
    return false;
  }
  // Takes the text to show as a parameter, because what is logged can differ from what is stored:
  // a Boolean is logged as True but written as 1.
  auto logWrite = [&](const std::string& shown) {
    SendMessage("Writing to IniFile: " + path + "Section : " + section + " ValueName: " + name + " Value: " + shown,
                TStatusTag::Information);
  };
  try {
    TOrvelIniFile ini(path);
    switch (FValueType) {
      case vtString:
        logWrite(value);
        // Deletes only on a truly empty text; a value of blanks is still written. The option has
        // no effect on the other two types, which convert their text first.
        if (FDeleteIfBlank && value.empty()) ini.DeleteKey(section, name);
        else ini.WriteString(section, name, value);
        break;
      case vtBool: {
        // Converted before anything is logged or written; if the conversion raises, the catch
        // below fails the action.
        const bool b = StrToBool(Trim(value));
        logWrite(b ? "True" : "False");
        // Stored as a number because the read action parses Booleans as integers; the word "True"
        // would be read back as the default.
        ini.WriteString(section, name, b ? "1" : "0");
        break;
      }
      case vtInteger: {
        int n = 0;
        // The parse's fallback value is refused like a text that is no number, as stored projects expect.
        if (!KWIniFile::TryIniInteger(value, n) || n == kWriteSentinel) {
          SendMessage("New Value is not an integer : " + value, TStatusTag::Error);
          return false;
        }
        logWrite(std::to_string(n));
        // Writes the parsed number and not the entered text, so "0x10" is stored as 16.
        ini.WriteString(section, name, std::to_string(n));
        break;
      }
    }
    // Stays inside the try, so that an error raised while saving fails the action as an error in
    // the edit does.
    ini.UpdateFile();
  } catch (const std::exception& e) {
    return Fail("Unable to Write to Ini File : " + path, e.what());
  }
  return true;
}

// ---- Erase

bool TCustomEraseIniSectionAction::Execute() {
  // There is no counterpart to AllowCreate here: a missing file fails the action instead of
  // counting as already erased.
  std::string path, section;
  if (!ExpandIniFile("Unable to Write to Ini File : ", path)) return false;
  if (!ExpandSection("Unable to Write to Section : ", section)) return false;
  // The same lock by path as in the write action, so erasing a section and writing a value to one
  // file cannot interleave. The checks below come after it, so they see the file as the previous
  // holder left it.
  KWFileUtils::TPathLock lock(path);
  if (!FileExists(path)) {
    SendMessage("File does not Exist!", TStatusTag::Error);
    return false;
  }
  if (KWIniFile::IsReadOnlyFile(path)) {
    SendMessage("File : " + path + " is marked as Read Only!", TStatusTag::Error);
    return false;
  }
  SendMessage("Writing to IniFile: " + path + " - Erasing Section : " + section, TStatusTag::Information);
  try {
    TOrvelIniFile ini(path);
    ini.EraseSection(section);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    return Fail("Unable to Write to Ini File : " + path, e.what());
  }
  return true;
}

} // namespace Orvel
