/*
 * Turns the changes behind a build into a flat list of file records and offers it to native code
 * and scripts. Both loaders drop the earlier records and append new ones through Add, so readers
 * see the same shape whichever source filled the list. For scripts, GetIDOfName maps a member name
 * to a number that MemberKind and InvokeMethodOrGet switch on, so the three must agree in each
 * class. The process-wide list sits in a slot under a mutex, which covers making and releasing it
 * but not loading or reading it.
 */
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"

#include <filesystem>
#include <mutex>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Scripting/Orvel.Core.TidewellContext.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

namespace Orvel {


// The action comes before the comment in the parameters but after it in the fields. All five are
// strings, so the compiler does not notice swapped arguments.
TKWTriggerFileInfo::TKWTriggerFileInfo(std::string fileName, std::string version, std::string userName, std::string action,
                                       std::string comment)
    : FFileName(std::move(fileName)), FVersion(std::move(version)), FUserName(std::move(userName)), FComment(std::move(comment)),
      FAction(std::move(action)) {}

std::string TKWTriggerFileInfo::ToString() const { return FFileName + "|" + FAction + "|" + FUserName + "|" + FComment; }

// Writes the same item layout that LoadFromFile reads. Empty values are left out, and the loader
// reads a missing value as an empty string.
std::string TKWTriggerFileInfo::ToXMLString() const {
  std::string out = "<FileModificationItem name=\"" + EscapeForXML(FFileName, true) + "\"><values>";
  for (auto [type, value] : {std::pair<const char*, const std::string*>{"Version", &FVersion},
                             {"Action", &FAction},
                             {"User", &FUserName},
                             {"Comment", &FComment}})
    if (!value->empty()) out += std::string("<value type=\"") + type + "\">" + EscapeForXML(*value, false) + "</value>";
  return out + "</values></FileModificationItem>";
}

TDispMemberKind TKWTriggerFileInfo::MemberKind(TDispID id) {
  if (id == 100) return TDispMemberKind::dmkMethod;
  return id > 100 && id <= 105 ? TDispMemberKind::dmkProperty : TDispMemberKind::dmkUnknown;
}

TDispID TKWTriggerFileInfo::GetIDOfName(const std::string& name) {
  // The position gives the number: "Comment" is at index 4 and so becomes 104. A new name goes at
  // the end, with the loop bound, MemberKind and InvokeMethodOrGet extended to match.
  static const char* const names[] = {"ToString", "FileName", "Version", "UserName", "Comment", "Action"};
  for (int i = 0; i < 6; ++i)
    if (SameText(name, names[i])) return 100 + i;
  return DISPID_UNKNOWN;
}

bool TKWTriggerFileInfo::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) {
  switch (id) {
    case 100: result = Variant(ToString()); return true;
    case 101: result = Variant(FFileName); return true;
    case 102: result = Variant(FVersion); return true;
    case 103: result = Variant(FUserName); return true;
    case 104: result = Variant(FComment); return true;
    case 105: result = Variant(FAction); return true;
    default: return false;
  }
}

bool TKWTriggerFiles::LoadFromFile(const std::string& fileName) {
  std::error_code ec;
  // A path that is no regular file returns here with the old list intact; from the next line on
  // the old records are gone, even when parsing fails.
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  FItems.clear();
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!doc->load(fileName)) return false;
  FFileName = fileName;
  if (auto root = doc->documentElement(); root && XMLHasAttribute(root, "TriggerName"))
    FTriggerName = VarToStr(root->getAttribute("TriggerName"));
  auto items = doc->selectNodes("TriggerOutput/ArrayOfModifications/FileModificationItem");
  for (int i = 0; items && i < items->length(); ++i) {
    auto item = std::dynamic_pointer_cast<IXMLDOMElement>(items->item(i));
    if (!item) continue;
    auto value = [&](const char* type) {
      // Picks the value by its type attribute, so the order of the values in the file does not
      // matter.
      auto node = item->selectSingleNode(std::string("values/value[@type='") + type + "']");
      return node ? node->text() : std::string();
    };
    Add(VarToStr(item->getAttribute("name")), value("Version"), value("User"), value("Action"), value("Comment"));
  }
  return true;
}

// Flattens change sets into files: two sets with 3 and 2 files give 5 records. A file changed in
// both sets appears twice, each time with that set's ID as its version.
bool TKWTriggerFiles::LoadFromTidewellContext(const std::shared_ptr<ITidewellContext>& context) {
  if (!context) return false;
  auto build = context->GetBuild();
  if (!build) return false;
  auto sets = build->GetChangesSet();
  if (!sets) return false;
  // Cleared only after the checks above, so a context without a build or change sets leaves the
  // list as it was.
  FItems.clear();
  for (int i = 0; i < sets->GetCount(); ++i) {
    auto set = sets->GetChangeSets(i);
    if (!set) continue;
    std::string user;
    // The full name may be empty; the plain name then stands in.
    if (auto u = set->GetUser()) user = u->GetFullname().empty() ? u->GetName() : u->GetFullname();
    auto files = set->GetFiles();
    for (int f = 0; files && f < files->GetCount(); ++f) {
      auto file = files->GetFiles(f);
      if (file) Add(file->GetRelativePathToFile(), set->GetRepoChangeSetID(), user, file->GetActionName(), set->GetComment());
    }
  }
  return true;
}

std::shared_ptr<IKWTriggerFileInfo> TKWTriggerFiles::GetItem(int index) const {
  // With 3 records, indexes 0 to 2 are valid; -1 and 3 give null.
  if (index < 0 || index >= GetCount()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

void TKWTriggerFiles::Add(const std::string& fileName, const std::string& version, const std::string& userName,
                          const std::string& action, const std::string& comment) {
  FItems.push_back(std::make_shared<TKWTriggerFileInfo>(fileName, version, userName, action, comment));
}

std::string TKWTriggerFiles::ToString() const {
  std::string out;
  for (const auto& item : FItems) out += item->ToString() + "\r\n";
  return out;
}

TDispMemberKind TKWTriggerFiles::MemberKind(TDispID id) {
  switch (id) {
  case 100: return TDispMemberKind::dmkIndexedProperty;
  case 102: return TDispMemberKind::dmkMethod;
  case 101:
  case 103:
  case 104: return TDispMemberKind::dmkProperty;
  default: return TDispMemberKind::dmkUnknown;
  }
}

TDispID TKWTriggerFiles::GetIDOfName(const std::string& name) {
  static const char* const names[] = {"Item", "Count", "ToString", "FileName", "TriggerName"};
  for (int i = 0; i < 5; ++i)
    if (SameText(name, names[i])) return 100 + i;
  return DISPID_UNKNOWN;
}

bool TKWTriggerFiles::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  switch (id) {
    case 100: {
      // A missing or out-of-range index yields an empty Variant, yet the call still returns true,
      // because false means an unknown member number.
      auto item = argCount > 0 ? GetItem(args[0].AsInteger()) : nullptr;
      result = item ? Variant(std::dynamic_pointer_cast<IInterface>(item)) : Variant();
      return true;
    }
    case 101: result = Variant(GetCount()); return true;
    case 102: result = Variant(ToString()); return true;
    case 103: result = Variant(FFileName); return true;
    case 104: result = Variant(FTriggerName); return true;
    default: return false;
  }
}

namespace {
std::mutex gTriggerLock;
// Hands out a reference to the slot itself, so callers must hold gTriggerLock while they use it.
std::shared_ptr<IKWTriggerFiles>& TriggerSlot() {
  static std::shared_ptr<IKWTriggerFiles> slot;
  return slot;
}
} // namespace

std::shared_ptr<IKWTriggerFiles> TriggerFiles() {
  std::lock_guard guard(gTriggerLock);
  auto& slot = TriggerSlot();
  if (!slot) slot = std::make_shared<TKWTriggerFiles>();
  return slot;
}

// Drops only the slot's own reference: a caller that still holds the list keeps it alive, while
// the next TriggerFiles() makes a new, empty one.
void ShutDownTriggerFiles() {
  std::lock_guard guard(gTriggerLock);
  TriggerSlot().reset();
}

} // namespace Orvel
