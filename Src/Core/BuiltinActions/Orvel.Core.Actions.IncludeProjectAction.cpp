/*
 * Runs another project as one step of the host project and holds the parameters that step passes
 * in and takes back. Execute refuses a file already in the include chain, loads it into a child
 * application, renews its IDs, sorts the parameters and runs the chosen list on the host's
 * stepper. With a shared namespace, proxies of the host's variables stand in for the run; without
 * one, named out variables carry values back. StopSignalled and TerminateAction reach the run
 * through FRunner under FRunnerLock. Guard objects release the runner, then the proxies, then the
 * loaded project, also on early returns and exceptions.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.IncludeProjectAction.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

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
  b.Strings("Value", &TProjectParameter::GetValueLines).Stored(false);
  // Written through GetValue, so text that arrived in the older line form above is stored again as
  // one string under this name.
  b.Prop("StrValue", &TProjectParameter::GetValue, &TProjectParameter::SetValue);
  AsVariableName(b.Prop("OutOutVariableName", &TProjectParameter::GetOutVariableName, &TProjectParameter::SetOutVariableName));
}

TProjectParameter::~TProjectParameter() = default;

std::string TProjectParameter::GetValue() const {
  if (!FStrValue.empty() || FValueLines.Count() == 0) return FStrValue;
  std::string text = FValueLines.Text();
  const std::string& lb = FValueLines.LineBreak();
  // The size test comes first because the subtraction is unsigned and would wrap on a shorter
  // text. One break at most is taken off: with the break "\r\n", "a\r\nb\r\n" gives "a\r\nb", and
  // "a\r\n\r\n" gives "a\r\n", so a blank last line survives.
  if (text.size() >= lb.size() && text.compare(text.size() - lb.size(), lb.size(), lb) == 0) text.resize(text.size() - lb.size());
  return text;
}

void TProjectParameter::Assign(const std::shared_ptr<IProjectParameter>& source) {
  // Without a source the parameter keeps what it has; it is not cleared.
  if (!source) return;
  FName = source->GetName();
  FStrValue = source->GetValue();
  // The source's GetValue has already folded its old lines into one string. Lines left here would
  // show through this object's GetValue whenever the copied value is empty.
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

// A child of another kind is dropped without a message.
void TProjectParameterCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto p = std::dynamic_pointer_cast<IProjectParameter>(child)) FItems.push_back(p);
}

std::shared_ptr<IProjectParameter> TProjectParameterCollection::GetParamByIndex(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

// Stricter than the getter, which answers a bad index with none: with two parameters, 0 and 1 are
// accepted, while -1 and 2 raise EListError.
void TProjectParameterCollection::SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  FItems[static_cast<size_t>(index)] = value;
}

void TProjectParameterCollection::Add(const std::shared_ptr<IProjectParameter>& value) {
  if (value) FItems.push_back(value);
}

// Names are not compared with those already present, so adding a name twice gives two entries,
// kept in the order they were added.
std::shared_ptr<IProjectParameter> TProjectParameterCollection::Add(const std::string& name, const std::string& value,
                                                                    const std::string& outVariableName) {
  auto p = MakeObject<TProjectParameter>();
  p->SetName(name);
  p->SetValue(value);
  p->SetOutVariableName(outVariableName);
  FItems.push_back(p);
  return p;
}

void TProjectParameterCollection::Assign(const std::shared_ptr<IProjectParameterCollection>& source) {
  // Clearing comes before copying, so a collection assigned to itself would lose its items before
  // they were read. A null source passes this test and leaves the collection empty.
  if (source.get() == this) return;
  FItems.clear();
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) {
    auto copy = MakeObject<TProjectParameter>();
    // A null entry in the source still yields an entry here, a blank parameter, because Assign
    // ignores null. Positions therefore match those of the source.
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

// FParameters is filled from the start, and AddChildObject replaces it only with a collection that
// passed its cast, so the methods below use it without a null test.
TCustomIncludeProjectAction::TCustomIncludeProjectAction() : FParameters(MakeObject<TProjectParameterCollection>()) {
  SetCanTerminate(false);
}

TCustomIncludeProjectAction::~TCustomIncludeProjectAction() = default;

// The parameters are handed out one by one as direct children of the action, without their
// collection around them. AddChildObject takes them back in that form.
void TCustomIncludeProjectAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (auto s = std::dynamic_pointer_cast<ISerializable>(FParameters)) s->GetChildren(proc);
}

// Takes either a whole collection, which replaces the current one along with the parameters added
// before it, or a single parameter, which is appended. Other children go to the base class.
void TCustomIncludeProjectAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto collection = std::dynamic_pointer_cast<IProjectParameterCollection>(child)) {
    FParameters = collection;
  } else if (auto parameter = std::dynamic_pointer_cast<IProjectParameter>(child)) {
    FParameters->Add(parameter);
  } else {
    TKWAction::AddChildObject(child);
  }
}

// Turns the old "name=value" lines into parameters. The split is at the first "=", so "B=x=y"
// gives B the value "x=y". The lines "A=1" and "2" give A the value "1\r\n2". A line without "="
// that comes before the first parameter has nothing to continue and is dropped.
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
  // Emptied so that a second Loaded returns at once and does not add the same parameters again.
  FOldParameters.Clear();
}

// An empty name matches nothing, not even another empty one, so a project without a file name is
// not taken for its own include. Paths that cannot be resolved count as different. Relative names
// are resolved against the working directory, which is why Execute first runs the file through
// ResolveIncludedProjectFile.
bool SameProjectFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  if (ec) return false;
  auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !ec && ca == cb;
}

// A relative name is taken from the folder of the host project: "../b" in the host "/w/app/a"
// gives "/w/b". An absolute name, or a host without a file name, leaves the name as it was
// written.
std::string ResolveIncludedProjectFile(const std::string& file, const std::string& hostFile) {
  if (file.empty() || hostFile.empty() || std::filesystem::path(file).is_absolute()) return file;
  return (std::filesystem::path(hostFile).parent_path() / file).lexically_normal().string();
}

namespace {

constexpr const char* kMasked = "*****";
constexpr const char* kRecursionText =
    "Recursion detected, a project cannot include itself. Use Run Target to run a different target.";

// Whether `file` is one of the projects being run in this chain: the host's own file, or the
// file of any project that included the host (canonical paths, so relative names and links to the
// same file count as the same).
bool IsInIncludeChain(const std::string& file, const std::string& hostFile,
                      const std::shared_ptr<IKWApplicationInstance>& hostInstance) {
  if (SameProjectFile(file, hostFile)) return true;
  std::shared_ptr<IKWApplicationInstance> instance = hostInstance;
  // The walk goes from the host up through its parents. The counter ends it after 10000 steps, so
  // parents that formed a ring could not hang the run.
  for (int guard = 0; instance && guard < 10000; ++guard) {
    auto app = std::dynamic_pointer_cast<TKWApplication>(instance);
    if (!app) break;
    if (SameProjectFile(file, app->GetProjectFileName())) return true;
    if (auto project = app->GetProject())
      if (SameProjectFile(file, project->GetFileName())) return true;
    instance = app->GetParent();
  }
  return false;
}

// An undefined variable and one whose value cannot be read as a boolean both give false. No
// std::exception gets out, so the Lock and Unlock around the calls in Execute stay paired.
bool ReadBoolean(const std::shared_ptr<IVariableNameSpace>& ns, const std::string& name) {
  try {
    return ns && ns->IsVariableDefined(name) && ns->GetVariableValue(name).AsBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

// Copies one variable's value between namespaces; a variable missing on either side is left alone.
void CopyValue(const std::shared_ptr<IVariableNameSpace>& from, const std::shared_ptr<IVariableNameSpace>& to,
               const std::string& name) {
  // With one namespace on both sides the copy would only write a variable onto itself, so it is
  // skipped. A failed copy is dropped silently and does not affect the result of the run.
  if (!from || !to || from == to) return;
  try {
    if (from->IsVariableDefined(name) && to->IsVariableDefined(name)) to->SetVariableValue(name, from->GetVariableValue(name));
  } catch (const std::exception&) {
  }
}

// Sets a variable only where the namespace already defines it and never creates one. Errors are
// dropped, so an included project that lacks one of the standard names still runs.
void SetValue(const std::shared_ptr<IVariableNameSpace>& ns, const std::string& name, const Variant& value) {
  try {
    if (ns && ns->IsVariableDefined(name)) ns->SetVariableValue(name, value);
  } catch (const std::exception&) {
  }
}

bool IsPassword(const std::shared_ptr<IVariableNameSpace>& ns, const std::string& name) {
  if (!ns || name.empty()) return false;
  std::shared_ptr<IVariable> v;
  return ns->TryResolveVariable(name, v) && v && v->GetVariableType() == btPassword;
}

} // namespace

// What the parameters give one run: values of the named list's parameters, and variables to set
// in the included project.
struct TCustomIncludeProjectAction::TRunValues {
  std::shared_ptr<ITargetParamValueList> ParamValues = MakeObject<TTargetParamValueList>();
  // A list of pairs, not a map: order and repeats are kept. Execute sets them in turn, so when a
  // name appears twice the later value stands.
  std::vector<std::pair<std::string, std::string>> Variables;
};

// Expands each parameter and decides where it goes. If the list has a parameter Config, then
// Config=Debug goes to ParamValues, while Folder=bin, unknown to the list, goes to Variables. A
// parameter that fails to expand is logged and the loop goes on, so one run reports all such
// errors; the false result stops Execute later.
bool TCustomIncludeProjectAction::SplitParameters(const std::shared_ptr<ITarget>& list,
                                                  const std::shared_ptr<IVariableNameSpace>& includedNS, TRunValues& values) {
  auto listParameters = list ? list->GetParameters() : nullptr;
  if (FLogParameters && FParameters->Count() == 0) SendMessage("No parameters set for included project.", TStatusTag::Information);
  bool ok = true;
  for (int i = 0; i < FParameters->Count(); ++i) {
    auto parameter = FParameters->GetParamByIndex(i);
    // Parameters with a blank name are passed over without a message and do not count as a
    // failure.
    if (!parameter || Trim(parameter->GetName()).empty()) continue;
    try {
      // The name is expanded as well as the value: with Env set to Test, the name "%Env%Path"
      // addresses TestPath. The lookups below must use this expanded form.
      const std::string name = ExpandExpression(Trim(parameter->GetName()), true);
      const std::string value = ExpandExpression(parameter->GetValue(), true);
      // Only the list's own parameters count: its namespace also sees the project's variables.
      const bool isListParameter = listParameters && listParameters->GetParamByName(name) != nullptr;
      if (isListParameter)
        values.ParamValues->AddParamValue(name, value);
      else
        values.Variables.emplace_back(name, value);
      if (FLogParameters) {
        // The value as the log may show it: a password it refers to, or a password it sets, is masked.
        std::string shown = SafeExpandExpression(parameter->GetValue(), false);
        if (IsPassword(isListParameter ? listParameters : includedNS, name)) shown = kMasked;
        SendMessage(Format("[%s] set to [%s]", {name, shown}), TStatusTag::Information);
      }
    } catch (const std::exception& e) {
      SendMessage("Error expanding variables in Parameter :" + parameter->GetName() + " : " + e.what(), TStatusTag::Error);
      ok = false;
    }
  }
  return ok;
}

// Hands values back to the host after a successful run with separate namespaces. A failure for one
// parameter is logged and the rest are still tried, but the false result makes Execute fail. Both
// the host variable and the source must already exist, as nothing is created here.
bool TCustomIncludeProjectAction::CopyOutVariables(const std::shared_ptr<ITarget>& list,
                                                   const std::shared_ptr<IVariableNameSpace>& includedNS) {
  auto hostNS = GetVariableNameSpace();
  auto listParameters = list ? list->GetParameters() : nullptr;
  bool ok = true;
  for (int i = 0; i < FParameters->Count(); ++i) {
    auto parameter = FParameters->GetParamByIndex(i);
    if (!parameter) continue;
    const std::string out = Trim(parameter->GetOutVariableName());
    if (out.empty()) continue;
    std::string name = Trim(parameter->GetName());
    try {
      // If the expansion throws, the name stays as written and the lookup below goes on with it,
      // so the failure shows up as a missing variable in the message there.
      name = ExpandExpression(name, true);
    } catch (const std::exception&) {
    }
    // The value comes from the list's parameter of that name, else from the included project's
    // variable the parameter set; a name neither defines has no value to hand back.
    std::shared_ptr<IVariableNameSpace> source;
    if (listParameters && listParameters->GetParamByName(name)) source = listParameters;
    else if (includedNS && includedNS->IsVariableDefined(name)) source = includedNS;
    std::string reason;
    if (!hostNS || !hostNS->IsVariableDefined(out))
      reason = Format("[%s] does not exist in [%s] namespace.", {out, hostNS ? hostNS->GetName() : std::string()});
    else if (!source)
      reason = Format("[%s] does not exist in [%s] namespace.", {name, list ? list->GetListName() : std::string()});
    if (!reason.empty()) {
      SendMessage(Format("Unable to set out variable [%s]. %s", {out, reason}), TStatusTag::Error);
      ok = false;
      continue;
    }
    try {
      Variant value = source->GetVariableValue(name);
      hostNS->SetVariableValue(out, value);
      // A password type on either side masks the logged text. The host variable has already
      // received the real value.
      const bool secret = IsPassword(source, name) || IsPassword(hostNS, out);
      std::string shown = value.IsNull() ? std::string("_UnableToConvert_") : (secret ? kMasked : VarToStr(value));
      SendMessage(Format("Out variable [%s] was set to [%s].", {out, shown}), TStatusTag::Success);
    } catch (const std::exception& e) {
      SendMessage(Format("Unable to set out variable [%s]. %s", {out, std::string(e.what())}), TStatusTag::Error);
      ok = false;
    }
  }
  return ok;
}

void TCustomIncludeProjectAction::SetErrorsInfo(const std::string& errorActionDescription, const std::string& errors) {
  // The description and the errors change under one lock, and Execute clears both first, so the
  // texts of an earlier run do not outlast the start of a new one.
  std::lock_guard guard(FErrorsLock);
  FRunErrorActionDescription = errorActionDescription;
  FRunErrors = errors;
}

// Expected failures, such as a missing target or an undefined variable, are logged and return
// false; a missing application instance or a project that does not load throws. The order of steps
// matters, since each guard object below undoes what was set up just before or after its
// declaration.
bool TCustomIncludeProjectAction::Execute() {
  SetErrorsInfo("", "");
  auto context = GetActionContext();
  auto hostInstance = context ? context->GetApplicationInstance() : nullptr;
  if (!hostInstance) throw Exception("Unable to get app instance from context!");
  std::string file;
  if (!TryExpandExpression("Project", FProjectFile, file, true)) return false;
  auto hostProject = GetProject();
  if (!hostProject) hostProject = context->GetProject();
  auto hostApp = std::dynamic_pointer_cast<TKWApplication>(hostInstance);
  std::string hostFile = hostProject ? hostProject->GetFileName() : std::string();
  // The application's file name stands in when the project has none. It is the base for relative
  // include names and the value later given to KWCALLINGPROJECT.
  if (hostFile.empty() && hostApp) hostFile = hostApp->GetProjectFileName();
  const std::string resolved = ResolveIncludedProjectFile(file, hostFile);
  // Tested before loading, since a project that reached itself would load again without end. If A
  // includes B and B includes A, the walk from B's instance to its parent finds A and the include
  // is refused.
  if (IsInIncludeChain(resolved, hostFile, hostInstance)) {
    SendMessage(kRecursionText, TStatusTag::Error);
    return false;
  }
  SendMessage("Including Project: " + file, TStatusTag::Information);
  auto stepper = context->GetStepper();
  if (!stepper) {
    SendMessage("Unable to run the included project " + file + " - no action-list runner is available", TStatusTag::Error);
    return false;
  }

  // The included project gets an application object of its own, a child of the host's: its run
  // messages go to the host's channels and log.
  auto included = std::make_shared<TKWApplication>(false);
  // With a shared namespace the included instance works on the host's environment namespace and
  // points its messages at its own channel, then clears them when it closes: the host's channel
  // is put back afterwards.
  std::shared_ptr<IVariableNameSpace> hostEnvironment;
  if (auto ns = GetVariableNameSpace()) hostEnvironment = ns->ResolveNamespace(vtEnvironment);
  // Made before LoadProject, so that a load that fails halfway is closed too, and so that the
  // channel saved is the one the host had before the load. The catch-all is needed because an
  // exception leaving a destructor would end the process.
  struct TCloseIncluded {
    std::shared_ptr<TKWApplication> App;
    std::shared_ptr<IVariableNameSpace> Environment;
    std::shared_ptr<IMessageChannel> Channel;
    ~TCloseIncluded() {
      try {
        App->CloseProject();
        if (Environment) Environment->SetMessageChannel(Channel);
      } catch (...) {
      }
    }
  } closeIncluded{included, hostEnvironment, hostEnvironment ? hostEnvironment->GetMessageChannel() : nullptr};
  // A plain false from LoadProject is turned into an exception here, so both kinds of failure take
  // one path: the detail goes to the log and an exception naming the file leaves Execute.
  try {
    if (!included->LoadProject(resolved, TProjectLogMode::DontLoad, hostInstance, FShareHostVariableNameSpace))
      throw Exception("the project did not load");
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    throw Exception("Failed to load project: " + file);
  }
  auto project = included->GetProject();
  auto includedNS = included->GetVariableNameSpace();
  auto hostNS = GetVariableNameSpace();
  if (!project || !includedNS) throw Exception("Failed to load project: " + file);
  project->SetIsIncluded(true);
  if (hostApp) included->SetIsInteractive(hostApp->GetIsInteractive());

  // Every list of the included project gets a target ID of its own for this run, so its lists
  // never share an ID with the host's (one project included twice, or a copied project); so does
  // every action, whose log rows are keyed on its ID: an action of a project included twice in a
  // build would have its second rows refused. The stored ID stays the action's original ID, as
  // its log rows and its persisted values name it.
  if (auto lists = project->GetActionLists()) {
    TStringList remap;
    for (int i = 0; i < lists->GetCount(); ++i) {
      auto list = lists->GetListByIndex(i);
      if (!list) continue;
      if (auto root = list->GetRootAction()) root->ResetID();
      // Must be read before GenerateNewID replaces it. A list whose ID goes from "A1" to "B7" adds
      // the line "A1=B7" to the remap list.
      const std::string oldID = list->GetTargetID();
      list->GenerateNewID();
      list->SetIsIncluded(true);
      list->SetParentInstanceID(GetInstanceID());
      list->SetRunInstance(GetRunCount() + 1);
      list->Reset();
      if (!oldID.empty()) remap.Add(oldID + "=" + list->GetTargetID());
    }
    // Done after the loop because a list may refer to one that comes later, whose new ID is known
    // only once all lists have been through it.
    lists->FixUpIds();
    lists->RemapTargetIDReferences(remap);
  }

  bool isConsole = false, isAuto = false, isInteractive = false;
  if (hostNS) {
    // The three flags are read under one lock so that they belong together. They are written to
    // the included project further down, after its variables have been reset.
    hostNS->Lock();
    isConsole = ReadBoolean(hostNS, "ISCONSOLEBUILD");
    isAuto = ReadBoolean(hostNS, "ISAUTOBUILD");
    isInteractive = ReadBoolean(hostNS, "ISINTERACTIVEBUILD");
    hostNS->Unlock();
  }

  std::string listName;
  if (!FRunActionList.empty() && !TryExpandExpression("Run Target", FRunActionList, listName, false)) return false;
  std::shared_ptr<ITarget> list;
  // The test is on the expanded name, so a target setting whose variables expand to nothing also
  // selects the start list, just as an empty setting does.
  if (auto lists = project->GetActionLists()) list = listName.empty() ? lists->GetStartActionList() : lists->GetListByName(listName);
  if (!list) {
    SendMessage("Target [" + (listName.empty() ? std::string("Default") : listName) + "] not found in project", TStatusTag::Error);
    return false;
  }

  TRunValues values;
  bool ok = SplitParameters(list, includedNS, values);

  // Sharing: the host's visible variables stand in the included namespace as proxies for the run.
  std::vector<std::shared_ptr<IVariable>> displaced;
  bool proxied = false;
  auto projectNS = includedNS->ResolveNamespace(vtProject);
  // Runs once on the normal path and again from the guard below; the proxied flag turns the second
  // call into nothing. The proxies go out before the displaced variables come back, because both
  // bear the same names.
  auto restoreShared = [&] {
    if (!proxied) return;
    proxied = false;
    if (projectNS) projectNS->RemoveProxies();
    for (const auto& variable : displaced)
      if (auto ns = includedNS->ResolveNamespace(variable->GetVariableScope())) ns->AddVariable(variable);
    displaced.clear();
  };
  // Covers the ways out that skip the direct call, such as the return for failed parameters or an
  // exception during the run. Being declared after closeIncluded, it is destroyed first, while the
  // included project is still loaded.
  struct TRestore {
    std::function<void()> Proc;
    ~TRestore() {
      try {
        Proc();
      } catch (...) {
      }
    }
  } restoreGuard{restoreShared};
  if (FShareHostVariableNameSpace && hostNS && projectNS) {
    // Names are kept in upper case so that "Path" and "PATH" count as one variable, and the first
    // one met gets the proxy. This relies on AllVariables giving nearer scopes first.
    std::vector<std::string> seen;
    for (const auto& variable : hostNS->AllVariables(TVariableScopes{vtLocal, vtParameters, vtProject})) {
      if (!variable) continue;
      const std::string name = UpperCase(variable->GetName());
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue; // hidden by a nearer one
      seen.push_back(name);
      // InsertProxyOf hands back the included project's own variable that the proxy pushed out. It
      // is kept in displaced, since restoreShared could not put it back otherwise.
      if (auto removed = includedNS->InsertProxyOf(variable, vtProject)) displaced.push_back(removed);
      proxied = true;
    }
  }

  // Comes after the proxies are in, so that the host's values are left alone, and before the error
  // variables, parameters and flags below are set, because the reset would undo them.
  included->ResetNonProxyVariables();
  for (const char* name : {"KWIGNOREDBUILDERRORS", "KWBUILDERRORS"}) CopyValue(hostNS, includedNS, name);
  if (FShareHostVariableNameSpace)
    for (const char* name : {"KWIGNOREDERRORS", "KWERRORCOUNT"}) CopyValue(hostNS, includedNS, name);

  for (const auto& [name, value] : values.Variables) {
    try {
      std::shared_ptr<IVariable> variable;
      // An unknown name fails the action only with FFailIfUndefinedVars; otherwise it is a warning
      // and the value is not used. No variable is created in either case.
      if (includedNS->TryResolveVariable(name, variable) && variable) {
        variable->SetAsString(value);
      } else if (FFailIfUndefinedVars) {
        SendMessage("Error - Variable : [" + name + "] does not exist in the included project", TStatusTag::Error);
        ok = false;
      } else {
        SendMessage("Warning -  Variable : [" + name + "] does not exist in the included project", TStatusTag::Warning);
      }
    } catch (const std::exception& e) {
      SendMessage(std::string("Error Setting Variable in Included project! : ") + e.what(), TStatusTag::Error);
      ok = false;
    }
  }
  // Failures from SplitParameters and from the loop above are acted on only here, so the log shows
  // all of them at once. No action of the included list has run yet.
  if (!ok) return false;

  SetValue(includedNS, "ISINCLUDEDPROJECT", Variant(true));
  SetValue(includedNS, "ISCONSOLEBUILD", Variant(isConsole));
  SetValue(includedNS, "ISAUTOBUILD", Variant(isAuto));
  SetValue(includedNS, "ISINTERACTIVEBUILD", Variant(isInteractive));
  SetValue(includedNS, "KWCALLINGPROJECT", Variant(hostFile));
  SetValue(includedNS, "KWCALLINGTARGETID", Variant(context->GetCurrentActionListID()));

  // The included list runs as a nested call on the host's stepper, so stepping, stop and
  // terminate reach it as they reach a Run Target.
  auto caller = std::dynamic_pointer_cast<ITargetRunner>(context);
  auto runner = std::make_shared<TTargetDependencyRunner>(hostInstance, Self(), nullptr, includedNS, nullptr, stepper);
  if (caller) runner->SetSyncMethod(caller->GetSyncMethod());
  runner->SetDebugger(stepper);
  runner->SetApplication(included);
  runner->SetProject(project);
  runner->SetIsAsync(context->GetIsAsync());
  const TSteppingMode stepMode = stepper->GetStepMode();
  // Breakpoints inside the included list count only when this action is stepped into and the
  // calling context has them enabled. In other step modes the list runs past them.
  runner->SetEnableBreakPoints(stepMode == TSteppingMode::SteppingInto && context->GetEnableBreakPoints());
  runner->SetTarget(list);
  list->SetParentInstanceID(GetInstanceID());
  list->IncRunInstance();
  runner->SetCallDepth(context->GetCallDepth() + 1);
  runner->SetParamValues(values.ParamValues);
  {
    // The runner is published before ProcessCommands starts, so a stop or terminate that arrives
    // during the run finds it in FRunner.
    std::lock_guard guard(FRunnerLock);
    FRunner = runner;
  }
  // Takes the runner down under the lock that StopSignalled and TerminateAction hold, so neither
  // of them works on a runner that is half released. As the last guard declared it goes first,
  // detaching the application and project before closeIncluded closes them. The entry list ID
  // saved below is put back as well.
  struct TReleaseRunner {
    TCustomIncludeProjectAction& Self;
    std::shared_ptr<TTargetDependencyRunner> Runner;
    std::shared_ptr<TKWApplication> App;
    std::string Entry;
    ~TReleaseRunner() {
      App->SetEntryActionListID(Entry);
      std::lock_guard guard(Self.FRunnerLock);
      Runner->SetApplication(nullptr);
      Runner->SetProject(nullptr);
      Runner->SetDebugger(nullptr);
      Self.FRunner.reset();
    }
  } releaseRunner{*this, runner, included, included->GetEntryActionListID()};
  included->SetEntryActionListID(list->GetID());

  bool result = true;
  // A list without actions leaves the result true: the log gets a warning and the include still
  // counts as a success.
  if (list->HasActions()) {
    stepper->ProcessCommands(runner->GetDebugTarget(), stepMode, nullptr);
    // Both parts are needed: if this action was terminated the result is false, even when the list
    // itself reports success.
    result = runner->GetDebugTarget()->GetRunResult() && !GetTerminated();
  } else {
    SendMessage("Target [" + list->GetListName() + "] has no runnable actions", TStatusTag::Warning);
  }

  if (result) {
    SendMessage("Included project successfully run", TStatusTag::Success);
  } else {
    // Kept so that GetErrors and GetErrorActionDescription can still name the failing action
    // inside the included project after the runner is gone.
    SetErrorsInfo(runner->GetErrorActionDescription(), runner->GetErrors());
    if (GetTerminated()) {
      SendMessage("Included project was terminated", TStatusTag::Error);
    } else if (runner->GetStepState()->GetBuildStopped() && runner->GetErrors().empty()) {
      // A Stop Run inside the included project ends the whole run; the runner carries the stop
      // on, and nothing failed that could be reported.
      SendMessage("Included project stopped the run", TStatusTag::Information);
    } else {
      SendMessage("Included project reported a failure", TStatusTag::Error);
      SendMessage("Error Action : " + runner->GetErrorActionDescription(), TStatusTag::Error);
      SendMessage("Errors  : " + runner->GetErrors(), TStatusTag::Error);
    }
  }

  // The way back of the copies made before the run. It also happens after a failed run, so the
  // host sees the included project's error state in either case.
  for (const char* name : {"KWIGNOREDBUILDERRORS", "KWBUILDERRORS"}) CopyValue(includedNS, hostNS, name);
  if (FShareHostVariableNameSpace) {
    for (const char* name : {"KWIGNOREDERRORS", "KWERRORCOUNT"}) CopyValue(includedNS, hostNS, name);
    project->ProjectInfoUpdatePersistentVariables(includedNS);
    restoreShared();
    // Variables the included run defined stay with the calling project.
    if (auto runtime = project->GetRuntimeDefinedVariables()) {
      auto hostVariables = hostProject ? hostProject->GetVariables() : nullptr;
      for (const auto& variable : runtime->Variables()) {
        if (!variable || !hostVariables) continue;
        // A variable the calling project already has under that name is kept, and the one from the
        // included run is not added.
        if (!hostVariables->ContainsVariable(variable->GetName())) hostVariables->AddVariable(variable);
        // Passes the variable on through nested includes. If A includes B and B includes C, all
        // sharing, a variable defined in C is added to B and recorded there as runtime-defined, so
        // when B's own run ends this same step hands it to A.
        if (hostProject->GetIsIncluded()) hostProject->AddRuntimeDefinedVariable(variable);
      }
      runtime->Clear();
    }
  } else {
    project->ProjectInfoUpdatePersistentVariables(includedNS);
  }
  try {
    // A failure to save is only a warning, because the run itself is over and its result stands.
    included->SaveProjectInfo();
  } catch (const std::exception& e) {
    SendMessage(std::string("Unable to save the included project's information: ") + e.what(), TStatusTag::Warning);
  }
  project->SetIsIncluded(false);

  // Out variables are copied only when the run succeeded and the namespaces are separate; with
  // sharing, the included project works on the host's variables through the proxies. A failed copy
  // turns a successful run into a failed action.
  if (result && !FShareHostVariableNameSpace && !CopyOutVariables(list, includedNS)) result = false;
  return result;
}

// The lock is held for the whole call so that Execute cannot release the runner in the middle of
// it. When no included list is running, only the base class is told.
void TCustomIncludeProjectAction::StopSignalled() {
  TKWAction::StopSignalled();
  std::lock_guard guard(FRunnerLock);
  if (!FRunner) return;
  auto target = FRunner->GetDebugTarget();
  if (target && target->GetStepState()->CanStop()) target->InteruptWithStop();
}

// Ends the included list's current action if its state allows that, else falls back to a plain
// stop. If neither is possible, the nested run gets no request.
void TCustomIncludeProjectAction::TerminateAction() {
  TKWAction::TerminateAction();
  std::lock_guard guard(FRunnerLock);
  if (!FRunner) return;
  auto target = FRunner->GetDebugTarget();
  if (!target) return;
  auto state = target->GetStepState();
  if (state->CanTerminateAction())
    target->InteruptWithTerminateAction();
  else if (state->CanStop())
    target->InteruptWithStop();
}

// Expands the variables in the file name but does not resolve a relative name against the host's
// folder, as Execute does. The cast is needed because ExpandExpression is not const.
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

// The errors of the last included run take precedence over the action's own. The inner block ends
// the lock before the base class is called.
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
  // The second replacement works on the result of the first. Renaming Dir to Out turns "%dir%/a
  // $(DIR)" into "%Out%/a $(Out)", while a bare "Dir" in the text stays.
  std::string out = StringReplace(text, "%" + oldName + "%", "%" + newName + "%", TReplaceFlags{rfReplaceAll, rfIgnoreCase});
  return StringReplace(out, "$(" + oldName + ")", "$(" + newName + ")", TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

} // namespace

// The name and out-variable name are replaced when the whole of them matches, ignoring case; in
// the value, references are replaced wherever they stand. The renames are applied in turn to the
// result so far, so A=B followed by B=C takes A to C.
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

// Tests the parameter values, not the names, and registers each matching value under this action,
// so two parameters with a match give two results.
void TCustomIncludeProjectAction::DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) {
  for (int p = 0; p < FParameters->Count(); ++p) {
    std::string value = FParameters->GetParamByIndex(p)->GetValue();
    if (test(value)) registerResult(Self(), "Parameter.Value", value);
  }
}

// Replaces a value only when the whole of it equals the search text: searching for "bin" changes
// the value "bin" but leaves "bin/x64" as it is. Without caseSensitive, "BIN" is changed too.
void TCustomIncludeProjectAction::DoInternalReplace(const std::string& searchText, const std::string& replaceText,
                                                    bool caseSensitive) {
  for (int p = 0; p < FParameters->Count(); ++p) {
    auto parameter = FParameters->GetParamByIndex(p);
    std::string value = parameter->GetValue();
    if (caseSensitive ? value == searchText : SameText(value, searchText)) parameter->SetValue(replaceText);
  }
}

// ---- TIncludeProjectAction ----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TIncludeProjectAction, b) { b.ClassAttr<SerializeAsAttribute>("action.project.include"); }

TIncludeProjectAction::~TIncludeProjectAction() = default;

} // namespace Orvel

namespace Orvel::Actions::IncludeProjectAction {

void RegisterActions() {
  static std::once_flag once;
  // The parameter classes are registered on the first call only, however often RegisterActions
  // runs. The action itself is registered outside this block, on each call.
  std::call_once(once, [] {
    TSerializationRegistry::RegisterClasses(
        {&TProjectParameter::StaticClassInfo(), &TProjectParameterCollection::StaticClassInfo()});
  });
  RegisterAction<TIncludeProjectAction>("Flow Control", "INCLUDEPROJECT");
}

} // namespace Orvel::Actions::IncludeProjectAction
