#pragma once
// The command-line builder: program-running actions assemble a tool's parameters as an ordered
// list of arguments (name, optional value, quoting, separators) and render it twice, for the
// program and for the log with password values masked. Scripts can work on the same builder.
//
// Double quoting escapes quotes inside a value (and backslashes before them) the way Windows
// programs parse them, so a value always stays one argument: since programs start from the
// vector split out of this text, a value cannot add switches, and what the log shows is what runs.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TQuoted, qtNone, qtSingle, qtDouble, qtAutoSingle, qtAutoDouble)

// A text quoted by a TQuoted rule: one pair of matching quotes around a text of three or more
// characters is removed first (not for qtNone); the Auto rules quote only a text holding a blank
// or a tab.
std::string QuoteText(std::string_view text, TQuoted quoted);

// The mask a password value shows in the log.
inline constexpr const char* kPasswordMask = "****";

struct IArgument : virtual IInterface {
  ORVEL_INTERFACE(IArgument);
  ~IArgument() override;
  virtual std::shared_ptr<TObject> GetImplementation() = 0;
  virtual std::string GetSep() const = 0;
  virtual void SetSep(const std::string& value) = 0;
  virtual std::string GetNameSep() const = 0;
  virtual void SetNameSep(const std::string& value) = 0;
  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual TQuoted GetQuoted() const = 0;
  virtual void SetQuoted(TQuoted value) = 0;
  virtual std::string GetAsString() const = 0;
  virtual std::string GetAsLogString() const = 0;
  virtual bool GetQuoteName() const = 0;
  virtual void SetQuoteName(bool value) = 0;
};

struct ICommandLineBuilder : virtual IInterface {
  ORVEL_INTERFACE(ICommandLineBuilder);
  ~ICommandLineBuilder() override;
  using TArg = std::shared_ptr<IArgument>;
  virtual std::shared_ptr<TObject> GetImplementation() = 0;
  virtual std::string GetDefValueSep() const = 0;
  virtual void SetDefValueSep(const std::string& value) = 0;
  virtual std::string GetDefArgSep() const = 0;
  virtual void SetDefArgSep(const std::string& value) = 0;
  virtual std::string GetAsString() const = 0;
  virtual std::string GetAsLogString() const = 0;
  virtual TArg AddArgument(const std::string& name, const std::string& value, TQuoted quoted) = 0;
  virtual TArg AddPasswordArgument(const std::string& name, const std::string& value, TQuoted quoted) = 0;
  virtual void RemoveArgument(TArg argument) = 0;
  virtual void RemoveArgument2(const std::string& name) = 0;
  virtual int GetCount() const = 0;
  // None outside 0..Count-1.
  virtual TArg GetArgument(int index) const = 0;
  // Exact, case-sensitive name; none when absent.
  virtual TArg GetArgumentByName(const std::string& name) const = 0;
  // None (and nothing added) when the reference is not in the list. The variants that find the
  // reference by name give the new argument qtDouble whatever quoting they are passed.
  virtual TArg AddArgumentBefore(const TArg& argument, const std::string& name, const std::string& value, TQuoted quoted) = 0;
  virtual TArg AddArgumentBefore(const std::string& argumentName, const std::string& name, const std::string& value,
                                 TQuoted quoted) = 0;
  virtual TArg AddArgumentAfter(const TArg& argument, const std::string& name, const std::string& value, TQuoted quoted) = 0;
  virtual TArg AddArgumentAfter(const std::string& argumentName, const std::string& name, const std::string& value,
                                TQuoted quoted) = 0;
  virtual bool InsertArgumentBefore(const TArg& newArgument, const TArg& argument) = 0;
  virtual bool InsertArgumentBefore(const TArg& newArgument, const std::string& argumentName) = 0;
  virtual bool InsertArgumentAfter(const TArg& newArgument, const TArg& argument) = 0;
  virtual bool InsertArgumentAfter(const TArg& newArgument, const std::string& argumentName) = 0;
  virtual void Clear() = 0;
};

class TArgument : public TWeakReferencedObject, public virtual IArgument {
  ORVEL_CLASS(TArgument, TWeakReferencedObject)
public:
  TArgument() = default;
  // Quoted qtAutoDouble, both separators one blank, QuoteName false.
  TArgument(std::string name, std::string value, bool password);

  std::shared_ptr<TObject> GetImplementation() override;
  std::string GetSep() const override { return FSeparator; }
  void SetSep(const std::string& value) override { FSeparator = value; }
  std::string GetNameSep() const override { return FNameValueSeparator; }
  void SetNameSep(const std::string& value) override { FNameValueSeparator = value; }
  std::string GetValue() const override { return FValue; }
  void SetValue(const std::string& value) override { FValue = value; }
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  TQuoted GetQuoted() const override { return FQuoted; }
  void SetQuoted(TQuoted value) override { FQuoted = value; }
  std::string GetAsString() const override;
  std::string GetAsLogString() const override;
  bool GetQuoteName() const override { return FQuoteName; }
  void SetQuoteName(bool value) override { FQuoteName = value; }
  bool IsPassword() const { return FPassword; }

private:
  std::string Render(const std::string& value, bool maskName) const;

  std::string FName, FValue;
  TQuoted FQuoted = qtAutoDouble;
  std::string FSeparator = " ";
  std::string FNameValueSeparator = " ";
  bool FQuoteName = false;
  bool FPassword = false;
};

class TCommandLine : public TWeakReferencedObject, public virtual ICommandLineBuilder {
  ORVEL_CLASS(TCommandLine, TWeakReferencedObject)
public:
  std::shared_ptr<TObject> GetImplementation() override;
  std::string GetDefValueSep() const override { return FDefValueSep; }
  void SetDefValueSep(const std::string& value) override { FDefValueSep = value; }
  std::string GetDefArgSep() const override { return FDefArgSep; }
  void SetDefArgSep(const std::string& value) override { FDefArgSep = value; }
  std::string GetAsString() const override;
  std::string GetAsLogString() const override;
  TArg AddArgument(const std::string& name, const std::string& value, TQuoted quoted) override;
  TArg AddPasswordArgument(const std::string& name, const std::string& value, TQuoted quoted) override;
  void RemoveArgument(TArg argument) override;
  void RemoveArgument2(const std::string& name) override;
  int GetCount() const override { return static_cast<int>(FArguments.size()); }
  TArg GetArgument(int index) const override;
  TArg GetArgumentByName(const std::string& name) const override;
  TArg AddArgumentBefore(const TArg& argument, const std::string& name, const std::string& value, TQuoted quoted) override;
  TArg AddArgumentBefore(const std::string& argumentName, const std::string& name, const std::string& value,
                         TQuoted quoted) override;
  TArg AddArgumentAfter(const TArg& argument, const std::string& name, const std::string& value, TQuoted quoted) override;
  TArg AddArgumentAfter(const std::string& argumentName, const std::string& name, const std::string& value,
                        TQuoted quoted) override;
  bool InsertArgumentBefore(const TArg& newArgument, const TArg& argument) override;
  bool InsertArgumentBefore(const TArg& newArgument, const std::string& argumentName) override;
  bool InsertArgumentAfter(const TArg& newArgument, const TArg& argument) override;
  bool InsertArgumentAfter(const TArg& newArgument, const std::string& argumentName) override;
  void Clear() override { FArguments.clear(); }

private:
  TArg NewArgument(const std::string& name, const std::string& value, TQuoted quoted, bool password) const;
  int IndexOf(const TArg& argument) const;
  std::string Join(bool forLog) const;

  std::vector<TArg> FArguments;
  std::string FDefValueSep = " ";
  std::string FDefArgSep = " ";
};

std::shared_ptr<ICommandLineBuilder> NewCommandLineBuilder();

// The integer constants scripts see for TQuoted ("qtNone" = 0 … "qtAutoDouble" = 4).
const std::vector<std::pair<std::string, int>>& CmdLineScriptConstants();
// Makes the builder's script methods ready ("RemoveArgument", "RemoveArgument2" also as
// "RemoveArgumentByName", "GetArgument", "GetArgumentByName", "AddArgument",
// "AddPasswordArgument"); called once by the scripting start-up.
void InitCmdLineScriptProcs();

} // namespace Orvel
