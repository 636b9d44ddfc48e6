#pragma once
// What the package knows of the svn client: its switches and subcommands, as two static tables
// that every command line is composed from, and the enumerations the options use.
#include <cstdint>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::KWSubversion {

ORVEL_ENUM(TSVNAccessMethod, amFile, amHttp, amHttps, amSvn)
ORVEL_ENUM(TSVNCompressionLevel, cl0, cl1, cl2, cl3, cl4, cl5, cl6, cl7, cl8, cl9)

ORVEL_ENUM(TSVNOption, svoAutoprops, svoConfigDir, svoDiffCmd, svoDiff3Cmd, svoDryRun, svoEditorCmd, svoEncoding,
           svoExtensions, svoFile, svoForce, svoForceLog, svoIgnoreAncestry, svoIgnoreExternals, svoIncremental,
           svoLimit, svoMessage, svoNativeEol, svoNew, svoNoAuthCache, svoNoAutoprops, svoNoDiffDeleted, svoNoIgnore,
           svoNoUnlock, svoNonInteractive, svoNonRecursive, svoNoticeAncestry, svoOld, svoPassword, svoQuiet,
           svoRecursive, svoRevision, svoRevprop, svoShowUpdates, svoStopOnCopy, svoStrict, svoTargets, svoUsername,
           svoVerbose, svoVersion, svoXml)
inline constexpr int kSVNOptionCount = 40;

ORVEL_ENUM(TSVNCommand, svcAdd, svcBlame, svcCat, svcCheckout, svcCleanup, svcCommit, svcCopy, svcDelete, svcDiff,
           svcExport, svcHelp, svcImport, svcInfo, svcList, svcLock, svcLog, svcMerge, svcMkdir, svcMove, svcPropdel,
           svcPropedit, svcPropget, svcProplist, svcPropset, svcResolved, svcRevert, svcStatus, svcSwitch, svcUnlock,
           svcUpdate)
inline constexpr int kSVNCommandCount = 30;

enum TSVNOptionKind { svkFlag, svkArgument };
// svfIsFileName: the value names a file that must exist.
enum TSVNOptionFlags : unsigned { svfNone = 0, svfIsFileName = 1 };

// A set of switches, one bit per TSVNOption ordinal.
using TSVNOptions = uint64_t;
constexpr TSVNOptions OptionBit(TSVNOption o) { return TSVNOptions{1} << static_cast<int>(o); }

struct TSVNOptionProperties {
  const char* Text;
  TSVNOptionKind Kind;
  const char* KWPropertyHelp;
  const char* KWProperty;
  unsigned Flags;
};

struct TSVNCommandProperties {
  const char* Text;
  const char* HelpFileName;
  int32_t HelpTopicID;
  TSVNOptions Options;
};

extern const TSVNOptionProperties svnOptions[kSVNOptionCount];
extern const TSVNCommandProperties svnCommands[kSVNCommandCount];

inline const TSVNOptionProperties& OptionRow(TSVNOption o) { return svnOptions[static_cast<int>(o)]; }
inline const TSVNCommandProperties& CommandRow(TSVNCommand c) { return svnCommands[static_cast<int>(c)]; }

} // namespace Orvel::KWSubversion
