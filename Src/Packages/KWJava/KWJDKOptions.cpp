/*
 * Keeps the JDK list and Ant's location as option objects, hands JDKs to scripts and finds the
 * JDKs installed on the machine. Detection flows from ScanJVMFolder through DetectJDKs into
 * numbered keys of the machine-wide "JDK" section, and TKWJDKOptions::LoadOptions reads the same
 * keys back into the list. The key names and the numbering from 0 are therefore a contract between
 * DetectJDKs, LoadOptions and SaveOptions. The list methods take the object's lock, and JDKs are
 * handed out as shared pointers to the listed objects, not as copies.
 */
#include "Packages/KWJava/KWJDKOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWJava {

namespace fs = std::filesystem;

ORVEL_DEFINE_CLASS(TJDKInfo, b) {
  b.Prop("Name", &TJDKInfo::getName, &TJDKInfo::setName);
  b.Prop("JDKDir", &TJDKInfo::getJDKDir, &TJDKInfo::setJDKDir);
  b.Prop("ClassPath", &TJDKInfo::getClassPath, &TJDKInfo::setClassPath);
  b.Prop("IsDefault", &TJDKInfo::GetIsDefault, &TJDKInfo::SetIsDefault);
  b.Prop("CompilerType", &TJDKInfo::GetCompilerType, &TJDKInfo::SetCompilerType);
}

// The base is default-constructed, so the copy takes the five values but none of the source's
// weak-reference state.
TJDKInfo::TJDKInfo(const TJDKInfo& other)
    : TWeakReferencedObject(), FName(other.FName), FJDKDir(other.FJDKDir), FClassPath(other.FClassPath),
      FCompilerType(other.FCompilerType), FIsDefault(other.FIsDefault) {}
TJDKInfo::~TJDKInfo() = default;

ORVEL_DEFINE_CLASS(TKWJDKOptions, b) {
  // Both properties are computed from the list, whose entries LoadOptions and SaveOptions carry
  // themselves.
  b.Prop("DefaultConfig", &TKWJDKOptions::GetDefaultConfig).Stored(false);
  b.Prop("JDKCount", &TKWJDKOptions::GetJDKCountProp).Stored(false);
  b.Method("GetJDKVar", &TKWJDKOptions::GetJDKVar).Params({"Index"});
  b.Method("GetJDKByName", &TKWJDKOptions::GetJDKByName).Params({"Name"});
  b.Method("GetJDKInfo", &TKWJDKOptions::GetJDKInfo).Params({"Index"});
  b.Method("GetDefaultJDK", &TKWJDKOptions::GetDefaultJDK);
}

TKWJDKOptions::~TKWJDKOptions() = default;

void TKWJDKOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  // Emptying the list first makes a second load replace the entries instead of appending them
  // again.
  FJDKs.clear();
  for (int i = 0;; ++i) {
    const std::string n = std::to_string(i);
    std::string name = reader->ReadString("Name" + n, "");
    // The first missing or empty name ends the list, so numbering must have no gap: with Name0 and
    // Name2 present, just the first is loaded.
    if (name.empty()) break;
    auto jdk = MakeObject<TJDKInfo>();
    jdk->setName(name);
    jdk->setJDKDir(reader->ReadString("Home" + n, ""));
    jdk->setClassPath(reader->ReadString("ClassPath" + n, ""));
    jdk->SetCompilerType(reader->ReadString("CompilerType" + n, ""));
    jdk->SetIsDefault(reader->ReadBool("IsDefault" + n, false));
    FJDKs.push_back(jdk);
  }
}

void TKWJDKOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  for (size_t i = 0; i < FJDKs.size(); ++i) {
    // Numbers follow list order without gaps, which is what LoadOptions needs to find the entries
    // again.
    const std::string n = std::to_string(i);
    writer->WriteString("Name" + n, FJDKs[i]->getName());
    writer->WriteString("Home" + n, FJDKs[i]->getJDKDir());
    writer->WriteString("ClassPath" + n, FJDKs[i]->getClassPath());
    writer->WriteString("CompilerType" + n, FJDKs[i]->GetCompilerType());
    writer->WriteBool("IsDefault" + n, FJDKs[i]->GetIsDefault());
  }
}

int TKWJDKOptions::getJDKCount() const {
  std::lock_guard guard(Lock());
  return static_cast<int>(FJDKs.size());
}

// The caller shares ownership, so the JDK stays valid even if it is removed from the list
// afterwards. Changes made through the pointer show in the list.
TJDKInfoRef TKWJDKOptions::getJDKInfo(int index) const {
  std::lock_guard guard(Lock());
  if (index < 0 || index >= static_cast<int>(FJDKs.size())) return nullptr;
  return FJDKs[static_cast<size_t>(index)];
}

TJDKInfoRef TKWJDKOptions::getJDKInfoByName(const std::string& name) const {
  std::lock_guard guard(Lock());
  for (const auto& jdk : FJDKs)
    if (jdk->getName() == name) return jdk;
  return nullptr;
}

// Clearing every flag first leaves at most one listed JDK marked. Passing null leaves none marked,
// and the next getDefaultJDK then marks the first entry.
void TKWJDKOptions::setDefaultJDK(const TJDKInfoRef& jdk) {
  std::lock_guard guard(Lock());
  for (const auto& j : FJDKs) j->SetIsDefault(false);
  if (jdk) jdk->SetIsDefault(true);
}

// This getter can change state, so it is not const. With two unmarked JDKs it marks and returns
// the first, and a later SaveOptions writes IsDefault0 as true.
TJDKInfoRef TKWJDKOptions::getDefaultJDK() {
  std::lock_guard guard(Lock());
  for (const auto& jdk : FJDKs)
    if (jdk->GetIsDefault()) return jdk;
  if (FJDKs.empty()) return nullptr;
  FJDKs.front()->SetIsDefault(true);
  return FJDKs.front();
}

void TKWJDKOptions::GetJDKList(TStringList& list) const {
  std::lock_guard guard(Lock());
  for (const auto& jdk : FJDKs) list.Add(jdk->getName());
}

void TKWJDKOptions::Clear() {
  std::lock_guard guard(Lock());
  FJDKs.clear();
  FModfied = true;
}

// The JDK must not be null, since lookups and SaveOptions dereference the entries, and it needs a
// name, since LoadOptions stops at an empty one.
void TKWJDKOptions::AddJDK(const TJDKInfoRef& jdk) {
  std::lock_guard guard(Lock());
  FJDKs.push_back(jdk);
  FModfied = true;
}

void TKWJDKOptions::RemoveJDK(const TJDKInfoRef& jdk) {
  std::lock_guard guard(Lock());
  // Entries are compared by pointer, not by value: a copy with the same name removes nothing.
  std::erase(FJDKs, jdk);
  FModfied = true;
}

namespace {

// The wrapper does not own the JDK: the options keep it.
Variant WrapJDK(const TJDKInfoRef& jdk) {
  if (!jdk) return {};
  return CoreScriptingService()->GetDispatchWrapper(std::static_pointer_cast<TObject>(jdk), false);
}

} // namespace

Variant TKWJDKOptions::GetJDKVar(int index) { return WrapJDK(getJDKInfo(index)); }
Variant TKWJDKOptions::GetJDKByName(const std::string& name) { return WrapJDK(getJDKInfoByName(name)); }
Variant TKWJDKOptions::GetJDKInfo(int index) { return WrapJDK(getJDKInfo(index)); }
Variant TKWJDKOptions::GetDefaultJDK() { return WrapJDK(getDefaultJDK()); }

ORVEL_DEFINE_CLASS(TKWAntOptions, b) {
  b.Prop("AntLocation", &TKWAntOptions::GetAntLocation, &TKWAntOptions::SetAntLocation);
}

TKWAntOptions::~TKWAntOptions() = default;

void TKWAntOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  SetAntLocation(reader->ReadString("AntLocation", ""));
}

void TKWAntOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("AntLocation", FAntLocation);
}

// Callers must test for null. It comes back when no options service is registered, and also when
// the lookup yields no object of this type.
std::shared_ptr<IKWJDKOptions> JDKOptions() {
  if (!TCoreIoCRegister::IsRegistered<IOptionsService>()) return nullptr;
  return std::dynamic_pointer_cast<TKWJDKOptions>(
      OptionsService()->GetOptionsObject(TKWJDKOptions::GetCategory(), TKWJDKOptions::GetName()));
}

std::shared_ptr<IKWAntOptions> AntOptions() {
  if (!TCoreIoCRegister::IsRegistered<IOptionsService>()) return nullptr;
  return std::dynamic_pointer_cast<TKWAntOptions>(
      OptionsService()->GetOptionsObject(TKWAntOptions::GetCategory(), TKWAntOptions::GetName()));
}

namespace {

std::string Setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value && *value ? value : fallback;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// JAVA_VERSION of the home's "release" file, without its quotes; empty when there is none.
std::string ReleaseVersion(const fs::path& home) {
  std::ifstream in(home / "release");
  for (std::string line; std::getline(in, line);) {
    // The "=" belongs to the prefix, so a key such as JAVA_VERSION_DATE doesn't match. The prefix
    // has 13 characters, hence substr(13) below: JAVA_VERSION="17.0.9" yields 17.0.9.
    if (line.rfind("JAVA_VERSION=", 0) != 0) continue;
    std::string value = Trim(line.substr(13));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

} // namespace

std::string JVMFolder() { return Setting("KW_JVM_FOLDER", "/usr/lib/jvm"); }
std::string JavacLink() { return Setting("KW_JAVAC_LINK", "/usr/bin/javac"); }

std::string CompilerTypeOfVersion(const std::string& version) {
  // "1.7.0_80" is Java 7; "17.0.9" is Java 17.
  int major = std::atoi(version.c_str());
  // Old versions carry the real number after "1.", so "1.8.0_392" gives 1 and then, from offset 2,
  // 8. The min keeps the pointer inside the string when the version is just "1".
  if (major == 1) major = std::atoi(version.c_str() + std::min<size_t>(2, version.size()));
  if (major >= 8) return "Oracle Javac 1.8";
  return "Sun Javac " + version.substr(0, 3);
}

std::vector<TFoundJDK> ScanJVMFolder(const std::string& jvmFolder, const std::string& javacLink) {
  std::error_code ec;
  fs::path defaultHome;
  // If the link can't be resolved, defaultHome stays empty and no JDK found is marked as default.
  if (auto javac = fs::canonical(javacLink, ec); !ec) defaultHome = javac.parent_path().parent_path();
  std::vector<fs::path> folders;
  // With the error_code overload a missing JVM folder gives an empty list instead of an exception.
  for (const auto& e : fs::directory_iterator(jvmFolder, ec))
    if (IsFile(e.path() / "bin" / "javac")) folders.push_back(e.path());
  // Directory order is unspecified. Sorting keeps the numbering stable and decides which of
  // several links to one home is kept.
  std::sort(folders.begin(), folders.end());
  std::vector<TFoundJDK> found;
  std::vector<fs::path> seen;
  for (const auto& folder : folders) {
    fs::path home = fs::canonical(folder, ec);
    // Distributions often place a link beside the real folder; comparing resolved paths lists such
    // a JDK once.
    if (ec || std::find(seen.begin(), seen.end(), home) != seen.end()) continue;
    seen.push_back(home);
    TFoundJDK jdk;
    const std::string version = ReleaseVersion(home);
    jdk.Name = "JDK " + (version.empty() ? folder.filename().string() : version);
    jdk.Home = home.string();
    // These jars exist in JDKs up to 8. From Java 9 on neither is there, and the class path stays
    // empty.
    for (const char* jar : {"lib/tools.jar", "jre/lib/rt.jar"})
      if (IsFile(home / jar)) jdk.ClassPath += (jdk.ClassPath.empty() ? "" : ";") + (home / jar).string();
    jdk.CompilerType = CompilerTypeOfVersion(version);
    // Both paths are canonical, so plain equality is enough.
    jdk.IsDefault = !defaultHome.empty() && home == defaultHome;
    found.push_back(std::move(jdk));
  }
  return found;
}

void DetectJDKs(const std::string& jvmFolder, const std::string& javacLink) {
  auto writer = NewOptionsWriter(ktMachine);
  // Two hosts that load the package at once must not both write the section.
  TFileMutex lock;
  try {
    lock.Acquire(writer->GetFilename());
  } catch (const std::exception&) {
    // Without the lock the list is still filled for this process; the file is not written.
  }
  // The reader is created after the lock attempt, so that it sees a section another host wrote
  // while this one waited.
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("JDK", false);
  // One existing entry is enough to leave the section alone, so definitions edited by hand
  // survive.
  if (reader->ValueExists("Name0")) return;
  auto found = ScanJVMFolder(jvmFolder, javacLink);
  // Nothing is written when no JDK is found, so a later call scans again.
  if (found.empty()) return;
  writer->SetKey("JDK", false);
  for (size_t i = 0; i < found.size(); ++i) {
    const std::string n = std::to_string(i);
    writer->WriteString("Name" + n, found[i].Name);
    writer->WriteString("Home" + n, found[i].Home);
    writer->WriteString("ClassPath" + n, found[i].ClassPath);
    writer->WriteString("CompilerType" + n, found[i].CompilerType);
    writer->WriteBool("IsDefault" + n, found[i].IsDefault);
  }
  try {
    writer->Commit();
  } catch (const std::exception&) {
    // A machine-wide file this user may not write: the JDKs found serve this process only.
  }
}

} // namespace Orvel::KWJava
