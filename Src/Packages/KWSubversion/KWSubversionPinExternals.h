#pragma once
// The pin-externals action: reads "svn:externals" of a source and its immediate children, finds
// the revision each external points at and writes every target's own lines back on that
// target, each external pinned as "-r<rev> <absolute URL> <local path>".
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.MultiExecAction.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

namespace Orvel::KWSubversion {

struct TSVNExternalPropertyEntry {
  int revision = -1;
  std::string repository;
  std::string folder;
};

struct TSVNExternal {
  std::string FolderPath;
  std::string FolderProperty;
  std::vector<std::string> PropertiesText;
  std::vector<TSVNExternalPropertyEntry> Properties;
};

// The five line forms, newest first; false when the line is of none. Line receives the URL.
bool ExtractExternalAndRevURLFrom(std::string& line, int& revision, std::string& localPath);
// A relative external URL made absolute: "^/" against the repository root, "//" against the
// scheme, "/" against scheme and host, "../" against the URL of the folder that holds the line.
std::string ExpandRelativeExternalUrl(const std::string& repositoryRoot, const std::string& folderUrl,
                                      const std::string& url);
// The targets of "svn propget --xml svn:externals"; false when the text is not XML.
bool ExternalsFromXML(const std::string& text, std::vector<TSVNExternal>& externals);

class TKWSubversionPinExternal : public TKWMultiExecAction {
  ORVEL_CLASS(TKWSubversionPinExternal, TKWMultiExecAction)
public:
  TKWSubversionPinExternal();
  ~TKWSubversionPinExternal() override;
  bool Execute() override;

  std::string FExtraCmdLineParamsAtStart, FExtraCmdLineParamsAtEnd;
  bool FLogProcessParameters = false;
  std::string FSource, FWorkFolder, FUsername, FPassword;

private:
  std::shared_ptr<ICommandLineBuilder> NewCommand(std::initializer_list<const char*> words);
  bool RunCommand(ICommandLineBuilder& builder, const std::string& directory, std::string& output);
  // URL and repository root of a target, from "svn info --xml".
  bool TargetInfo(const std::string& target, std::string& url, std::string& root);
  bool PinTarget(TSVNExternal& target);
  // Where propset writes a target's lines: the target itself, or for a URL source the path
  // below the work folder that the target's URL names.
  std::string LocalTarget(const std::string& target) const;
  bool WriteBack(const std::vector<TSVNExternal>& targets);

  std::string FRunSource, FRunWorkFolder, FRunUser, FRunPassword;
};

} // namespace Orvel::KWSubversion
