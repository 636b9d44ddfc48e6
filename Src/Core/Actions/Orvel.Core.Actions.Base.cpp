/*
 * Runs one action of an action tree and gives it its place in that tree, its scripts, messages and
 * variables. StartAction stores the context, DoExecute calls InternalExecute once and again for
 * each retry that OnRetryAllows grants, and EndAction drops the context. Text goes through
 * SendMessage to the collected errors, the recent output, the monitors, a script or log buffer,
 * and the context. TerminateAction, StopSignalled and SkipPause may come from other threads:
 * FActionLock guards the context and wait events, FMessageLock the errors, kept output and group
 * stack. Scripts and seldom-used parts are made on first use.
 */
#include "Core/Actions/Orvel.Core.Actions.Base.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Actions/Orvel.Core.Actions.BreakPoint.h"
#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Kennet/Orvel.Kennet.Parser.h"
#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"
#include "Core/Utils/Orvel.Core.Diagnostics.h"
#include "Core/Utils/Orvel.Core.Rtl.Casts.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

// Thrown while an action executes to fail it with a message. InternalExecute catches it, logs the
// text as an error and returns false, so the action can still be retried; other exceptions go on
// to DoExecute and end the run without a retry.
ORVEL_DEFINE_EXCEPTION(EFailAction);
TVariableTypeTag::~TVariableTypeTag() = default;

namespace {

constexpr const char* kUnit = "Orvel.Core.Actions.Base";
// In milliseconds: 18000000 is five hours. SetPauseInterval cuts a larger value down to this
// instead of refusing it, so 20000000 is kept as 18000000.
constexpr uint32_t kMaxPauseInterval = 18000000;
// Counted in UTF-16 units, not bytes, by DoLogActionProperties: a value of 60 units is logged as
// its first 50 followed by "...".
constexpr size_t kMaxLoggedPropertyLength = 50;

// Guards gSupportAddress, which may be replaced while a run on another thread reads it for a
// report. gConsoleHost is atomic and needs no lock.
std::mutex gSettingsLock;
std::string gSupportAddress = "support@kilnworth.org";
std::atomic<bool> gConsoleHost{false};

// The host's stack-trace provider comes with the diagnostics of the foundation; none yet.
std::string CurrentStackTrace() { return {}; }

// A script holding only white space counts as no script: callers use this to decide both what is
// stored and what is run.
bool IsBlank(const std::string& s) { return Trim(s).empty(); }

// Actions made before the action service is registered (tests, tools) simply have no image.
std::shared_ptr<ICoreActionImageManager> ActionImageManagerIfAny() {
  try {
    return ActionImageManager();
  } catch (const Exception&) {
    return nullptr;
  }
}

// The script objects handed to a script event are dropped once it has run: a parameter that
// kept the action would keep the action alive through its own script.
void ClearObjectParams(IKWActionScriptParams& params) {
  // Only values held as interfaces are emptied. Plain ones stay, which OnRetryAllows needs: it
  // reads AllowRetry after this call.
  for (int i = 0; i < params.GetCount(); ++i) {
    auto p = params.GetParam(i);
    if (p->GetValue().AsInterface()) p->SetValue(Variant());
  }
}

// Keeps a flag set for a scope, also when the scope is left by an exception.
class TFlagScope {
public:
  // The flag is set to false at the end, not back to its earlier value, so two scopes on one flag
  // must not overlap. ProcessStatusMessage tests the flag before it opens a scope.
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

} // namespace

// ---- Status message script object --------------------------------------------------------------

ORVEL_DEFINE_CLASS(TActionStatusMessageScriptImpl, b) {
  // These names are what an OnStatusMessage script sees on its StatusMessage parameter.
  // FillStandardParams gives this class by name as the parameter's type, so the two must agree.
  b.Strings("Lines", &TActionStatusMessageScriptImpl::GetLines);
  b.Prop("MessageText", &TActionStatusMessageScriptImpl::GetMessageText, &TActionStatusMessageScriptImpl::SetMessageText);
  b.Prop("MessageTitle", &TActionStatusMessageScriptImpl::GetMessageTitle, &TActionStatusMessageScriptImpl::SetMessageTitle);
  b.Prop("StatusTag", &TActionStatusMessageScriptImpl::GetStatusTag, &TActionStatusMessageScriptImpl::SetStatusTag);
}

TActionStatusMessageScriptImpl::TActionStatusMessageScriptImpl(const std::string& text, TStatusTag tag, const std::string& title)
    : FMessageTitle(title), FStatusTag(tag) {
  SetMessageText(text);
}
TActionStatusMessageScriptImpl::~TActionStatusMessageScriptImpl() = default;

// The text is put together from FLines on each call, with CR LF between lines and none after the
// last. SetMessageText keeps a closing break as an empty last line, so "a\r\n" comes back
// unchanged.
std::string TActionStatusMessageScriptImpl::GetMessageText() const {
  std::string out;
  for (int i = 0; i < FLines.Count(); ++i) {
    if (i) out += "\r\n";
    out += FLines[i];
  }
  return out;
}

void TActionStatusMessageScriptImpl::SetMessageText(const std::string& value) {
  FLines.Clear();
  size_t start = 0;
  // The loop runs one step past the last character, so that the end of the text closes a line as a
  // break does. An empty text therefore gives one empty line, and "a\r\n" gives two: "a" and an
  // empty one.
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || value[i] == '\r' || value[i] == '\n') {
      FLines.Add(std::string_view(value).substr(start, i - start));
      // Takes the LF of a CR LF along with its CR; otherwise the pair would count as two breaks
      // and leave an empty line between them.
      if (i < value.size() && value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
}

namespace {

// Calls `visit` with each child by its place, the child held while the call runs: no copy of a
// long list first. The list is looked at anew for each place, as a call may change it.
template <class TVisit>
void ForEachChildInPlace(const std::unique_ptr<TKWActionArray>& children, TVisit&& visit) {
  // The pointer is tested at every step because a call may drop the whole list and not only
  // shorten it, as Clear does when it resets FChildActions.
  for (size_t i = 0; children && i < children->size(); ++i) {
    const std::shared_ptr<IKWAction> child = (*children)[i];
    visit(child);
  }
}

// Whether a text holds a CR or an LF. find_first_of would search the two breaks once per
// character of the text.
bool HasLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\n', text.size()) || std::memchr(text.data(), '\r', text.size());
}

// Whether every break of a text is a CR LF already (a text without breaks has no other).
bool OnlyCrLfBreaks(std::string_view text) {
  // First pass: each LF must follow a CR, and these pairs are counted. Second pass: if there are
  // more CRs than pairs, one of them stands alone. For "a\r\nb\r" pairs is 1 and returns is 2, so
  // the answer is false.
  size_t pairs = 0;
  for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at)));
       ++at, ++pairs)
    if (at == text.data() || at[-1] != '\r') return false;
  size_t returns = 0;
  for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, '\r', text.data() + text.size() - at)));
       ++at)
    ++returns;
  return returns == pairs;
}

// What a status message's text reads as once split into its lines and joined again: every break
// (CR LF, a lone CR or LF) becomes CR LF. The text between breaks is copied a stretch at a time.
std::string WithCrLfBreaks(std::string_view text) {
  std::string out;
  // A lone break grows by one character, so the eight spare ones hold up to eight such breaks
  // without another allocation.
  out.reserve(text.size() + 8);
  size_t from = 0;
  while (from < text.size()) {
    const size_t at = text.find_first_of("\r\n", from);
    if (at == std::string_view::npos) break;
    out.append(text, from, at - from).append("\r\n");
    // Steps over both characters of a CR LF but only one of a lone break, so blank lines survive:
    // "a\n\nb" becomes "a\r\n\r\nb".
    from = at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
  }
  return out.append(text.substr(std::min(from, text.size())));
}

} // namespace

// ---- TKWAction: construction and identity -----------------------------------------------------

ORVEL_DEFINE_CLASS(TKWAction, b) {
  // The names in this table are used as text elsewhere: CopyForClone reads properties back by
  // name, dynamic properties are persisted by name, and the hidden, help and alias lists name them
  // too. Renaming one means changing those as well.
  KWActionInfo(b, "KilnworthAction");
  b.Prop("ID", &TKWAction::GetID, &TKWAction::SetID);
  b.Prop("ActionTypeID", &TKWAction::GetActionTypeID, &TKWAction::SetActionTypeID);
  // Description and ActionLogTitle are stored only when they differ from what the action would
  // show by itself; their predicates decide that at the time of writing.
  b.Prop("Description", &TKWAction::GetDescription, &TKWAction::SetDescription).Stored(&TKWAction::IsDescriptionStored);
  b.Prop("IgnoreFailure", &TKWAction::GetIgnoreFailure, &TKWAction::SetIgnoreFailure);
  b.Prop("Condition", &TKWAction::GetCondition);
  b.Prop("Enabled", &TKWAction::GetEnabled, &TKWAction::SetEnabled);
  b.Prop("Locked", &TKWAction::GetLocked, &TKWAction::SetLocked);
  b.Prop("NodeCollapsed", &TKWAction::GetNodeCollapsed, &TKWAction::SetNodeCollapsed).Stored(false);
  b.Prop("ActionLogTitle", &TKWAction::GetActionLogTitle, &TKWAction::SetActionLogTitle)
      .Stored(&TKWAction::IsActionLogTitleStored);
  b.Prop("PauseInterval", &TKWAction::GetPauseInterval, &TKWAction::SetPauseInterval);
  b.Prop("ChildActionCount", &TKWAction::GetChildActionCount);
  b.Prop("HasChildActions", &TKWAction::GetHasChildActions);
  b.Prop("ActionName", &TKWAction::InternalGetActionName);
  b.Prop("ActionComment", &TKWAction::GetActionComment, &TKWAction::SetActionComment);
  b.Prop("SuppressStatusMessages", &TKWAction::GetSuppressStatusMessages, &TKWAction::SetSuppressStatusMessages);
  AsVariableName(b.Prop("LogToVariable", &TKWAction::GetLogToVariable, &TKWAction::SetLogToVariable));
  b.Prop("MaxRetryAttempts", &TKWAction::GetMaxRetryAttempts, &TKWAction::SetMaxRetryAttempts);
  b.Prop("RetryPauseInterval", &TKWAction::GetRetryPauseInterval, &TKWAction::SetRtryPauseInterval);
  b.Prop("ExpandActionLogTitle", &TKWAction::GetExpandActionLogTitle, &TKWAction::SetExpandActionLogTitle);
  b.Prop("ActionTextColor", &TKWAction::GetActionTextColor, &TKWAction::SetActionTextColor).Attr<SerializeIfForced>();
  b.Prop("ActionDescription", &TKWAction::GetFormattedDescription, &TKWAction::SetActionDescriptionIgnored)
      .Stored(false)
      .Attr<SerializeIfForced>();
  b.Prop("InstanceID", &TKWAction::GetInstanceID);
  b.Prop("LogActionProperties", &TKWAction::GetLogActionProperties, &TKWAction::SetLogActionProperties);
  b.Prop("HideActionFromLog", &TKWAction::GetHideActionFromLog, &TKWAction::SetHideActionFromLog);
  b.Prop("ActionPackage", &TKWAction::GetActionPackage);
  b.Prop("ErrorCount", &TKWAction::GetErrorCount);
  b.Prop("Errors", &TKWAction::GetErrors);
  b.Prop("TimedOut", &TKWAction::GetTimedOut);
  b.Prop("RetryCount", &TKWAction::GetRetryCount);
  // What every action offers scripts; RegisterScriptFunctions gives them their script names.
  b.ScriptMethod("SendMessageFromScript", &TKWAction::SendMessageFromScript).Public();
  b.ScriptMethod("ExpandExpressionFromScript", &TKWAction::ExpandExpressionFromScript).Public();
  b.Method("SetLogTitle", &TKWAction::SetLogTitle).Params({"Value"}).Public();
  b.Method("SetVariable", &TKWAction::SetVariable).Params({"VariableName", "Value"}).Public();
  b.Method("GetChildAction", &TKWAction::GetChildAction).Params({"Index"}).Public();
  b.Method("GetParent", &TKWAction::GetParent).Public();
  b.Method("SendProgress", &TKWAction::SendProgress).Params({"StatusText", "Progress"}).Public();
  b.Method("Sleep", &TKWAction::SleepFromScript).Params({"Milliseconds"}).Public();
  b.Method("Echo", &TKWAction::Echo).Params({"Text"}).Public();
  b.Method("SendMetricInt", &TKWAction::SendMetricInt).Params({"Category", "Metric", "Value", "Singleton"}).Public();
  b.Method("SendMetricString", &TKWAction::SendMetricString).Params({"Category", "Metric", "Value", "Singleton"}).Public();
  b.Method("EncryptString", &TKWAction::EncryptString).Params({"Value"}).Public();
  b.Method("DecryptString", &TKWAction::DecryptString).Params({"Value"}).Public();
}

TKWAction::TKWAction() = default;

TKWAction::~TKWAction() {
  // Set before anything else, so that SendMessage, which tests it, returns at once if it is
  // reached during the teardown: Self() can no longer share ownership of an object that is being
  // destroyed.
  FDestroying = true;
  // A running action being freed means the runner lost track of it; a destructor cannot stop.
  if (FActionStatus.load() == bsRunning)
    TDiagnostics::Log()->Error(std::string("An action was destroyed while running (") + kUnit + ")");
  delete FSeldom.load(std::memory_order_acquire);
}

TKWAction::TSeldom& TKWAction::MadeSeldom() const {
  if (TSeldom* made = Seldom()) return *made;
  // Two threads making it at once keep the first; the loser frees its own.
  auto block = std::make_unique<TSeldom>();
  // When the exchange fails it writes the winner's pointer into expected, so both ways return the
  // block that is really in place. The release and acquire orders make the block's contents
  // visible to the thread that reads the pointer.
  TSeldom* expected = nullptr;
  if (FSeldom.compare_exchange_strong(expected, block.get(), std::memory_order_acq_rel, std::memory_order_acquire))
    return *block.release();
  return *expected;
}

// Opens the way for EnsureScripts, which makes nothing while FScriptsCreated is false. A second
// call changes nothing. The image found here goes by class; Loaded replaces it when the action
// carries a type ID of its own.
void TKWAction::Init() {
  if (FScriptsCreated) return;
  FScriptsCreated = true;
  if (auto images = ActionImageManagerIfAny()) FImageIndex = images->GetImageIndexByClass(&ClassType());
}

void TKWAction::SetSupportAddress(const std::string& address) {
  std::lock_guard guard(gSettingsLock);
  gSupportAddress = address;
}
std::string TKWAction::SupportAddress() {
  std::lock_guard guard(gSettingsLock);
  return gSupportAddress;
}
void TKWAction::SetConsoleHost(bool value) { gConsoleHost = value; }
bool TKWAction::IsConsoleHost() { return gConsoleHost; }

std::string TKWAction::GetCopyRight() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills the caller's own tm, unlike gmtime, so threads do not share a result. tm_year
  // counts from 1900: 125 reads as 2025.
  gmtime_r(&now, &tm);
  return "Copyright (c) 2004-" + IntToStr(tm.tm_year + 1900) + " Kilnworth";
}

// Shares ownership with the object and points at its action interface without a dynamic cast:
// the walk asks for it many times per action.
std::shared_ptr<IKWAction> TKWAction::Self() { return {shared_from_this(), static_cast<IKWAction*>(this)}; }
std::shared_ptr<const IKWAction> TKWAction::Self() const {
  return {shared_from_this(), static_cast<const IKWAction*>(this)};
}

// Both sides are compared as IKWAction pointers. The object has more than one base, and pointers
// to different bases of one object need not be equal.
bool TKWAction::IsSelf(const std::shared_ptr<IKWAction>& action) const {
  return action && action.get() == static_cast<const IKWAction*>(this);
}

// Hands out a shared reference taken under the lock, so a caller can go on using the context after
// EndAction has let go of it. Callers have to expect null, as there is no context before
// StartAction or after EndAction.
std::shared_ptr<IKWActionContext> TKWAction::GetActionContext() const {
  std::lock_guard guard(FActionLock);
  return FContext;
}

// What is passed on here is also what CopyForClone copies: child actions, scripts with text, and
// those monitors that can be serialized. The child list is copied first so that proc may change it
// during the walk.
void TKWAction::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  if (FChildActions)
    for (const auto& child : TKWActionArray(*FChildActions)) proc(child);
  // Scripts never made have no text to store.
  if (FScriptsMade.load(std::memory_order_acquire))
    for (const auto& script : FScripts)
      if (!IsBlank(script->GetScript())) proc(script);
  if (TSeldom* seldom = Seldom())
    for (const auto& monitor : seldom->OutputMonitors)
      if (auto s = std::dynamic_pointer_cast<ISerializable>(monitor)) proc(s);
}

// Counterpart of GetChildren on reading, sorting each child by kind. Actions come in through
// SetParent, which sets the child's parent and this action's list together; scripts go to
// AttachScript; monitors are appended.
void TKWAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // A child action of ours is told by its class record and reached without a cross cast, which
  // costs thousands of instructions for every action a reader adds.
  TSerializableObject* object = child ? child->GetImplementation() : nullptr;
  if (object && object->InheritsFrom(TKWAction::StaticClassInfo())) {
    // Shares ownership with child while pointing at its action interface, so no second, separate
    // owner of the object arises.
    std::shared_ptr<IKWAction>(child, static_cast<TKWAction*>(object))->SetParent(Self());
  } else if (auto action = std::dynamic_pointer_cast<IKWAction>(child)) {
    action->SetParent(Self());
  } else if (auto script = std::dynamic_pointer_cast<IKWActionScript>(child)) {
    AttachScript(script);
  } else if (auto monitor = std::dynamic_pointer_cast<IKWActionOutputMonitor>(child)) {
    MadeSeldom().OutputMonitors.push_back(monitor);
  }
}

// After loading, the action's present ID counts as its original one, so a remembered older one is
// dropped. CopyForClone ends with this call, and CloneAction resets the ID only afterwards:
// ResetID then remembers the ID the copy was read with.
void TKWAction::Loaded() {
  TSerializableObject::Loaded();
  FOriginalActionID.reset();
  if (const std::string& typeID = Rare().ActionTypeID; !typeID.empty())
    if (auto images = ActionImageManagerIfAny()) FImageIndex = images->GetImageIndexByTypeID(typeID);
}

std::string TKWAction::GetOriginalActionID() const { return FOriginalActionID ? *FOriginalActionID : GetObjectID(); }

void TKWAction::SetOriginalActionID(const std::string& value) { FOriginalActionID = std::make_unique<std::string>(value); }

// Only the first change records the old ID: going from A to B to C, the original stays A. ResetID
// differs, as it records the ID held just before it.
void TKWAction::SetObjectID(const std::string& id) {
  if (!FOriginalActionID) FOriginalActionID = std::make_unique<std::string>(GetObjectID());
  TSerializableObject::SetObjectID(id);
}

void TKWAction::ResetID() {
  const std::string original = GetObjectID();
  TSerializableObject::ResetID();
  FOriginalActionID = std::make_unique<std::string>(original);
}

void TKWAction::ResetAllIDs() {
  TSerializableObject::ResetAllIDs();
  FOriginalActionID.reset();
}

// Puts the remembered ID back and forgets it, so that the ID held from now on is the original
// again.
void TKWAction::RestoreID() {
  if (FOriginalActionID) {
    TSerializableObject::SetObjectID(*FOriginalActionID);
    FOriginalActionID.reset();
  }
  TSerializableObject::RestoreID();
}

// An action directly below the root reports no parent, because the parent must itself have a
// parent to be named. For root > A > B, B gives the ID of A, and A gives an empty text.
// GetParentInstanceID follows the same rule.
std::string TKWAction::GetParentActionID() const {
  auto parent = GetParent();
  if (parent && parent->GetParent()) return parent->GetObjectID();
  return {};
}

bool TKWAction::OriginalActionIDIs(std::string_view text) const {
  return FOriginalActionID ? *FOriginalActionID == text : ObjectIDIs(text);
}

// Answers as a comparison of text with GetParentActionID would, but lets a parent that is a
// TSerializableObject compare the ID itself. With no parent to report, only an empty text matches.
bool TKWAction::ParentActionIDIs(std::string_view text) const {
  auto parent = GetParent();
  if (!parent || !parent->GetParent()) return text.empty();
  const TObject* object = parent->GetObjectImplmentation();
  if (object && object->InheritsFrom(TSerializableObject::StaticClassInfo()))
    return static_cast<const TSerializableObject*>(object)->ObjectIDIs(text);
  return parent->GetObjectID() == text;
}

std::string TKWAction::GetEffectiveLockID() const {
  std::string id = GetObjectLockID();
  return id.empty() ? GetObjectID() : id;
}

// The direct children are all tried before any of them is searched, so a direct child wins over a
// deeper action with the same original ID. Case is ignored, and the action itself is not a
// candidate.
std::shared_ptr<IKWAction> TKWAction::GetActionByOriginalID(const std::string& originalID) const {
  if (!FChildActions) return nullptr;
  for (const auto& child : *FChildActions)
    if (SameText(child->GetOriginalActionID(), originalID)) return child;
  for (const auto& child : *FChildActions)
    if (auto found = child->GetActionByOriginalID(originalID)) return found;
  return nullptr;
}

// ---- Description and display ------------------------------------------------------------------

std::string TKWAction::GetDescription() const { return FDescription.empty() ? GetFormattedDescription() : FDescription; }

// The value is kept first and dropped again if it equals the formatted text, ignoring case. An
// empty FDescription means that GetDescription follows the settings, so setting an empty value
// goes back to the automatic text.
void TKWAction::SetDescription(const std::string& value) {
  FDescription = value;
  // A description read from a file stays as it was stored: the writers store one only when it
  // differs from the formatted text, and it comes before the settings, so a compare here met the
  // defaults: it cost a formatting per action read and could only drop one that matched them.
  if (GetObjectStates().Contains(osReading)) return;
  // An unchanged description keeps following the action's settings.
  if (SameText(FDescription, GetFormattedDescription())) FDescription.clear();
}

bool TKWAction::IsDescriptionStored() const { return !FDescription.empty() && FDescription != GetFormattedDescription(); }

// Actions with no rare property set share one block of defaults, so readers need no null test.
// Changes have to go through SetRare, since the block returned here may be the shared one.
const TKWAction::TRareProps& TKWAction::Rare() const {
  static const TRareProps defaults;
  return FRare ? *FRare : defaults;
}

std::string TKWAction::GetActionLogTitle() const {
  const std::string& title = Rare().ActionLogTitle;
  return title.empty() ? GetDescription() : title;
}

// A title equal to the current description is kept as empty, so it goes on following later changes
// of the description. The context is told the title now in effect, not the raw value.
void TKWAction::SetActionLogTitle(const std::string& value) {
  SetRare(&TRareProps::ActionLogTitle, value == GetDescription() ? std::string() : value);
  if (auto context = GetActionContext()) context->SendSetActionLogTitleMessage(Self(), GetActionLogTitle());
}

bool TKWAction::IsActionLogTitleStored() const {
  const std::string& title = Rare().ActionLogTitle;
  return !title.empty() && title != GetDescription();
}

// Looks one level up only: a grandparent that hides itself does not hide this action unless the
// parent does so as well.
bool TKWAction::IsHiddenFromLog() const {
  if (FHideActionFromLog) return true;
  auto parent = GetParent();
  return parent && parent->GetHideActionFromLog();
}

std::string TKWAction::GetActionPackage() const {
  // Asked of the service each time (a look-up by name): not a text kept in every action.
  try {
    return ActionServiceInternal()->GetActionPackage(GetActionName());
  } catch (const Exception&) {
    return {}; // no action service yet
  }
}

// ---- Scripts -----------------------------------------------------------------------------------

namespace {
// Making an action's scripts is rare and short; one lock serves every action. It is re-entrant:
// making them adds scripts, which looks them up.
std::recursive_mutex& ScriptsLock() {
  static std::recursive_mutex lock;
  return lock;
}
} // namespace

// Makes the scripts on first need. Three states lead out early: made already, Init not yet run, or
// being made right now. The last matters because AddActionScripts calls AddScript, which comes
// back here on the same thread. FScriptsMade is stored last, with release order, so a thread that
// sees it set also sees the full list.
void TKWAction::EnsureScripts() const {
  if (FScriptsMade.load(std::memory_order_acquire) || !FScriptsCreated) return;
  std::lock_guard guard(ScriptsLock());
  if (FScriptsMade.load(std::memory_order_relaxed) || FScriptsMaking) return;
  FScriptsMaking = true;
  try {
    const_cast<TKWAction*>(this)->AddActionScripts();
  } catch (...) {
    // Lets a later call try again. Scripts added before the failure are then found by name in
    // AddScript and not added twice.
    FScriptsMaking = false;
    throw;
  }
  FScriptsMaking = false;
  FScriptsMade.store(true, std::memory_order_release);
}

// Answers without making the scripts, since scripts not yet made can have no text. SendMessage
// asks this for the messages it passes on, so it has to stay cheap.
bool TKWAction::MayHaveScript(const std::string& name) const {
  if (!FScriptsMade.load(std::memory_order_acquire)) return false;
  auto script = GetScriptByName(name);
  return script && !IsBlank(script->GetScript());
}

void TKWAction::AddActionScripts() {
  // Comment actions get a Condition and nothing else. Condition is no standard event, so its kind
  // is 0 and its parameter list ends up empty.
  InitStandardScriptParams(AddScript("Condition"), false);
  if (IsComment()) return;
  for (const char* name : {"BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry"})
    InitStandardScriptParams(AddScript(name), false);
}

// Returns the script already there if the name matches in any case, so a second call adds nothing.
// New scripts begin in JavaScript until SetDefaultScriptLang or the script itself changes that.
std::shared_ptr<IKWActionScript> TKWAction::AddScript(const std::string& name) {
  EnsureScripts();
  if (auto existing = GetScriptByName(name)) return existing;
  auto script = CreateScriptObject();
  script->SetName(name);
  script->SetScriptLanguage("JavaScript");
  FScripts.push_back(script);
  return script;
}

std::shared_ptr<IKWActionScript> TKWAction::GetScript(int index) const {
  EnsureScripts();
  if (index < 0 || index >= GetScriptCount()) return nullptr;
  return FScripts[static_cast<size_t>(index)];
}

std::shared_ptr<IKWActionScript> TKWAction::GetScriptByName(const std::string& name) const {
  int i = GetIndexOfScript(name);
  return i < 0 ? nullptr : FScripts[static_cast<size_t>(i)];
}

int TKWAction::GetIndexOfScript(const std::string& name) const {
  EnsureScripts();
  for (size_t i = 0; i < FScripts.size(); ++i)
    if (SameText(FScripts[i]->GetName(), name)) return static_cast<int>(i);
  return -1;
}

// The scripts are dropped and made afresh at once. The lock is held throughout and EnsureScripts
// takes it again on the same thread, which only a re-entrant lock permits. FScriptsMade has to be
// cleared first, or EnsureScripts would return with the list empty.
void TKWAction::ClearScripts() {
  std::lock_guard guard(ScriptsLock());
  FScripts.clear();
  FScriptsMade.store(false, std::memory_order_release);
  EnsureScripts();
}

void TKWAction::SetDefaultScriptLang(const std::string& language) {
  EnsureScripts();
  for (const auto& s : FScripts) s->SetScriptLanguage(language);
}

// Condition is not counted; ActionHasCondition answers for it. As in MayHaveScript, scripts not
// yet made mean no, and asking does not make them.
bool TKWAction::ActionHasScript() const {
  if (!FScriptsMade.load(std::memory_order_acquire)) return false;
  for (const auto& s : FScripts)
    if (!SameText(s->GetName(), "Condition") && !IsBlank(s->GetScript())) return true;
  return false;
}

bool TKWAction::ActionHasCondition() const {
  auto c = GetCondition();
  return c && !IsBlank(c->GetScript());
}

// A script of exactly the same name is replaced in its slot, so the order of the list stays. A new
// name is added at the end. Comment actions take no scripts from outside.
void TKWAction::AttachScript(const std::shared_ptr<IKWActionScript>& script) {
  if (IsComment()) return;
  EnsureScripts();
  const std::string name = script->GetName();
  bool attached = false;
  for (auto& s : FScripts) {
    if (s->GetName() == name) {
      s = script;
      attached = true;
      break;
    }
  }
  if (!attached) {
    if (GetIndexOfScript(name) >= 0) return; // one that differs only in case is kept
    FScripts.push_back(script);
  }
  // Parameters are set up on the new script object, since those prepared by AddActionScripts went
  // with the one it replaced. Condition needs none, and names outside the standard events are left
  // to InitialiseScriptParams.
  if (name == "BeforeAction" || name == "AfterAction" || name == "OnStatusMessage" || name == "OnRetry")
    InitStandardScriptParams(script, true);
  else if (name != "Condition")
    InitialiseScriptParams(script);
}

namespace {

// The standard events' parameters by kind: 1 BeforeAction, 2 AfterAction, 3 OnStatusMessage,
// 4 OnRetry (0 none); the kind's second bit set means read from a file (typed Booleans).
int StandardParamsKind(const std::string& name, bool fromFile) {
  int kind = name == "BeforeAction" ? 1 : name == "AfterAction" ? 2 : name == "OnStatusMessage" ? 3 : name == "OnRetry" ? 4 : 0;
  // The file flag is the value 8, above the three bits that hold the kind: BeforeAction read from
  // a file is 1 | 8 = 9, and FillStandardParams gets the kind back as 9 & 7 = 1.
  return kind | (fromFile ? 8 : 0);
}

// The parameter names must match those looked up in OnRetryAllows and ProcessStatusMessage, which
// silently skip a parameter they cannot find. Clearing first keeps a repeated call from doubling
// the list.
void FillStandardParams(IKWActionScriptParams& params, int kind) {
  params.Clear();
  const std::string boolFromFile = (kind & 8) ? "Boolean" : "";
  auto add = [&](const char* n, TScriptParamType t, const std::string& type) { params.AddParam(n, t)->SetTypeInfo(type); };
  switch (kind & 7) {
    case 1:
      add("Action", ptConst, "");
      add("SkipAction", ptVar, boolFromFile);
      break;
    case 2:
      add("Action", ptConst, "");
      add("ActionResult", ptVar, boolFromFile);
      add("Continue", ptVar, "Boolean");
      break;
    case 3:
      add("Action", ptConst, "");
      add("StatusMessage", ptConst, "TActionStatusMessageScriptImpl");
      break;
    case 4:
      add("Action", ptConst, "");
      add("CurrentRetry", ptConst, "");
      add("AllowRetry", ptVar, boolFromFile);
      break;
    default: break;
  }
}

} // namespace

void TKWAction::InitStandardScriptParams(const std::shared_ptr<IKWActionScript>& script, bool fromFile) {
  const int kind = StandardParamsKind(script->GetName(), fromFile);
  // Our own scripts make their parameters when a run or an editor first asks for them.
  if (auto* build = dynamic_cast<TBuildScript*>(script.get())) {
    build->DeferParams(&FillStandardParams, kind);
    return;
  }
  FillStandardParams(*script->GetParams(), kind);
}

// ---- Behaviour switches ------------------------------------------------------------------------

void TKWAction::SetPauseInterval(uint32_t value) { FPauseInterval = std::min(value, kMaxPauseInterval); }

// ---- Tree --------------------------------------------------------------------------------------

std::shared_ptr<IKWAction> TKWAction::GetParent() const { return FParentRef.lock(); }

// Moves the action together with its children. The test against moving it under itself comes
// before any change, so a refused move leaves the tree as it was. Null only detaches. The old
// parent must let go before the new one is stored, because GetParent reads FParentRef.
void TKWAction::SetParent(const std::shared_ptr<IKWAction>& value) {
  if (value && (IsSelf(value) || value->IsUnder(std::const_pointer_cast<IKWAction>(Self()))))
    throw EArgumentException("An action cannot be moved under itself or under one of its own child actions");
  if (auto current = GetParent()) current->RemoveChildAction(Self());
  FParentRef.reset();
  FHasParentRef = false;
  if (!value) return;
  // The link upwards is weak and GetParent locks it. The parent's list owns the child, and a
  // second owning link back would keep both alive for good.
  FParentRef = value;
  FHasParentRef = true;
  // Taken out of its old parent above, it is in no list now: an action of ours appends it without
  // searching its children for it (loading a long list would be quadratic otherwise).
  // Told by its class record: a cross cast costs more than the rest of this together.
  TObject* object = value->GetObjectImplmentation();
  if (object && object->InheritsFrom(TKWAction::StaticClassInfo())) {
    auto* parent = static_cast<TKWAction*>(object);
    if (!parent->FChildActions) parent->FChildActions = std::make_unique<TKWActionArray>();
    parent->FChildActions->push_back(Self());
  } else {
    value->AddChildAction(Self());
  }
  ParentChanged();
}

// Sets the link upwards only: no child list is touched and ParentChanged is not called, unlike in
// SetParent.
void TKWAction::InternalSetParent(const std::shared_ptr<IKWAction>& parent) {
  ORVEL_ASSERT(parent != nullptr, std::string("InternalSetParent needs a parent (") + kUnit + ")");
  FParentRef = parent;
  FHasParentRef = true;
}

// Runs the handler here and then through the whole subtree, parents before children. The list is
// copied because a handler may alter it.
void TKWAction::ParentChanged() {
  HandleParentChanged();
  if (FChildActions)
    for (const auto& child : TKWActionArray(*FChildActions)) child->ParentChanged();
}

// Adds to the list only, and only once; the child's own parent link is not set here. SetParent is
// the call that does both.
void TKWAction::AddChildAction(const std::shared_ptr<IKWAction>& action) {
  if (!action) return;
  if (!FChildActions) FChildActions = std::make_unique<TKWActionArray>();
  if (std::find(FChildActions->begin(), FChildActions->end(), action) == FChildActions->end()) FChildActions->push_back(action);
}

void TKWAction::RemoveChildAction(const std::shared_ptr<IKWAction>& action) {
  if (FChildActions) std::erase(*FChildActions, action);
}

std::shared_ptr<IKWAction> TKWAction::GetChildAction(int index) const {
  if (!FChildActions || index < 0 || index >= GetChildActionCount()) return nullptr;
  return (*FChildActions)[static_cast<size_t>(index)];
}

// A walk over siblings asks for one child after another: with the hint at 4, children 4 and 5 are
// tried before the whole list is searched. The hint is only a guess checked against the list, so
// relaxed order and a stale value merely cost the full search. Null, or an action that is not a
// child, gives -1.
int TKWAction::GetChildActionIndexOf(const std::shared_ptr<IKWAction>& action) const {
  if (!FChildActions || !action) return -1;
  const auto& children = *FChildActions;
  const size_t hint = FChildIndexHint.load(std::memory_order_relaxed);
  // The child last found, or the one after it, is the usual answer.
  for (size_t i = hint; i < children.size() && i < hint + 2; ++i)
    if (children[i] == action) {
      FChildIndexHint.store(i, std::memory_order_relaxed);
      return static_cast<int>(i);
    }
  auto it = std::find(children.begin(), children.end(), action);
  if (it == children.end()) return -1;
  const size_t index = static_cast<size_t>(it - children.begin());
  FChildIndexHint.store(index, std::memory_order_relaxed);
  return static_cast<int>(index);
}

bool TKWAction::IsChild(const std::shared_ptr<IKWAction>& action) const { return action && IsSelf(action->GetParent()); }

bool TKWAction::IsSibling(const std::shared_ptr<IKWAction>& action) const {
  return action && action->GetParent() && action->GetParent() == GetParent();
}

// An action is not under itself, which is why SetParent tests IsSelf as well.
bool TKWAction::IsUnder(const std::shared_ptr<IKWAction>& action) const {
  if (!action) return false;
  for (auto p = GetParent(); p; p = p->GetParent())
    if (p == action) return true;
  return false;
}

// After the last child the index is one too far and GetChildAction returns null by itself. The -1
// of an action missing from the parent's list must be caught here, since -1 + 1 would give the
// first child.
std::shared_ptr<IKWAction> TKWAction::GetNextSibling() const {
  auto parent = GetParent();
  if (!parent) return nullptr;
  int i = parent->GetChildActionIndexOf(std::const_pointer_cast<IKWAction>(Self()));
  return i < 0 ? nullptr : parent->GetChildAction(i + 1);
}

std::shared_ptr<IKWAction> TKWAction::GetPrevSibling() const {
  auto parent = GetParent();
  if (!parent) return nullptr;
  int i = parent->GetChildActionIndexOf(std::const_pointer_cast<IKWAction>(Self()));
  return i <= 0 ? nullptr : parent->GetChildAction(i - 1);
}

void TKWAction::MoveChildBefore(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) {
  int from = GetChildActionIndexOf(childAction), to = GetChildActionIndexOf(action);
  if (from < 0 || to < 0) return;
  FChildActions->erase(FChildActions->begin() + from);
  FChildActions->insert(FChildActions->begin() + std::min<int>(to, GetChildActionCount()), childAction);
}

void TKWAction::MoveChildAfter(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) {
  int from = GetChildActionIndexOf(childAction), to = GetChildActionIndexOf(action);
  if (from < 0 || to < 0) return;
  FChildActions->erase(FChildActions->begin() + from);
  if (to + 1 >= GetChildActionCount()) FChildActions->push_back(childAction);
  else FChildActions->insert(FChildActions->begin() + to + 1, childAction);
}

// BeforeDeletion goes first, while the project and the original ID can still be reached. The
// children are then cleared in the same way before the list is dropped; the copy keeps them alive
// during the walk.
void TKWAction::Clear() {
  BeforeDeletion();
  if (FChildActions)
    for (const auto& child : TKWActionArray(*FChildActions)) child->Clear();
  FChildActions.reset();
}

// The action itself counts and not only its ancestors, which lets CanMoveTo put this question to
// the new parent.
bool TKWAction::IsUnderAsync() const {
  if (GetActionType() == atAsyncAction) return true;
  for (auto p = GetParent(); p; p = p->GetParent())
    if (p->GetActionType() == atAsyncAction) return true;
  return false;
}

bool TKWAction::IsActionOrKidsBannedUnderAsync() const {
  if (!CanRunUnderAsync()) return true;
  if (FChildActions)
    for (const auto& child : *FChildActions)
      if (child->IsActionOrKidsBannedUnderAsync()) return true;
  return false;
}

// A move is refused only if the target is async or lies below an async action, and this action or
// something beneath it cannot run there. A null target is accepted.
bool TKWAction::CanMoveTo(const std::shared_ptr<IKWAction>& newParent) const {
  return !(newParent && newParent->IsUnderAsync() && IsActionOrKidsBannedUnderAsync());
}

// The search for the next child to run passes over actions that are disabled, filtered out or
// comments. ResetBuildStatus lifts the filter but leaves Enabled alone.
bool TKWAction::GetIsRunable() const { return FEnabled && !FFiltered && GetActionType() != atCommentAction; }

// ---- Cloning -----------------------------------------------------------------------------------

// A deep copy through the property tables: what the object-XML writer writes (forced
// properties included), read back as a reader would, children through AddChildObject, then
// Loaded. Secrets are copied as they are (no encryption in memory).
std::shared_ptr<TSerializableObject> TKWAction::CopyForClone(TSerializableObject& source,
                                                            const std::shared_ptr<ISerializable>& parent,
                                                            const std::shared_ptr<ISerializable>& root) {
  // A source that keeps its stored block is copied as that block, without a pass through its
  // properties or children.
  if (auto* kept = dynamic_cast<IKeepsStoredBlock*>(&source)) {
    auto copy = KeepStoredBlock(parent, root, kept->StoredBlock());
    if (!copy) throw Exception("Cannot copy " + source.ClassName());
    copy->Loaded();
    return copy;
  }
  std::string typeName = GetSerializeName(source);
  if (typeName.empty()) throw Exception("No serializationType for " + source.ClassName());
  auto copy = CreateStoredChild(typeName, parent, root, typeName, "Cannot copy " + source.ClassName());
  if (!copy) throw Exception("Cannot copy " + source.ClassName());
  {
    // Marks the copy as being read while its properties are set, so that setters such as
    // SetDescription take the value as it is. The mark is gone again before the children are
    // added.
    TObjectStateScope reading(*copy, osReading);
    for (const auto& sp : StoredProperties(source, nullptr, true)) ReadStoredProperty(*copy, sp.Prop->Name, sp.Text, nullptr);
  }
  std::vector<std::shared_ptr<ISerializable>> children;
  // GetChildren also brings scripts and monitors, so these are copied with the action. They are
  // gathered first, so that the source is not being walked while the copies are made.
  source.GetChildren([&](const std::shared_ptr<ISerializable>& child) { children.push_back(child); });
  auto copyAsParent = copy->SharedAs<ISerializable>();
  for (const auto& child : children) {
    auto childCopy = CopyForClone(*child->GetImplementation(), copyAsParent, root);
    copy->AddChildObject(childCopy->SharedAs<ISerializable>());
  }
  copy->Loaded();
  return copy;
}

// The whole tree is copied first, then ResetID is called on the top of the copy if newIDs asks for
// it, and last the breakpoints are carried over, as GetChildren does not pass them on. With no
// newRoot the copy is made for this action's own root.
std::shared_ptr<IKWAction> TKWAction::CloneAction(bool includeChildren, const std::shared_ptr<ISerializable>& newRoot,
                                                  bool newIDs) {
  auto root = newRoot ? newRoot : GetRootObject();
  auto copyObj = CopyForClone(*this, nullptr, root);
  auto copy = std::dynamic_pointer_cast<IKWAction>(copyObj);
  if (!copy) throw Exception("Cannot copy " + ClassName());
  if (newIDs) copy->ResetID();
  if (auto breakPoint = GetBreakPoint()) copy->CloneBreakPoint(breakPoint);
  if (includeChildren) {
    std::function<void(const IKWAction&, const std::shared_ptr<IKWAction>&)> pair = [&](const IKWAction& from,
                                                                                      const std::shared_ptr<IKWAction>& to) {
      // Breakpoints are matched by position, so the two lists must be equally long; if they are
      // not, this branch is left without them.
      if (from.GetChildActionCount() != to->GetChildActionCount()) return;
      for (int i = from.GetChildActionCount() - 1; i >= 0; --i) {
        auto a = from.GetChildAction(i), b = to->GetChildAction(i);
        if (auto bp = a->GetBreakPoint()) b->CloneBreakPoint(bp);
        if (a->GetHasChildActions()) pair(*a, b);
      }
    };
    pair(*this, copy);
  } else {
    // Goes backwards because SetParent(nullptr) takes the child out of the list being walked. With
    // three children the indexes 2, 1, 0 stay valid, whereas counting up would pass over the
    // second child.
    for (int i = copy->GetChildActionCount() - 1; i >= 0; --i) copy->GetChildAction(i)->SetParent(nullptr);
  }
  return copy;
}

// ---- Next action -------------------------------------------------------------------------------

bool TKWAction::IsSteppable() const {
  auto s = GetActionStatus();
  return FEnabled && (s == bsReady || s == bsRunning || s == bsCompleted);
}

void TKWAction::GetNextActionSource(TKWNextActionSourceState, TKWNextAction&) {}

// Searches under another context for the length of the call. The old one is put back by a
// destructor, so also when the search throws.
std::shared_ptr<IKWAction> TKWAction::GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                                    const std::shared_ptr<IKWAction>& action) {
  ORVEL_ASSERT(action != nullptr, std::string("GetNextAction needs an action (") + kUnit + ")");
  std::shared_ptr<IKWActionContext> saved;
  {
    std::lock_guard guard(FActionLock);
    saved = FContext;
    FContext = context;
  }
  struct TRestore {
    TKWAction& A;
    std::shared_ptr<IKWActionContext> C;
    ~TRestore() {
      {
        std::lock_guard guard(A.FActionLock);
        std::swap(A.FContext, C);
      }
      C.reset(); // the one set here goes outside the lock
    }
  } restore{*this, std::move(saved)};
  return GetNextAction(action);
}

// One step of the walk. An action that cannot be stepped into is passed over. Asked about itself,
// it looks for its first child; asked about a child, it takes the next runnable one or, after the
// last, goes up. GetNextActionSource may choose another way, for example naSelf to come round to
// this action again. An action that is neither gives null.
std::shared_ptr<IKWAction> TKWAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  ORVEL_ASSERT(action != nullptr, std::string("GetNextAction needs an action (") + kUnit + ")");
  if (!IsSteppable()) return ParentNextAfterThis();
  if (IsSelf(action)) {
    TKWNextAction source = naFirstChild;
    GetNextActionSource(nsBeforeChildren, source);
    return NextBySource(source);
  }
  if (IsChildAction(action)) {
    if (auto next = GetNextExcutableChildAction(action)) return next;
    TKWNextAction source = naDelegateToParent;
    GetNextActionSource(nsAfterChildren, source);
    return NextBySource(source);
  }
  return nullptr;
}

// Asking the parent about this action makes it look for the next sibling, so the search climbs
// level by level until something is found or there is no parent left.
std::shared_ptr<IKWAction> TKWAction::ParentNextAfterThis() {
  auto parent = GetParent();
  return parent ? parent->GetNextAction(Self()) : nullptr;
}

std::shared_ptr<IKWAction> TKWAction::NextBySource(TKWNextAction source) {
  switch (source) {
    case naNone: return nullptr;
    case naFirstChild:
      // An action without a runnable child is treated as a leaf, and the walk goes on after it.
      if (auto first = GetFirstExcutableChildAction()) return first;
      return ParentNextAfterThis();
    case naSelf: return Self();
    case naDelegateToParent: return ParentNextAfterThis();
    case naParentNextSibling: return NextParentSibling();
  }
  return nullptr;
}

std::shared_ptr<IKWAction> TKWAction::NextParentSibling() {
  auto parent = GetParent();
  if (!parent || parent->GetIsRootAction()) return nullptr;
  for (auto sib = parent->GetNextSibling(); sib; sib = sib->GetNextSibling())
    if (sib->GetActionType() != atCommentAction && sib->GetEnabled()) return sib;
  if (auto grandParent = parent->GetParent()) return grandParent->GetNextAction(GetActionContext(), parent);
  return nullptr;
}

std::shared_ptr<IKWAction> TKWAction::GetFirstExcutableChildAction() const {
  if (FChildActions)
    for (const auto& child : *FChildActions)
      if (child->GetIsRunable()) return child;
  return nullptr;
}

// Only children after the given one are looked at; an action that is not in the list gives null.
std::shared_ptr<IKWAction> TKWAction::GetNextExcutableChildAction(const std::shared_ptr<IKWAction>& child) const {
  int i = GetChildActionIndexOf(child);
  if (i < 0) return nullptr;
  for (int j = i + 1; j < GetChildActionCount(); ++j)
    if (auto next = GetChildAction(j); next->GetIsRunable()) return next;
  return nullptr;
}

// ---- Breakpoint --------------------------------------------------------------------------------

std::shared_ptr<IActionBreakPoint> TKWAction::NewBreakPoint() const { return std::make_shared<TActionBreakPoint>(); }

std::shared_ptr<IActionBreakPoint> TKWAction::GetBreakPoint() const {
  TSeldom* seldom = Seldom();
  return seldom ? seldom->BreakPoint : nullptr;
}

// Passing null to an action that has no block yet makes none; with a block present, the null is
// stored.
void TKWAction::AssignBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  if (breakPoint || Seldom()) MadeSeldom().BreakPoint = breakPoint;
}

void TKWAction::ClearBreakPoint() {
  if (TSeldom* seldom = Seldom()) seldom->BreakPoint.reset();
}

void TKWAction::CreateBreakPoint() {
  auto breakPoint = NewBreakPoint();
  breakPoint->SetActionID(GetObjectID());
  MadeSeldom().BreakPoint = std::move(breakPoint);
}

void TKWAction::CloneBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  AssignBreakPoint(breakPoint ? breakPoint->Clone() : nullptr);
}

// ---- Run cycle ---------------------------------------------------------------------------------

void TKWAction::StartAction(const std::shared_ptr<IKWActionContext>& context) {
  ORVEL_ASSERT(context != nullptr, std::string("StartAction needs a context (") + kUnit + ")");
  {
    std::lock_guard guard(FActionLock);
    FContext = context;
  }
  // A stop meant for an earlier run must not end this one: DoExecute returns false at once while
  // the flag is set.
  FStopSignalled = false;
  SetActionStatus(bsReady);
  SetRunCount(FRunCount + 1);
  ResetOutputMonitors();
}

void TKWAction::ResetOutputMonitors() {
  // Walks a copy, as a monitor's Reset may change the list. DoExecute repeats this before each
  // retry, so a new attempt does not start with what the monitors gathered from the last one.
  if (TSeldom* seldom = Seldom())
    for (const auto& m : TOutputMonitorList(seldom->OutputMonitors)) m->Reset();
}

// Runs the action with its retries, log variable, final status and pause; StartAction must have
// set the context. With IgnoreFailure a failed run still returns false, and it is the status
// bsErrorIgnored that tells it from an error. Exceptions of the set-up go to the caller after the
// status has left running; later ones are reported by ReportUnhandled.
bool TKWAction::DoExecute() {
  bool result = false;
  FTerminated = false;
  if (FStopSignalled) return false;
  {
    std::lock_guard guard(FActionLock);
    // From here on TerminateEvent hands out an event. The guard below disarms and frees it
    // whichever way the method is left.
    FTerminateArmed = true;
    FTerminatePending = false;
  }
  struct TFreeTerminateEvent {
    TKWAction& A;
    ~TFreeTerminateEvent() {
      std::lock_guard guard(A.FActionLock);
      A.FTerminateArmed = false;
      A.FTerminateEvent.reset();
    }
  } freeEvent{*this};

  auto context = GetActionContext();
  if (!context) throw Exception("FContext is nil in DoExecute");
  try {
    FCurrentActionListID = context->GetSharedCurrentActionListID();
    SetActionStatus(bsRunning);
    ResetStatusStack();
    // Output is collected only if the variable exists when the run starts. The presence of
    // FLogBuffer is what later tells SendMessage to collect.
    if (const std::string& variable = Rare().LogToVariable;
        !variable.empty() && !FSuppressStatusMessages && IsVariableDefined(variable))
      FLogBuffer = std::make_unique<std::string>();
  } catch (...) {
    // The runner gets the exception; a status left at running would outlive the run.
    if (GetActionStatus() == bsRunning) SetActionStatus(bsError);
    throw;
  }

  if (FExpandActionLogTitle) {
    // The expanded title is thrown away: the call is made to find out whether it can be expanded.
    // A failure only warns, and the action still runs.
    try {
      (void)ExpandExpression(GetActionLogTitle(), true);
    } catch (const std::exception& e) {
      SendSafely(std::string("Expanding log title failed : ") + e.what(), TStatusTag::Warning);
    }
  }

  try {
    DoLogActionProperties();
    // A try action keeps its count across runs and is left out of the retries below.
    if (GetActionType() != atTryAction) FRetryCount = 0;
    result = InternalExecute();
    if (!result && GetActionType() != atTryAction && !FTerminated) {
      // With FMaxRetryAttempts at 3 and steady failure, InternalExecute runs four times: once
      // above, then with the count at 1, 2 and 3; at 3 OnRetryAllows says no. A stop or a
      // terminate ends the loop earlier.
      while (!result && !FStopSignalled && !FTerminated && OnRetryAllows()) {
        ++FRetryCount;
        SendMessage("Retrying action (" + IntToStr(static_cast<long long>(FRetryCount)) + " of " +
                        IntToStr(static_cast<long long>(FMaxRetryAttempts)) + ")...",
                    TStatusTag::Warning);
        Sleep(FRetryPauseInterval); // not woken by stop or terminate; the loop ends at its next check
        ResetOutputMonitors();
        result = InternalExecute();
      }
    }

    // The buffer is taken away before SetVariable, so messages sent from here on are not added to
    // it. A variable that cannot be set fails the action even if its own work succeeded.
    if (!Rare().LogToVariable.empty() && FLogBuffer && !FSuppressStatusMessages) {
      std::string text = std::move(*FLogBuffer);
      FLogBuffer.reset();
      try {
        SetVariable(Rare().LogToVariable, Variant(text));
      } catch (const std::exception& e) {
        SendMessage(std::string("Log to Variable failed : ") + e.what(), TStatusTag::Error);
        result = false;
      }
    }

    // A stop turns even a successful run into a failure.
    if (IsStopSignalled()) result = false;

    if (result) {
      // The skipped states were set during the run and must survive; otherwise a skipped action
      // would show as completed.
      auto s = GetActionStatus();
      if (s != bsSkipped && s != bsCompletedSkipped) SetActionStatus(bsCompleted);
    } else {
      SetActionStatus(FIgnoreFailure ? bsErrorIgnored : bsError);
    }

    // An ignored error still pauses, bsError does not. The event is made and freed under the lock
    // because SkipPause, StopSignalled and TerminateAction set it under the same lock. This thread
    // may wait on it without the lock, as it is the one that frees it.
    if (GetActionStatus() != bsError && FPauseInterval > 0) {
      TEvent* pause = nullptr;
      {
        std::lock_guard guard(FActionLock);
        FPauseEvent = std::make_unique<TEvent>(false, false);
        pause = FPauseEvent.get();
      }
      FPausingAfterRun = true;
      context->SendActionPausingMessage(Self());
      // Ends the pause after an exception too. The event goes first, so that CanSkipPause turns
      // false, then the flag read by GetCanTerminate, then the message. What the message throws is
      // swallowed, since an exception leaving a destructor would end the program.
      struct TEndPause {
        TKWAction& A;
        std::shared_ptr<IKWActionContext> C;
        ~TEndPause() {
          {
            std::lock_guard guard(A.FActionLock);
            A.FPauseEvent.reset();
          }
          A.FPausingAfterRun = false;
          try {
            C->SendActionContinuingMessage(A.Self());
          } catch (...) {
          }
        }
      };
      {
        TEndPause endPause{*this, context};
        pause->WaitFor(FPauseInterval);
      }
      // Only a terminate fails the action here; a skipped pause or a stop just ends the wait.
      if (FTerminated) {
        SendMessage("Action Terminated.", TStatusTag::Error);
        SetActionStatus(bsError);
        result = false;
      }
    }
  } catch (const std::exception& e) {
    ReportUnhandled(e.what());
  } catch (...) {
    ReportUnhandled("Unknown exception");
  }
  return result;
}

// Each part goes through SendSafely, so a text that cannot be sent keeps neither the next one nor
// the error status from following.
void TKWAction::ReportUnhandled(const std::string& message) {
  SendSafely("An Unhandled Exception occured in Action : " + GetDescription(), TStatusTag::Error);
  SendSafely(message, TStatusTag::Error);
  SendSafely("Please report this error to " + SupportAddress(), TStatusTag::Error);
  std::string trace = CurrentStackTrace();
  if (!trace.empty()) SendSafely(trace, TStatusTag::Error);
  SetActionStatus(bsError);
}

// A report of a failure must not fail the run a second time (an OnStatusMessage script may raise).
void TKWAction::SendSafely(const std::string& text, TStatusTag tag) noexcept {
  try {
    SendMessage(text, tag);
  } catch (...) {
  }
}

// One attempt, used for the first try and for each retry. EFailAction becomes an error message and
// false, which may be retried; other exceptions pass on to DoExecute. At the end the output
// monitors are given the result in turn and may change it, so the last one has the final word.
bool TKWAction::InternalExecute() {
  bool result = false;
  {
    // Each attempt begins with the terminate event unset. FTerminated is left alone, so DoExecute
    // still sees that a terminate has come.
    std::lock_guard guard(FActionLock);
    FTerminatePending = false;
    if (FTerminateEvent) FTerminateEvent->ResetEvent();
  }
  try {
    SetErrors({});
    try {
      BeforeActionExecute();
      result = Execute();
    } catch (...) {
      // AfterExecute follows a failed start or run as well, with false as the result, so it can
      // undo what BeforeActionExecute set up. It also lies within the outer try, so an EFailAction
      // thrown by it is handled like one from Execute.
      AfterExecute(result);
      throw;
    }
    AfterExecute(result);
  } catch (const EFailAction& e) {
    SendMessage(e.Message(), TStatusTag::Error);
    result = false;
  }
  if (TSeldom* seldom = Seldom()) {
    auto self = Self();
    for (const auto& m : TOutputMonitorList(seldom->OutputMonitors)) result = m->GetResult(result, self);
  }
  return result;
}

// Says whether one more attempt may follow. The limit is tested first, so a script cannot go
// beyond it. Without script text the answer is yes. AllowRetry is preset to true, so a script that
// does not touch it allows the retry. A script that cannot be run throws, which DoExecute reports.
bool TKWAction::OnRetryAllows() {
  if (FRetryCount >= FMaxRetryAttempts) return false;
  auto script = MayHaveScript("OnRetry") ? GetScriptByName("OnRetry") : nullptr;
  if (!script || IsBlank(script->GetScript())) return true;
  auto params = script->GetParams();
  auto context = GetActionContext();
  bool ran = false;
  try {
    Variant wrapped;
    CoreScriptingService()->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, wrapped);
    if (auto p = params->GetParamByName("Action")) p->SetValue(wrapped);
    // The number of the retry about to be made: FRetryCount is 0 after the first failure, so the
    // script sees 1.
    if (auto p = params->GetParamByName("CurrentRetry")) p->SetValue(Variant(static_cast<int>(FRetryCount + 1)));
    if (auto p = params->GetParamByName("AllowRetry")) p->SetValue(Variant(true));
    Variant scriptResult;
    ran = context && context->ExecuteScript(Self(), "OnRetry", scriptResult);
  } catch (const std::exception& e) {
    ClearObjectParams(*params);
    throw Exception(std::string("Could not execute OnRetry script : ") + e.what());
  }
  ClearObjectParams(*params);
  if (!ran) throw Exception("OnRetry script failed to compile.");
  auto allow = params->GetParamByName("AllowRetry");
  return allow && allow->GetValue().AsBoolean();
}

void TKWAction::EndAction(bool actionResult) {
  FLogBuffer.reset();
  // Only a failure needs its reason: a project of many actions keeps no output of those that passed.
  if (actionResult) ForgetRecentOutput();
  std::shared_ptr<IKWActionContext> context;
  {
    std::lock_guard guard(FActionLock);
    // The swap moves the reference into the local, which is declared outside the locked block. If
    // it was the last one, the context is freed after the lock has been let go.
    context.swap(FContext);
  }
}

void TKWAction::TerminateAction() {
  // Announced before anything wakes, so the log reads "Terminating..." before what follows.
  SendSafely("Terminating...", TStatusTag::Error);
  // Set before the waits are woken, so a woken pause sees it.
  FTerminated = true;
  std::lock_guard guard(FActionLock);
  if (FPauseEvent) FPauseEvent->SetEvent();
  if (FTerminateArmed) FTerminatePending = true;
  if (FTerminateEvent) FTerminateEvent->SetEvent();
}

// Null outside a run. During one, the caller may wait on the event without holding the lock, but
// must neither free it nor keep the pointer after DoExecute has returned.
TEvent* TKWAction::TerminateEvent() const {
  std::lock_guard guard(FActionLock);
  if (!FTerminateArmed) return nullptr;
  // A terminate that came before anyone waited is not lost: the event starts set.
  if (!FTerminateEvent) FTerminateEvent = std::make_unique<TEvent>(false, FTerminatePending);
  return FTerminateEvent.get();
}

// The flag is set before the pause is woken, and DoExecute reads it before each retry and again at
// the end. Unlike TerminateAction this does not set the terminate event, so work that waits on
// that event is not woken by a stop.
void TKWAction::StopSignalled() {
  FStopSignalled = true;
  SendSafely("Stop signalled.", TStatusTag::Error);
  std::lock_guard guard(FActionLock);
  if (FPauseEvent) FPauseEvent->SetEvent();
}

// The pause event exists just while DoExecute is pausing, so its presence is the answer.
bool TKWAction::CanSkipPause() const {
  std::lock_guard guard(FActionLock);
  return FPauseEvent != nullptr;
}

void TKWAction::SkipPause() {
  std::lock_guard guard(FActionLock);
  if (FPauseEvent) FPauseEvent->SetEvent();
}

// During the pause after its run an action can be terminated even if its own work could not be.
bool TKWAction::GetCanTerminate() const {
  std::lock_guard guard(FActionLock);
  return FCanTerminate || FPausingAfterRun.load();
}

// The callback is copied under the lock and called after its release, so it may call back into
// this action without blocking on FActionLock. It hears only of real changes.
void TKWAction::SetCanTerminate(bool value) {
  TCanTerminateChangedCallback callback;
  {
    std::lock_guard guard(FActionLock);
    if (FCanTerminate == value) return;
    FCanTerminate = value;
    if (FCanTerminateChanged) callback = *FCanTerminateChanged;
  }
  if (callback) callback(value);
}

TCanTerminateChangedCallback TKWAction::GetCanTerminateChanged() const {
  std::lock_guard guard(FActionLock);
  return FCanTerminateChanged ? *FCanTerminateChanged : nullptr;
}

void TKWAction::SetCanTerminateChanged(const TCanTerminateChangedCallback& value) {
  // Made and freed outside the lock: the callback's captures are the caller's.
  auto made = value ? std::make_unique<TCanTerminateChangedCallback>(value) : nullptr;
  std::lock_guard guard(FActionLock);
  FCanTerminateChanged.swap(made);
}

void TKWAction::Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
// A negative number would become a huge one in the cast: -1 would be 4294967295 ms, over 49 days.
// It counts as zero instead.
void TKWAction::SleepFromScript(int milliseconds) { Sleep(static_cast<uint32_t>(std::max(milliseconds, 0))); }

void TKWAction::Inject(const std::shared_ptr<IKWAction>& action) {
  if (action || Seldom()) MadeSeldom().InjectedAction = action;
}

std::shared_ptr<IKWAction> TKWAction::GetInjectedAction() const {
  TSeldom* seldom = Seldom();
  return seldom ? seldom->InjectedAction : nullptr;
}

// An injected action mirrors the status and the run count of this one from the time it is
// injected; values set earlier are not passed on.
void TKWAction::SetActionStatus(TKWActionStatus value) {
  FActionStatus = value;
  if (TSeldom* seldom = Seldom(); seldom && seldom->InjectedAction) seldom->InjectedAction->SetActionStatus(value);
}

void TKWAction::SetRunCount(int value) {
  FRunCount = value;
  if (TSeldom* seldom = Seldom(); seldom && seldom->InjectedAction) seldom->InjectedAction->SetRunCount(value);
}

// The first completed run shows no count, while a run count of 3 gives "Completed x 3". States not
// listed, bsReady among them, give an empty text.
std::string TKWAction::GetStatusText() const {
  switch (GetActionStatus()) {
    case bsBreak: return "Paused";
    case bsRunning: return "Running";
    case bsSkipped:
    case bsCompletedSkipped: return "Skipped";
    case bsCompleted: return FRunCount < 2 ? "Completed" : "Completed x " + IntToStr(FRunCount);
    case bsError: return "Error";
    case bsErrorIgnored: return "Error Ignored";
    default: return {};
  }
}

void TKWAction::ResetBuildStatus() {
  FRunCount = 0;
  FRetryCount = 0;
  {
    std::lock_guard guard(FMessageLock);
    FErrorCount = 0;
    FErrors.clear();
  }
  ForgetRecentOutput();
  // Set directly and not through SetActionStatus, as the injected action gets a full reset of its
  // own just below.
  FActionStatus = bsReady;
  FFiltered = false;
  // Lies outside the 0 to 100 that SendProgress stores, so a first report of 0 is not taken for a
  // repeat.
  FLastProgress = 254;
  if (auto injected = GetInjectedAction()) injected->ResetBuildStatus();
  if (auto reset = std::dynamic_pointer_cast<IKWActionNeedsRuntimeReset>(Self())) reset->Reset();
  if (FChildActions)
    for (const auto& child : TKWActionArray(*FChildActions)) child->ResetBuildStatus();
}

// Calls the runtime reset through the subtree but leaves status, counts and errors, unlike
// ResetBuildStatus. The argument concerns this action alone; the children are asked with true.
void TKWAction::ResetChildrenAtRuntime(bool resetParentAction) {
  if (resetParentAction)
    if (auto reset = CastUnlessKnownToFail<IKWActionNeedsRuntimeReset>(Self())) reset->Reset();
  ForEachChildInPlace(FChildActions, [](const std::shared_ptr<IKWAction>& child) { child->ResetChildrenAtRuntime(true); });
}

// StartAction raises the run count, so an action that runs again gets a new instance ID: its
// object ID followed by 1, then by 2.
std::string TKWAction::GetInstanceID() const { return GetObjectID() + IntToStr(FRunCount); }

std::string TKWAction::GetParentInstanceID() const {
  auto parent = GetParent();
  if (parent && parent->GetParent()) return parent->GetObjectID() + IntToStr(parent->GetRunCount());
  return {};
}

std::string TKWAction::GetErrors() const {
  std::lock_guard guard(FMessageLock);
  return FErrors;
}

// InternalExecute empties the text through this before each attempt. FErrorCount is not touched,
// so it goes on counting over the retries.
void TKWAction::SetErrors(const std::string& value) {
  std::lock_guard guard(FMessageLock);
  FErrors = value;
}

// A ring: Count only grows here and its remainder is the slot to write, so once the slots are full
// the oldest line is overwritten. A line longer than kMostChars is cut and ends in an ellipsis.
void TKWAction::TLastLines::Add(std::string_view line) {
  std::string& slot = Lines[Count++ % Lines.size()];
  if (line.size() <= kMostChars) {
    slot.assign(line);
    return;
  }
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop below moves the cut left
  // until it stands on a first byte and no character is split.
  size_t cut = kMostChars;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  slot.assign(line.substr(0, cut));
  slot += "\xE2\x80\xA6";
}

// Joins the oldest line first. With four slots, for instance, and Count at 6, i runs from 2 to 5
// and reads slots 2, 3, 0, 1; with Count at 2 it starts at 0.
std::string TKWAction::TLastLines::Joined() const {
  std::string joined;
  for (size_t i = Count - std::min(Count, Lines.size()); i < Count; ++i) {
    if (!joined.empty()) joined += "\r\n";
    joined += Lines[i % Lines.size()];
  }
  return joined;
}

// One spare block for each thread, so taking it or giving it back needs no lock. It may be null.
std::unique_ptr<TKWAction::TRecentOutput>& TKWAction::SpareRecentOutput() {
  // Its storage (the line copies too) is taken over by the next action: a long run made and freed
  // it once an action.
  thread_local std::unique_ptr<TRecentOutput> spare;
  return spare;
}

// The block is moved out under the lock and put aside after it. If this thread has a spare
// already, the block is freed on return.
void TKWAction::ForgetRecentOutput() {
  std::unique_ptr<TRecentOutput> forgotten;
  {
    std::lock_guard guard(FMessageLock);
    forgotten = std::move(FRecent);
  }
  if (auto& spare = SpareRecentOutput(); forgotten && !spare) spare = std::move(forgotten);
}

namespace {

// Where the next "error", in any case, starts in `text` at or after `from`; npos if none. The
// search skips ahead by the last character of each place it looks at, so a long listing is not
// compared character by character.
size_t FindErrorWord(std::string_view text, size_t from) {
  static constexpr std::string_view kWord = "error";
  // How far the search may move on, judged by the last character of the window: the distance from
  // that letter's last place before the end of "error" to the end. That is 4 for e and 1 for o;
  // for r it is 2, as its later place overwrites the 3. Characters not in the word allow the full
  // 5.
  static constexpr auto kSkip = [] {
    std::array<uint8_t, 256> skip{};
    skip.fill(static_cast<uint8_t>(kWord.size()));
    for (size_t i = 0; i + 1 < kWord.size(); ++i) {
      const auto distance = static_cast<uint8_t>(kWord.size() - 1 - i);
      skip[static_cast<unsigned char>(kWord[i])] = distance;
      skip[static_cast<unsigned char>(kWord[i] - 'a' + 'A')] = distance;
    }
    return skip;
  }();
  // A letter, digit or "_" (or a byte of a non-ASCII character) makes "error" part of a longer
  // word: "-Werror", "UnixError.cs", "error_code" name no error; "errors" does.
  const auto inWord = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  };
  // In "an error" the window at 0 ends in r without a match and moves on by 2; at 2 it ends in o
  // and moves on by 1; at 3 it reads "error" with a space before it and the end of the text after
  // it, so 3 is returned.
  for (size_t at = from; at + kWord.size() <= text.size();) {
    const char last = text[at + kWord.size() - 1];
    if ((last == 'r' || last == 'R') && SameTextAsLower(text.substr(at, kWord.size()), kWord)) {
      size_t after = at + kWord.size();
      // One s may follow, so the test for a longer word looks at the character behind it.
      if (after < text.size() && (text[after] | 0x20) == 's') ++after;
      if ((at == 0 || !inWord(text[at - 1])) && (after == text.size() || !inWord(text[after]))) return at;
      ++at;
      continue;
    }
    at += kSkip[static_cast<unsigned char>(last)];
  }
  return std::string_view::npos;
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Where the line that holds position `at` (or ends there) begins: just after the break before it.
size_t LineBegin(std::string_view text, size_t at) {
  while (at > 0 && !IsBreak(text[at - 1])) --at;
  return at;
}

// The line of `text` that holds position `at`: from the break before it to the break after it.
std::string_view LineAround(std::string_view text, size_t at, size_t& lineEnd) {
  const size_t begin = LineBegin(text, at);
  lineEnd = at;
  while (lineEnd < text.size() && !IsBreak(text[lineEnd])) ++lineEnd;
  return text.substr(begin, lineEnd - begin);
}

// Up to N of the last non-blank lines of `text`, trimmed, the last one first.
template <size_t N>
size_t LastLines(std::string_view text, std::array<std::string_view, N>& lines) {
  size_t found = 0, end = text.size();
  while (found < N && end > 0) {
    const size_t begin = LineBegin(text, end);
    if (const auto line = TrimmedView(text.substr(begin, end - begin)); !line.empty()) lines[found++] = line;
    // Steps over a single break character. In a CR LF the next round finds an empty line between
    // the two, which is left out as blank, so "a\r\nb" gives b and then a.
    end = begin > 0 ? begin - 1 : 0;
  }
  return found;
}

} // namespace

// Changes FRecent, so FMessageLock must be held, as it is in SendMessage. The views gathered here
// point into text and are copied by Add before the return. A message of blank lines alone leaves
// no trace.
void TKWAction::KeepRecentOutput(const std::string& text) {
  // Each line of a message counts on its own, blank lines not at all. Only the last lines of a
  // message can stay in the kept slots, so the lines are looked at in place and only those are
  // copied: a long listing costs a walk back from its end and a search for the word "error".
  constexpr size_t kKept = std::tuple_size_v<decltype(TLastLines::Lines)>;
  std::array<std::string_view, kKept> last;
  size_t lastCount = 0;
  if (!HasLineBreak(text)) {
    // Most messages are one line: it is the message trimmed.
    if (const auto line = TrimmedView(text); !line.empty()) last[lastCount++] = line;
  } else {
    lastCount = LastLines(text, last);
  }
  if (lastCount == 0) return;
  std::array<std::string_view, kKept> naming;
  size_t namingCount = 0;
  // The search goes on from the end of the line, so a line that names an error twice is kept once.
  // The array is used as a ring: when more than kKept lines are found, the newest overwrite the
  // oldest.
  for (size_t at = FindErrorWord(text, 0); at != std::string::npos;) {
    size_t lineEnd = 0;
    naming[namingCount++ % kKept] = TrimmedView(LineAround(text, at, lineEnd));
    at = FindErrorWord(text, lineEnd);
  }
  if (!FRecent) {
    if (auto& spare = SpareRecentOutput()) {
      FRecent = std::move(spare);
      // Setting the counts to zero empties both rings without freeing their strings, whose storage
      // Add then uses again.
      FRecent->All.Count = FRecent->NamingError.Count = 0;
    } else {
      FRecent = std::make_unique<TRecentOutput>();
    }
  }
  // LastLines gave the newest line first, so they are added from the back to restore the reading
  // order.
  for (size_t i = lastCount; i-- > 0;) FRecent->All.Add(last[i]);
  // The ring's oldest line first: its slot follows the newest one.
  const size_t keptNaming = std::min(namingCount, kKept);
  for (size_t i = namingCount - keptNaming; i < namingCount; ++i) FRecent->NamingError.Add(naming[i % kKept]);
}

// Takes the best text there is: the collected errors, with the kept lines that name an error added
// if not yet among them; else those lines alone; else the last lines of output. GetErrors takes
// FMessageLock a second time, so that mutex has to be re-entrant.
std::string TKWAction::GetFailureReason() const {
  std::lock_guard guard(FMessageLock);
  const std::string named = FRecent ? FRecent->NamingError.Joined() : std::string();
  // A group's errors may be its children's, collected by an override. A tool's own words about
  // the error follow a bare "returned : 1".
  if (std::string errors = GetErrors(); !errors.empty()) {
    if (!named.empty() && errors.find(named) == std::string::npos) errors += "\r\n" + named;
    return errors;
  }
  if (!named.empty() || !FRecent) return named;
  return FRecent->All.Joined();
}

std::string TKWAction::GetErrorActionDescription() const {
  // The description goes to the log and the host: passwords in it are masked.
  return const_cast<TKWAction*>(this)->SafeExpandExpression(GetDescription(), false);
}

// Goes down the whole subtree. Ignored errors do not count, nor does the status of this action
// itself.
bool TKWAction::GetHasChildErrors() const {
  if (FChildActions)
    for (const auto& child : *FChildActions)
      if (child->GetActionStatus() == bsError || child->GetHasChildErrors()) return true;
  return false;
}

// ---- Messages ----------------------------------------------------------------------------------

void TKWAction::SendMessage(const std::string& text, TStatusTag tag) {
  if (FDestroying) return;
  auto context = GetActionContext();
  if (!context) return;
  // Held to the end, also while monitors and the script run. A message they send from this thread
  // enters the lock again, while messages of other threads wait, so the lines do not mix.
  std::lock_guard guard(FMessageLock);
  // Recorded before the test for suppressed messages and before a monitor can change the text, so
  // GetErrors and GetFailureReason have something to say even for a silent action.
  if (tag == TStatusTag::Error) {
    ++FErrorCount;
    if (!FErrors.empty()) FErrors += "\r\n";
    FErrors += text;
  } else if (tag == TStatusTag::Information) {
    KeepRecentOutput(text);
  }
  if (FSuppressStatusMessages) return;
  // The text goes on as it came unless an output monitor rewrites it: only then is it copied.
  const std::string* line = &text;
  std::string monitored;
  TStatusTag lineTag = tag;
  const TSeldom* seldom = Seldom();
  if (FMonitorSuspendCount == 0 && seldom && !seldom->OutputMonitors.empty()) {
    monitored = text;
    bool suppress = false;
    MonitorActionOutput(monitored, lineTag, suppress);
    if (suppress) return;
    line = &monitored;
  }
  // The script object of the message is made only for an OnStatusMessage script or a log buffer.
  static const std::string kOnStatusMessage = "OnStatusMessage"; // not made anew for each message
  // While an OnStatusMessage script runs, messages it causes take the direct way below; otherwise
  // each of them would start the script again without end.
  if (!FInStatusMessage && (FLogBuffer || MayHaveScript(kOnStatusMessage))) {
    auto message = std::make_shared<TActionStatusMessageScriptImpl>(*line, lineTag, "");
    ProcessStatusMessage(*message);
  } else if (!OnlyCrLfBreaks(*line)) {
    context->SendMessage(Self(), WithCrLfBreaks(*line), lineTag);
  } else {
    context->SendMessage(Self(), *line, lineTag);
  }
  EscalateGroupTag(lineTag);
}

// Runs the script, then fills the log buffer, then sends. In this order the buffer and the context
// both get the text as the script left it. If the script throws or does not run, the message is
// not sent and the exception reaches the sender.
void TKWAction::ProcessStatusMessage(TActionStatusMessageScriptImpl& message) {
  auto context = GetActionContext();
  if (!FInStatusMessage) {
    TFlagScope inMessage(FInStatusMessage);
    auto script = GetScriptByName("OnStatusMessage");
    if (context && script && !IsBlank(script->GetScript())) {
      bool ran = false;
      try {
        auto params = script->GetParams();
        Variant action, msg;
        CoreScriptingService()->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, action);
        CoreScriptingService()->WrapObject(message.SharedAs<IInterface>(), false, msg);
        if (auto p = params->GetParamByName("Action")) p->SetValue(action);
        if (auto p = params->GetParamByName("StatusMessage")) p->SetValue(msg);
        Variant result;
        ran = context->ExecuteScript(Self(), "OnStatusMessage", result);
        ClearObjectParams(*params);
      } catch (const std::exception& e) {
        ClearObjectParams(*script->GetParams());
        throw Exception(std::string("Could not execute OnStatusMessage script : ") + e.what());
      }
      if (!ran) throw Exception("OnStatusMessage script failed to compile.");
    }
    if (!FSuppressStatusMessages && FLogBuffer) {
      try {
        *FLogBuffer += message.GetMessageText();
        *FLogBuffer += "\r\n";
      } catch (const std::exception& e) {
        throw Exception(std::string("Could not send log message : ") + e.what() + " [" + message.GetMessageText() + "]");
      }
    }
  }
  if (context) context->SendMessage(Self(), message.GetMessageText(), message.GetStatusTag());
}

// Raises the tag of the innermost open group and never lowers it; a larger enum value counts as
// more severe. FMessageLock must be held, since the stack is shared.
void TKWAction::EscalateGroupTag(TStatusTag tag) {
  if (!FStatusTagStack.empty() && static_cast<int>(FStatusTagStack.back()) < static_cast<int>(tag)) FStatusTagStack.back() = tag;
}

// One argument is sent as information; a second gives the tag by its number. With any other count
// nothing is sent.
void TKWAction::SendMessageFromScript(const TParamsArray& args) {
  if (args.size() == 1) SendMessage(VarToStr(args[0]), TStatusTag::Information);
  else if (args.size() == 2) SendMessage(VarToStr(args[0]), static_cast<TStatusTag>(args[1].AsInteger()));
}

// A console host gets no progress. Elsewhere a report that repeats the last number is dropped,
// unless it brings a text.
void TKWAction::SendProgress(const std::string& statusText, int progress) {
  if (IsConsoleHost()) return;
  if (progress == FLastProgress && statusText.empty()) return;
  FLastProgress = static_cast<uint8_t>(std::clamp(progress, 0, 100));
  if (auto context = GetActionContext()) context->SendProgress(Self(), statusText, progress);
}

void TKWAction::SendMetricInt(const std::string& category, const std::string& metric, int value, bool singleton) {
  if (auto context = GetActionContext()) context->SendMetricInt(Self(), category, metric, value, singleton);
}

void TKWAction::SendMetricString(const std::string& category, const std::string& metric, const std::string& value,
                                 bool singleton) {
  if (auto context = GetActionContext()) context->SendMetricString(Self(), category, metric, value, singleton);
}

void TKWAction::SetLogTitle(const std::string& value) {
  if (auto context = GetActionContext()) context->SendSetLogTitleMessage(value);
}

void TKWAction::StartMessageGroup(const std::string& groupName, TMessageGroupType groupType, TStatusTag tag) {
  auto context = GetActionContext();
  if (!context || FSuppressStatusMessages) return;
  context->SendStartMessageGroup(Self(), groupName, groupType, tag);
  std::lock_guard guard(FMessageLock);
  FStatusTagStack.push_back(tag);
}

void TKWAction::EndMessageGroup(TStatusTag tag) {
  auto context = GetActionContext();
  std::lock_guard guard(FMessageLock);
  if (FStatusTagStack.empty() || !context) return;
  context->SendEndMessageGroup(Self(), tag);
  // The pop must come before the tag is passed on, so that the tag goes to the group around this
  // one. In this way an error inside nested groups can climb outwards as they are closed.
  FStatusTagStack.pop_back();
  EscalateGroupTag(tag);
}

// Closes the innermost group with the tag its messages have raised it to, so the caller need not
// keep track of it.
void TKWAction::EndMessageGroup() {
  TStatusTag tag;
  {
    std::lock_guard guard(FMessageLock);
    if (FStatusTagStack.empty()) return;
    tag = FStatusTagStack.back();
  }
  EndMessageGroup(tag);
}

bool TKWAction::IsInMessageGroup() const {
  std::lock_guard guard(FMessageLock);
  return !FStatusTagStack.empty();
}

void TKWAction::ResetStatusStack() {
  std::lock_guard guard(FMessageLock);
  FStatusTagStack.clear();
}

void TKWAction::SuspendMonitoring() {
  std::lock_guard guard(FMessageLock);
  ++FMonitorSuspendCount;
}

// Calls nest: monitoring is on again once each suspend has had its resume. A surplus resume is
// ignored, so the count cannot fall below zero.
void TKWAction::ResumeMonitoring() {
  std::lock_guard guard(FMessageLock);
  if (FMonitorSuspendCount > 0) --FMonitorSuspendCount;
}

// The monitors work one after another on the same text and tag, so each sees the changes of those
// before it. If one suppresses the line, the others still see it, but it stays suppressed.
void TKWAction::MonitorActionOutput(std::string& text, TStatusTag& tag, bool& suppress) {
  suppress = false;
  TSeldom* seldom = Seldom();
  if (!seldom) return;
  auto self = Self();
  TMonitorExpandExpressionProc expand = [this](const std::string& t, bool raise) { return ExpandExpression(t, raise); };
  for (const auto& m : TOutputMonitorList(seldom->OutputMonitors)) {
    bool s = false;
    m->MonitorOutput(self, expand, text, tag, s);
    suppress = suppress || s;
  }
}

bool TKWAction::ExecuteScript(const std::string& scriptName, Variant& scriptResult) {
  auto context = GetActionContext();
  return context && context->ExecuteScript(Self(), scriptName, scriptResult);
}

// On a console host the method runs on the calling thread; otherwise the context takes care of it.
// Without a context it is not run at all.
void TKWAction::Synchronize(const std::function<void()>& method) {
  auto context = GetActionContext();
  if (!context) return;
  if (IsConsoleHost()) method();
  else context->Synchronize(method);
}

void TKWAction::SetProjectModified() {
  if (auto context = GetActionContext())
    if (auto app = context->GetApplicationInstance()) app->SetModified(true);
}

void TKWAction::DoLogActionProperties() {
  if (!FLogActionProperties) return;
  StartMessageGroup("Action Properties", gtActionProperties, TStatusTag::Information);
  try {
    TStringList hidden;
    GetHiddenProperties(hidden);
    for (const TPropInfo* prop : ClassType().SortedProperties()) {
      // What remains after these two tests are published, writable properties that are not hidden
      // and whose value would be stored, so settings left at an unstored default do not fill the
      // log.
      if (!prop->IsPublished() || prop->Kind == TTypeKind::tkMethod) continue;
      if (hidden.IndexOf(prop->Name) >= 0 || !prop->IsWritable() || !prop->IsStored(*this)) continue;
      std::string value;
      // The value of a secret property is not even read, and the mask has the same length whatever
      // it stands for.
      if (IsSecretProperty(*prop)) {
        value = "*****";
      } else {
        value = GetPropAsString(*this, prop);
        if (Utf16Length(value) > static_cast<int>(kMaxLoggedPropertyLength))
          value = Utf16Copy(value, 1, static_cast<int>(kMaxLoggedPropertyLength)) + "...";
        // Breaks become spaces so that each property stays one line in the log.
        std::replace(value.begin(), value.end(), '\r', ' ');
        std::replace(value.begin(), value.end(), '\n', ' ');
      }
      SendMessage(prop->Name + " = " + value, TStatusTag::Information);
    }
  } catch (const std::exception& e) {
    SendSafely(std::string("Error logging action properties: ") + e.what(), TStatusTag::Error);
  }
  // Stands after the catch, so that the group is closed after a failure too.
  EndMessageGroup(TStatusTag::Information);
}

// ---- Design-time lists -------------------------------------------------------------------------

void TKWAction::GetNonSearchProperties(TStringList& list) const {
  for (const char* n : {"ActionName", "Password", "EncryptedPassword", "Cookie"}) list.Add(n);
}

// Names are appended, so an override can call this and add its own. DoLogActionProperties uses the
// same list: what is hidden here is not logged either.
void TKWAction::GetHiddenProperties(TStringList& list) const {
  for (const char* n : {"ActionTypeID", "NodeCollapsed", "ChildActionCount", "IsAction", "ActionTextColor"}) list.Add(n);
  if (!GetCanIgnoreFailure()) list.Add("IgnoreFailure");
  list.Add("ImpersonateToken");
  if (!CanImpersonateUser())
    for (const char* n : {"ImpersonateUser", "ImpersonateUsername", "ImpersonatePassword", "ImpersonateUseNetCredOnly"}) list.Add(n);
  for (const char* n : {"ActionDescription", "InstanceID", "OutputMonitors", "Password"}) list.Add(n);
}

// Each entry is a property name, an equals sign and the help text, so the names have to match the
// property table.
void TKWAction::GetPropertyHelp(TStringList& list) const {
  const std::string dbl = "\r\n\r\n";
  list.Add("Description=Describes the purpose of the action." + dbl + "Clear this property to revert to an automatic description.");
  list.Add("ActionComment=Allows you to add documentation to the action instance" + dbl +
           "This property is visible in the Runtime tab of the action property page.");
  list.Add("Enabled=Enables/Disables the Action");
  list.Add("IgnoreFailure=If set, failure of the action will be ignored (the action will always be treated as if it succeeded.)");
  list.Add("PauseInterval=Interval (ms) to pause after completing action");
  list.Add("MaxRetryAttempts=The number of retry attempts to make if the action fails");
  list.Add("ActionLogTitle=Sets a different title for the action for logging purposes. This title is only ever used in the Log." +
           dbl + "Clear this property to revert to the Description.");
  list.Add("ExpandActionLogTitle=Expand variables in the Action Log Title");
  list.Add("LogToVariable=Sets the value of the specified variable to the output of the action");
  list.Add("LogActionProperties=Records the properties of the action to the log before the action runs");
  list.Add("HideActionFromLog=Hide the action from the log unless it executes in error");
  list.Add("RetryPauseInterval=The length of time to wait between retries (in ms)");
  list.Add("SuppressStatusMessages=Prevents logging of the action messages");
  list.Add("ActionPackage=The action is loaded from this action package file.");
  list.Add("ActionName=The action name, as shown in the Action Types list.");
}

// Order matters: a bracketed entry is a heading for the properties after it. The list is emptied
// first, unlike in GetHiddenProperties, and closes with a heading named after the action, under
// which entries added later fall.
void TKWAction::GetPropertyAlias(TStringList& list) const {
  list.Clear();
  for (const char* n :
       {"[Behaviour]", "Enabled", "IgnoreFailure=Ignore Failure", "PauseInterval=Pause Interval",
        "MaxRetryAttempts=Retry Attempts", "RetryPauseInterval=Retry Pause Interval", "[Run As User]",
        "ImpersonateUser=Enable Run As User", "ImpersonateUserName=Username",
        "ImpersonateUseNetCredOnly=Use Network Credentials Only", "[Logging]", "ActionLogTitle=Action Log Title",
        "ExpandActionLogTitle=Expand Action Log Title", "LogToVariable=Log To Variable",
        "LogActionProperties=Log Action Properties", "HideActionFromLog=Hide Action From Log",
        "SuppressStatusMessages=Suppress Log Messages", "[Identity]", "ActionName=Action Name", "ActionPackage=Package",
        "[Description]", "Description", "ActionComment=Comment"})
    list.Add(n);
  list.Add("[" + InternalGetActionName() + "]");
}

void TKWAction::GetReadOnlyProperties(TStringList& list) const { list.Add("ActionPackage"); }

// Script properties and the four names below are held back in any case; the rest is left to
// ShowInCodeCompleteEx, which says yes here.
bool TKWAction::ShowInCodeComplete(const TPropInfo& prop) const {
  if (prop.TypeName == IKWActionScript::kName) return false;
  for (const char* n : {"NodeCollapsed", "ActionTypeID", "IsAction", "Enabled"})
    if (SameText(prop.Name, n)) return false;
  return ShowInCodeCompleteEx(prop.TypeName, prop.Name);
}

bool TKWAction::ShowInCodeCompleteEx(const std::string&, const std::string&) const { return true; }

// ---- Lifecycle ---------------------------------------------------------------------------------

void TKWAction::BeforeDeletion() {
  // Persisted values are filed under the original ID, as in SaveDynamicProperties, so they have to
  // be cleared under that ID as well.
  if (auto project = GetProject()) project->ProjectInfoActionClearPersistValues(GetOriginalActionID());
}

// An unknown or unpublished name throws here, at once, and not during a later load or save. A name
// registered twice is kept once.
void TKWAction::RegisterDynamicProperty(const std::string& name) {
  const TPropInfo* prop = ClassType().FindProperty(name);
  if (!prop || !prop->IsPublished())
    throw Exception("Cannot register dynamic property " + name + ". Property does not exist.");
  auto& names = MadeSeldom().DynamicProperties;
  if (!names) names = std::make_unique<TStringList>();
  if (names->IndexOf(name) < 0) names->Add(name);
}

TStringList* TKWAction::DynamicProperties() const {
  TSeldom* seldom = Seldom();
  return seldom ? seldom->DynamicProperties.get() : nullptr;
}

void TKWAction::UnRegisterDynamicProperty(const std::string& name) {
  TStringList* names = DynamicProperties();
  if (!names) return;
  int i = names->IndexOf(name);
  if (i >= 0) names->Delete(i);
}

void TKWAction::ClearDynamicProperties() {
  if (TSeldom* seldom = Seldom()) seldom->DynamicProperties.reset();
}

void TKWAction::LoadDynamicProperties() {
  TStringList* names = DynamicProperties();
  if (!names) return;
  auto project = GetProject();
  if (!project) return;
  const std::string originalID = GetOriginalActionID();
  for (int i = 0; i < names->Count(); ++i) {
    const std::string& name = (*names)[i];
    std::string value = project->ProjectInfoActionRetrieveValue(originalID, name);
    // An empty stored value counts as none: the property keeps its current value, which is read
    // and written back as text.
    if (value.empty()) value = GetPropAsString(*this, std::string_view(name));
    SetPropAsString(*this, std::string_view(name), value);
  }
}

// False only if there is something to save but no original ID to file it under. Without a project
// nothing is saved and the answer is still true.
bool TKWAction::SaveDynamicProperties() {
  TStringList* names = DynamicProperties();
  if (!names) return true;
  auto project = GetProject();
  const std::string originalID = GetOriginalActionID();
  for (int i = 0; i < names->Count(); ++i) {
    const std::string& name = (*names)[i];
    if (originalID.empty()) {
      SendMessage("Unable to persist property : " + name + " : ", TStatusTag::Error);
      return false;
    }
    if (!project) continue;
    project->ProjectInfoActionPersistValue(originalID, name, GetPropAsString(*this, std::string_view(name)));
    if (i == 0) project->ProjectInfoActionPersistValue(originalID, "Description", GetDescription());
  }
  return true;
}

bool TKWAction::Validate(const std::shared_ptr<IKWActionValidationError>&) { return true; }

// Validates this action and, if asked, its enabled children. FAppInstance points at the caller's
// argument and does not own it, so it holds good only during this call; TEnd clears it whichever
// way the method is left.
bool TKWAction::InternalValidate(const std::shared_ptr<IInterface>& appInstance,
                                 const std::shared_ptr<IKWActionValidateErrorList>& errorList, bool validateChildActions) {
  FAppInstance = &appInstance;
  FValidating = true;
  struct TEnd {
    TKWAction& A;
    ~TEnd() {
      A.FAppInstance = nullptr;
      A.FValidating = false;
    }
  } end{*this};
  // Most actions pass: the list's entry for this action is made only when the validation touches
  // it (an error, a look at its texts) or fails, in the place it always had (before the
  // children's). A large project would otherwise make and drop an entry per action.
  struct TLazyError final : IKWActionValidationError {
    TKWAction& Action;
    IKWActionValidateErrorList& List;
    mutable std::shared_ptr<IKWActionValidationError> Entry;
    TLazyError(TKWAction& action, IKWActionValidateErrorList& list) : Action(action), List(list) {}
    IKWActionValidationError& Made() const {
      if (!Entry) Entry = List.AddActionValidationError(Action.Self());
      return *Entry;
    }
    std::string GetActionID() const override { return Made().GetActionID(); }
    std::string GetActionListID() const override { return Made().GetActionListID(); }
    std::string GetActionDescription() const override { return Made().GetActionDescription(); }
    std::string GetActionListName() const override { return Made().GetActionListName(); }
    TStringList& GetErrors() override { return Made().GetErrors(); }
    void AddError(const std::string& propertyName, const std::string& message,
                  const std::shared_ptr<IInterface>& options) override {
      Made().AddError(propertyName, message, options);
    }
    std::string GetErrorOption(int index) const override { return Made().GetErrorOption(index); }
    void ClearErrors() override { Made().ClearErrors(); }
    int GetImageIndex() const override { return Made().GetImageIndex(); }
  };
  auto lazy = std::make_shared<TLazyError>(*this, *errorList);
  bool ok;
  try {
    ok = Validate(lazy);
  } catch (const Exception& e) {
    lazy->AddError("", e.Message(), nullptr);
    ok = false;
  } catch (...) {
    // Makes the entry before the exception goes on, so that the list still shows which action was
    // being validated.
    lazy->Made();
    throw;
  }
  // A failure leaves an entry even if Validate gave no text for it. After a pass, an entry made
  // along the way is taken out again.
  if (!ok) lazy->Made();
  else if (lazy->Entry) errorList->Remove(lazy->Entry);
  if (validateChildActions)
    ForEachChildInPlace(FChildActions, [&](const std::shared_ptr<IKWAction>& child) {
      // The call stands before "&& ok" so that the remaining children are validated after one has
      // failed; the other way round, the first failure would skip them.
      if (child->GetEnabled()) ok = child->InternalValidate(appInstance, errorList, true) && ok;
    });
  return ok;
}

// An empty value stays empty and does not become encrypted text; DecryptStringWithKey does the
// same, so a blank setting reads back blank. Both take the algorithm from the project, or AES256
// without one, and it must be the same in both directions.
std::string TKWAction::EncryptStringWithKey(const std::string& value, const std::string& key) const {
  if (value.empty()) return {};
  auto algorithm = GetProjectCryptoAlgorithm();
  return key.empty() ? TCryptoUtils::EncryptString(algorithm, value) : TCryptoUtils::EncryptStringWithKey(algorithm, value, key);
}

std::string TKWAction::DecryptStringWithKey(const std::string& value, const std::string& key) const {
  if (value.empty()) return {};
  auto algorithm = GetProjectCryptoAlgorithm();
  return key.empty() ? TCryptoUtils::DecryptString(algorithm, value) : TCryptoUtils::DecryptStringWithKey(algorithm, value, key);
}

// ---- Project services --------------------------------------------------------------------------

std::shared_ptr<IKWProject> TKWAction::GetProject() const { return std::dynamic_pointer_cast<IKWProject>(GetRootObject()); }

std::shared_ptr<IProjectObjectService> TKWAction::GetProjectObjectService() const {
  auto p = GetProject();
  return p ? p->GetProjectObjectService() : nullptr;
}

std::shared_ptr<IPropertySetService> TKWAction::GetPropertySetService() const {
  auto p = GetProject();
  return p ? p->GetPropertySetService() : nullptr;
}

std::shared_ptr<IFileSetService> TKWAction::GetFileSetService() const {
  auto p = GetProject();
  return p ? p->GetFileSetService() : nullptr;
}

std::string TKWAction::GetProjectFileName() const {
  auto p = GetProject();
  return p ? p->GetFileName() : std::string();
}

TCryptoAlgorithm TKWAction::GetProjectCryptoAlgorithm() const {
  auto p = GetProject();
  return p ? p->GetCryptoAlgorithm() : TCryptoAlgorithm::AES256;
}

namespace {
// Negative results mean failure, as with a COM HRESULT; zero and above pass. The code is shown in
// hexadecimal, so -1 reads 0xffffffff.
void CheckResult(int32_t hr, const std::string& what) {
  if (hr < 0) throw Exception(Format("%s failed (0x%.8x)", {what, static_cast<unsigned>(hr)}));
}
} // namespace

// A property set's ID is its position in the service's combined list, as text ("-1" for an
// unknown name).
std::string TKWAction::GetPropSetID(const std::string& name) {
  auto service = GetPropertySetService();
  if (!service) return {};
  int index = -1;
  CheckResult(service->GetPropertySetIndex(name, index), "GetPropertySetIndex");
  return IntToStr(index);
}

// The ID is only a position, which may have shifted since it was taken, so the set found there
// must also bear the expected name. If it does not, or there is no service, varValue is left as it
// was. An ID that is not a number is looked up as -1.
void TKWAction::GetPropSetValue(const std::string& varName, const std::string& varID, Variant& varValue) {
  auto service = GetPropertySetService();
  if (!service) return;
  std::shared_ptr<IPropertySet> set;
  CheckResult(service->GetPropertySetByIndex(StrToIntDef(varID, -1), set), "GetPropertySetByIndex");
  if (set && SameText(set->Get_Name(), varName)) varValue = Variant(std::dynamic_pointer_cast<IInterface>(set));
}

// A file set's ID is its position in the service's combined list, as text ("-1" for an unknown
// name).
std::string TKWAction::GetFileSetID(const std::string& name) {
  auto service = GetFileSetService();
  if (!service) return {};
  int index = -1;
  CheckResult(service->GetFileSetIndex(name, index), "GetFileSetIndex");
  return IntToStr(index);
}

// The same check of position and name as in GetPropSetValue, for file sets.
void TKWAction::GetFileSetValue(const std::string& varName, const std::string& varID, Variant& varValue) {
  auto service = GetFileSetService();
  if (!service) return;
  std::shared_ptr<IFileSet> set;
  CheckResult(service->GetFileSetByIndex(StrToIntDef(varID, -1), set), "GetFileSetByIndex");
  if (set && SameText(set->Name(), varName)) varValue = Variant(std::dynamic_pointer_cast<IInterface>(set));
}

// ---- Variables and expansion -------------------------------------------------------------------

std::shared_ptr<IVariableNameSpace> TKWAction::GetVariableNameSpace() const {
  // The parent is asked first and asks its own parent in turn, so a name space given by an
  // ancestor covers everything below it. The project's variables are the last resort, and without
  // a project the result is null.
  if (auto parent = GetParent())
    if (auto ns = parent->GetVariableNameSpace()) return ns;
  auto project = GetProject();
  return project ? project->GetVariables() : nullptr;
}

bool TKWAction::IsVariableDefined(const std::string& name) {
  if (name.empty()) return false;
  auto ns = GetVariableNameSpace();
  return ns && ns->IsVariableDefined(name);
}

// A value read here leaves in the clear (to a script, into another variable): a password's is
// handed out as an expansion hands it out.
Variant TKWAction::GetVariableValue(const std::string& variableName) {
  // A local value hides a variable of the same name in the name space. An unknown name gives an
  // empty string, not an error.
  Variant local;
  if (GetLocalVariableValue(variableName, local)) return local;
  if (!IsVariableDefined(variableName)) return Variant(std::string());
  auto ns = GetVariableNameSpace();
  Variant value = ns->GetVariableValue(variableName);
  HandOut(ns->GetVariableType(variableName), value);
  return value;
}

std::string TKWAction::GetVariableAsString(const std::string& variableName) {
  std::string local;
  if (GetLocalVariableValueAsString(variableName, local)) return local;
  if (IsVariableDefined(variableName))
    if (auto v = GetVariableNameSpace()->ResolveVariable(variableName)) {
      std::string text = v->GetAsString();
      HandOut(v->GetVariableType(), Variant(text));
      return text;
    }
  return {};
}

std::string TKWAction::GetVariableDefaultValue(const std::string& variableName) {
  auto ns = GetVariableNameSpace();
  auto v = ns ? ns->ResolveVariable(variableName) : nullptr;
  return v ? v->GetDefaultValue() : std::string();
}

void TKWAction::SetVariableDefaultValue(const std::string& variableName, const std::string& value) {
  auto ns = GetVariableNameSpace();
  if (auto v = ns ? ns->ResolveVariable(variableName) : nullptr) v->SetDefaultValue(value);
}

void TKWAction::SetVariable(const std::string& variableName, const Variant& value) {
  if (auto ns = GetVariableNameSpace()) ns->SetVariableValue(variableName, value);
}

TVariableType TKWAction::GetVariableType(const std::string& variableName) {
  auto ns = GetVariableNameSpace();
  return ns ? ns->GetVariableType(variableName) : btVariant;
}

// False means that there is no such variable; one that exists but is empty gives true. The output
// is emptied first, so it does not keep the caller's old text.
bool TKWAction::ResolveVariable(const std::string& name, std::string& value) {
  value.clear();
  auto ns = GetVariableNameSpace();
  auto v = ns ? ns->ResolveVariable(name) : nullptr;
  if (!v) return false;
  value = v->GetAsString();
  return true;
}

void TKWAction::ResetLocalVariblesForDesignTime() {
  ResetLocalVariablesEx(false);
  ForEachChildInPlace(FChildActions, [](const std::shared_ptr<IKWAction>& child) { child->ResetLocalVariblesForDesignTime(); });
}

// With editableVarsOnly, macros and variables outside updatableScopes are left out; an empty scope
// set stands for local, parameter, project and environment. An empty typeFilter lets all types
// through. With includeTypeInfo each name carries a TVariableTypeTag holding its type.
void TKWAction::GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                                 TVariableTypes typeFilter) {
  list.Clear();
  TVariableScopes editable = updatableScopes;
  if (editable.IsEmpty()) editable = TVariableScopes{vtLocal, vtParameters, vtProject, vtEnvironment};
  auto ns = GetVariableNameSpace();
  if (!ns) return;
  for (const auto& v : ns->AllVariables({})) {
    if (editableVarsOnly && (!editable.Contains(v->GetVariableScope()) || v->GetIsMacro())) continue;
    if (!typeFilter.IsEmpty() && !typeFilter.Contains(v->GetVariableType())) continue;
    if (includeTypeInfo)
      list.AddObject(v->GetName(), std::make_shared<TVariableTypeTag>(v->GetVariableType()));
    else
      list.Add(v->GetName());
  }
}

// Adds to the list without clearing it, unlike GetVariablesList, and attaches the type to each
// name without being asked.
void TKWAction::GetDateTimeVariables(TStringList& list, bool editableVarsOnly) {
  auto ns = GetVariableNameSpace();
  if (!ns) return;
  TVariableScopes editable{vtLocal, vtParameters, vtProject, vtEnvironment};
  for (const auto& v : ns->AllVariables({})) {
    if (v->GetVariableType() != btDateTime) continue;
    if (editableVarsOnly && (!editable.Contains(v->GetVariableScope()) || v->GetIsMacro())) continue;
    list.AddObject(v->GetName(), std::make_shared<TVariableTypeTag>(btDateTime));
  }
}

void TKWAction::GetVariablesNameDefaultValuePairs(TStringList& list) {
  TStringList lines(true, TDuplicates::dupIgnore);
  if (auto ns = GetVariableNameSpace()) {
    for (const auto& v : ns->AllVariables({})) {
      // Editors show these lines: a secret reads as the mask.
      if (v->GetIsPassword()) {
        lines.Add(v->GetName() + "=*****");
        continue;
      }
      std::string value = v->GetAsString();
      // An ordinary variable without a value shows its default; a macro does not and stays empty.
      if (!v->GetIsMacro() && value.empty()) value = v->GetDefaultValue();
      lines.Add(v->GetName() + "=" + value);
    }
  }
  list.Assign(lines);
}

bool TKWAction::GetIsInteractive() { return GetVariableValue("ISINTERACTIVEBUILD").AsBoolean(); }

namespace {

// A text without anything a reference could start with is its own value; it is returned before
// the project is looked up, which costs a cross cast for every property an action expands.
template <typename TExpand>
std::string ExpandUnlessPlain(TKWAction& action, const std::string& value, TExpand expand) {
  if (value.empty()) return {};
  // The action's own expansion goes first and may bring in references, so the test for plain text
  // has to look at its result and not at value.
  std::string text = action.ActionExpandExpression(value);
  if (!TKennetParser::MayHoldReferences(text, false, false)) return text;
  return expand(action.GetProject(), action.GetVariableNameSpace(), text);
}

} // namespace

std::string TKWAction::ExpandExpression(const std::string& value, bool raiseExceptions) {
  return ExpandUnlessPlain(*this, value, [&](const auto& project, const auto& ns, const std::string& text) {
    return TExpressionExpander::ExpandExpression(project, ns, text, raiseExceptions);
  });
}

std::string TKWAction::SafeExpandExpression(const std::string& value, bool raiseExceptions) {
  return ExpandUnlessPlain(*this, value, [&](const auto& project, const auto& ns, const std::string& text) {
    return TExpressionExpander::SafeExpandExpression(project, ns, text, raiseExceptions);
  });
}

std::string TKWAction::ExpandExpressionDefaults(const std::string& value, bool raiseExceptions) {
  return ExpandUnlessPlain(*this, value, [&](const auto& project, const auto& ns, const std::string& text) {
    return TExpressionExpander::ExpandExpressionDefault(project, ns, text, raiseExceptions);
  });
}

// The name space and the antiRecursion object come from the caller and are passed on, so an
// expansion within another keeps to those of the outer one and does not start afresh.
std::string TKWAction::ExpandExpressionFunc(bool useDefaults, const std::shared_ptr<IVariableNameSpace>& ns,
                                            IVariableAntiRecursion& antiRecursion, const std::string& text,
                                            bool raiseExceptions) {
  std::string t = ActionExpandExpression(text);
  return useDefaults ? TExpressionExpander::ExpandExpressionDefault(GetProject(), ns, antiRecursion, t, raiseExceptions)
                     : TExpressionExpander::ExpandExpression(GetProject(), ns, antiRecursion, t, raiseExceptions);
}

// With one argument an error raises; with two, the second says whether it does. Any other count
// gives an empty string.
Variant TKWAction::ExpandExpressionFromScript(const TParamsArray& args) {
  if (args.size() == 1) return Variant(ExpandExpression(VarToStr(args[0]), true));
  if (args.size() == 2) return Variant(ExpandExpression(VarToStr(args[0]), args[1].AsBoolean()));
  return Variant(std::string());
}

// Turns a failed expansion into a logged error and false, where ExpandExpression would throw. In
// that case newValue keeps its old text; a blank result refused by failIfBlank has already
// replaced it.
bool TKWAction::TryExpandExpression(const std::string& propName, const std::string& value, std::string& newValue,
                                    bool failIfBlank) {
  try {
    newValue = ExpandExpression(value, true);
  } catch (const Exception& e) {
    SendMessage("Error expanding " + propName + " : " + e.Message(), TStatusTag::Error);
    return false;
  }
  if (failIfBlank && newValue.empty()) {
    SendMessage(propName + " is empty", TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::Base {

// May be called more than once and from several threads; the class is registered a single time.
void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] { TSerializationRegistry::RegisterClass(&TKWAction::StaticClassInfo()); });
}

} // namespace Orvel::Actions::Base
