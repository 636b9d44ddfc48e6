/*
 * Rewrites the svn:externals of a folder and its direct children so that each external names a
 * fixed revision. Execute reads the properties as XML, splits them into lines, resolves each line
 * to a revision, a full URL and a local path, and sets the new text from a temporary file. Nothing
 * is written back until the lines of all folders are resolved, and the first failure ends the run.
 * The svn calls share NewCommand and RunCommand, which use the expanded FRun values, so Execute
 * has to fill those first.
 */
#include "KWSubversionPinExternals.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "KWSubversionBase.h"
#include "KWSubversionOptions.h"

namespace Orvel::KWSubversion {

namespace fs = std::filesystem;

namespace {

const std::string kProto = "(https*|file|svn|svn\\+ssh)://";
const std::string kAbs = "(?<url>" + kProto + "[^\\s]+)";
// Unlike kAbs this also accepts the relative starts "../", "^/", "//" and "/". Only the forms with
// the URL before the local path use it.
const std::string kAny = "(?<url>(" + kProto + "|\\.\\./|\\^/|//|/)[^\\s]+)";
// An optional "folder - " in front of the external, matched only so that it can be skipped.
const std::string kPre = "^((?<repoFolder>[^\\s]+)\\s+\\-\\s+)?";
const std::string kRev = "@(?<revision>\\d+)";
const std::string kSep = "\\s+";
const std::string kLocal = "(?<localpath>.*)";
const std::string kEnd = "$";

const std::string kForms[] = {
    kPre + kAny + kRev + kSep + kLocal + kEnd,
    kPre + "-r\\s*(?<revision>\\d+)\\s+" + kAny + kSep + kLocal + kEnd,
    kPre + kAny + kSep + kLocal + kEnd,
    kPre + "(?<localpath>.*)\\s+-r\\s*(?<revision>\\d+)\\s+" + kAbs + kEnd,
    kPre + "(?<localpath>.*)\\s+" + kAbs + kEnd,
};

// The flag tells a group that took no part in the match from one that matched empty text.
std::string GroupText(const std::shared_ptr<IMatch>& m, const char* name, bool& found) {
  auto g = m->Groups()->Item(Variant(std::string(name)));
  found = g && g->Success();
  return found ? g->Value() : std::string();
}

// The whole text has to be a number: "12a", an empty string and a value too large for int all give
// the default.
int ToInt(const std::string& s, int def) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    return used == s.size() ? v : def;
  } catch (...) {
    return def;
  }
}

// Scheme and host ("svn://h:1") of a URL; the scheme alone ("file:") for file URLs.
std::string SchemeAndHost(const std::string& url) {
  size_t p = url.find("://");
  if (p == std::string::npos) return {};
  size_t slash = url.find('/', p + 3);
  return url.substr(0, slash == std::string::npos ? url.size() : slash);
}

// "a/b/../c" without the climbs, for the path part of a URL.
std::string Collapse(const std::string& url) {
  size_t p = url.find("://");
  size_t pathStart = p == std::string::npos ? 0 : url.find('/', p + 3);
  if (pathStart == std::string::npos) return url;
  std::vector<std::string> segs;
  std::string cur;
  const std::string path = url.substr(pathStart + 1);
  // The loop runs one step past the end so that the last segment, which no slash follows, is
  // handled too.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (cur == "..") {
        if (!segs.empty()) segs.pop_back();
      } else if (cur != ".") {
        segs.push_back(cur);
      }
      cur.clear();
    } else {
      cur += path[i];
    }
  }
  std::string out = url.substr(0, pathStart + 1);
  for (size_t i = 0; i < segs.size(); ++i) out += (i ? "/" : "") + segs[i];
  return out;
}

// Local time with the milliseconds padded to three digits, so 42 ms ends the text as "042".
std::string TimeStamp() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &tm);
  char out[40];
  std::snprintf(out, sizeof out, "%s%03d", buf, static_cast<int>(ms));
  return out;
}

} // namespace

// On input the line is the whole external, on success it is the URL alone. A revision of -1 means
// that none was given. When no form matches, all three arguments stay as they were.
bool ExtractExternalAndRevURLFrom(std::string& line, int& revision, std::string& localPath) {
  for (const auto& form : kForms) {
    auto m = RegEx::Match(line, form, RegExOptions{RegExOption::IgnoreCase});
    if (!m->Success()) continue;
    bool found = false;
    std::string rev = GroupText(m, "revision", found);
    int r = found ? ToInt(rev, -1) : -1;
    localPath = GroupText(m, "localpath", found);
    std::string url = GroupText(m, "url", found);
    if (size_t bar = url.find('|'); bar != std::string::npos) url[bar] = ':';
    if (r == -1) {
      auto peg = RegEx::Match(url, "@(\\d+)$");
      if (peg->Success()) {
        r = ToInt(peg->Groups()->At(1)->Value(), -1);
        url.erase(url.size() - peg->Length());
      }
    }
    revision = r;
    line = url;
    return true;
  }
  return false;
}

std::string ExpandRelativeExternalUrl(const std::string& repositoryRoot, const std::string& folderUrl,
                                      const std::string& url) {
  auto join = [](std::string prefix, std::string rest) {
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    return prefix + rest;
  };
  if (url.starts_with("^/")) return Collapse(join(repositoryRoot, url.substr(2)));
  if (url.starts_with("//")) {
    size_t p = folderUrl.find("://");
    return p == std::string::npos ? url : folderUrl.substr(0, p) + ":" + url;
  }
  // The server root: scheme and host, whose path starts with the URL's own "/" (so a file URL
  // keeps its three slashes).
  if (url.starts_with("/")) {
    std::string rest = url;
    while (rest.size() > 1 && rest.back() == '/') rest.pop_back();
    return SchemeAndHost(folderUrl) + rest;
  }
  if (url.starts_with("../")) return Collapse(join(folderUrl, url));
  return url;
}

// The list is cleared first, so a failed call leaves it empty. A target without the property still
// gets an entry, with no lines.
bool ExternalsFromXML(const std::string& text, std::vector<TSVNExternal>& externals) {
  externals.clear();
  auto doc = CoDOMDocument60::Create();
  if (text.empty() || !doc->loadXML(text)) return false;
  auto targets = doc->selectNodes("//target");
  for (int i = 0; i < targets->length(); ++i) {
    auto node = targets->item(i);
    TSVNExternal ext;
    if (auto e = std::dynamic_pointer_cast<IXMLDOMElement>(node)) ext.FolderPath = VarToStr(e->getAttribute("path"));
    if (auto prop = node->selectSingleNode("property[@name=\"svn:externals\"]")) {
      // Runs of line breaks shrink to one "\r\n", so "a\n\nb" becomes "a\r\nb" and the split below
      // needs to know a single separator.
      ext.FolderProperty = RegEx::Replace(Trim(prop->text()), "(\\r\\n|\\r|\\n)+", "\r\n");
      size_t start = 0;
      // The test for an empty property prevents one empty line from being listed for it. The last
      // line has no separator after it and leaves through the break.
      while (start <= ext.FolderProperty.size() && !ext.FolderProperty.empty()) {
        size_t end = ext.FolderProperty.find("\r\n", start);
        ext.PropertiesText.push_back(ext.FolderProperty.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
      }
    }
    externals.push_back(std::move(ext));
  }
  return true;
}

ORVEL_DEFINE_CLASS(TKWSubversionPinExternal, b) {
  using C = TKWSubversionPinExternal;
  KWActionInfo(b, "Subversion Pin Externals");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionPinExternal");
  b.Prop("ExtraCmdLineParamsAtStart", &C::FExtraCmdLineParamsAtStart);
  b.Prop("ExtraCmdLineParamsAtEnd", &C::FExtraCmdLineParamsAtEnd);
  b.Prop("LogProcessParameters", &C::FLogProcessParameters).Default(false);
  b.Prop("Source", &C::FSource);
  b.Prop("WorkFolder", &C::FWorkFolder);
  b.Prop("Username", &C::FUsername);
  b.Prop("Password", &C::FPassword).Attr<SerializeEncryptedAttribute>();
}

TKWSubversionPinExternal::TKWSubversionPinExternal() = default;
TKWSubversionPinExternal::~TKWSubversionPinExternal() = default;

// The words are added unquoted and in order, so they must be plain literals with the svn
// subcommand first. Callers append their targets afterwards.
std::shared_ptr<ICommandLineBuilder> TKWSubversionPinExternal::NewCommand(std::initializer_list<const char*> words) {
  auto builder = NewCommandLineBuilder();
  for (const char* w : words) builder->AddArgument(w, "", qtNone);
  if (auto o = SubversionOptions(); o && !o->GetConfigDir().empty())
    builder->AddArgument("--config-dir", o->GetConfigDir(), qtAutoDouble);
  // Credentials only with a user name; the password goes to standard input.
  if (!FRunUser.empty()) {
    // This argument is also the signal for RunCommand, which attaches the password as input only
    // when it finds it; the name must stay the same in both places.
    if (!FRunPassword.empty()) builder->AddArgument("--password-from-stdin", "", qtNone);
    builder->AddArgument("--username", FRunUser, qtDouble);
  }
  return builder;
}

// True only when the process ended cleanly with exit code 0. The output is emptied first, so a run
// that never started leaves no text of an earlier one.
bool TKWSubversionPinExternal::RunCommand(ICommandLineBuilder& builder, const std::string& directory,
                                          std::string& output) {
  output.clear();
  if (!directory.empty() && !fs::is_directory(directory)) {
    SendMessage("Error: The specified starting directory does not exist.", TStatusTag::Error);
    return false;
  }
  // Only the configured folder or the search path: never a program the work folder carries.
  auto o = SubversionOptions();
  std::string folder = o ? o->GetSubversionLocation() : std::string();
  std::string program = folder.empty() ? "svn" : (folder.back() == '/' ? folder : folder + "/") + "svn";
  // Declared at function level, not inside the condition below, so that it outlives the process
  // that reads the input.
  TSecretInput secret;
  auto process = NewActionProcess();
  process->SetExecutable(program);
  process->SetStartDir(directory);
  process->SetTerminateEvent(TerminateEvent());
  process->SetParams(builder.GetAsString());
  process->SetWaitForCompletion(true);
  process->SetHideWindow(true);
  process->SetRedirectStdOut(true);
  process->SetRedirectStdErr(true);
  if (builder.GetArgumentByName("--password-from-stdin")) process->SetInputFile(secret.Open(FRunPassword));
  if (FLogProcessParameters) {
    if (!directory.empty()) SendMessage("Starting Directory: " + directory, TStatusTag::Information);
    SendMessage("Parameters: " + MaskPassword(builder.GetAsLogString()), TStatusTag::Information);
  }
  TStringList lines;
  uint32_t exitCode = 0;
  try {
    exitCode = process->Execute(lines);
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  for (int i = 0; i < lines.Count(); ++i) output += (i ? "\r\n" : "") + lines[i];
  std::string message;
  bool clean = CheckProcessCleanExit(process, message);
  FTimedOut = process->GetTimedOut();
  if (!message.empty()) SendMessage(message, TStatusTag::Error);
  // The exit code is reported only after a clean end; otherwise the message from
  // CheckProcessCleanExit stands alone.
  if (clean && exitCode != 0)
    SendMessage("svn failed with return code " + std::to_string(exitCode) + ": " + output, TStatusTag::Error);
  return clean && exitCode == 0;
}

bool TKWSubversionPinExternal::TargetInfo(const std::string& target, std::string& url, std::string& root) {
  auto cmd = NewCommand({"info", "--xml", "--non-interactive"});
  cmd->AddArgument("", target, qtAutoDouble);
  std::string output;
  if (!RunCommand(*cmd, FRunWorkFolder, output)) return false;
  auto doc = CoDOMDocument60::Create();
  if (!doc->loadXML(output)) {
    SendMessage("Failed to load Subversion output as XML: " + output, TStatusTag::Error);
    return false;
  }
  auto u = doc->selectSingleNode("/info/entry/url");
  auto r = doc->selectSingleNode("/info/entry/repository/root");
  url = u ? u->text() : std::string();
  root = r ? r->text() : std::string();
  return true;
}

// Works on one folder and changes its lines in place. Blank lines and those starting with "#" are
// kept as they are and add nothing to Properties.
bool TKWSubversionPinExternal::PinTarget(TSVNExternal& target) {
  std::string folderUrl, root;
  bool haveInfo = false;
  for (auto& line : target.PropertiesText) {
    if (Trim(line).empty() || Trim(line).starts_with("#")) continue;
    std::string url = Trim(line);
    int revision = -1;
    std::string local;
    if (!ExtractExternalAndRevURLFrom(url, revision, local)) {
      SendMessage("Error: svn:externals line of " + target.FolderPath + " is not understood: " + line,
                  TStatusTag::Error);
      return false;
    }
    if (url.starts_with("/") || url.starts_with("^") || url.starts_with("..")) {
      // The folder is queried at its first relative URL and the answer is kept for its other
      // lines, so folders with only full URLs cost no extra svn call.
      if (!haveInfo && !TargetInfo(target.FolderPath, folderUrl, root)) return false;
      haveInfo = true;
      url = ExpandRelativeExternalUrl(root, folderUrl, url);
    }
    // Takes the revision of the last change, not the newest one of the repository: if the
    // repository is at 120 and the external last changed in 97, it is pinned to 97. An answer that
    // does not parse leaves -1 and ends in the error below.
    if (revision == -1) {
      auto cmd = NewCommand({"info", "--xml", "--non-interactive"});
      cmd->AddArgument("", url, qtAutoDouble);
      std::string output;
      if (!RunCommand(*cmd, FRunWorkFolder, output)) return false;
      auto doc = CoDOMDocument60::Create();
      if (doc->loadXML(output))
        if (auto e = std::dynamic_pointer_cast<IXMLDOMElement>(doc->selectSingleNode("/info/entry/commit[@revision]")))
          revision = ToInt(VarToStr(e->getAttribute("revision")), -1);
      if (revision == -1) {
        SendMessage("Error: no revision found for external " + url, TStatusTag::Error);
        return false;
      }
    }
    line = Format("-r%d %s %s", {revision, url, local});
    target.Properties.push_back({revision, url, local});
  }
  return true;
}

std::string TKWSubversionPinExternal::LocalTarget(const std::string& target) const {
  if (target.find("://") == std::string::npos) return target;
  std::string source = FRunSource;
  while (!source.empty() && source.back() == '/') source.pop_back();
  std::string rest = target.starts_with(source) ? target.substr(source.size()) : std::string();
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return rest.empty() ? "." : rest;
}

// Stops at the first folder that fails; properties set before that stay changed in the working
// copy.
bool TKWSubversionPinExternal::WriteBack(const std::vector<TSVNExternal>& targets) {
  const fs::path folder = fs::path(PerUserTempFolder()) / ("KWEXTMP" + TimeStamp());
  const fs::path file = folder / "externals.tmp";
  bool result = true;
  try {
    fs::create_directories(folder);
    SendMessage("Adding externals back with revisions...", TStatusTag::Information);
    for (const auto& target : targets) {
      if (target.Properties.empty()) continue;
      {
        // The enclosing block closes the stream before svn opens the file, and truncation lets all
        // folders reuse the same name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // Comment lines are written too, because propset replaces the whole property.
        for (const auto& line : target.PropertiesText) out << line << "\n";
        // Flushing here reveals a failed write before svn can store a shortened list; the
        // exception is reported by the handler below.
        if (!out.flush()) throw Exception("Error: cannot write " + file.string());
      }
      auto cmd = NewCommand({"propset", "svn:externals"});
      cmd->AddArgument("-F", file.string(), qtDouble);
      cmd->AddArgument("--encoding", "UTF-8", qtNone);
      cmd->AddArgument("", LocalTarget(target.FolderPath), qtAutoDouble);
      std::string output;
      if (!RunCommand(*cmd, FRunWorkFolder, output)) {
        result = false;
        break;
      }
    }
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    result = false;
  }
  // Reached after success, failure and exceptions alike. The overload with an error code keeps a
  // failed cleanup from throwing or changing the result.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return result;
}

bool TKWSubversionPinExternal::Execute() {
  TKWMultiExecAction::Execute();
  FTimedOut = false;
  // Emptied so that a value from an earlier run of the same object cannot carry over into this
  // one.
  FRunWorkFolder = FRunSource = FRunPassword = FRunUser = "";
  TryExpandExpression("WorkFolder", FWorkFolder, FRunWorkFolder, false);
  TryExpandExpression("Source", FSource, FRunSource, false);
  TryExpandExpression("password", FPassword, FRunPassword, false);
  TryExpandExpression("username", FUsername, FRunUser, false);
  // After trimming, a name or password of blanks counts as empty, and NewCommand then leaves out
  // its argument.
  FRunPassword = Trim(FRunPassword);
  FRunUser = Trim(FRunUser);

  SendMessage(Format("Getting [%s] externals...", {FRunSource}), TStatusTag::Information);
  // This depth covers the source and its direct children; externals set on deeper folders are not
  // pinned.
  auto cmd = NewCommand({"propget", "--xml", "--non-interactive", "--depth=immediates"});
  cmd->AddArgument("", "svn:externals", qtNone);
  cmd->AddArgument("", FRunSource, qtAutoDouble);
  std::string output;
  if (!RunCommand(*cmd, FRunWorkFolder, output)) return false;

  SendMessage("Extracting externals and folders from xml...", TStatusTag::Information);
  std::vector<TSVNExternal> targets;
  if (!ExternalsFromXML(output, targets)) {
    SendMessage("Failed to load externals output as XML: " + output, TStatusTag::Error);
    return false;
  }
  bool anyLines = false;
  // Looks for lines of any kind, so a property that holds only comments passes here and is skipped
  // later by WriteBack.
  for (const auto& t : targets) anyLines = anyLines || !t.PropertiesText.empty();
  if (!anyLines) {
    SendMessage("Error: " + FRunSource + " has no svn:externals to pin", TStatusTag::Error);
    return false;
  }

  SendMessage(Format("Retrieving [%s] externals revisions...", {FRunSource}), TStatusTag::Information);
  for (auto& t : targets)
    if (!PinTarget(t)) return false;

  SendMessage("Externals and revisions found:", TStatusTag::Information);
  for (const auto& t : targets)
    for (const auto& e : t.Properties)
      SendMessage(Format("-r%d %s %s", {e.revision, e.repository, e.folder}), TStatusTag::Information);
  return WriteBack(targets);
}

} // namespace Orvel::KWSubversion
