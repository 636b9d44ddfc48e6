#pragma once
// What the Java compile action shares with its compiler adapters: targets, debug options, the
// compiler-specific settings objects (stored as the action's child), the adapter base that turns
// the action into a javac-style command line and runs the compiler, and the process-wide factory
// that knows, per compiler name, the adapter, its settings class and the settings page.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {
class TEvent;
}

namespace Orvel::KWJava {

ORVEL_ENUM(TJavaTarget, jtDefault, jt11, jt12, jt13, jt14, jt15, jt16, jt17, jt18)
ORVEL_ENUM(TJavaDebugOption, doSource, doLines, doVars)
using TJavaDebugOptions = TSet<TJavaDebugOption>;
ORVEL_ENUM(TKWJavaCompilerOption, coAssertions, coClassPath, coDebug, coDebugNone, coDebugOptions, coWarnings,
           coSourcePath, coEncoding, coJVMOptions, coVerbose, coDeprecation, coTarget, coBootClassPath, coExtDirs)
using TKWJavaCompilerOptions = TSet<TKWJavaCompilerOption>;

// "1.1" … "1.8"; empty for jtDefault.
std::string JavaTargetVersion(TJavaTarget target);

// The compiler-specific part of a compile action.
struct IKWJavaCompilerSettings : virtual ISerializable {
  ORVEL_INTERFACE(IKWJavaCompilerSettings);
  ~IKWJavaCompilerSettings() override;
  // The extra switches, each with a leading blank.
  virtual std::string GetCommandLine() const = 0;
  // Takes the values of another settings object of the same class; others are ignored.
  virtual void Assign(const IKWJavaCompilerSettings& source) = 0;
  virtual TObject* GetImpl() = 0;
};

class TKWJavaCompilerSettings : public TSerializableObject, public virtual IKWJavaCompilerSettings {
  ORVEL_CLASS(TKWJavaCompilerSettings, TSerializableObject)
public:
  ~TKWJavaCompilerSettings() override;
  std::string GetCommandLine() const override { return {}; }
  void Assign(const IKWJavaCompilerSettings& source) override;
  TObject* GetImpl() override { return this; }
};

class TCustomJavaCompilerAction;

struct IKWJavaCompilerAdapter : virtual IInterface {
  ORVEL_INTERFACE(IKWJavaCompilerAdapter);
  ~IKWJavaCompilerAdapter() override;
  // True when the compiler ran and exited with 0; the output list gets the command and the
  // compiler's output.
  virtual bool Execute(const std::shared_ptr<IKWJavaCompilerSettings>& settings, TStringList& output,
                       TEvent* terminateEvent) = 0;
};

// The javac-style adapter every compiler uses: its command line, starting folder and run.
class TKWDefaultCompilerAdapter : public virtual IKWJavaCompilerAdapter {
public:
  explicit TKWDefaultCompilerAdapter(TCustomJavaCompilerAction* action) : FAction(action) {}
  ~TKWDefaultCompilerAdapter() override;

  virtual std::string CompilerName() const = 0;
  virtual TJavaTarget DefaultSDKVersion() const { return jtDefault; }
  bool Execute(const std::shared_ptr<IKWJavaCompilerSettings>& settings, TStringList& output,
               TEvent* terminateEvent) override;
  // Arguments go to `arguments`; a class path too long for a command line goes to the
  // argument-file lines instead. Expansion failures raise Exception with the property's prefix.
  virtual void GetCommandLine(const std::shared_ptr<IKWJavaCompilerSettings>& settings, TStringList& argumentFileLines,
                              std::string& arguments);
  virtual std::string GetStartingDir();
  // The compiler below the JDK home.
  virtual std::string CompilerExe() const = 0;
  virtual TKWJavaCompilerOptions GetValidOptions() const;

  TCustomJavaCompilerAction* Action() const { return FAction; }

protected:
  TCustomJavaCompilerAction* FAction;
};

// The page that edits one compiler's settings, hosted by the compile action's second page.
struct IKWJavaCompilerSettingsPage : virtual IInterface {
  ORVEL_INTERFACE(IKWJavaCompilerSettingsPage);
  ~IKWJavaCompilerSettingsPage() override;
  virtual void ReadSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) = 0;
  virtual void WriteSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) = 0;
  virtual void InitialisePage() = 0;
  // The settings the page holds (none once it let go of them).
  virtual std::shared_ptr<IKWJavaCompilerSettings> Settings() const = 0;
  virtual void ReleaseSettings() = 0;
};

using TKWJavaCompilerAdapterClass = std::function<std::shared_ptr<TKWDefaultCompilerAdapter>(TCustomJavaCompilerAction*)>;
using TKWJavaCompilerSettingsClass = const TClassInfo*;
using TKWJavaCompilerSettingsPageClass = std::function<std::shared_ptr<IKWJavaCompilerSettingsPage>()>;

struct TKWJavaCompilerDef {
  std::string Name;
  TKWJavaCompilerAdapterClass AdapterClass;
  TKWJavaCompilerSettingsClass SettingsClass = nullptr;
  TKWJavaCompilerSettingsPageClass SettingsPageClass;
};

class TKWJavaCompilerFactory {
public:
  // The name is the adapter's CompilerName; a known name has its classes replaced in place.
  void RegisterCompiler(const std::string& name, TKWJavaCompilerAdapterClass adapterClass,
                        TKWJavaCompilerSettingsClass settingsClass, TKWJavaCompilerSettingsPageClass settingsPageClass);
  template <class TAdapter>
  void RegisterCompiler(TKWJavaCompilerSettingsClass settingsClass = nullptr,
                        TKWJavaCompilerSettingsPageClass settingsPageClass = nullptr) {
    RegisterCompiler(TAdapter(nullptr).CompilerName(),
                     [](TCustomJavaCompilerAction* action) { return std::make_shared<TAdapter>(action); },
                     settingsClass, std::move(settingsPageClass));
  }
  // Clears the list and adds every name in registration order.
  void GetCompilerList(TStringList& list) const;
  // The exact name (ignoring case), else the first registered name that begins the given one
  // (case-sensitive: "Sun Javac 1.5.0" finds "Sun Javac 1.5"); none without a def.
  std::shared_ptr<IKWJavaCompilerAdapter> GetCompilerAdapter(const std::string& name,
                                                             TCustomJavaCompilerAction* action) const;
  // The exact name only; none for an unknown name or a compiler without settings.
  std::shared_ptr<IKWJavaCompilerSettings> CreateSettings(const std::string& name) const;
  // The page of the first def whose settings class has exactly that class name.
  TKWJavaCompilerSettingsPageClass GetSettingsPageClass(const std::string& settingsClassName) const;

private:
  mutable std::mutex FLock;
  std::vector<TKWJavaCompilerDef> FCompilerDefs;
};

// The process-wide factory, made on first use.
TKWJavaCompilerFactory& KWJavaCompilerFactory();

// The class path entries of a ";"-separated text (line breaks separate too), empty ones dropped.
std::vector<std::string> SplitClassPath(const std::string& text);

} // namespace Orvel::KWJava
