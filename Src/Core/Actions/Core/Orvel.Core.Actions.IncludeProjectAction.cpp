/*
 * Implements the action that names another project to run, together with the parameters meant for
 * that project. Parameters sit in one collection owned by the action: child objects fill it while
 * the project is read, and Loaded then adds any that came as plain "name=value" lines. Execute
 * expands the file name, places it relative to the host project's folder, refuses a project that
 * would include itself and otherwise ends in a reported failure. Renaming, searching and replacing
 * all walk that same collection, while the error getters read their run texts under a lock.
 */
#include "Core/Actions/Core/Orvel.Core.Actions.IncludeProjectAction.h"

#include <filesystem>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

IProjectParameter::~IProjectParameter() = default;
IProjectParameterCollection::~IProjectParameterCollection() = default;

// ---- TProjectParameter --------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TProjectParameter, b) {
  b.ClassAttr<SerializeAsAttribute>("projectparameter");
  b.Prop("Name", &TProjectParameter::GetName, &TProjectParameter::SetName);
  // The line form and "StrValue" are two inputs for one value. "StrValue" is written through
  // GetValue, so a value that was read as lines comes out as a single string.
  b.Strings("Value", &TProjectParameter::GetValueLines).Stored(false);
  b.Prop("StrValue", &TProjectParameter::GetValue, &TProjectParameter::SetValue);
  AsVariableName(b.Prop("OutOutVariableName", &TProjectParameter::GetOutVariableName, &TProjectParameter::SetOutVariableName));
}

TProjectParameter::~TProjectParameter() = default;

// The string form wins whenever it is not empty; the lines count only as a fallback. The line
// list's text may end with a line break that is not part of the value, so exactly one is cut off:
// with "\r\n" as the break, "a\r\nb\r\n" becomes "a\r\nb". A blank last line of the value
// therefore survives.
std::string TProjectParameter::GetValue() const {
  if (!FStrValue.empty() || FValueLines.Count() == 0) return FStrValue;
  std::string text = FValueLines.Text();
  const std::string& lb = FValueLines.LineBreak();
  if (text.size() >= lb.size() && text.compare(text.size() - lb.size(), lb.size(), lb) == 0) text.resize(text.size() - lb.size());
  return text;
}

// Copies the effective value, not the two stored forms: GetValue joins the source's lines if need
// be, and the result lands in the string form. Clearing the lines afterwards matters when the
// copied value is empty, because GetValue would otherwise fall back to this object's old lines. A
// null source leaves everything as it was.
void TProjectParameter::Assign(const std::shared_ptr<IProjectParameter>& source) {
  if (!source) return;
  FName = source->GetName();
  FStrValue = source->GetValue();
  FValueLines.Clear();
  FOutVariableName = source->GetOutVariableName();
}

// ---- TProjectParameterCollection ----------------------------------------------------------------

ORVEL_DEFINE_CLASS(TProjectParameterCollection, b) { b.ClassAttr<SerializeAsAttribute>("projectparametercollection"); }

TProjectParameterCollection::~TProjectParameterCollection() = default;

void TProjectParameterCollection::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& p : FItems)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(p)) proc(s);
}

// A child of another type is dropped without an error.
void TProjectParameterCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto p = std::dynamic_pointer_cast<IProjectParameter>(child)) FItems.push_back(p);
}

// Reading outside the list gives null, while SetParamByIndex raises EListError for the same index.
std::shared_ptr<IProjectParameter> TProjectParameterCollection::GetParamByIndex(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

void TProjectParameterCollection::SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  FItems[static_cast<size_t>(index)] = value;
}

void TProjectParameterCollection::Add(const std::shared_ptr<IProjectParameter>& value) {
  if (value) FItems.push_back(value);
}

// Names are not checked for duplicates, so adding the same name twice leaves two entries in order.
// The returned object is the stored one, and changes made through it show up in the collection.
std::shared_ptr<IProjectParameter> TProjectParameterCollection::Add(const std::string& name, const std::string& value,
                                                                    const std::string& outVariableName) {
  auto p = MakeObject<TProjectParameter>();
  p->SetName(name);
  p->SetValue(value);
  p->SetOutVariableName(outVariableName);
  FItems.push_back(p);
  return p;
}

// Makes a deep copy, so later edits to either collection leave the other alone. The self check has
// to come before the clear, which would otherwise empty the source before it is read. A null
// source just empties the collection.
void TProjectParameterCollection::Assign(const std::shared_ptr<IProjectParameterCollection>& source) {
  if (source.get() == this) return;
  FItems.clear();
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) {
    auto copy = MakeObject<TProjectParameter>();
    copy->Assign(source->GetParamByIndex(i));
    FItems.push_back(copy);
  }
}

// ---- TCustomIncludeProjectAction ----------------------------------------------------------------

ORVEL_DEFINE_CLASS(TCustomIncludeProjectAction, b) {
  KWActionInfo(b, "Include Project", "Run Call Kilnworth");
  b.Prop("ProjectFile", &TCustomIncludeProjectAction::FProjectFile);
  b.Prop("ShareHostVariableNameSpace", &TCustomIncludeProjectAction::FShareHostVariableNameSpace).Default(true);
  b.Strings("Parameters", &TCustomIncludeProjectAction::GetOldParameters).Stored(false);
  b.Prop("RunActionList", &TCustomIncludeProjectAction::FRunActionList);
  b.Prop("FailIfUndefinedVars", &TCustomIncludeProjectAction::FFailIfUndefinedVars).Default(false);
  b.Prop("LogParameters", &TCustomIncludeProjectAction::FLogParameters).Default(false);
}

// The collection exists from construction on, so the other methods use FParameters without a null
// check.
TCustomIncludeProjectAction::TCustomIncludeProjectAction() : FParameters(MakeObject<TProjectParameterCollection>()) {
  SetCanTerminate(false);
}

TCustomIncludeProjectAction::~TCustomIncludeProjectAction() = default;

// Passes on the parameters themselves rather than the collection, so they are stored as direct
// children of the action. AddChildObject accepts that form as well as a whole collection.
void TCustomIncludeProjectAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (auto s = std::dynamic_pointer_cast<ISerializable>(FParameters)) s->GetChildren(proc);
}

void TCustomIncludeProjectAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto collection = std::dynamic_pointer_cast<IProjectParameterCollection>(child)) {
    // The collection is taken over as it is, not merged: parameters added before it arrives are no
    // longer part of the action.
    FParameters = collection;
  } else if (auto parameter = std::dynamic_pointer_cast<IProjectParameter>(child)) {
    FParameters->Add(parameter);
  } else {
    TKWAction::AddChildObject(child);
  }
}

// Turns the old line form into parameter objects, splitting at the first "=" only. The lines
// "A=1", "two", "B=x=y" give A the value "1\r\ntwo" and B the value "x=y". A line without "=" that
// comes before any parameter has nothing to continue and is skipped.
void TCustomIncludeProjectAction::Loaded() {
  TKWAction::Loaded();
  if (FOldParameters.Count() == 0) return;
  std::shared_ptr<IProjectParameter> last;
  for (const auto& line : FOldParameters.ToVector()) {
    auto eq = line.find('=');
    if (eq != std::string::npos) {
      last = FParameters->Add(line.substr(0, eq), line.substr(eq + 1), "");
    } else if (last) {
      // A line without "=" continues the value of the parameter before it (a value of several
      // lines); it is kept, not written over the lines before it.
      last->SetValue(last->GetValue().empty() ? line : last->GetValue() + "\r\n" + line);
    }
  }
  // Emptying the old lines keeps a second call from adding the same parameters again.
  FOldParameters.Clear();
}

// Compares locations rather than spellings: both names are made absolute, then "." and ".." parts
// and links are resolved. "/p/a/../x" equals "/p/x" when "/p/a" is a plain folder.
// weakly_canonical is used because it also accepts a path whose last parts do not exist. An empty
// name matches nothing, not even another empty name, so a host project without a file name never
// counts as recursion.
bool SameProjectFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ec && ca == cb;
}

// Raises only when there is no application instance; the other failures are sent as messages or
// come back as false.
bool TCustomIncludeProjectAction::Execute() {
  auto context = GetActionContext();
  auto appInstance = context ? context->GetApplicationInstance() : nullptr;
  if (!appInstance) throw Exception("Unable to get app instance from context!");
  std::string file;
  if (!TryExpandExpression("Project", FProjectFile, file, true)) return false;
  std::string hostFile = GetProjectFileName();
  if (auto project = GetProject()) hostFile = project->GetFileName();
  // The resolved path serves the recursion check only; the messages show the name as expanded.
  // With the host "/p/host" and the file "sub/x" the check looks at "/p/sub/x". An absolute name
  // is taken as it is.
  std::string resolved = file;
  if (!hostFile.empty() && !std::filesystem::path(file).is_absolute())
    resolved = (std::filesystem::path(hostFile).parent_path() / file).string();
  if (SameProjectFile(resolved, hostFile)) {
    SendMessage("Recursion detected, a project cannot include itself. Use Run Target to run a different target.",
                TStatusTag::Error);
    return false;
  }
  SendMessage("Including Project: " + file, TStatusTag::Information);
  // Opening and running the project goes through a second application instance and the
  // stepper; until the engine provides them the include cannot run, which must not pass as success.
  SendMessage("Failed to load project: " + file + " - no application instance can open an included project",
              TStatusTag::Error);
  return false;
}

// The cast is needed because this getter is const while ExpandExpression is not. The name is
// expanded afresh on each call, so the result follows the current variable values.
std::string TCustomIncludeProjectAction::GetProjectFileName() const {
  return const_cast<TCustomIncludeProjectAction*>(this)->ExpandExpression(FProjectFile, false);
}

std::string TCustomIncludeProjectAction::GetFormattedDescription() const {
  if (!FRunActionList.empty()) return GetActionName() + " - [ " + FProjectFile + " : " + FRunActionList + " ]";
  return GetActionName() + " - [ " + FProjectFile + " ]";
}

void TCustomIncludeProjectAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("ProjectFile=The Kilnworth Project File to include");
  list.Add("ShareHostVariableNameSpace=Specifies that the host project and the Included project will share one variable namespace");
  list.Add("Parameters=If the variables namespace is not shared, it is possible to define individual variables to set in the "
           "included project. Specify the name of any variables in the included project, and the values to set them to.");
  list.Add("RunActionList=Only run the selected Target of the specified project");
  list.Add("FailIfUndefinedVars=The action will fail if any variables to be set do not exist in the included project. "
           "Otherwise, a warning will be shown but the project will execute.");
}

void TCustomIncludeProjectAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Include Project]", "ProjectFile=Project File", "ShareHostVariableNameSpace=Share Host Variable NameSpace",
                           "Parameters=Set Variables", "RunActionList=Run Target",
                           "FailIfUndefinedVars=Fail if Undefined Variables"})
    list.Add(line);
}

// A text left by a run takes precedence over the inherited errors. The inner block releases the
// lock before the inherited method is called, so that method never runs while FErrorsLock is held.
std::string TCustomIncludeProjectAction::GetErrors() const {
  {
    std::lock_guard guard(FErrorsLock);
    if (!FRunErrors.empty()) return FRunErrors;
  }
  return TKWAction::GetErrors();
}

std::string TCustomIncludeProjectAction::GetErrorActionDescription() const {
  {
    std::lock_guard guard(FErrorsLock);
    if (!FRunErrorActionDescription.empty()) return FRunErrorActionDescription;
  }
  return TKWAction::GetErrorActionDescription();
}

namespace {

// Replaces every "%old%" and "$(old)" in `text` by the new name, ignoring case.
std::string RenameReferences(const std::string& text, const std::string& oldName, const std::string& newName) {
  // The delimiters are part of the search text, so only whole names match: renaming A to B turns
  // "%a% $(A)" into "%B% $(B)" but leaves "%AB%" alone.
  std::string out = StringReplace(text, "%" + oldName + "%", "%" + newName + "%", TReplaceFlags{rfReplaceAll, rfIgnoreCase});
  return StringReplace(out, "$(" + oldName + ")", "$(" + newName + ")", TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

} // namespace

// Each entry of `renames` is "old=new", applied in list order to the parameter's name, its value
// and its output variable. Later entries see the result of earlier ones: with "A=B" followed by
// "B=C", a parameter named A ends up as C.
void TCustomIncludeProjectAction::RenameVariableReference(const TStringList& renames) {
  for (int p = 0; p < FParameters->Count(); ++p) {
    auto parameter = FParameters->GetParamByIndex(p);
    for (int i = 0; i < renames.Count(); ++i) {
      std::string oldName = renames.Names(i), newName = renames.ValueFromIndex(i);
      if (SameText(parameter->GetName(), oldName)) parameter->SetName(newName);
      parameter->SetValue(RenameReferences(parameter->GetValue(), oldName, newName));
      if (SameText(parameter->GetOutVariableName(), oldName)) parameter->SetOutVariableName(newName);
    }
  }
}

// Only values are searched, not parameter names or output variables. Every hit is registered under
// the same label, so the value passed along is what tells two hits apart.
void TCustomIncludeProjectAction::DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) {
  for (int p = 0; p < FParameters->Count(); ++p) {
    std::string value = FParameters->GetParamByIndex(p)->GetValue();
    if (test(value)) registerResult(Self(), "Parameter.Value", value);
  }
}

void TCustomIncludeProjectAction::DoInternalReplace(const std::string& searchText, const std::string& replaceText,
                                                    bool caseSensitive) {
  for (int p = 0; p < FParameters->Count(); ++p) {
    auto parameter = FParameters->GetParamByIndex(p);
    std::string value = parameter->GetValue();
    // The whole value must equal the search text: replacing "foo" changes the value "foo" but not
    // "foobar".
    if (caseSensitive ? value == searchText : SameText(value, searchText)) parameter->SetValue(replaceText);
  }
}

// ---- TIncludeProjectAction ----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TIncludeProjectAction, b) { b.ClassAttr<SerializeAsAttribute>("action.project.include"); }

TIncludeProjectAction::~TIncludeProjectAction() = default;

} // namespace Orvel

namespace Orvel::Actions::IncludeProjectAction {

// The flag guards the two parameter classes, which are registered a single time even if several
// threads call this together. The action registration stands outside it and runs on each call.
void RegisterActions() {
  static std::once_flag once;
  std::call_once(once, [] {
    TSerializationRegistry::RegisterClasses(
        {&TProjectParameter::StaticClassInfo(), &TProjectParameterCollection::StaticClassInfo()});
  });
  RegisterAction<TIncludeProjectAction>("Flow Control", "INCLUDEPROJECT");
}

} // namespace Orvel::Actions::IncludeProjectAction
