#pragma once
// TOrvelAssemblyInfo: rewrites the assembly attributes of an AssemblyInfo source file (Pascal,
// C#, VB, C++, J#, F#). Attribute lines of pending entries get the new values; entries the file
// lacks are added in a marked region. Every line passes the caller's callback, which may change
// a value. A backup that cannot be made stops the update before anything is written.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

ORVEL_ENUM(TOrvelAssemblyInfoLanguage, alPascal, alCSharp, alVB, alCPP, alOther, alJSharp, alFSharp, alNil)

class TOrvelAssemblyInfo;

struct IOrvelAssemblyInfoCallBack : virtual IInterface {
  ORVEL_INTERFACE(IOrvelAssemblyInfoCallBack);
  ~IOrvelAssemblyInfoCallBack() override;
  virtual void OnProcessFile(const std::string& fileName, TOrvelAssemblyInfo& updater) = 0;
  virtual void AssemblyInfoProcessMessage(const std::string& text) = 0;
  virtual void AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName, std::string& value) = 0;
};

class TOrvelAssemblyInfo : public TObject {
  ORVEL_CLASS(TOrvelAssemblyInfo, TObject)
public:
  TOrvelAssemblyInfo();
  ~TOrvelAssemblyInfo() override;

  void SetCallBack(std::shared_ptr<IOrvelAssemblyInfoCallBack> callBack) { FCallBack = std::move(callBack); }
  void AddEntry(const std::string& name, const std::string& value, bool isQuoted);
  void RemoveEntry(const std::string& name);
  bool ProcessFile(const std::string& fileName, bool backupFile, bool readOnly, bool updateOnly);

  void SetLanguage(const std::string& fileName);
  bool TestFile(TStringList& lines, const std::string& fileName, bool updateOnly);
  bool TestLine(const std::string& text, const std::string& fileName, bool updateOnly);
  TOrvelAssemblyInfoLanguage Language() const { return FLanguage; }

private:
  struct TEntry {
    std::string Name, Value;
    bool Quoted = false;
  };
  struct TLineParts {
    std::string Name, Value, Begin, End;
  };
  void Message(const std::string& text);
  int FindEntry(const std::string& name) const;
  bool GetNameValue(const std::string& line, TLineParts& parts) const;
  bool ProcessEntry(std::string& name, std::string& value);
  std::string Quote(const std::string& value) const;
  std::string BuildLine(const std::string& name, const std::string& value, const std::string& end,
                        const std::string& begin, const std::string& prefix, bool verbatim, bool quoted);
  void CheckForInsertionLine(int i);
  bool InternalProcessFile();
  bool InternalAddNewEntries();
  void Place(const std::string& line);

  TOrvelStringList FFile;
  std::string FFileName;
  TOrvelAssemblyInfoLanguage FLanguage = alNil;
  std::string FFileExt, FQuoteChar, FAssembly, FFirstChar, FLastChar;
  bool FIsCurrentLineQuoted = true;
  bool FIsCurrentLineVerbatim = false;
  int FInsertLine = -1;
  std::shared_ptr<IRegularExpression> FRegEx, FCommentRegEx;
  std::vector<TEntry> FNewEntries;
  std::string FOpenComment, FCloseComment;
  std::shared_ptr<IOrvelAssemblyInfoCallBack> FCallBack;
};

} // namespace Orvel
