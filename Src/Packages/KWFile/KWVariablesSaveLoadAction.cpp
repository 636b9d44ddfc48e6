/*
 * Saves variables to a section of an INI file and loads them back by declared type. A common base
 * holds the file, section, variable names and key, and expands the location before either action
 * starts its work. Both actions hold a lock on the path while they use the file, log each step and
 * report failure by returning false. On loading, the names and their types are two lists paired by
 * index, so edits must keep them aligned. A failure midway does not undo the variables already
 * handled.
 */
#include "KWVariablesSaveLoadAction.h"

#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "KWFileUtils.h"

namespace Orvel {

// Each line is split at its first "=", and lines without one are skipped. Lines are applied in
// order to the same list, so a later line sees the result of an earlier one: with "a=b" and then
// "b=c", an entry "A" ends as "c". Entries are replaced in place, which keeps count and order.
void RenameVariableEntries(TStringList& names, const TStringList& renames) {
  for (int r = 0; r < renames.Count(); ++r) {
    const std::string& line = renames[r];
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string from = line.substr(0, eq), to = line.substr(eq + 1);
    for (int i = 0; i < names.Count(); ++i)
      if (SameText(names[i], from)) names.Put(i, to);
  }
}

ORVEL_DEFINE_CLASS(TKWVariablesSaveLoadAction, b) {
  b.Prop("INIFile", &TKWVariablesSaveLoadAction::FINIFile);
  b.Strings("Variables", &TKWVariablesSaveLoadAction::FVariables);
  b.Prop("SectionName", &TKWVariablesSaveLoadAction::FSectionName);
  // Two properties share one field. This one is not stored and gives the option page access to the
  // key by name; the one below is what gets saved.
  b.Prop("EncryptionKey", &TKWVariablesSaveLoadAction::FEncryptionKey).Stored(false);
  // The key as a project file holds it: only in encrypted form.
  b.Prop("Cookie", &TKWVariablesSaveLoadAction::FEncryptionKey).Attr<SerializeEncryptedAttribute>();
}

TKWVariablesSaveLoadAction::~TKWVariablesSaveLoadAction() = default;

std::string TKWVariablesSaveLoadAction::GetFormattedDescription() const {
  std::string d = GetActionName() + " [" + FINIFile + ", Variables: " + FVariables.CommaText() + "]";
  // Long descriptions lose the directory of the INI file first. The result can still exceed 100
  // characters when the variable list itself is long.
  if (d.size() > 100) {
    const std::string dir = KWFileUtils::DirectoryPart(FINIFile);
    if (!dir.empty()) d = StringReplace(d, dir, "", {});
  }
  return d;
}

bool TKWVariablesSaveLoadAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The first result is kept and the second check stands left of the &&, so both run and a user
  // with neither field set gets both messages at once.
  const bool file = Require(error, FINIFile.empty(), "IniFile", "IniFile has not been set");
  return Require(error, FSectionName.empty(), "SectionName", "SectionName has not been set") && file;
}

void TKWVariablesSaveLoadAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[INI File]", "INIFile=INI filename", "Variables=Variables", "SectionName=Section Name"});
}

void TKWVariablesSaveLoadAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(list, {"INIFile=The name/path of the INI file", "Variables=Listing of the variables to load/save",
                               "SectionName=The INI file section name"});
}

void TKWVariablesSaveLoadAction::RenameVariableReference(const TStringList& renames) {
  // The load action's types are paired with these names by index, which holds because renaming
  // neither moves nor removes entries.
  RenameVariableEntries(FVariables, renames);
}

void TKWVariablesSaveLoadAction::SearchForUnusedVariables(TStringList& variableNames) {
  // Names used here are taken out of the caller's list, leaving the unused ones. Going from the
  // end keeps the indexes still to be visited valid after a deletion.
  for (int i = variableNames.Count() - 1; i >= 0; --i)
    for (int j = 0; j < FVariables.Count(); ++j)
      if (SameText(variableNames[i], FVariables[j])) {
        variableNames.Delete(i);
        // After the deletion, index i means another name or none at all, so it must not be
        // compared again.
        break;
      }
}

bool TKWVariablesSaveLoadAction::ExpandLocation(std::string& file, std::string& section) {
  // The section is not expanded when the file fails, so one failure is logged, not two.
  return TryExpandExpression("INIFile", FINIFile, file, true) &&
         TryExpandExpression("SectionName", FSectionName, section, true);
}

namespace {

// Decides which values are encrypted on saving when a key is set; numbers, booleans and dates go
// into the file as plain text. Loading decrypts entries typed String, so an encrypted value needs
// that type to be read back.
bool IsTextType(TVariableType type) { return type == btVariant || type == btString || type == btPassword; }

} // namespace

ORVEL_DEFINE_CLASS(TKWVariablesSaveAction, b) {
  KWActionInfo(b, "Save Variables to INI");
  b.ClassAttr<SerializeAsAttribute>("action.variables.savetoini");
  b.Prop("EraseSection", &TKWVariablesSaveAction::FEraseSection).Default(true);
  b.Prop("SaveAll", &TKWVariablesSaveAction::FSaveAll);
}

TKWVariablesSaveAction::~TKWVariablesSaveAction() = default;

void TKWVariablesSaveAction::GetPropertyAlias(TStringList& list) const {
  TKWVariablesSaveLoadAction::GetPropertyAlias(list);
  list.Add("EraseSection=Erase Section");
}

void TKWVariablesSaveAction::GetPropertyHelp(TStringList& list) const {
  TKWVariablesSaveLoadAction::GetPropertyHelp(list);
  list.Add("EraseSection=Erase section in INI file before saving values - a good way to clean out the section of other "
           "variables");
}

// Works in three stages: collect the names, refuse passwords that have no key, then write under
// the lock. Nothing in the file changes before the third stage.
bool TKWVariablesSaveAction::Execute() {
  std::string file, section;
  if (!ExpandLocation(file, section)) return false;
  SendMessage("Saving variables to INI file: " + file, TStatusTag::Information);
  TStringList names;
  // With FSaveAll the chosen names are ignored and the current variables are taken in sorted
  // order; otherwise the order of the action's own list is kept.
  if (FSaveAll) {
    GetVariablesList(names, false, {}, false, {});
    names.Sort();
  } else {
    names.Assign(FVariables);
  }
  // A password is never written in clear: without a key the file is not even opened.
  if (FEncryptionKey.empty()) {
    // The whole list is checked before the first write. Checked inside the write loop, a password
    // in third place would be refused after the section had been erased and two values written.
    for (int i = 0; i < names.Count(); ++i) {
      if (GetVariableType(names[i]) != btPassword) continue;
      SendMessage("Password variable \"" + names[i] + "\" cannot be saved without an encryption key", TStatusTag::Error);
      return false;
    }
  }
  try {
    // Every value written reads the file and writes it anew: parallel branches saving into one
    // file take turns, so that none writes over what another has just saved.
    KWFileUtils::TPathLock lock(file);
    TOrvelIniFile ini(file);
    // Done once, ahead of the loop and under the same lock; erasing later would remove values this
    // run has just written.
    if (FEraseSection) ini.EraseSection(section);
    for (int i = 0; i < names.Count(); ++i) {
      const std::string& name = names[i];
      std::string value;
      // Saving everything is lenient: a variable whose value cannot be read is saved as empty text
      // and the run goes on.
      if (FSaveAll) {
        try {
          value = GetVariableAsString(name);
        } catch (const std::exception&) {
          value.clear();
        }
      } else {
        try {
          // A chosen variable is read through expansion, "Version" as "%Version%". A failure here
          // ends the action, and the values written before it stay in the file.
          value = ExpandExpression("%" + name + "%", true);
        } catch (const std::exception&) {
          SendMessage("Error expanding variable: " + name, TStatusTag::Error);
          return false;
        }
      }
      // The choice follows the variable's type at this moment, not a stored one, and is made after
      // the value is complete.
      if (!FEncryptionKey.empty() && IsTextType(GetVariableType(name))) value = EncryptStringWithKey(value, FEncryptionKey);
      ini.WriteString(section, name, value);
      SendMessage("Variable \"" + name + "\" value saved", TStatusTag::Information);
    }
  } catch (const std::exception& e) {
    // Also reached when the lock, the erase, the encryption or a write throws, not just when
    // opening does.
    SendMessage(std::string("Error Opening Ini File : ") + e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Variables successfully saved", TStatusTag::Information);
  return true;
}

ORVEL_DEFINE_CLASS(TKWVariablesLoadAction, b) {
  KWActionInfo(b, "Load Variables from INI");
  b.ClassAttr<SerializeAsAttribute>("action.variables.loadfromini");
  b.Prop("FailIfVariableNotDefined", &TKWVariablesLoadAction::FFailIfVariableNotDefined).Default(true);
  b.Prop("FailIfVariableNotInIniFile", &TKWVariablesLoadAction::FFailIfVariableNotInIniFile).Default(true);
  b.Strings("VariableTypes", &TKWVariablesLoadAction::FVariableTypes);
  b.Prop("CreateVarInINIifNotExists", &TKWVariablesLoadAction::FCreateVarInINIifNotExists);
  b.Prop("IgnoreFileNotFound", &TKWVariablesLoadAction::FIgnoreFileNotFound);
}

TKWVariablesLoadAction::~TKWVariablesLoadAction() = default;

void TKWVariablesLoadAction::GetPropertyAlias(TStringList& list) const {
  TKWVariablesSaveLoadAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"FailIfVariableNotDefined=Fail if Variable not defined",
                               "FailIfVariableNotInIniFile=Fail if Variable not in INI file",
                               "VariableTypes=Variable Types", "CreateVarInINIifNotExists=Create Var in INI if not exists",
                               "IgnoreFileNotFound=Ignore INI file missing"});
}

void TKWVariablesLoadAction::GetPropertyHelp(TStringList& list) const {
  TKWVariablesSaveLoadAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(
      list, {"FailIfVariableNotDefined=Fail the action if the specified variable is not defined in the project or as a "
             "user variable",
             "FailIfVariableNotInIniFile=Fail the action if the specified Variable is not in the INI file",
             "VariableTypes=List of the variable types (string, integer, or boolean) that match up to the variable names",
             "CreateVarInINIifNotExists=Create the variable in the INI file if it's not found",
             "IgnoreFileNotFound=Do not fail the action if the INI file can't be found"});
}

namespace {

// A number (non-zero is true) or True / False in any letter case; anything else gives `def`.
bool BooleanOf(const std::string& text, bool def) {
  long long n = 0;
  // "0" gives false, "-1" and " 1 " give true, "TRUE" gives true, and "yes" or empty text gives
  // `def`. Blanks are trimmed for the number test alone.
  if (TryStrToInt64(Trim(text), n)) return n != 0;
  if (SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  return def;
}

} // namespace

bool TKWVariablesLoadAction::Execute() {
  std::string file, section;
  if (!ExpandLocation(file, section)) return false;
  // Values missing from the file may be written into it (CreateVarInINIifNotExists).
  KWFileUtils::TPathLock lock(file);
  // Looked up once and kept for the whole run. If the file is missing but ignored, each defined
  // variable below takes the not-in-file path, even after an earlier one has created the file.
  // With FFailIfVariableNotInIniFile set, the first of them still fails the action.
  const bool exists = KWFileUtils::FileExists(file);
  if (exists) {
    SendMessage("Loading variables from INI file: " + file, TStatusTag::Information);
  } else {
    SendMessage("File " + file + " does not exist.", FIgnoreFileNotFound ? TStatusTag::Warning : TStatusTag::Error);
    if (!FIgnoreFileNotFound) return false;
  }
  std::unique_ptr<TOrvelIniFile> ini;
  try {
    ini = std::make_unique<TOrvelIniFile>(file);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error Opening Ini File : ") + e.what(), TStatusTag::Error);
    return false;
  }
  // The index serves FVariables and FVariableTypes alike, so a skipped variable skips its type as
  // well.
  for (int i = 0; i < FVariables.Count(); ++i) {
    const std::string name = FVariables[i];
    try {
      if (!IsVariableDefined(name)) {
        SendMessage("Variable not defined: " + name, FFailIfVariableNotDefined ? TStatusTag::Error : TStatusTag::Warning);
        if (FFailIfVariableNotDefined) return false;
        continue;
      }
      if (!exists || !ini->ValueExists(section, name)) {
        if (FFailIfVariableNotInIniFile) {
          SendMessage("Variable not found in INI: " + name, TStatusTag::Error);
          return false;
        }
        if (FCreateVarInINIifNotExists) {
          // The variable's present value becomes the entry in the file. It is encrypted under type
          // String, the same type for which the branch further down decrypts on the next run.
          std::string value = GetVariableAsString(name);
          if (!FEncryptionKey.empty() && i < FVariableTypes.Count() && SameText(FVariableTypes[i], "STRING"))
            value = EncryptStringWithKey(value, FEncryptionKey);
          ini->WriteString(section, name, value);
          SendMessage("Variable not found in INI, created: " + name, TStatusTag::Information);
        } else {
          SendMessage("Variable not found in INI: " + name, TStatusTag::Warning);
        }
        // The variable keeps the value it had; nothing is assigned when the file has no entry.
        continue;
      }
      // A type is needed once a value has been found. With three names and two types, i = 2 throws
      // here, and the handler at the end of the loop body turns that into an error naming the
      // variable.
      if (i >= FVariableTypes.Count())
        throw Exception("List index out of bounds (" + std::to_string(i) + ")");
      const std::string type = UpperCase(FVariableTypes[i]);
      const std::string current = GetVariableAsString(name);
      if (type == "STRING") {
        std::string value = ini->ReadString(section, name, current);
        if (!FEncryptionKey.empty()) value = DecryptStringWithKey(value, FEncryptionKey);
        SetVariable(name, Variant(value));
        // The log shows five stars whatever the length, both for password variables and for any
        // string loaded with a key.
        const bool hide = !FEncryptionKey.empty() || GetVariableType(name) == btPassword;
        SendMessage("Set string variable \"" + name + "\" to: \"" + (hide ? std::string("*****") : value) + "\"",
                    TStatusTag::Information);
      } else if (type == "BOOLEAN") {
        // Falls back in two steps: text in the file that is no boolean gives the current value,
        // and a current value that is none gives false. "maybe" in the file with a current value
        // of "1" loads as true.
        const bool value = BooleanOf(ini->ReadString(section, name, ""), BooleanOf(current, false));
        SetVariable(name, Variant(value));
        SendMessage("Set boolean variable \"" + name + "\" to: " + (value ? "True" : "False"), TStatusTag::Information);
      } else if (type == "INTEGER") {
        // The fallback handed to the read is the current value as a number, or 0 if it is not one.
        const int value = ini->ReadInteger(section, name, StrToIntDef(Trim(current), 0));
        SetVariable(name, Variant(value));
        SendMessage("Set integer variable \"" + name + "\" to: " + std::to_string(value), TStatusTag::Information);
      } else {
        SendMessage("Invalid value for variable type: " + FVariableTypes[i], TStatusTag::Error);
        return false;
      }
    } catch (const std::exception& e) {
      // Caught per variable so that the message can name it. Variables set in earlier rounds keep
      // their new values.
      SendMessage("Error setting variable " + name + " " + e.what(), TStatusTag::Error);
      return false;
    }
  }
  SendMessage("Variables successfully loaded", TStatusTag::Success);
  return true;
}

} // namespace Orvel
