#pragma once
// The JDK definitions (name, home folder, class path, compiler type, default flag) that the Java
// compile action and its compiler adapters consult, and the location of Ant's launcher. JDKs are
// found by scanning the JVM folder for homes that hold bin/javac, one per real path, the default
// being the JDK that the javac link resolves to.
#include <memory>
#include <string>
#include <vector>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::KWJava {

// One JDK definition. Class paths keep ";" between entries, as projects and option files do.
class TJDKInfo : public TWeakReferencedObject {
  ORVEL_CLASS(TJDKInfo, TWeakReferencedObject)
public:
  TJDKInfo() = default;
  // A copy of all five values.
  explicit TJDKInfo(const TJDKInfo& other);
  ~TJDKInfo() override;

  std::string getName() const { return FName; }
  void setName(const std::string& value) { FName = value; }
  std::string getJDKDir() const { return FJDKDir; }
  void setJDKDir(const std::string& value) { FJDKDir = value; }
  std::string getClassPath() const { return FClassPath; }
  void setClassPath(const std::string& value) { FClassPath = value; }
  bool GetIsDefault() const { return FIsDefault; }
  void SetIsDefault(bool value) { FIsDefault = value; }
  std::string GetCompilerType() const { return FCompilerType; }
  void SetCompilerType(const std::string& value) { FCompilerType = value; }
  TJDKInfo* GetImplementation() { return this; }

private:
  std::string FName, FJDKDir, FClassPath, FCompilerType;
  bool FIsDefault = false;
};
using IJDKInfo = TJDKInfo;
using TJDKInfoRef = std::shared_ptr<IJDKInfo>;

class TKWJDKOptions : public TKWOptionsObjectOf<TKWJDKOptions>, public TObject {
  ORVEL_CLASS(TKWJDKOptions, TObject)
public:
  ~TKWJDKOptions() override;
  static std::string GetName() { return "JDK Configuration"; }
  static std::string GetCategory() { return "Compilers"; }
  std::string GetOptionKey() const override { return "JDK"; }
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;

  int getJDKCount() const;
  // None outside 0 .. count - 1.
  TJDKInfoRef getJDKInfo(int index) const;
  // The first JDK of exactly that name (case-sensitive).
  TJDKInfoRef getJDKInfoByName(const std::string& name) const;
  void setDefaultJDK(const TJDKInfoRef& jdk);
  // The first marked JDK; else the first JDK, marked from then on; none for an empty list.
  TJDKInfoRef getDefaultJDK();
  // Appends the names in list order.
  void GetJDKList(TStringList& list) const;
  void Clear();
  void AddJDK(const TJDKInfoRef& jdk);
  void RemoveJDK(const TJDKInfoRef& jdk);

  // The script methods: each JDK as a script object (empty outside the list or without JDKs).
  Variant GetJDKVar(int index);
  Variant GetJDKByName(const std::string& name);
  Variant GetJDKInfo(int index);
  Variant GetDefaultJDK();
  Variant GetDefaultConfig() const { return const_cast<TKWJDKOptions*>(this)->GetDefaultJDK(); }
  int GetJDKCountProp() const { return getJDKCount(); }

private:
  std::vector<TJDKInfoRef> FJDKs;
};
using IKWJDKOptions = TKWJDKOptions;
using IKWManageJDKOptions = TKWJDKOptions;

class TKWAntOptions : public TKWOptionsObjectOf<TKWAntOptions>, public TObject {
  ORVEL_CLASS(TKWAntOptions, TObject)
public:
  ~TKWAntOptions() override;
  static std::string GetName() { return "Apache Ant"; }
  static std::string GetCategory() { return "Build Tools"; }
  std::string GetOptionKey() const override { return "ant"; }
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  std::string GetAntLocation() const { return Get(FAntLocation); }
  void SetAntLocation(const std::string& value) { Set(FAntLocation, value); }

private:
  std::string FAntLocation;
};
using IKWAntOptions = TKWAntOptions;

// The registered option objects; none before the package registered them.
std::shared_ptr<IKWJDKOptions> JDKOptions();
std::shared_ptr<IKWAntOptions> AntOptions();

// A JDK found on this machine.
struct TFoundJDK {
  std::string Name, Home, ClassPath, CompilerType;
  bool IsDefault = false;
};

// The folder that holds the JDKs (KW_JVM_FOLDER, else /usr/lib/jvm) and the javac link whose
// target names the default JDK (KW_JAVAC_LINK, else /usr/bin/javac).
std::string JVMFolder();
std::string JavacLink();
// The JDKs below the folder, by folder name, one per real path.
std::vector<TFoundJDK> ScanJVMFolder(const std::string& jvmFolder, const std::string& javacLink);
// The compiler type of a JDK version ("1.7.0_80" → "Sun Javac 1.7"; 1.8 and later → "Oracle
// Javac 1.8").
std::string CompilerTypeOfVersion(const std::string& version);
// Writes the JDKs found into the machine-wide option file, only when it defines none yet.
void DetectJDKs(const std::string& jvmFolder, const std::string& javacLink);

} // namespace Orvel::KWJava
