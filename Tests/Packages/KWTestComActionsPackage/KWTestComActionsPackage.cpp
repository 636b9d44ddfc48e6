// A package built only for the tests: the objects of COM-implemented custom actions, registered in
// the class-factory registry under "KWTest." programmatic identifiers. Each logs what it is told
// through the action-information object of its context.
#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;

namespace {

// Logging is optional for the callers: a null context, or an information object that does not
// implement IActionInfoPrivate, ends in a null pointer from the cast and the text is dropped
// without an error.
void Log(const std::shared_ptr<ICustomActionContext>& context, const std::string& text) {
  if (auto info = std::dynamic_pointer_cast<IActionInfoPrivate>(context ? context->Get_ActionInfo() : nullptr))
    info->PrivateSendLogMessage(text, 0);
}

// Terminate can stay empty because Get_CanTerminate answers false; a change to one needs a look at
// the other.
class TStandardObject : public virtual ICustomAction {
public:
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  bool Execute(const std::shared_ptr<ICustomActionExecuteContext>& context) override {
    Log(context, "standard object ran");
    return true;
  }
  bool Get_CanTerminate() override { return false; }
  void Terminate(const std::shared_ptr<ICustomActionExecuteContext>&) override {}
};

// Offers none of the custom-action interfaces.
class TPlainObject : public virtual IInterface {};

// Runs a shell line that writes to both streams; chooses live capture, and logs what it was
// offered, so a second run shows what the action kept.
class TProgramObject : public virtual ICustomExecuteAction {
public:
  std::string GetExecutablePath(const TContext&) override { return "/bin/sh"; }
  std::string GetStartDir(const TContext&) override { return ""; }
  // The builder arrives as a bare IInterface, so its type is checked first; with another type, or
  // null, the method returns false before adding an argument.
  bool GetCommandLine(const TContext&, const std::shared_ptr<IInterface>& builder) override {
    auto b = std::dynamic_pointer_cast<ICommandLineBuilderObject>(builder);
    if (!b) return false;
    b->Builder()->AddArgument("", "-c", qtAutoDouble);
    // The whole script must be one argument, because sh takes just the argument after -c as its
    // commands. It writes one line to each stream, and the exit code is that of the last echo.
    b->Builder()->AddArgument("", "echo out-line; echo err-line >&2", qtAutoDouble);
    return true;
  }
  bool BeforeExecute(const TContext& context, const std::shared_ptr<IInterface>&, bool& redirectStdOut, bool& redirectStdErr,
                     bool& liveCapture, bool& hideWindow, bool& waitForCompletion) override {
    // The flags are references that carry the offer in and the choice out. They are logged before
    // liveCapture is changed, so the line shows the offer, with 0 or 1 for each flag.
    Log(context, "offered out=" + IntToStr(redirectStdOut) + " err=" + IntToStr(redirectStdErr) + " live=" +
                     IntToStr(liveCapture) + " hide=" + IntToStr(hideWindow) + " wait=" + IntToStr(waitForCompletion));
    liveCapture = true;
    return true;
  }
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  bool InterpretResult(const TContext& context, int exitCode) override {
    Log(context, "exit " + IntToStr(exitCode));
    return exitCode == 0;
  }
  bool OnSuccess(const TContext&, int) override { return true; }
  bool OnFailure(const TContext&, int) override { return false; }
  // The brackets make blanks and empty text visible in the log.
  void OnStdOut(const TContext& context, const std::string& text) override { Log(context, "out[" + text + "]"); }
  void OnStdErr(const TContext& context, const std::string& text) override { Log(context, "err[" + text + "]"); }
};

// Two items; the value of the second cannot be had.
class TIteratorObject : public virtual ICustomIteratorAction {
public:
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  bool InitialiseIterator(const TContext&, const std::shared_ptr<IStringsObject>& items) override {
    items->Add("x");
    items->Add("y");
    return true;
  }
  std::string GetCurrentValue(const TContext&, const std::shared_ptr<IStringsObject>& items, int iteration) override {
    // Iterations count from 1 and the list from 0: iteration 1 returns item 0, "x", while
    // iteration 2 throws before "y" is read, although InitialiseIterator has added it.
    if (iteration >= 2) throw Exception("no value for " + IntToStr(iteration));
    return items->Item(iteration - 1);
  }
  bool IsVariableCompulsory(const TContext&) override { return false; }
};

// Returns a function that makes a new T at each call and hands it out as IInterface, so objects
// made by the same factory share no state.
template <class T>
TComClassFactory Factory() {
  return [] { return std::static_pointer_cast<IInterface>(std::make_shared<T>()); };
}

} // namespace

KW_PACKAGE_EXPORT void Initialize() {}

// The context stays unused, since the classes go into the static registry. Each entry pairs its
// own GUID, ending in 801 to 804, with the identifier scripts or actions name it by.
KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext*) {
  TComClassRegistry::Register(GuidConstant("{6D1A2B3C-4E5F-4071-8293-A4B5C6D7E801}"), "KWTest.Standard",
                              Factory<TStandardObject>());
  TComClassRegistry::Register(GuidConstant("{6D1A2B3C-4E5F-4071-8293-A4B5C6D7E802}"), "KWTest.Plain", Factory<TPlainObject>());
  TComClassRegistry::Register(GuidConstant("{6D1A2B3C-4E5F-4071-8293-A4B5C6D7E803}"), "KWTest.Program",
                              Factory<TProgramObject>());
  TComClassRegistry::Register(GuidConstant("{6D1A2B3C-4E5F-4071-8293-A4B5C6D7E804}"), "KWTest.Iterator",
                              Factory<TIteratorObject>());
}
