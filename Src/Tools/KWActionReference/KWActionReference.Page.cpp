#include "KWActionReference.Page.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::ActionReference {

namespace {

// ---- Markdown -------------------------------------------------------------------------------

// A code span that holds any text: a text with back-ticks gets a longer fence.
std::string Code(const std::string& text) {
  if (text.empty()) return {};
  const std::string fence = text.find('`') == std::string::npos ? "`" : "``";
  const bool pad = text.front() == '`' || text.back() == '`';
  return fence + (pad ? " " : "") + text + (pad ? " " : "") + fence;
}

// A table cell: a pipe would end it and a line break would end the row.
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else if (c == '\n') out += "<br>";
    else if (c != '\r') out += c;
  }
  return out;
}

std::string Join(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

std::string Codes(const std::vector<std::string>& items) {
  std::vector<std::string> codes;
  for (const auto& item : items) codes.push_back(Code(item));
  return Join(codes, ", ");
}

// Control characters as the escapes a reader knows ("\r\n"), the rest as it is.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// Heading anchors as the common Markdown renderers make them: lower case, spaces as "-", only
// letters, digits, "-" and "_" kept.
std::string Anchor(const std::string& heading) {
  std::string out;
  for (unsigned char c : heading) {
    if (std::isalnum(c) || c == '-' || c == '_') out += static_cast<char>(std::tolower(c));
    else if (c == ' ') out += '-';
  }
  return out;
}

bool IsGuid(const std::string& text) {
  return text.size() == 38 && text.front() == '{' && text.back() == '}' && text[9] == '-' && text[14] == '-';
}

// ---- Facts as text --------------------------------------------------------------------------

std::string DefaultText(const TPropertyFact& p) {
  if (p.DefaultIsNow) return "the time the action is made";
  if (p.DefaultPerInstance) return IsGuid(p.Default) ? "a new GUID for each action" : "made for each action";
  if (p.Type != "lines" || p.Default.empty()) return Code(Visible(p.Default));
  // A list line by line (its text ends each line with CR LF).
  std::vector<std::string> lines;
  for (size_t from = 0; from < p.Default.size();) {
    size_t at = p.Default.find("\r\n", from);
    if (at == std::string::npos) at = p.Default.size();
    const std::string line = p.Default.substr(from, at - from);
    lines.push_back(line.empty() ? "(empty line)" : Code(Visible(line)));
    from = at + 2;
  }
  return Join(lines, "<br>");
}

std::string MeaningText(const TPropertyFact& p) {
  std::vector<std::string> parts;
  if (p.Storage == TStorage::ReadOnly) parts.push_back("taken when read, never written");
  // (An empty text or list is never written anyway.)
  if (p.Storage == TStorage::WhenChanged && !p.Default.empty()) parts.push_back("written only once changed from its default");
  if (!p.Values.empty()) parts.push_back((p.Type == "set" ? "any of " : "one of ") + Codes(p.Values));
  std::string text = Join(parts, "; ");
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (!p.Help.empty()) text += (text.empty() ? "" : ". ") + p.Help;
  return text;
}

std::string TypeText(const TPropertyFact& p) {
  std::string type = p.Type == "Cardinal" ? "Integer >= 0" : p.Type == "Int64" ? "Integer (64-bit)" : p.Type;
  return p.Encrypted ? type + ", stored encrypted" : type;
}

// Whether two actions' facts of one property give the same default.
bool SameDefault(const TPropertyFact& a, const TPropertyFact& b) {
  if (a.DefaultPerInstance || b.DefaultPerInstance) return a.DefaultPerInstance == b.DefaultPerInstance;
  return a.Default == b.Default && a.Storage == b.Storage;
}

// `varies`: the properties whose default each action makes from its own settings.
void PropertyTable(std::string& out, const std::vector<const TPropertyFact*>& properties,
                   const std::set<std::string>& varies = {}) {
  out += "| Property | Type | Default | Values and meaning |\n|---|---|---|---|\n";
  for (const TPropertyFact* p : properties) {
    const std::string def = varies.count(p->Name) ? "made from the action's settings" : DefaultText(*p);
    out += "| " + Code(p->Name) + " | " + TypeText(*p) + " | " + Cell(def) + " | " + Cell(MeaningText(*p)) + " |\n";
  }
}

bool IsBaseProperty(const TPropertyFact& p) { return p.Owner == &TKWAction::StaticClassInfo(); }

std::string ParamsText(const TEventFact& event) {
  std::vector<std::string> params;
  for (const auto& [name, isVar] : event.Params) params.push_back(Code(name) + (isVar ? " (var)" : ""));
  return params.empty() ? "none" : Join(params, ", ");
}

std::string PackageHeading(const TPackageFact& package) {
  return package.File.empty() ? "Core actions" : "Package " + package.Name;
}

std::string ActionHeading(const TActionFact& action) { return Trim(action.DisplayName) + " (" + action.StoredName + ")"; }

// For each property every action has, the fact of the default most actions give it, and whether
// the default is made by each action from its own settings (a description, which is written only
// once it differs): each action lists only the defaults it changes.
struct TCommonDefault {
  const TPropertyFact* Fact = nullptr;
  bool Varies = false;
};
using TCommonDefaults = std::map<std::string, TCommonDefault>;

TCommonDefaults CommonBaseDefaults(const std::vector<TPackageFact>& packages) {
  std::map<std::string, std::vector<const TPropertyFact*>> byName;
  for (const auto& package : packages)
    for (const auto& action : package.Actions)
      for (const auto& p : action.Properties)
        if (IsBaseProperty(p)) byName[p.Name].push_back(&p);
  TCommonDefaults common;
  for (const auto& [name, facts] : byName) {
    size_t best = 0, bestCount = 0;
    for (size_t i = 0; i < facts.size(); ++i) {
      const size_t count = std::count_if(facts.begin(), facts.end(), [&](const auto* f) { return SameDefault(*f, *facts[i]); });
      if (count > bestCount) best = i, bestCount = count;
    }
    const bool derived = std::all_of(facts.begin(), facts.end(), [](const auto* f) { return f->Storage == TStorage::WhenChanged; });
    common[name] = {facts[best], derived && bestCount < facts.size()};
  }
  return common;
}

// ---- Sections -------------------------------------------------------------------------------

void Introduction(std::string& out, const TReference& r) {
  out += "# Actions, scripts and option files\n\n";
  out += "A reference for writing projects by hand: every action type the core and its packages register, with the "
         "properties a project file stores for it, the script events it fires, what a script sees, the file lists "
         "of the disc and file-set actions, and the option-file keys each package reads.\n\n";
  out += "The page is written by `KWActionReference` (`Src/Tools/KWActionReference`) from what the code registers "
         "when the core starts as kwcmd starts it and each package is loaded: `make docs` writes it anew, and a test "
         "of `make test` fails while this copy differs from what the code registers. Do not edit it by hand.\n\n";
  out += "## Contents\n\n";
  out += "- [Project files](#project-files)\n";
  out += "- [Properties of every action](#properties-of-every-action)\n";
  for (const auto& package : r.Packages) {
    const std::string heading = PackageHeading(package);
    out += "- [" + heading + "](#" + Anchor(heading) + ") (" + std::to_string(package.Actions.size()) + " actions)\n";
  }
  out += "- [Script events and what a script sees](#script-events-and-what-a-script-sees)\n";
  out += "- [File lists of the disc and file-set actions](#file-lists-of-the-disc-and-file-set-actions)\n";
  out += "- [Option files](#option-files)\n\n";
}

void ProjectFiles(std::string& out, const TReference& r) {
  out += "## Project files\n\n";
  out += "A project is a tree of stored objects: the project, its action lists (`target`), each list's root action "
         "(`rootaction`) and the actions below it, each action's script events (`action.script`) and the objects "
         "an action owns (a file set, say). Each object is stored under its type name, the **stored name** of the "
         "tables below:\n\n";
  out += "- in the text format (`.kwp8`) a block: the stored name, `begin`, one line per property (`name = value`; "
         "in a value `\\`, `\"`, `+`, `=` and `>` have a `\\` before them, a value with blanks or other special "
         "characters is quoted, one of several lines is written as quoted lines joined with ` +`, and a script stands "
         "between `beginscript` and `endscript`), the child blocks, `end`;\n";
  out += "- in the XML format (`.kwx8`) an element named by the stored name, holding one element per property and "
         "then the children, below the document element `kilnworth`.\n\n";
  out += "The writers write stored names and property names in lower case and leave out a text that is empty and a "
         "number, Boolean or choice that is at its declared default; the readers take names in any case, and a "
         "property left out keeps its default (the **Default** column: the value of a new action where the option "
         "files are empty and no JDK or registry entry is found; settings there change some defaults). Booleans "
         "are `true` and `false`, a choice is written by its value name and a set as `[name,name]`. A value a "
         "property cannot take is reported when the project is read and the property keeps its default.\n\n";
  out += "This project, made through the registered classes and written by the text writer, holds one action list "
         "with an If action whose `BeforeAction` event runs a JavaScript (the IDs are numbered here; the writer "
         "makes a new GUID for each object):\n\n";
  out += "```\n" + r.Examples.ProjectText + "```\n\n";
  out += "The same If action as the XML writer writes it. Values are escaped for XML before they go into the "
         "document, so a CDATA section holds `&quot;` for `\"` and the text of an element is escaped twice:\n\n";
  out += "```xml\n" + r.Examples.ActionXml + "```\n\n";
}

void BaseProperties(std::string& out, const TCommonDefaults& common) {
  out += "## Properties of every action\n\n";
  out += "Every action stores these besides its own; an action whose default differs says so under its name.\n\n";
  std::vector<const TPropertyFact*> properties;
  std::set<std::string> varies;
  for (const auto& [name, c] : common) {
    properties.push_back(c.Fact);
    if (c.Varies) varies.insert(name);
  }
  PropertyTable(out, properties, varies);
  out += "\n";
}

void ActionSection(std::string& out, const TActionFact& action, const TCommonDefaults& common) {
  out += "#### " + ActionHeading(action) + "\n\n";
  std::vector<std::string> facts;
  facts.push_back("Stored name " + Code(action.StoredName) +
                  (action.DeclaredName != action.StoredName ? " (declared " + Code(action.DeclaredName) + ")" : ""));
  if (!action.Aliases.empty()) facts.push_back("also read as " + Codes(action.Aliases));
  facts.push_back("class " + Code(action.ClassName));
  std::vector<std::string> events;
  for (const auto& e : action.Events) events.push_back(Code(e.Name));
  facts.push_back("script events " + (events.empty() ? std::string("none") : Join(events, ", ")));
  out += Join(facts, "; ") + ".\n\n";
  std::vector<std::string> changed;
  std::vector<const TPropertyFact*> own;
  for (const auto& p : action.Properties) {
    if (!IsBaseProperty(p)) {
      own.push_back(&p);
      continue;
    }
    auto it = common.find(p.Name);
    if (it != common.end() && it->second.Varies) continue;
    if (it == common.end() || !SameDefault(*it->second.Fact, p))
      changed.push_back(Code(p.Name) + " = " + (p.Default.empty() ? "(empty)" : DefaultText(p)));
  }
  std::set<std::string> present;
  for (const auto& p : action.Properties) present.insert(p.Name);
  for (const auto& [name, c] : common)
    if (!present.count(name)) changed.push_back(Code(name) + " not stored");
  if (!changed.empty()) out += "Its own defaults of the properties of every action: " + Join(changed, ", ") + ".\n\n";
  if (own.empty()) {
    out += "No properties of its own.\n\n";
    return;
  }
  PropertyTable(out, own);
  out += "\n";
}

void PackageSection(std::string& out, const TPackageFact& package, const TCommonDefaults& common) {
  out += "## " + PackageHeading(package) + "\n\n";
  if (package.File.empty()) {
    out += "Built into the core: always there.\n\n";
  } else {
    out += "The library " + Code(package.File) + ", loaded when the machine-wide option file lists it in " +
           Code(std::string("[") + KnownPackagesSection + "]") + " (a line " + Code(package.File + "=DESCRIPTION") +
           ", see [Option files](#option-files)).\n\n";
  }
  std::string category;
  for (const auto& action : package.Actions) {
    if (action.Category != category) {
      category = action.Category;
      out += "### " + (category.empty() ? std::string("(no category)") : category) + "\n\n";
    }
    ActionSection(out, action, common);
  }
}

void Scripting(std::string& out, const TReference& r) {
  const TScriptFacts& f = r.Scripting;
  out += "## Script events and what a script sees\n\n";
  out += "An action's script events are its `action.script` children: `name` is the event, `script` the text and "
         "`scriptlanguage` one of the registered languages, " + Codes(f.Languages) + ". A script sees the event's "
         "parameters, and a var parameter hands back what the script assigns to it (`SkipAction = true` in "
         "`BeforeAction` skips the action). `Condition` is an expression instead: when it is false the action is "
         "skipped.\n\n";
  // Each event with its parameters and the actions that fire it (or, when fewer, those that do not).
  struct TUse {
    const TEventFact* Event = nullptr;
    std::set<std::string> Actions;
  };
  std::map<std::string, TUse> uses;
  std::vector<std::string> all;
  for (const auto& package : r.Packages)
    for (const auto& action : package.Actions) {
      all.push_back(action.StoredName);
      for (const auto& event : action.Events) {
        auto& use = uses[event.Name];
        if (!use.Event) use.Event = &event;
        use.Actions.insert(action.StoredName);
      }
    }
  out += "| Event | Parameters | Fired by |\n|---|---|---|\n";
  for (const auto& [name, use] : uses) {
    std::vector<std::string> firing, silent;
    for (const auto& action : all) (use.Actions.count(action) ? firing : silent).push_back(action);
    const std::string by = silent.empty()                  ? "every action"
                           : silent.size() < firing.size() ? "every action but " + Codes(silent)
                                                           : Codes(firing);
    out += "| " + Code(name) + " | " + ParamsText(*use.Event) + " | " + Cell(by) + " |\n";
  }
  out += "\n";
  out += "### JavaScript and VBScript\n\n";
  out += "The event's text is the body of a routine named after the event, whose parameters are the event's; "
         "a var parameter's name ends in `_` in JavaScript, where the script reads and assigns the plain name. "
         "The routines of `BeforeAction`:\n\n";
  for (const auto& [language, routine] : r.Examples.EventRoutines)
    out += "```" + LowerCase(language) + "\n" + routine + "\n```\n\n";
  out += "Names compare exactly in JavaScript and without regard to case in VBScript. A script sees:\n\n";
  out += "- the event's parameters by their names;\n";
  out += "- the functions of the project's global script of its language;\n";
  out += "- `WScript`: the running action, as `Action` is;\n";
  out += "- `KWVariables` and `KWVars` (and the older names `BRVariables` and `BRVars`): the build's variables, "
         "read and set as members (`KWVars.NAME`, `KWVars.NAME = value`), through the default member "
         "(`KWVars(\"NAME\")`) or with `GetVariable(name)`, `GetVariableByIndex(index)` and `GetCount`;\n";
  out += "- the project's property sets and file sets under their names;\n";
  out += "- each variable under its own name, while `AddVariablesToGlobalScope` of `[Scripting]` in the user's "
         "option file is on (the default);\n";
  out += "- `KWTriggerFiles`: the files whose changes started the build, from the continuous-integration context;\n";
  if (!f.GlobalObjects.empty()) out += "- the objects registered by name: " + Codes(f.GlobalObjects) + ";\n";
  if (!f.Classes.empty())
    out += "- the classes " + Codes(f.Classes) + " by their names, whose constructors and class methods a script calls;\n";
  out += "- the global functions " + Codes(f.GlobalFunctions) + ";\n";
  out += "- the constants, by name and as members of `KWConstants`: " + Codes(f.Constants) + ".\n\n";
  out += "### Python\n\n";
  out += "A Python script runs in a fresh set of globals holding:\n\n";
  out += "- the event's parameters by their names (a var parameter is read back when the script binds the name "
         "anew);\n";
  out += "- `KWVariables` (and the older name `BRVariables`): `GetVariable(name)`, `SetVariable(name, value)` and "
         "`GetVariableList()`;\n";
  out += "- `KWTriggerFiles`: `GetCount()`, `GetFileName(index)`, `GetTriggerName()`, `GetItem(index)` and "
         "`ToString()`;\n";
  out += "- the constants above, found when no other name matches.\n\n";
  out += "`WScript`, `KWVars`, the variables by their own names and the global functions are not offered to Python.\n\n";
  out += "### The action\n\n";
  out += "`Action` (and in JavaScript and VBScript `WScript`) shows the action's properties by the names in the "
         "tables above (`Action.Description`) and these methods: " + Codes(f.ActionMethods) + ".\n\n";
}

void FileLists(std::string& out, const TReference& r) {
  const TExamples& x = r.Examples;
  out += "## File lists of the disc and file-set actions\n\n";
  out += "### Disc actions\n\n";
  out += "Every disc action stores `FileListStr`; those that make an image of files read it, unless `UseFileSet` "
         "has them take a file set instead: " + Codes(x.DiscActions) + ". It holds one selection a line, seven "
         "quoted fields separated by commas (a `\"` inside a field is doubled):\n\n";
  out += "```\n" + x.DiscFolderLine + "\n" + x.DiscFileLine + "\n```\n\n";
  out += "| Field | Meaning |\n|---|---|\n";
  out += "| 1 | `FOLDER` for a folder, `FILE` for one file |\n";
  out += "| 2 | the size as the editor shows it; never read |\n";
  out += "| 3 | the folder's or the file's path |\n";
  out += "| 4 | a folder's mask (`*.*` takes every name) or regular expression; empty for a file |\n";
  out += "| 5 | `YES` to take the folder's subfolders too, else `NO` |\n";
  out += "| 6 | the folder on the disc the files go to, starting with `\\` (`\\` is the disc's root) |\n";
  out += "| 7 | `YES` when field 4 is a regular expression, else `NO` |\n\n";
  out += "In a project file the lines are one quoted text each, joined with ` +`, with `\\` before each `\"` and `\\`:\n\n";
  out += "```\n" + x.DiscActionText + "```\n\n";
  out += "### File sets\n\n";
  out += "A FileSet define action stores its file set as a child block: the set (`fileset`, with its base folder), "
         "the include and the exclude pattern lists (`fileset.patternlist`, told apart by their names) and one "
         "`fileset.pattern` per pattern (`item` is the pattern, `recurse` takes the subfolders too):\n\n";
  out += "```\n" + x.FileSetText + "```\n\n";
  out += "A file set's list as one text (FileSet to Variable makes it, with its own quote and separator or the "
         "set's `outputquoting` and `outputseparator`) is every path in quotes, joined by a separator, for instance "
         "double quotes and commas:\n\n";
  out += "```\n" + x.FileListText + "\n```\n\n";
  out += "| Quote | Text |\n|---|---|\n";
  for (const auto& [name, text] : x.Quotes) out += "| " + Code(name) + " | " + Cell(Code(Visible(text))) + " |\n";
  out += "\n| Separator | Text |\n|---|---|\n";
  for (const auto& [name, text] : x.Separators) out += "| " + Code(name) + " | " + Cell(Code(Visible(text))) + " |\n";
  out += "\n";
}

void OptionKeyRow(std::string& out, const TOptionKeyFact& key) {
  if (key.Key.empty()) {
    std::vector<std::string> written;
    for (const auto& line : key.Written) written.push_back(Code(line));
    out += "| any key | text | " + (written.empty() ? std::string() : "saved with the defaults as " + Join(written, ", ")) +
           " |\n";
    return;
  }
  out += "| " + Code(key.Key) + (key.Numbered ? " (numbered from 0)" : "") + " | " + key.Type + " | " +
         Cell(Code(Visible(key.Default))) + " |\n";
}

void OptionFiles(std::string& out, const TReference& r) {
  out += "## Option files\n\n";
  out += "Two option files hold the settings: the machine-wide one, "
         "`$KW_COMMON_APPDATA/Orvel/Kilnworth8/Kilnworth8.ini` (without `KW_COMMON_APPDATA` in the first folder of "
         "`$XDG_CONFIG_DIRS`, by default `/etc/xdg`; kwcmd, where neither holds one, reads its build's own "
         "`etc/xdg/Orvel/Kilnworth8/Kilnworth8.ini` beside its `bin` folder, which lists every package built), "
         "and the user's, `$XDG_CONFIG_HOME/Kilnworth8/Kilnworth8.ini` "
         "(`$KW_CONFIG_HOME` in its place when set; without either `~/.config`). Both are INI files: `[Section]` "
         "lines, then `Key=Value` lines. A key that is missing takes the default shown.\n\n";
  out += "### Read at start-up\n\n";
  out += "| Section | File | Keys |\n|---|---|---|\n";
  out += "| " + Code(std::string("[") + KnownPackagesSection + "]") +
         " | machine-wide | one line `FILE=DESCRIPTION` per action package a host loads (a relative path is taken "
         "from the program's folder) |\n";
  out += "| " + Code(std::string("[") + DisabledPackagesSection + "]") +
         " | user's | the file names of listed packages this user's hosts leave out |\n";
  std::vector<std::string> phrases;
  for (const char* entry : {BlowfishPassPhraseEntry, AES256PassPhraseEntry, SetVariablePassPhraseEntry,
                            PackagePassPhraseEntry, PackageExportPassPhraseEntry, RunAsPassPhraseEntry})
    phrases.push_back(Code(entry));
  out += "| " + Code(std::string("[") + CryptoOptionsSection + "]") + " | machine-wide | " + Join(phrases, ", ") +
         ": the pass phrases of stored secrets, in place of the built-in ones (missing or empty: built in) |\n\n";
  out += "The sections below are those each package's option objects read, as they read them.\n\n";
  for (const auto& package : r.Packages) {
    if (package.Options.empty()) continue;
    out += "### " + (package.File.empty() ? std::string("Core") : package.Name) + "\n\n";
    for (const auto& section : package.Options) {
      out += "#### [" + section.Section + "]\n\n";
      out += (section.Machine ? "Machine-wide file" : "User's file") + std::string("; the options ") +
             Code(section.OptionsName) + (section.Note.empty() ? "" : "; " + section.Note) + ".\n\n";
      out += "| Key | Type | Default |\n|---|---|---|\n";
      for (const auto& key : section.Keys) OptionKeyRow(out, key);
      out += "\n";
    }
  }
}

} // namespace

std::string RenderPage(const TReference& r) {
  std::string out;
  const auto common = CommonBaseDefaults(r.Packages);
  Introduction(out, r);
  ProjectFiles(out, r);
  BaseProperties(out, common);
  for (const auto& package : r.Packages) PackageSection(out, package, common);
  Scripting(out, r);
  FileLists(out, r);
  OptionFiles(out, r);
  while (out.size() > 1 && out.back() == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  return out;
}

} // namespace Orvel::ActionReference
