/*
 * Turns what the engine posts into text that tests can compare, and supplies the project, journal
 * and small actions for such runs. A message enters through the helper from GetQueue, becomes one
 * TPosted in Record on the posting thread, and is read back through copies taken under the
 * channel's lock. The actions report through TJournal instead, one process-wide list that keeps
 * its entries until Clear. InitEngineTests registers the actions and the script engine, and sets
 * the runner's settle times.
 */
#include "EngineTestSupport.h"

#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;

namespace KWEngineTest {

// ---- Channel -----------------------------------------------------------------------------------

namespace {

// Gives the payload when the message wraps a T, else null. The pointer refers into the message, so
// it is valid only as long as the message lives.
template <class T>
const T* As(const IMessage& message) {
  auto* wrapper = dynamic_cast<const TOVMessageWrapper<T>*>(&message);
  return wrapper ? &wrapper->Data() : nullptr;
}

// The first cast that succeeds decides the format, and a message of a type not listed here yields
// its bare id. A status record with Error and the text boom becomes "5155 Error boom"; StatusLines
// depends on this layout.
std::string Describe(const IMessage& message) {
  uint32_t id = MessageIdOf(message.MessagePtr());
  std::string line = std::to_string(id);
  if (auto m = As<TCoreActionStatusMessage>(message)) line += " " + EnumName(m->Status) + " " + m->MessageText;
  else if (auto m = As<TCoreActionStartMessage>(message)) line += " " + m->ActionDescription + " [" + m->ActionLogTitle + "] {" + m->ActionClassName + "}";
  else if (auto m = As<TCoreActionEndMessage>(message))
    line += std::string(" ") + EnumName(m->ActionStatus) + (m->ActionResult ? " true" : " false") + " [" +
            m->ActionLogTitle + "]" + (m->MessageSubType == msExceptionHandled ? " handled" : "");
  else if (auto m = As<TCoreActionChildrenDoneMessage>(message))
    line += std::string(m->ActionResult ? " true" : " false") + " [" + m->MessageText + "]";
  else if (auto m = As<TCoreActionListEndMessage>(message)) line += m->ActionListResult ? " true" : " false";
  else if (auto m = As<TCoreBuildEndMessage>(message))
    line += std::string(m->BuildResult ? " true" : " false") + (m->BuildStopped ? " stopped" : "");
  else if (auto m = As<TCoreActionListStartMessage>(message))
    line += " #" + std::to_string(m->ActionListInstance) + " parent " + m->ParentActionID + " #" +
            std::to_string(m->ParentActionInstance) + (m->IsAsync ? " async" : "");
  else if (auto m = As<TCoreTargetStatusMessage>(message)) line += " " + m->MessageText;
  else if (auto m = As<TCoreActionProgressMessage>(message)) line += " " + std::to_string(m->Progress);
  else if (auto m = As<TCoreActionStartMessageGroupMessage>(message)) line += " " + m->MessageGroupName;
  else if (auto m = As<TCoreActionEndMessageGroupMessage>(message)) line += " " + m->GroupName;
  return line;
}

} // namespace

TChannelHelper TRecordingChannel::GetQueue() {
  // A weak reference keeps the helper from owning the channel: a message posted after the channel
  // is gone is dropped instead of touching freed memory.
  std::weak_ptr<TRecordingChannel> weak = SharedAs<TRecordingChannel>();
  return TChannelHelper([weak](const std::shared_ptr<IMessage>& message) {
    if (auto self = weak.lock()) self->Record(message);
  });
}

void TRecordingChannel::Record(const std::shared_ptr<IMessage>& message) {
  // The text is built before the lock is taken, so posting threads hold each other up only for the
  // push. Their order in FPosted is the order in which they get the lock.
  TPosted posted{MessageIdOf(message->MessagePtr()), Describe(*message), ""};
  if (auto m = As<TCoreActionStartMessage>(*message)) posted.ActionID = m->ActionID;
  else if (auto m = As<TCoreActionStatusMessage>(*message)) posted.ActionID = m->ActionID;
  else if (auto m = As<TCoreActionEndMessage>(*message)) posted.ActionID = m->ActionID;
  else if (auto m = As<TCoreActionChildrenDoneMessage>(*message)) posted.ActionID = m->ActionID;
  std::lock_guard guard(FLock);
  FPosted.push_back(std::move(posted));
}

std::vector<TPosted> TRecordingChannel::Posted() const {
  // Returns a copy, so Ids, Trace and StatusLines loop without the lock. They must not hold FLock
  // when they call this, since one thread cannot lock a std::mutex twice.
  std::lock_guard guard(FLock);
  return FPosted;
}

std::vector<uint32_t> TRecordingChannel::Ids() const {
  std::vector<uint32_t> ids;
  for (const auto& p : Posted()) ids.push_back(p.Id);
  return ids;
}

std::string TRecordingChannel::Trace() const {
  std::string text;
  for (const auto& p : Posted()) text += p.Line + "\n";
  return text;
}

std::vector<std::string> TRecordingChannel::StatusLines() const {
  // Cutting five characters removes the four-digit id and the blank after it: "5155 Error boom"
  // gives "Error boom".
  std::vector<std::string> lines;
  for (const auto& p : Posted())
    if (p.Id == TCoreActionStatusMessage::kMsgID) lines.push_back(p.Line.substr(5));
  return lines;
}

void TRecordingChannel::Clear() {
  std::lock_guard guard(FLock);
  FPosted.clear();
}

// ---- Project -----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TEngineProject, b) { b.ClassAttr<SerializeAsAttribute>("test.engine.project"); }

TEngineProject::TEngineProject() : Variables(MakeObject<TVariableNamespace>()) {
  Variables->SetName("Project");
  Variables->SetNameSpaceScope(vtProject);
}

std::shared_ptr<IKWProjectGlobalScript> TEngineProject::GetProjectGlobalScript(const std::string& scriptLanguage) {
  for (const auto& script : GlobalScripts)
    if (SameText(script->GetScriptLanguage(), scriptLanguage)) return script;
  return nullptr;
}

std::shared_ptr<ITargetCollection> TEngineProject::Lists() {
  if (!FLists) {
    FLists = MakeObject<TTargetCollection>();
    FLists->SetProject(SharedAs<IKWProject>());
  }
  return FLists;
}

// ---- Actions -----------------------------------------------------------------------------------

namespace {
std::mutex gJournalLock;
std::vector<std::string> gJournal;
} // namespace

void TJournal::Add(const std::string& entry) {
  std::lock_guard guard(gJournalLock);
  gJournal.push_back(entry);
}

std::vector<std::string> TJournal::Entries() {
  std::lock_guard guard(gJournalLock);
  return gJournal;
}

void TJournal::Clear() {
  std::lock_guard guard(gJournalLock);
  gJournal.clear();
}

ORVEL_DEFINE_CLASS(TRecordAction, b) {
  KWActionInfo(b, "Record");
  b.ClassAttr<SerializeAsAttribute>("action.test.record");
}

bool TRecordAction::Execute() {
  TJournal::Add("ran " + GetDescription());
  for (const auto& line : Lines) SendMessage(line, TStatusTag::Information);
  if (!Result) SendMessage(GetDescription() + " failed", TStatusTag::Error);
  return Result;
}

ORVEL_DEFINE_CLASS(TSleepAction, b) {
  KWActionInfo(b, "Sleep");
  b.ClassAttr<SerializeAsAttribute>("action.test.sleep");
}

TSleepAction::TSleepAction() = default;

bool TSleepAction::Execute() {
  // The entry comes before the event, so a test that has waited for Started finds it in the
  // journal. A wait that runs out is not an error: the result depends only on the stop signal.
  TJournal::Add("slept " + GetDescription());
  Started.SetEvent();
  Wake.WaitFor(kGuardMs);
  return !GetStopSignalled();
}

void TSleepAction::TerminateAction() {
  // Wake is set last, so the base class has handled the termination and the entry is written
  // before this releases Execute.
  TKWAction::TerminateAction();
  TJournal::Add("terminated " + GetDescription());
  Wake.SetEvent();
}

ORVEL_DEFINE_CLASS(TGroupAction, b) {
  KWActionInfo(b, "Group");
  b.ClassAttr<SerializeAsAttribute>("action.test.group");
}

ORVEL_DEFINE_CLASS(TTestLoop, b) {
  KWActionInfo(b, "Test Loop");
  b.ClassAttr<SerializeAsAttribute>("action.test.loop");
}

ORVEL_DEFINE_CLASS(TTestExitLoop, b) {
  KWActionInfo(b, "Test Exit Loop");
  b.ClassAttr<SerializeAsAttribute>("action.test.exitloop");
}

bool TTestExitLoop::Execute() {
  TJournal::Add("exit " + GetDescription());
  // Climbs from the direct parent upwards, so of two nested loops only the inner one is left.
  // Iterators that do not count as loops are passed over, and without a loop the action fails.
  for (auto p = GetParent(); p; p = p->GetParent())
    if (auto loop = std::dynamic_pointer_cast<IKWIteratorAction>(p); loop && loop->IsLoopAction()) {
      FLoop = p;
      loop->ExitLoop();
      return true;
    }
  return false;
}

std::shared_ptr<IKWAction> TTestExitLoop::GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                                        const std::shared_ptr<IKWAction>& action) {
  // The jump past the loop applies only to this action, and only after Execute has found a loop
  // that still exists; other calls take the base class's order. Returning the loop's sibling
  // rather than this action's own skips the rest of the loop body.
  auto loop = FLoop.lock();
  if (!loop || action.get() != static_cast<IKWAction*>(this)) return TKWAction::GetNextAction(context, action);
  return loop->GetNextSibling();
}

ORVEL_DEFINE_CLASS(TStoppingIncludeAction, b) {
  KWActionInfo(b, "Test Include");
  b.ClassAttr<SerializeAsAttribute>("action.test.include");
}

bool TStoppingIncludeAction::Execute() {
  TJournal::Add("included " + GetDescription());
  // Fails when there is no context or it is not a stepper target. Otherwise the stopped build's
  // result travels in UpdateRunState alone; the action returns true whichever value StoppedResult
  // has.
  auto target = std::dynamic_pointer_cast<IStepperTarget>(GetActionContext());
  if (!target) return false;
  target->UpdateRunState(true, false, true, StoppedResult, false, "", "");
  return true;
}

ORVEL_DEFINE_CLASS(TTestScriptBasedAction, b) {
  KWActionInfo(b, "Test Scripted");
  b.ClassAttr<SerializeAsAttribute>("action.test.scripted");
}

// An unknown event name throws, so a misspelt one cannot pass as an event that did nothing. The
// language is always TestLang here; tests for another language change it after this call.
void SetScript(const std::shared_ptr<IKWAction>& action, const std::string& name, const std::string& text) {
  auto script = action->GetScriptByName(name);
  if (!script) throw Exception("no script event " + name);
  script->SetScriptLanguage("TestLang");
  script->SetScript(text);
}

void InitEngineTests() {
  InitCore();
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterAction<TRecordAction>("Tests");
  RegisterAction<TSleepAction>("Tests");
  RegisterAction<TGroupAction>("Tests");
  RegisterAction<TTestLoop>("Tests");
  RegisterAction<TTestExitLoop>("Tests");
  RegisterAction<TTestScriptBasedAction>("Tests");
  RegisterAction<TStoppingIncludeAction>("Tests");
  TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TTestScriptEngine>());
  TTargetRunner::SetTerminateSettleMs(1);
  TTargetRunner::SetScriptSettleMs(0, 0);
}

} // namespace KWEngineTest
