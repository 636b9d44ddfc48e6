/*
 * Runs svn info with XML output, gathers what the process prints into one buffer and, once the
 * base class accepts the exit code, parses that buffer and copies single fields into build
 * variables. BeforeExecute empties the buffer, so it has to run before the first output arrives.
 * The target properties hold names of variables, not values, and a field whose name is empty is
 * skipped. A named but undefined variable fails the action, yet the remaining fields are still
 * copied.
 */
#include "KWSubversionInfo.h"

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "KWSubversionOptions.h"

namespace Orvel::KWSubversion {

namespace {

// Gives an empty string for a null node, a node that is not an element and an absent attribute, so
// callers need no check of their own.
std::string AttributeOf(const std::shared_ptr<IXMLDOMNode>& node, const char* name) {
  auto e = std::dynamic_pointer_cast<IXMLDOMElement>(node);
  if (!e) return {};
  Variant v = e->getAttribute(name);
  return v.IsNull() || v.IsEmpty() ? std::string() : VarToStr(v);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWCustomSubversionInfo, b) {
  using C = TKWCustomSubversionInfo;
  b.Prop("AuthorTargetVariable", &C::FAuthorTargetVariable);
  b.Prop("ChangedRevisionTargetVariable", &C::FChangedRevisionTargetVariable);
  b.Prop("ChangedTargetVariable", &C::FChangedTargetVariable);
  b.Prop("NodeTargetVariable", &C::FNodeTargetVariable);
  b.Prop("RevisionTargetVariable", &C::FRevisionTargetVariable);
  b.Prop("RootTargetVariable", &C::FRootTargetVariable);
  b.Prop("PathTargetVariable", &C::FPathTargetVariable);
  b.Prop("UUIDTargetVariable", &C::FUUIDTargetVariable);
  b.Prop("URLTargetVariable", &C::FURLTargetVariable);
}

// Both switches are only starting values, which NoRecurse and NonInteractive can change. Without
// the second one svn may prompt for credentials, and a build has nobody to answer.
TKWCustomSubversionInfo::TKWCustomSubversionInfo() {
  FCommand = svcInfo;
  SetFlagOption(svoNonRecursive, true);
  SetFlagOption(svoNonInteractive, true);
}
TKWCustomSubversionInfo::~TKWCustomSubversionInfo() = default;

// AddPath is skipped when the base class fails. The XML switch is appended in either case, because
// ReadInfo can parse no other form of answer, and the result still carries the failure.
bool TKWCustomSubversionInfo::GetCommandLine(ICommandLineBuilder& builder) {
  bool result = TKWSubversionBaseAction::GetCommandLine(builder) && AddPath(builder, false);
  builder.AddArgument("--xml", "", qtNone);
  return result;
}

// A second run of the same action object would otherwise append its answer to the first one, and
// two XML documents in one text do not parse.
void TKWCustomSubversionInfo::BeforeExecute(ICommandLineBuilder& builder) {
  TKWSubversionBaseAction::BeforeExecute(builder);
  FOutput.clear();
}

// The newline keeps the end of one piece apart from the start of the next, so an attribute that
// begins a new line does not run into the text before it.
void TKWCustomSubversionInfo::OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) {
  FOutput += text;
  FOutput += "\n";
}

// The order matters: when the base class rejects the exit code nothing is parsed and the variables
// keep their values. An answer that does not parse turns a good exit code into a failure.
bool TKWCustomSubversionInfo::InterpretResult(uint32_t exitCode) {
  return TKWSubversionBaseAction::InterpretResult(exitCode) && ReadInfo(FOutput);
}

// An empty variable name means the field is not wanted and counts as success. An empty value is
// still assigned, which replaces whatever the variable held.
bool TKWCustomSubversionInfo::SetTarget(const std::string& value, const std::string& variable,
                                        const std::string& label) {
  if (variable.empty()) return true;
  bool ok = true;
  if (!IsVariableDefined(variable)) {
    SendMessage(label + ": Variable '" + variable + "' is not defined.", TStatusTag::Error);
    return false;
  }
  SetVariable(variable, Variant(value));
  SendMessage(label + ": " + value, TStatusTag::Information);
  return ok;
}

bool TKWCustomSubversionInfo::ReadInfo(const std::string& xml) {
  auto doc = CoDOMDocument60::Create();
  if (!doc->loadXML(xml)) {
    SendMessage("Failed to load Subversion output as XML: " + xml, TStatusTag::Error);
    return false;
  }
  bool result = true;
  auto text = [&](const char* path) {
    auto n = doc->selectSingleNode(path);
    return n ? n->text() : std::string();
  };
  // The flag is only ever lowered, so a later success cannot hide an earlier failure. With an
  // undefined variable for the URL and a defined one for the root, the root is filled and the
  // result is false.
  auto set = [&](const std::string& value, const std::string& variable, const char* label) {
    if (!SetTarget(value, variable, label)) result = false;
  };
  if (auto entry = doc->selectSingleNode("/info/entry")) {
    set(AttributeOf(entry, "path"), FPathTargetVariable, "Path");
    set(AttributeOf(entry, "kind"), FNodeTargetVariable, "Node Kind");
    set(AttributeOf(entry, "revision"), FRevisionTargetVariable, "Revision");
  }
  // Each field is tested for presence first, so one that the answer lacks leaves its variable
  // untouched instead of blanking it. If there are several entries, a path yields its first match
  // in document order.
  if (doc->selectSingleNode("/info/entry/url")) set(text("/info/entry/url"), FURLTargetVariable, "URL");
  if (doc->selectSingleNode("/info/entry/repository/uuid"))
    set(text("/info/entry/repository/uuid"), FUUIDTargetVariable, "Repository UUID");
  if (doc->selectSingleNode("/info/entry/repository/root"))
    set(text("/info/entry/repository/root"), FRootTargetVariable, "Repository Root");
  if (doc->selectSingleNode("/info/entry/commit/author"))
    set(text("/info/entry/commit/author"), FAuthorTargetVariable, "Last Changed Author");
  if (doc->selectSingleNode("/info/entry/commit/date"))
    set(text("/info/entry/commit/date"), FChangedTargetVariable, "Last Changed Date");
  // This is the revision of the last change, not the one on the entry itself: an entry at revision
  // 120 whose commit element says 97 gives 120 to the Revision target and 97 to this one.
  if (auto commit = doc->selectSingleNode("/info/entry/commit"))
    set(AttributeOf(commit, "revision"), FChangedRevisionTargetVariable, "Last Changed Rev");
  return result;
}

ORVEL_DEFINE_CLASS(TKWSubversionInfo, b) {
  using B = TKWSubversionBaseAction;
  KWActionInfo(b, "Subversion Info");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionInfo");
  b.Prop("Path", &B::GetPath, &B::SetPath);
  b.Prop("ArgsFile", &B::GetArgT<svoFile>, &B::SetArgT<svoFile>);
  b.Prop("NoRecurse", &B::GetFlagT<svoNonRecursive>, &B::SetFlagT<svoNonRecursive>);
  b.Prop("UserName", &B::GetArgT<svoUsername>, &B::SetArgT<svoUsername>);
  // Password and Cookie reach the same option. Password is marked as not stored, so the value is
  // serialized under Cookie, which has the encrypting attribute.
  b.Prop("Password", &B::GetArgT<svoPassword>, &B::SetArgT<svoPassword>).Stored(false);
  b.Prop("Cookie", &B::GetArgT<svoPassword>, &B::SetArgT<svoPassword>).Attr<SerializeEncryptedAttribute>();
  b.Prop("NoAuthCache", &B::GetFlagT<svoNoAuthCache>, &B::SetFlagT<svoNoAuthCache>);
  b.Prop("NonInteractive", &B::GetFlagT<svoNonInteractive>, &B::SetFlagT<svoNonInteractive>);
  b.Prop("Encoding", &B::GetArgT<svoEncoding>, &B::SetArgT<svoEncoding>);
  b.Prop("AutoProperties", &B::GetFlagT<svoAutoprops>, &B::SetFlagT<svoAutoprops>);
  b.Prop("NoAutoProperties", &B::GetFlagT<svoNoAutoprops>, &B::SetFlagT<svoNoAutoprops>);
  b.Prop("Revision", &B::GetArgT<svoRevision>, &B::SetArgT<svoRevision>);
}
TKWSubversionInfo::~TKWSubversionInfo() = default;

} // namespace Orvel::KWSubversion
