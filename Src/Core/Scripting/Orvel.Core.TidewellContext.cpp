/*
 * Loads the XML context file of a Tidewell build into a tree of objects, which native code reads
 * through interfaces and scripts through IDispatch. Register publishes one shared root under the
 * name "Tidewell"; LoadFromFile later fills that same root, checking the version before each part
 * reads its own subtree. On the script side a name becomes an identifier in GetIDOfName, and
 * InvokeMethodOrGet turns the identifier into a table value or a collection item. Exceptions
 * raised while reading are not caught here and reach the caller of the load.
 */
#include "Core/Scripting/Orvel.Core.TidewellContext.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.DateTime.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

namespace Orvel {

ITidewellContextUser::~ITidewellContextUser() = default;
ITidewellContextBranch::~ITidewellContextBranch() = default;
ITidewellContextRepository::~ITidewellContextRepository() = default;
ITidewellContextProject::~ITidewellContextProject() = default;
ITidewellContextConfiguration::~ITidewellContextConfiguration() = default;
ITidewellContextIssue::~ITidewellContextIssue() = default;
ITidewellContextIssues::~ITidewellContextIssues() = default;
ITidewellContextFile::~ITidewellContextFile() = default;
ITidewellContextFiles::~ITidewellContextFiles() = default;
ITidewellContextChangeSet::~ITidewellContextChangeSet() = default;
ITidewellContextChangeSets::~ITidewellContextChangeSets() = default;
ITidewellContextVersionDotNet::~ITidewellContextVersionDotNet() = default;
ITidewellContextVersionWindows::~ITidewellContextVersionWindows() = default;
ITidewellContextVersion::~ITidewellContextVersion() = default;
ITidewellContextBuild::~ITidewellContextBuild() = default;
ITidewellContextBuildRepo::~ITidewellContextBuildRepo() = default;
ITidewellContextBuildRepos::~ITidewellContextBuildRepos() = default;
ITidewellContextAgentProperty::~ITidewellContextAgentProperty() = default;
ITidewellContextAgentProperties::~ITidewellContextAgentProperties() = default;
ITidewellContextVariable::~ITidewellContextVariable() = default;
ITidewellContextVariables::~ITidewellContextVariables() = default;
ITidewellContext::~ITidewellContext() = default;
ITidewellContextPrivate::~ITidewellContextPrivate() = default;

namespace {

using PElement = std::shared_ptr<IXMLDOMElement>;

// A comment element whose first child is not a CDATA section cannot be read as one.
ORVEL_DECLARE_EXCEPTION(EIntfCastError, Exception);
ORVEL_DEFINE_EXCEPTION(EIntfCastError);

// Script members count from 201; collection items sit at IndexBase + their index.
constexpr TDispID kFirstMember = 201;
// Item 0 is 500 and item 7 is 507. Named members of a collection must stay below 499, since
// TTidewellCollection takes 499 and everything above it for index names.
constexpr TDispID kIndexBase = 500;
// What a negative or too large index name stands for: a read of it fails with E_FAIL.
constexpr TDispID kBadIndex = kIndexBase - 1;

// ---- Reading the file ----------------------------------------------------------------------------

// Element names are exact, as XML has them.
std::vector<PElement> ChildElements(const PElement& parent, std::string_view name) {
  // Looks at direct children only, so an element of the same name deeper in the tree is not picked
  // up. The parent must not be null.
  std::vector<PElement> found;
  for (auto node = parent->firstChild(); node; node = node->nextSibling())
    if (node->nodeType() == NODE_ELEMENT && node->nodeName() == name)
      if (auto element = std::dynamic_pointer_cast<IXMLDOMElement>(node)) found.push_back(element);
  return found;
}

// The first matching child wins and later ones of the same name are ignored. Null means there is
// none, which the loaders use to leave an optional part as it was.
PElement ChildElement(const PElement& parent, std::string_view name) {
  for (auto node = parent->firstChild(); node; node = node->nextSibling())
    if (node->nodeType() == NODE_ELEMENT && node->nodeName() == name) return std::dynamic_pointer_cast<IXMLDOMElement>(node);
  return nullptr;
}

// A missing element and an empty one both give an empty string, so an optional text field never
// ends a load.
std::string ChildText(const PElement& parent, std::string_view name) {
  auto child = ChildElement(parent, name);
  return child ? child->text() : std::string();
}

// The fallback covers a missing element, an empty one and text that is no integer; the three
// cannot be told apart afterwards.
int ChildInteger(const PElement& parent, std::string_view name, int fallback) {
  return StrToIntDef(ChildText(parent, name), fallback);
}

// Text that TryStrToBool does not accept counts as false, and so does a missing element or an
// empty attribute passed in as empty text. No error is raised.
bool ReadBoolean(const std::string& text) {
  bool value = false;
  return TryStrToBool(text, value) && value;
}

bool ChildBoolean(const PElement& parent, std::string_view name) { return ReadBoolean(ChildText(parent, name)); }

// "yyyy-mm-dd hh:nn:ss", required: anything else is a conversion error that ends the load.
TDateTime ChildDateTime(const PElement& parent, std::string_view name) {
  // There is no fallback here, unlike ChildInteger. The exception leaves every LoadFromElement on
  // the way up, so one bad date in a single file entry stops the reading of the whole context.
  const std::string text = ChildText(parent, name);
  TDateTime value = 0;
  if (!TDateTimeUtils::TryStrToDateExact(text, "yyyy-MM-dd hh:nn:ss", 0, value))
    throw EConvertError("'" + text + "' is not a valid date and time");
  return value;
}

// The data of the CDATA section that is the element's first child; empty without the element or
// without any child.
std::string ChildCData(const PElement& parent, std::string_view name) {
  // Only the first child counts. Plain text there, even when a CDATA section follows it, raises
  // the cast error instead of being read as the comment.
  auto child = ChildElement(parent, name);
  auto first = child ? child->firstChild() : nullptr;
  if (!first) return {};
  auto cdata = first->nodeType() == NODE_CDATA_SECTION ? std::dynamic_pointer_cast<IXMLDOMCDATASection>(first) : nullptr;
  if (!cdata) throw EIntfCastError("Interface not supported");
  return cdata->data();
}

// The server writes these three in place of characters its variable lines cannot hold.
std::string UnescapeVariableValue(const std::string& text) {
  // The replacements run one after the other, each on the result of the one before. For example
  // a@@SEMICOLON@@b@@DQ@@ becomes a;b followed by a double quote.
  std::string value = FastReplace(text, "@@SEMICOLON@@", ";", true);
  value = FastReplace(value, "!!@KW@CRLF@!!", "\r\n", true);
  return FastReplace(value, "@@DQ@@", "\"", true);
}

Variant DispatchValue(const std::shared_ptr<IDispatch>& object) { return Variant(std::shared_ptr<IInterface>(object)); }

// An index name is a decimal integer; 0 <= n <= INT32_MAX - IndexBase is an item, any other
// integer (negative, too large) a bad index, and a name that is no integer not an index at all.
TDispID IndexIDOfName(const std::string& name) {
  // Examples: "7" gives 507, "+3" gives 503, "007" gives 507 and "-1" gives 499, while "1x" gives
  // DISPID_UNKNOWN and so can still be tried as an item name.
  size_t pos = 0;
  bool negative = false;
  if (pos < name.size() && (name[pos] == '-' || name[pos] == '+')) negative = name[pos++] == '-';
  // An empty name or a lone sign has no digits and is not an index.
  if (pos == name.size()) return DISPID_UNKNOWN;
  // Digits stop being added once n has passed 2147483647, so n never exceeds 21474836479 and
  // cannot overflow, however long the name is. The loop still runs to the end, because a later
  // character that is no digit makes the name no index at all.
  long long n = 0;
  for (; pos < name.size(); ++pos) {
    if (name[pos] < '0' || name[pos] > '9') return DISPID_UNKNOWN;
    // Past the limit the value no longer matters, only that it is too large.
    if (n <= INT32_MAX) n = n * 10 + (name[pos] - '0');
  }
  // "-0" is let through as index 0.
  if (negative && n != 0) return kBadIndex;
  // The largest index accepted is 2147483147, which maps to identifier 2147483647; one more would
  // overflow the sum below.
  if (n > INT32_MAX - kIndexBase) return kBadIndex;
  return kIndexBase + static_cast<TDispID>(n);
}

// ---- Script side -----------------------------------------------------------------------------------

// Base of the objects below the root: the minor version of the load that made it.
class TFTidewellContextBase : public TKWInterfacedDispatchWrapper {
public:
  explicit TFTidewellContextBase(ContextMinorVersion minorVersion) : FMinorVersion(minorVersion) {}
  ContextMinorVersion GetMinorVersion() const { return FMinorVersion; }

private:
  // Set by the constructor and without a setter. A load with another minor version therefore needs
  // new part objects, which is what the root makes.
  ContextMinorVersion FMinorVersion;
};

// An object that answers scripts from its table of read-only members: T::Members() lists the
// lower-case names with their values, DISPIDs counting from 201 in table order.
template <class T, class Base = TFTidewellContextBase>
class TTidewellObject : public Base {
public:
  using Base::Base;

protected:
  // Name must be written in lower case, because the script's name is lowered and then compared
  // exactly. Value is a plain function pointer, so the lambdas in the tables cannot capture; they
  // read private fields because they are written inside a member function of T.
  struct TMember {
    const char* Name;
    Variant (*Value)(T&);
  };

  // The first row gets 201. In the user table "name" is 201 and "firstname" is 202, however the
  // script spells their case. A row inserted in the middle renumbers the rows after it.
  TDispID GetIDOfName(const std::string& name) override {
    const std::string lower = LowerCase(name);
    const auto members = T::Members();
    for (size_t i = 0; i < members.size(); ++i)
      if (lower == members[i].Name) return kFirstMember + static_cast<TDispID>(i);
    return DISPID_UNKNOWN;
  }
  TDispMemberKind MemberKind(TDispID id) override {
    return Member(id) ? TDispMemberKind::dmkProperty : TDispMemberKind::dmkUnknown;
  }
  // Arguments change nothing: every member answers its value.
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    const TMember* member = Member(id);
    if (!member) return false;
    // The cast holds only when T is the class that derives from this template with itself as the
    // argument. The value is fetched at the time of the call, so a script sees the fields as they
    // are now and not as they were when it looked up the name.
    result = member->Value(static_cast<T&>(*this));
    return true;
  }

private:
  // Returns a pointer into the array behind the span, which outlives the local span only because
  // each Members() keeps its table in a static array. A new table must do the same. With four
  // rows, 201 to 204 are valid and 205 gives null.
  static const TMember* Member(TDispID id) {
    const auto members = T::Members();
    if (id < kFirstMember || id - kFirstMember >= static_cast<TDispID>(members.size())) return nullptr;
    return &members[static_cast<size_t>(id - kFirstMember)];
  }
};

// A collection: "count", then the items by index name. Subclasses add names before the index
// check (MemberBeforeIndex) or after it (ItemOfName).
template <class Item>
class TTidewellCollection : public TFTidewellContextBase {
public:
  using TFTidewellContextBase::TFTidewellContextBase;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Null stands for an index out of range. Both native getters and script reads by index end here;
  // for a script the null turns into a failed read.
  std::shared_ptr<Item> At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)];
  }

protected:
  // 201 is taken by the count, so a subclass that adds its own members starts at 202.
  static constexpr TDispID kCount = kFirstMember;

  // One item per child element of that name, in document order, each appended once it loaded.
  void LoadItems(const PElement& element, std::string_view itemName,
                 const std::function<void(Item&, int)>& appended = nullptr) {
    // Items are added to what FItems already holds. A collection that may be loaded twice has to
    // clear the list first, as the change sets do.
    for (const auto& child : ChildElements(element, itemName)) {
      // The items take over the minor version of their collection.
      auto item = std::make_shared<Item>(GetMinorVersion());
      // Loading comes before appending, so an item whose load raises never enters the list, while
      // the items before it stay.
      item->LoadFromElement(child);
      FItems.push_back(item);
      // The callback gets the position of the item just added, which subclasses store to find
      // items by name. It runs after the append, since Count() - 1 would otherwise be one too low.
      if (appended) appended(*item, Count() - 1);
    }
  }

  // Both hooks get the name already in lower case and answer DISPID_UNKNOWN to pass it on.
  virtual TDispID MemberBeforeIndex(const std::string&) { return DISPID_UNKNOWN; }
  virtual TDispID ItemOfName(const std::string&) { return DISPID_UNKNOWN; }

  // The order decides clashes: "count" first, then the subclass's members, then index names, then
  // item names. An item named "count" or "5" is thus reachable by its index but not by its name.
  TDispID GetIDOfName(const std::string& name) override {
    const std::string lower = LowerCase(name);
    if (lower == "count") return kCount;
    if (TDispID id = MemberBeforeIndex(lower); id != DISPID_UNKNOWN) return id;
    if (TDispID id = IndexIDOfName(lower); id != DISPID_UNKNOWN) return id;
    return ItemOfName(lower);
  }
  // Everything from 499 up counts as a property, without a check against the number of items. "-1"
  // or an index past the end is therefore a known member whose read fails, not an unknown name.
  TDispMemberKind MemberKind(TDispID id) override {
    return id == kCount || id >= kBadIndex ? TDispMemberKind::dmkProperty : TDispMemberKind::dmkUnknown;
  }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    if (id == kCount) {
      result = Variant(Count());
      return true;
    }
    // Stops kBadIndex, 499, together with any unused identifier between the named members and the
    // items.
    if (id < kIndexBase) return false;
    // Identifier 507 asks for item 7; At returns null when the list is shorter, and the read
    // fails.
    auto item = At(id - kIndexBase);
    if (!item) return false;
    result = DispatchValue(item);
    return true;
  }

  // The position of an item is both its script index and its identifier less 500, and subclasses
  // keep such positions in their name maps. Removing or reordering items would make all of these
  // point elsewhere.
  std::vector<std::shared_ptr<Item>> FItems;
};

// ---- The objects --------------------------------------------------------------------------------

class TKWTidewellContextUser : public TTidewellObject<TKWTidewellContextUser>, public virtual ITidewellContextUser {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetName() override { return FName; }
  std::string GetFullname() override { return FFullname; }
  std::string GetFirstName() override { return FFirstName; }
  std::string GetSurname() override { return FSurname; }
  // The element names are not the script names: "first-name" is read by scripts as "firstname" and
  // "last-name" as "surname". Changing one side does not change the other.
  bool LoadFromElement(const PElement& element) override {
    FName = ChildText(element, "name");
    FFullname = ChildText(element, "fullname");
    FFirstName = ChildText(element, "first-name");
    FSurname = ChildText(element, "last-name");
    return true;
  }

private:
  std::string FName, FFullname, FFirstName, FSurname;
};

std::span<const TKWTidewellContextUser::TMember> TKWTidewellContextUser::Members() {
  static const TMember members[] = {{"name", [](auto& o) { return Variant(o.FName); }},
                                    {"firstname", [](auto& o) { return Variant(o.FFirstName); }},
                                    {"surname", [](auto& o) { return Variant(o.FSurname); }},
                                    {"fullname", [](auto& o) { return Variant(o.FFullname); }}};
  return members;
}

class TKWTidewellContextBranch : public TTidewellObject<TKWTidewellContextBranch>, public virtual ITidewellContextBranch {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetBranchName() override { return FBranchName; }
  std::string GetDisplayName() override { return FDisplayName; }
  // The element "name" becomes the script member "branchname", and "display-name" becomes
  // "displayname". Both are optional and stay empty when missing.
  bool LoadFromElement(const PElement& element) override {
    FBranchName = ChildText(element, "name");
    FDisplayName = ChildText(element, "display-name");
    return true;
  }

private:
  std::string FBranchName, FDisplayName;
};

std::span<const TKWTidewellContextBranch::TMember> TKWTidewellContextBranch::Members() {
  static const TMember members[] = {{"branchname", [](auto& o) { return Variant(o.FBranchName); }},
                                    {"displayname", [](auto& o) { return Variant(o.FDisplayName); }}};
  return members;
}

class TKWTidewellContextRepository : public TTidewellObject<TKWTidewellContextRepository>,
                                     public virtual ITidewellContextRepository {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetName() override { return FName; }
  bool LoadFromElement(const PElement& element) override {
    FName = ChildText(element, "name");
    return true;
  }

private:
  std::string FName;
};

std::span<const TKWTidewellContextRepository::TMember> TKWTidewellContextRepository::Members() {
  static const TMember members[] = {{"name", [](auto& o) { return Variant(o.FName); }}};
  return members;
}

// One class serves two elements of the build, "project" and "configuration", which are read for
// the same three fields. That is why it implements both interfaces.
class TKWTidewellContextProject : public TTidewellObject<TKWTidewellContextProject>,
                                  public virtual ITidewellContextProject,
                                  public virtual ITidewellContextConfiguration {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetID() override { return FID; }
  std::string GetName() override { return FName; }
  std::string GetSlug() override { return FSlug; }
  bool LoadFromElement(const PElement& element) override {
    FID = ChildText(element, "id");
    FName = ChildText(element, "name");
    FSlug = ChildText(element, "slug");
    return true;
  }

private:
  std::string FID, FName, FSlug;
};

std::span<const TKWTidewellContextProject::TMember> TKWTidewellContextProject::Members() {
  static const TMember members[] = {{"id", [](auto& o) { return Variant(o.FID); }},
                                    {"name", [](auto& o) { return Variant(o.FName); }},
                                    {"slug", [](auto& o) { return Variant(o.FSlug); }}};
  return members;
}

class TKWTidewellContextIssue : public TTidewellObject<TKWTidewellContextIssue>, public virtual ITidewellContextIssue {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetName() override { return FName; }
  std::string GetParams() override { return FParams; }
  std::string GetURL() override { return FURL; }
  std::string GetUserFullname() override { return FUserFullname; }
  std::string GetUserName() override { return FUserName; }
  // All five fields are optional text, so an issue element with no children still loads, as an
  // item with empty strings.
  bool LoadFromElement(const PElement& element) override {
    FURL = ChildText(element, "url");
    FName = ChildText(element, "name");
    FUserName = ChildText(element, "user-name");
    FUserFullname = ChildText(element, "user-fullname");
    FParams = ChildText(element, "params");
    return true;
  }

private:
  std::string FURL, FName, FUserName, FUserFullname, FParams;
};

std::span<const TKWTidewellContextIssue::TMember> TKWTidewellContextIssue::Members() {
  static const TMember members[] = {{"url", [](auto& o) { return Variant(o.FURL); }},
                                    {"name", [](auto& o) { return Variant(o.FName); }},
                                    {"username", [](auto& o) { return Variant(o.FUserName); }},
                                    {"userfullname", [](auto& o) { return Variant(o.FUserFullname); }},
                                    {"params", [](auto& o) { return Variant(o.FParams); }}};
  return members;
}

// The native getters and the script names share the list of the base class. GetIssues(0) and the
// script name "0" give the same object.
class TKWTidewellContextIssues : public TTidewellCollection<TKWTidewellContextIssue>, public virtual ITidewellContextIssues {
public:
  using TTidewellCollection::TTidewellCollection;
  int GetCount() override { return Count(); }
  std::shared_ptr<ITidewellContextIssue> GetIssues(int index) override { return At(index); }
  bool LoadFromElement(const PElement& element) override {
    LoadItems(element, "issue");
    return true;
  }
};

class TKWTidewellContextFile : public TTidewellObject<TKWTidewellContextFile>, public virtual ITidewellContextFile {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetAction() override { return FAction; }
  std::string GetActionName() override { return FActionName; }
  std::string GetChangeSetID() override { return FChangeSetID; }
  TDateTime GetDate() override { return FDate; }
  std::string GetFilename() override { return FFilename; }
  std::string GetRelativePath() override { return FRelativePath; }
  std::string GetRelativePathToFile() override { return FRelativePathToFile; }
  std::string GetRepositoryPath() override { return FRepositoryPath; }
  std::string GetVersion() override { return FVersion; }
  // The date is the one required field of a file entry. It is read last, so the text fields are
  // already set when it raises, but LoadItems then never appends the entry.
  bool LoadFromElement(const PElement& element) override {
    FChangeSetID = ChildText(element, "changeset-id");
    FFilename = ChildText(element, "name");
    FRelativePath = ChildText(element, "relative-path");
    FRelativePathToFile = ChildText(element, "relative-path-to-file");
    FRepositoryPath = ChildText(element, "repository-path");
    FAction = ChildText(element, "action");
    FActionName = ChildText(element, "action-name");
    FVersion = ChildText(element, "version");
    FDate = ChildDateTime(element, "date");
    return true;
  }

private:
  std::string FChangeSetID, FFilename, FRelativePath, FRelativePathToFile, FRepositoryPath, FAction, FActionName, FVersion;
  TDateTime FDate = 0;
};

// The date is handed out through FromDate, so scripts receive a date variant, while the other rows
// of this table give strings.
std::span<const TKWTidewellContextFile::TMember> TKWTidewellContextFile::Members() {
  static const TMember members[] = {{"changesetid", [](auto& o) { return Variant(o.FChangeSetID); }},
                                    {"filename", [](auto& o) { return Variant(o.FFilename); }},
                                    {"relativepath", [](auto& o) { return Variant(o.FRelativePath); }},
                                    {"relativepathtofile", [](auto& o) { return Variant(o.FRelativePathToFile); }},
                                    {"repositorypath", [](auto& o) { return Variant(o.FRepositoryPath); }},
                                    {"action", [](auto& o) { return Variant(o.FAction); }},
                                    {"actionname", [](auto& o) { return Variant(o.FActionName); }},
                                    {"version", [](auto& o) { return Variant(o.FVersion); }},
                                    {"date", [](auto& o) { return Variant::FromDate(o.FDate); }}};
  return members;
}

class TKWTidewellContextFiles : public TTidewellCollection<TKWTidewellContextFile>, public virtual ITidewellContextFiles {
public:
  using TTidewellCollection::TTidewellCollection;
  int GetCount() override { return Count(); }
  std::shared_ptr<ITidewellContextFile> GetFiles(int index) override { return At(index); }
  bool LoadFromElement(const PElement& element) override {
    LoadItems(element, "file");
    return true;
  }
};

// A change set owns its files, issues, repository, branch and user. The constructor makes all
// five, so the getters never return null, and a change set without a "files" element still answers
// files.count with 0.
class TKWTidewellContextChangeSet : public TTidewellObject<TKWTidewellContextChangeSet>,
                                    public virtual ITidewellContextChangeSet {
public:
  explicit TKWTidewellContextChangeSet(ContextMinorVersion minor)
      : TTidewellObject(minor), FFiles(std::make_shared<TKWTidewellContextFiles>(minor)),
        FIssues(std::make_shared<TKWTidewellContextIssues>(minor)),
        FRepository(std::make_shared<TKWTidewellContextRepository>(minor)),
        FBranch(std::make_shared<TKWTidewellContextBranch>(minor)), FUser(std::make_shared<TKWTidewellContextUser>(minor)) {}
  static std::span<const TMember> Members();
  std::string GetComment() override { return FComment; }
  TDateTime GetCreated() override { return FCreated; }
  std::string GetRepoChangeSetID() override { return FRepoChangeSetID; }
  bool GetTriggeredBuild() override { return FTriggeredBuild; }
  std::shared_ptr<ITidewellContextFiles> GetFiles() override { return FFiles; }
  std::shared_ptr<ITidewellContextIssues> GetIssues() override { return FIssues; }
  std::shared_ptr<ITidewellContextRepository> GetRepository() override { return FRepository; }
  std::shared_ptr<ITidewellContextBranch> GetBranch() override { return FBranch; }
  std::shared_ptr<ITidewellContextUser> GetUser() override { return FUser; }
  // Two fields can end the load: "created" must hold a valid date, and a comment element with
  // content must start with a CDATA section. The nested parts are read after both, so they are
  // still empty when either raises.
  bool LoadFromElement(const PElement& element) override {
    FRepoChangeSetID = ChildText(element, "repo-changeset-id");
    FComment = ChildCData(element, "comment");
    // The server has written the element under a misspelt name too.
    if (FComment.empty()) FComment = ChildCData(element, "commment");
    FTriggeredBuild = ChildBoolean(element, "triggered-build");
    FCreated = ChildDateTime(element, "created");
    // The part made by the constructor is filled in place. Without the element it is left as it
    // was.
    if (auto e = ChildElement(element, "files")) FFiles->LoadFromElement(e);
    if (auto e = ChildElement(element, "issues")) FIssues->LoadFromElement(e);
    if (auto e = ChildElement(element, "branch")) FBranch->LoadFromElement(e);
    if (auto e = ChildElement(element, "repository")) FRepository->LoadFromElement(e);
    if (auto e = ChildElement(element, "changeset-user")) FUser->LoadFromElement(e);
    return true;
  }

private:
  std::string FRepoChangeSetID, FComment;
  bool FTriggeredBuild = false;
  TDateTime FCreated = 0;
  std::shared_ptr<TKWTidewellContextFiles> FFiles;
  std::shared_ptr<TKWTidewellContextIssues> FIssues;
  std::shared_ptr<TKWTidewellContextRepository> FRepository;
  std::shared_ptr<TKWTidewellContextBranch> FBranch;
  std::shared_ptr<TKWTidewellContextUser> FUser;
};

// The five plain and date values are read from the fields, while the repository, branch, files and
// issues are handed out as objects, on which a script goes on with a second lookup.
std::span<const TKWTidewellContextChangeSet::TMember> TKWTidewellContextChangeSet::Members() {
  static const TMember members[] = {{"repochangesetid", [](auto& o) { return Variant(o.FRepoChangeSetID); }},
                                    {"comment", [](auto& o) { return Variant(o.FComment); }},
                                    {"created", [](auto& o) { return Variant::FromDate(o.FCreated); }},
                                    {"repository", [](auto& o) { return DispatchValue(o.FRepository); }},
                                    {"branch", [](auto& o) { return DispatchValue(o.FBranch); }},
                                    {"files", [](auto& o) { return DispatchValue(o.FFiles); }},
                                    {"issues", [](auto& o) { return DispatchValue(o.FIssues); }},
                                    {"triggeredbuild", [](auto& o) { return Variant(o.FTriggeredBuild); }}};
  return members;
}

class TKWTidewellContextChangeSets : public TTidewellCollection<TKWTidewellContextChangeSet>,
                                     public virtual ITidewellContextChangeSets {
public:
  using TTidewellCollection::TTidewellCollection;
  int GetCount() override { return Count(); }
  std::shared_ptr<ITidewellContextChangeSet> GetChangeSets(int index) override { return At(index); }
  bool LoadFromElement(const PElement& element) override {
    // Loading again replaces the list here, whereas LoadItems alone would add to it.
    FItems.clear();
    LoadItems(element, "changeset");
    return true;
  }
};

class TKWTidewellContextVersionDotNet : public TTidewellObject<TKWTidewellContextVersionDotNet>,
                                        public virtual ITidewellContextVersionDotNet {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  void Init(int major, int minor, int build, int revision) override {
    FMajor = major;
    FMinor = minor;
    FBuild = build;
    FRevision = revision;
  }
  int GetMajor() override { return FMajor; }
  int GetMinor() override { return FMinor; }
  int GetBuild() override { return FBuild; }
  int GetRevision() override { return FRevision; }

private:
  int FMajor = 0, FMinor = 0, FBuild = 0, FRevision = 0;
};

std::span<const TKWTidewellContextVersionDotNet::TMember> TKWTidewellContextVersionDotNet::Members() {
  static const TMember members[] = {{"major", [](auto& o) { return Variant(o.FMajor); }},
                                    {"minor", [](auto& o) { return Variant(o.FMinor); }},
                                    {"build", [](auto& o) { return Variant(o.FBuild); }},
                                    {"revision", [](auto& o) { return Variant(o.FRevision); }}};
  return members;
}

class TKWTidewellContextVersionWindows : public TTidewellObject<TKWTidewellContextVersionWindows>,
                                         public virtual ITidewellContextVersionWindows {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  void Init(int major, int minor, int release, int build) override {
    FMajor = major;
    FMinor = minor;
    FRelease = release;
    FBuild = build;
  }
  int GetMajor() override { return FMajor; }
  int GetMinor() override { return FMinor; }
  int GetRelease() override { return FRelease; }
  int GetBuild() override { return FBuild; }

private:
  int FMajor = 0, FMinor = 0, FRelease = 0, FBuild = 0;
};

std::span<const TKWTidewellContextVersionWindows::TMember> TKWTidewellContextVersionWindows::Members() {
  static const TMember members[] = {{"major", [](auto& o) { return Variant(o.FMajor); }},
                                    {"minor", [](auto& o) { return Variant(o.FMinor); }},
                                    {"release", [](auto& o) { return Variant(o.FRelease); }},
                                    {"build", [](auto& o) { return Variant(o.FBuild); }}};
  return members;
}

// Splits one version text once and shows it under two naming schemes. It is not loaded from an
// element of its own; the build passes it the text of its "version" child.
class TKWTidewellContextVersion : public TTidewellObject<TKWTidewellContextVersion>, public virtual ITidewellContextVersion {
public:
  explicit TKWTidewellContextVersion(ContextMinorVersion minor)
      : TTidewellObject(minor), FDotNet(std::make_shared<TKWTidewellContextVersionDotNet>(minor)),
        FWindows(std::make_shared<TKWTidewellContextVersionWindows>(minor)) {}
  static std::span<const TMember> Members();
  // Splits at the dots and sets both views. "1.2" gives 1, 2, 0, 0 and "1.2.beta.4" gives 1, 2, 0,
  // 4, since a part that is no integer counts as 0. Both views are set on every call, so no number
  // of an earlier version remains.
  void SetVersionString(const std::string& version) override {
    // The list starts with one empty part, so that back() is valid before the first dot. A text
    // without dots gives one part, and an empty text gives one empty part that reads as 0.
    std::vector<std::string> parts{std::string()};
    for (char c : version) {
      if (c == '.')
        parts.emplace_back();
      else
        parts.back() += c;
    }
    int numbers[4] = {0, 0, 0, 0};
    // More than four parts are not cut down to four: "1.2.3.4.5" leaves all the numbers at 0. The
    // test also keeps the loop inside the array.
    if (parts.size() <= 4)
      for (size_t i = 0; i < parts.size(); ++i) numbers[i] = StrToIntDef(parts[i], 0);
    FDotNet->Init(numbers[0], numbers[1], numbers[2], numbers[3]);
    FWindows->Init(numbers[0], numbers[1], numbers[2], numbers[3]);
  }
  std::shared_ptr<ITidewellContextVersionDotNet> GetDotNet() override { return FDotNet; }
  std::shared_ptr<ITidewellContextVersionWindows> GetWindows() override { return FWindows; }

private:
  std::shared_ptr<TKWTidewellContextVersionDotNet> FDotNet;
  std::shared_ptr<TKWTidewellContextVersionWindows> FWindows;
};

std::span<const TKWTidewellContextVersion::TMember> TKWTidewellContextVersion::Members() {
  static const TMember members[] = {{"dotnet", [](auto& o) { return DispatchValue(o.FDotNet); }},
                                    {"windows", [](auto& o) { return DispatchValue(o.FWindows); }}};
  return members;
}

// Holds the scalar values of the build and owns its change sets, project, configuration and
// version. All of these are made in the constructor with the same minor version, so they can be
// read before anything is loaded.
class TKWTidewellContextBuild : public TTidewellObject<TKWTidewellContextBuild>, public virtual ITidewellContextBuild {
public:
  explicit TKWTidewellContextBuild(ContextMinorVersion minor)
      : TTidewellObject(minor), FChangeSets(std::make_shared<TKWTidewellContextChangeSets>(minor)),
        FProject(std::make_shared<TKWTidewellContextProject>(minor)),
        FConfiguration(std::make_shared<TKWTidewellContextProject>(minor)),
        FVersion(std::make_shared<TKWTidewellContextVersion>(minor)) {}
  static std::span<const TMember> Members();
  int GetBuildNumber() override { return FBuildNumber; }
  int GetElasped() override { return FElapsed; }
  bool GetHasNewChanges() override { return FHasNewChanges; }
  int GetID() override { return FID; }
  std::string GetPriority() override { return FPriority; }
  TDateTime GetStartedAt() override { return FStartedAt; }
  int GetTimeOnQueue() override { return FTimeOnQueue; }
  std::string GetStartedBy() override { return FStartedBy; }
  std::string GetWorkspacePath() override { return FWorkspacePath; }
  std::shared_ptr<ITidewellContextChangeSets> GetChangesSet() override { return FChangeSets; }
  std::shared_ptr<ITidewellContextProject> GetProject() override { return FProject; }
  std::shared_ptr<ITidewellContextVersion> GetVersion() override { return FVersion; }
  // The start time is required and read halfway. When it raises, the fields above it are already
  // set, while the queue time, the texts after it, the project, the configuration and the change
  // sets keep their initial state.
  bool LoadFromElement(const PElement& element) override {
    // A loaded build without a usable id or build number shows -1, while a build that was never
    // loaded shows 0 from the field initialisers.
    FID = ChildInteger(element, "id", -1);
    FBuildNumber = ChildInteger(element, "build-number", -1);
    // A missing version element passes an empty text, which sets both version views to 0.
    FVersion->SetVersionString(ChildText(element, "version"));
    FElapsed = ChildInteger(element, "elapsed", 0);
    FHasNewChanges = ChildBoolean(element, "has-new-changes");
    FPriority = ChildText(element, "priority");
    FStartedAt = ChildDateTime(element, "started-at");
    FTimeOnQueue = ChildInteger(element, "time-on-queue", 0);
    FStartedBy = ChildText(element, "started-by");
    FWorkspacePath = ChildText(element, "workspace-path");
    if (auto e = ChildElement(element, "project")) FProject->LoadFromElement(e);
    if (auto e = ChildElement(element, "configuration")) FConfiguration->LoadFromElement(e);
    // Last and largest step: each change set loads its own files and issues from here, so an error
    // deep in that tree comes up through this line with the rest of the build already read.
    if (auto e = ChildElement(element, "changesets")) FChangeSets->LoadFromElement(e);
    return true;
  }

private:
  int FID = 0, FBuildNumber = 0, FElapsed = 0, FTimeOnQueue = 0;
  bool FHasNewChanges = false;
  std::string FPriority, FStartedBy, FWorkspacePath;
  TDateTime FStartedAt = 0;
  std::shared_ptr<TKWTidewellContextChangeSets> FChangeSets;
  std::shared_ptr<TKWTidewellContextProject> FProject;
  std::shared_ptr<TKWTidewellContextProject> FConfiguration;
  std::shared_ptr<TKWTidewellContextVersion> FVersion;
};

// The misspelt names are the ones scripts were written against.
std::span<const TKWTidewellContextBuild::TMember> TKWTidewellContextBuild::Members() {
  // The rows number 201 to 212. Lookup is by these exact spellings, so correcting one here would
  // make the scripts that use it fail with an unknown name.
  static const TMember members[] = {{"id", [](auto& o) { return Variant(o.FID); }},
                                    {"buildnumber", [](auto& o) { return Variant(o.FBuildNumber); }},
                                    {"elasped", [](auto& o) { return Variant(o.FElapsed); }},
                                    {"hasnewchnages", [](auto& o) { return Variant(o.FHasNewChanges); }},
                                    {"priority", [](auto& o) { return Variant(o.FPriority); }},
                                    {"startedat", [](auto& o) { return Variant::FromDate(o.FStartedAt); }},
                                    {"timeonqueue", [](auto& o) { return Variant(o.FTimeOnQueue); }},
                                    {"startedby", [](auto& o) { return Variant(o.FStartedBy); }},
                                    {"worlspacepath", [](auto& o) { return Variant(o.FWorkspacePath); }},
                                    {"changesets", [](auto& o) { return DispatchValue(o.FChangeSets); }},
                                    {"project", [](auto& o) { return DispatchValue(o.FProject); }},
                                    {"version", [](auto& o) { return DispatchValue(o.FVersion); }}};
  return members;
}

class TKWTidewellContextBuildRepo : public TTidewellObject<TKWTidewellContextBuildRepo>,
                                    public virtual ITidewellContextBuildRepo {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetBranch() override { return FBranch; }
  std::string GetBranchDisplayName() override { return FBranchDisplayName; }
  std::string GetRepoName() override { return FRepoName; }
  std::string GetRepoType() override { return FRepoType; }
  std::string GetURL() override { return FURL; }
  // The element's "name" and "type" are shown to scripts as "reponame" and "repotype". No field is
  // required, so an entry with missing children still loads.
  bool LoadFromElement(const PElement& element) override {
    FRepoName = ChildText(element, "name");
    FBranchDisplayName = ChildText(element, "branch-display-name");
    FBranch = ChildText(element, "branch");
    FRepoType = ChildText(element, "type");
    FURL = ChildText(element, "url");
    return true;
  }

private:
  std::string FRepoName, FBranchDisplayName, FBranch, FRepoType, FURL;
};

std::span<const TKWTidewellContextBuildRepo::TMember> TKWTidewellContextBuildRepo::Members() {
  static const TMember members[] = {{"reponame", [](auto& o) { return Variant(o.FRepoName); }},
                                    {"branchdisplayname", [](auto& o) { return Variant(o.FBranchDisplayName); }},
                                    {"branch", [](auto& o) { return Variant(o.FBranch); }},
                                    {"repotype", [](auto& o) { return Variant(o.FRepoType); }},
                                    {"url", [](auto& o) { return Variant(o.FURL); }}};
  return members;
}

class TKWTidewellContextBuildRepos : public TTidewellCollection<TKWTidewellContextBuildRepo>,
                                     public virtual ITidewellContextBuildRepos {
public:
  using TTidewellCollection::TTidewellCollection;
  int GetCount() override { return Count(); }
  std::shared_ptr<ITidewellContextBuildRepo> GetRepo(int index) override { return At(index); }
  // Reads the "build-repository" children in document order. Scripts address them by index only,
  // since no name lookup is added here.
  bool LoadFromElement(const PElement& element) override {
    LoadItems(element, "build-repository");
    return true;
  }
};

class TKWTidewellContextAgentProperty : public TTidewellObject<TKWTidewellContextAgentProperty>,
                                        public virtual ITidewellContextAgentProperty {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetPropertyName() override { return FPropertyName; }
  std::string GetNamespace() override { return FNamespace; }
  std::string GetValue() override { return FValue; }
  bool GetIsUserSupplied() override { return FIsUserSupplied; }
  // The name, the namespace and the flag come from child elements. A missing flag reads as false.
  bool LoadFromElement(const PElement& element) override {
    FPropertyName = ChildText(element, "name");
    FNamespace = ChildText(element, "namespace");
    FIsUserSupplied = ChildBoolean(element, "is-user-supplied");
    // The whole text of the element, its children's included, as the server's readers take it.
    FValue = element->text();
    return true;
  }

private:
  std::string FPropertyName, FNamespace, FValue;
  bool FIsUserSupplied = false;
};

std::span<const TKWTidewellContextAgentProperty::TMember> TKWTidewellContextAgentProperty::Members() {
  static const TMember members[] = {{"propertyname", [](auto& o) { return Variant(o.FPropertyName); }},
                                    {"namespace", [](auto& o) { return Variant(o.FNamespace); }},
                                    {"value", [](auto& o) { return Variant(o.FValue); }},
                                    {"isusersupplied", [](auto& o) { return Variant(o.FIsUserSupplied); }}};
  return members;
}

// Items by index and, after the index check, by lower-case property name.
class TKWTidewellContextAgentProperties : public TTidewellCollection<TKWTidewellContextAgentProperty>,
                                          public virtual ITidewellContextAgentProperties {
public:
  using TTidewellCollection::TTidewellCollection;
  int GetCount() override { return Count(); }
  std::shared_ptr<ITidewellContextAgentProperty> GetAgentProperty(int index) override { return At(index); }
  bool LoadFromElement(const PElement& element) override {
    // Maps the lower-case name to the position of the item. When two properties have names that
    // differ at most in case, the later one takes the name; the earlier one stays in the list and
    // can be read by index.
    LoadItems(element, "agent-property", [this](TKWTidewellContextAgentProperty& item, int index) {
      FIndex[LowerCase(item.GetPropertyName())] = index;
    });
    return true;
  }

protected:
  // Returns the same identifier the index would give: the property at position 2 is 502 by name
  // and by "2", so kind and read need no extra case. A name that is an integer never arrives here,
  // because it was already taken as an index.
  TDispID ItemOfName(const std::string& lowerName) override {
    auto it = FIndex.find(lowerName);
    return it == FIndex.end() ? DISPID_UNKNOWN : kIndexBase + it->second;
  }

private:
  // Holds positions in FItems, which stay right because items are only appended.
  std::unordered_map<std::string, int> FIndex;
};

class TKWTidewellContextVariable : public TTidewellObject<TKWTidewellContextVariable>, public virtual ITidewellContextVariable {
public:
  using TTidewellObject::TTidewellObject;
  static std::span<const TMember> Members();
  std::string GetName() override { return FName; }
  std::string GetValue() override { return FValue; }
  // Here the name is an attribute, not a child element as in the other objects. Without it the
  // load ends with an exception, and the variables already appended remain.
  bool LoadFromElement(const PElement& element) override {
    if (!XMLHasAttribute(element, "name")) throw Exception("name attribute missing from variable");
    FName = VarToStr(element->getAttribute("name"));
    // The markers are replaced once, at load, so native code and scripts both read the plain text.
    FValue = UnescapeVariableValue(element->text());
    return true;
  }

private:
  std::string FName, FValue;
};

std::span<const TKWTidewellContextVariable::TMember> TKWTidewellContextVariable::Members() {
  static const TMember members[] = {{"name", [](auto& o) { return Variant(o.FName); }},
                                    {"value", [](auto& o) { return Variant(o.FValue); }}};
  return members;
}

// Items by index, and the method "getvariablebyname" (looked up before the index check).
class TKWTidewellContextVariables : public TTidewellCollection<TKWTidewellContextVariable>,
                                    public virtual ITidewellContextVariables {
public:
  using TTidewellCollection::TTidewellCollection;
  int GetCount() override { return Count(); }
  std::shared_ptr<ITidewellContextVariable> GetVariable(int index) override { return At(index); }
  // The lookup ignores case and returns null for an unknown name. The map and the list are filled
  // together by LoadFromElement, so a position found here is always a valid index.
  std::shared_ptr<ITidewellContextVariable> GetVariableByName(const std::string& name) override {
    auto it = FIndex.find(LowerCase(name));
    return it == FIndex.end() ? nullptr : At(it->second);
  }
  bool LoadFromElement(const PElement& element) override {
    // When a name occurs twice, the later variable is the one found by name. Both still count and
    // can be read by index.
    LoadItems(element, "variable",
              [this](TKWTidewellContextVariable& item, int index) { FIndex[LowerCase(item.GetName())] = index; });
    return true;
  }

protected:
  // 202, the first identifier after the count and well below the range of the index names.
  static constexpr TDispID kGetVariableByName = kFirstMember + 1;

  TDispID MemberBeforeIndex(const std::string& lowerName) override {
    return lowerName == "getvariablebyname" ? kGetVariableByName : DISPID_UNKNOWN;
  }
  // Only this member is a method, since it takes an argument; the count and the items stay
  // properties, as the base class reports them.
  TDispMemberKind MemberKind(TDispID id) override {
    return id == kGetVariableByName ? TDispMemberKind::dmkMethod : TTidewellCollection::MemberKind(id);
  }
  // Serves the one added member and leaves the count and the items to the base class.
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override {
    if (id != kGetVariableByName) return TTidewellCollection::InvokeMethodOrGet(id, result, argCount, args);
    // The name is the one argument the member takes; without it the call fails.
    if (argCount < 1) return false;
    // An unknown variable name is not a failed call: the answer is true, with a variant made from
    // a null reference.
    result = DispatchValue(GetVariableByName(VarToStr(args[0])));
    return true;
  }

private:
  std::unordered_map<std::string, int> FIndex;
};

// The root: what the server's file says, the file it came from and why it was refused.
class TKWTidewellContext : public TTidewellObject<TKWTidewellContext, TKWInterfacedDispatchWrapper>,
                           public virtual ITidewellContext,
                           public virtual ITidewellContextPrivate {
public:
  // The parts exist from the start, made for the first minor version, so the getters and the
  // script members work before any file is loaded and then show empty collections and default
  // values.
  TKWTidewellContext()
      : FBuild(std::make_shared<TKWTidewellContextBuild>(ContextMinorVersion::v0)),
        FRepos(std::make_shared<TKWTidewellContextBuildRepos>(ContextMinorVersion::v0)),
        FAgentProperties(std::make_shared<TKWTidewellContextAgentProperties>(ContextMinorVersion::v0)),
        FVariables(std::make_shared<TKWTidewellContextVariables>(ContextMinorVersion::v0)) {}
  static std::span<const TMember> Members();
  std::string GetErrors() override { return FErrors; }
  std::shared_ptr<ITidewellContextBuild> GetBuild() override { return FBuild; }
  std::shared_ptr<ITidewellContextBuildRepos> GetRepos() override { return FRepos; }
  std::shared_ptr<ITidewellContextAgentProperties> GetAgentProperties() override { return FAgentProperties; }
  // Derived from the file name and not kept as a flag of its own. It becomes true once a file has
  // been parsed and goes back to false when the version check refuses that file.
  bool GetIsRunningUnderTidewell() override { return !FFileName.empty(); }
  std::shared_ptr<ITidewellContextVariables> GetVariables() override { return FVariables; }
  bool GetAutoLoadVariables() override { return FAutoLoadVariables; }

  bool LoadFromFile(const std::string& fileName) override {
    std::error_code ec;
    // The error_code form reports a path that cannot be examined by its result instead of an
    // exception. A missing file, a directory or a file that does not parse returns false and
    // leaves the root as it was.
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    auto document = CoFreeThreadedDOMDocument60::Create();
    if (!document->load(fileName)) return false;
    // Must be set before LoadFromElement, which clears it again for a refused version. Set
    // afterwards, a refused file would still count as running under Tidewell.
    FFileName = fileName;
    // A document of another root is taken as it is: the answer stays true, nothing is read.
    auto root = document->documentElement();
    // The result is not passed on. After a refused version this method still returns true, and the
    // caller learns of the refusal from GetErrors and GetIsRunningUnderTidewell.
    LoadFromElement(root && root->nodeName() == "context" ? root : nullptr);
    return true;
  }

  // Checks the major version before it touches any part, so a refused file leaves the earlier
  // parts in place. A null element returns false without an error text, while both version
  // refusals set one.
  bool LoadFromElement(const PElement& element) override {
    if (!element) return false;
    if (!XMLHasAttribute(element, "context-major-version")) {
      FFileName.clear();
      FErrors = "Unknown contextVersion - possibly a tidewell/kilnworth version mismatch";
      return false;
    }
    const std::string major = VarToStr(element->getAttribute("context-major-version"));
    // Compared as text, so only exactly "2" passes; "2.0" or "02" is refused like any other
    // version.
    if (major != "2") {
      FFileName.clear();
      FErrors = "Expected Tidewell Context version [2] but file is version [" + major + "].";
      return false;
    }
    ContextMinorVersion minor = ContextMinorVersion::v0;
    // A minor version this reader does not know is read as the first.
    const std::string minorText = VarToStr(element->getAttribute("context-minor-version"));
    // The minor version is matched by enumerator name: "0" is looked up as "v0". A negative
    // ordinal means there is no such name, and then v0 stays in force, as it does for an empty
    // attribute.
    if (int value = EnumInfoOf<ContextMinorVersion>().ValueOf("v" + minorText); !minorText.empty() && value >= 0)
      minor = static_cast<ContextMinorVersion>(value);
    // A context element without children is accepted as valid and leaves all parts as they are.
    if (!element->hasChildNodes()) return true;
    // Each part the file has replaces the root's before it is read, so a load that fails
    // midway leaves what it read.
    if (auto e = ChildElement(element, "build")) {
      // A new object is made because a part's minor version is fixed at construction. A script
      // that still holds the former build keeps that object with its old values; it has to ask the
      // root again to see the new one.
      FBuild = std::make_shared<TKWTidewellContextBuild>(minor);
      FBuild->LoadFromElement(e);
    }
    if (auto e = ChildElement(element, "build-repositories")) {
      FRepos = std::make_shared<TKWTidewellContextBuildRepos>(minor);
      FRepos->LoadFromElement(e);
    }
    if (auto e = ChildElement(element, "agent-properties")) {
      FAgentProperties = std::make_shared<TKWTidewellContextAgentProperties>(minor);
      FAgentProperties->LoadFromElement(e);
    }
    // The auto-load flag is read from an attribute of this element and set before the items load,
    // so it stands even if a variable raises. Without the attribute the flag keeps its value.
    if (auto e = ChildElement(element, "variables")) {
      FVariables = std::make_shared<TKWTidewellContextVariables>(minor);
      if (XMLHasAttribute(e, "autoLoadVariables")) FAutoLoadVariables = ReadBoolean(VarToStr(e->getAttribute("autoLoadVariables")));
      FVariables->LoadFromElement(e);
    }
    return true;
  }

private:
  std::string FFileName, FErrors;
  bool FAutoLoadVariables = false;
  std::shared_ptr<TKWTidewellContextBuild> FBuild;
  std::shared_ptr<TKWTidewellContextBuildRepos> FRepos;
  std::shared_ptr<TKWTidewellContextAgentProperties> FAgentProperties;
  std::shared_ptr<TKWTidewellContextVariables> FVariables;
};

// The variables, the error text and the auto-load flag are for native code only.
std::span<const TKWTidewellContext::TMember> TKWTidewellContext::Members() {
  // Each row reads the root's pointer at the time of the call, so after a load scripts get the new
  // parts through the same root object. The last row asks the getter, since no field holds that
  // answer.
  static const TMember members[] = {{"build", [](auto& o) { return DispatchValue(o.FBuild); }},
                                    {"repos", [](auto& o) { return DispatchValue(o.FRepos); }},
                                    {"agentproperties", [](auto& o) { return DispatchValue(o.FAgentProperties); }},
                                    {"isrunningundertidewell", [](auto& o) { return Variant(o.GetIsRunningUnderTidewell()); }}};
  return members;
}

// Guards the slot that holds the shared root: making, fetching and dropping it. Loading the root
// and reading its members do not take this lock.
std::mutex gContextLock;
// A static inside a function is created on first use, so the slot can be reached from another
// unit's static initialisation. Callers must hold gContextLock while they use the reference it
// returns.
std::shared_ptr<ITidewellContext>& ContextSlot() {
  static std::shared_ptr<ITidewellContext> slot;
  return slot;
}

} // namespace

} // namespace Orvel

namespace Orvel::TidewellContext {

// Makes the root on the first call and returns the same one until ShutDown; a call after that
// makes a new, empty root. The caller gets its own shared pointer, so its object survives
// ShutDown. The mutex is not recursive, so this must not be called by code that already holds the
// lock.
std::shared_ptr<ITidewellContext> TidewellContext() {
  std::lock_guard guard(gContextLock);
  auto& slot = ContextSlot();
  if (!slot) slot = std::make_shared<TKWTidewellContext>();
  return slot;
}

void Register() {
  TStartupTrace::Record("Orvel.Core.TidewellContext.Register");
  // Nothing to register with once the container has been emptied (after a shut-down).
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  // The root is registered while it may still be empty. A later LoadFromFile fills the same
  // object, so it need not be registered again. The first registration of a name wins, so calling
  // Register twice keeps the first object.
  CoreScriptingService()->RegisterGlobalObject("Tidewell", TidewellContext());
}

// Drops only the slot's reference. The root lives on while others, such as the store of global
// objects, still hold it.
void ShutDown() {
  std::lock_guard guard(gContextLock);
  ContextSlot().reset();
}

} // namespace Orvel::TidewellContext
