/*
 * Builds and serves a table of installed .NET or Mono frameworks. Refresh finds the install root,
 * reads the XML configuration file and makes a record for each Framework entry whose folder exists
 * below that root; the record resolves its folders and SDK folders once, in its constructor.
 * Lookups read the list under one lock and hand out shared records, which stay alive after a later
 * Refresh. A record calls back into its service when a framework tool is missing and a backup
 * framework is named.
 */
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Service.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Core/Utils/Orvel.RegularExpression.h"

#ifndef KW_MONO_FRAMEWORK_ROOT
// A build may define another root, but it must end in a slash: InstallRoot returns it as it stands
// and Refresh appends folder names directly.
#define KW_MONO_FRAMEWORK_ROOT "/usr/lib/mono/"
#endif

namespace Orvel {

namespace fs = std::filesystem;

IKWManagedCompiler::~IKWManagedCompiler() = default;
IKWDotNetFrameWork::~IKWDotNetFrameWork() = default;
IDotNetFrameWorkInfoService::~IDotNetFrameWorkInfoService() = default;

namespace {

// An empty path stays empty rather than becoming "/", so empty can go on meaning that there is no
// such folder.
std::string WithDelimiter(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::string ChildText(const std::shared_ptr<IXMLDOMNode>& element, const std::string& name) {
  auto node = element->selectSingleNode(name);
  return node ? node->text() : std::string();
}

// One SDKInstallPath entry: the registry store's value it names, or empty.
std::string ResolveSDK(const std::shared_ptr<IXMLDOMNode>& entry, bool for64) {
  auto key = std::dynamic_pointer_cast<IXMLDOMElement>(entry->selectSingleNode("Key"));
  auto value = entry->selectSingleNode("Value");
  if (!key || !value) return {};
  std::string path = key->text();
  if (for64) {
    const Variant x64 = key->getAttribute("x64");
    // The attribute is a suffix to the key path, added without a separator of its own.
    if (!x64.IsEmptyOrNull()) path += x64.AsString();
  }
  std::string text;
  if (!RegGetString(HKEY::HKEY_LOCAL_MACHINE, path + "\\" + value->text(), text)) return {};
  return text;
}

// The first candidate that exists on disk wins. If none exists, the last one that resolved is
// kept, and only when nothing resolved does the framework folder stand in. With entries giving
// nothing, /a (missing) and /b (present), the result is /b/, or /b/Bin/ if that folder exists.
std::string FindSDK(const std::shared_ptr<IXMLDOMNode>& element, bool for64, const std::string& frameworkFolder) {
  std::string chosen;
  auto entries = element->selectNodes("SDKInstallPath");
  for (int i = 0; entries && i < entries->length(); ++i) {
    const std::string candidate = ResolveSDK(entries->item(i), for64);
    if (candidate.empty()) continue;
    chosen = candidate;
    if (IsFolder(candidate)) break;
  }
  if (chosen.empty()) return frameworkFolder;
  chosen = WithDelimiter(chosen);
  if (IsFolder(chosen + "Bin")) chosen += "Bin/";
  return chosen;
}

} // namespace

// Joins the digits on either side of the first point: "v3.5.30729" becomes "35" and so 35. Text
// that yields no number gives 0.
int VersionToBigInt(const std::string& version) {
  const std::string digits = RegEx::Replace(version, "^\\w*(\\d)\\.(\\d).*", "$1$2");
  int value = 0;
  return TryStrToInt(digits, value) ? value : 0;
}

TKWDotNetFrameWork::TKWDotNetFrameWork(const std::shared_ptr<IXMLDOMNode>& element, std::string location,
                                       std::string location64, const TDotNetFrameWorkInfoService* owner)
    : FFrameWorkLocation(WithDelimiter(std::move(location))), FFrameWork64Location(WithDelimiter(std::move(location64))),
      FOwner(owner) {
  auto e = std::dynamic_pointer_cast<IXMLDOMElement>(element);
  FFrameWorkVersion = e ? e->getAttribute("version").AsString() : std::string();
  FCLRVersion = ChildText(element, "CLRVersion");
  // The location ends in a slash, so parent_path only drops that slash and filename then gives the
  // last folder: /usr/lib/mono/4.5/ yields 4.5.
  if (FCLRVersion.empty()) FCLRVersion = fs::path(FFrameWorkLocation).parent_path().filename().string();
  // A text that is no number raises, as the table is then unusable.
  FVersionInt = StrToInt(e ? e->getAttribute("integer").AsString() : std::string());
  FCustomActionDir = ChildText(element, "CustomActionDirectory");
  FBackupFramework = ChildText(element, "BackupFramework");
  FSDKLocation = FindSDK(element, false, FFrameWorkLocation);
  if (!FFrameWork64Location.empty()) FSDK64Location = FindSDK(element, true, FFrameWork64Location);
}

TKWDotNetFrameWork::~TKWDotNetFrameWork() = default;

// The returned path need not exist: if neither this framework nor a backup has the tool, the
// caller still gets a path to report or test.
std::string TKWDotNetFrameWork::GetToolPath(const std::string& toolName, TKWDotNetToolType toolType,
                                            TKWDotNetArchitectureVer architecture) const {
  auto pick = [&](const std::string& a32, const std::string& a64) {
    return architecture == ta32 ? a32 : architecture == ta64 ? a64 : std::string();
  };
  switch (toolType) {
    case ttFramework: {
      const std::string path = WithDelimiter(pick(FFrameWorkLocation, FFrameWork64Location)) + toolName;
      std::error_code ec;
      // The lookup takes the service's lock, which is not recursive, so GetToolPath must not be
      // called with that lock held. The comparison with this stops a framework that names itself
      // as backup from recursing.
      if (!fs::exists(path, ec) && !FBackupFramework.empty() && FOwner)
        if (auto backup = FOwner->GetFrameWorkByVersion(FBackupFramework); backup && backup.get() != this)
          return backup->GetToolPath(toolName, toolType, architecture);
      return path;
    }
    case ttSDK: return WithDelimiter(pick(FSDKLocation, FSDK64Location)) + toolName;
    default: return {};
  }
}

TDotNetFrameWorkInfoService::TDotNetFrameWorkInfoService(std::string configFileName)
    : FConfigFileName(configFileName.empty() ? TPathUtils::GetAppPath() + "DotNetConfig.xml" : std::move(configFileName)) {}

TDotNetFrameWorkInfoService::~TDotNetFrameWorkInfoService() = default;

std::string TDotNetFrameWorkInfoService::InstallRoot() {
  std::string root;
  const std::string value = "Software\\Microsoft\\.NETFramework\\InstallRoot";
  if (!RegValueExists(HKEY::HKEY_LOCAL_MACHINE, value)) return KW_MONO_FRAMEWORK_ROOT;
  RegGetString(HKEY::HKEY_LOCAL_MACHINE, value, root);
  return WithDelimiter(root);
}

// The new list is built aside and swapped in at the end. An exception on the way therefore leaves
// the previous table intact, and readers are not held up while the file is parsed.
void TDotNetFrameWorkInfoService::Refresh() {
  std::vector<std::shared_ptr<IKWDotNetFrameWork>> list;
  const std::string root = InstallRoot();
  // Without a usable root the configuration file is not even looked for, and the table becomes
  // empty without an error.
  if (!root.empty() && root != "/") {
    std::error_code ec;
    if (!fs::exists(FConfigFileName, ec))
      throw Exception(".NET Configuration File " + FConfigFileName + " not found. You may need to reinstall Kilnworth");
    auto doc = NewXMLDocument(false);
    if (!doc) throw Exception("Failed to initialise MSXML 6 : the XML library is not available");
    if (!doc->load(FConfigFileName))
      throw Exception("Error loading .NET configuration file " + FConfigFileName + ": " + doc->parseError().reason +
                      "\r\nYou may need to reinstall Kilnworth");
    auto frameworks = doc->selectNodes("//Framework");
    for (int i = 0; frameworks && i < frameworks->length(); ++i) {
      auto element = frameworks->item(i);
      const std::string dir = ChildText(element, "Directory");
      const std::string folder = root + dir;
      std::string folder64 = root + dir;
      if (!IsFolder(folder64)) folder64.clear();
      // Records are made only for folders that exist, so a bad "integer" attribute raises only for
      // a framework that is present.
      if (IsFolder(folder)) list.push_back(std::make_shared<TKWDotNetFrameWork>(element, folder, folder64, this));
    }
  }
  std::lock_guard guard(FLock);
  FFrameWorkList = std::move(list);
}

int TDotNetFrameWorkInfoService::GetInstalledFrameWorkCount() const {
  std::lock_guard guard(FLock);
  return static_cast<int>(FFrameWorkList.size());
}

// The count and the record are fetched under separate locks, so a Refresh between the two calls
// can make a valid index raise EListError.
std::shared_ptr<IKWDotNetFrameWork> TDotNetFrameWorkInfoService::GetFrameWork(int index) const {
  std::lock_guard guard(FLock);
  if (index < 0 || index >= static_cast<int>(FFrameWorkList.size()))
    throw EListError(Format("List index out of bounds (%d)", {index}));
  return FFrameWorkList[static_cast<size_t>(index)];
}

std::shared_ptr<IKWDotNetFrameWork> TDotNetFrameWorkInfoService::GetFrameWorkByVersion(const std::string& version) const {
  std::lock_guard guard(FLock);
  for (const auto& f : FFrameWorkList)
    if (SameText(f->GetFrameWorkVersion(), version)) return f;
  return nullptr;
}

// The search starts from 0 and compares strictly: a record numbered 0 or less is not chosen, and
// the first of equals is kept. Numbers 40, 45, 45 give the second record; an empty table gives
// null.
std::shared_ptr<IKWDotNetFrameWork> TDotNetFrameWorkInfoService::GetHighestFramework() const {
  std::lock_guard guard(FLock);
  std::shared_ptr<IKWDotNetFrameWork> best;
  int highest = 0;
  for (const auto& f : FFrameWorkList)
    if (f->GetFrameWorkVersionBigInt() > highest) {
      highest = f->GetFrameWorkVersionBigInt();
      best = f;
    }
  return best;
}

namespace {
std::mutex gServiceLock;
std::shared_ptr<IDotNetFrameWorkInfoService> gService;
} // namespace

// The service is stored only after Refresh succeeds, so a failed load raises here and the next
// call tries again. The lock is held throughout, which makes simultaneous first callers wait for
// one table.
std::shared_ptr<IDotNetFrameWorkInfoService> DotNetFrameWorkInfoService() {
  std::lock_guard guard(gServiceLock);
  if (!gService) {
    auto made = std::make_shared<TDotNetFrameWorkInfoService>();
    made->Refresh();
    gService = made;
  }
  return gService;
}

// Passing null makes the next request build a fresh service; callers that already hold the old one
// keep it.
void SetDotNetFrameWorkInfoService(std::shared_ptr<IDotNetFrameWorkInfoService> service) {
  std::lock_guard guard(gServiceLock);
  gService = std::move(service);
}

} // namespace Orvel
