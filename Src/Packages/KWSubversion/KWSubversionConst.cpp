/*
 * Supplies the two lookup tables from which a TSVNOption or TSVNCommand value gets its svn text
 * and help data. OptionRow and CommandRow index them directly with the enumerator's ordinal, so
 * row order is the whole link between an enumerator and its data. The command table refers back to
 * the option table: its last column is a bit set in which bit n stands for row n of svnOptions.
 * Adding, removing or moving a switch therefore touches the enum, its count, the option rows and
 * the numbers in the command sets together.
 */
#include "KWSubversionConst.h"

#include <initializer_list>

namespace Orvel::KWSubversion {

namespace {

// Turns a list of TSVNOption ordinals into a bit set; Set({1, 3}) gives 2 | 8 = 10. The shifted
// one has to be of the 64-bit TSVNOptions type, because ordinals run up to 39 and shifting a
// 32-bit int that far is undefined. An ordinal must stay within 0 to 63. The order in the list is
// free and a repeated ordinal changes nothing, since the bits are or-ed together. OptionBit makes
// the same bit from an enumerator, so an AND with it tests for membership.
constexpr TSVNOptions Set(std::initializer_list<int> ordinals) {
  TSVNOptions s = 0;
  for (int o : ordinals) s |= TSVNOptions{1} << o;
  return s;
}

// Shorthand for the Kind column below: F rows are switches that stand alone, A rows take a value.
// TOptions asserts on this column, so a wrong letter makes the accessor meant for that switch
// fail.
constexpr TSVNOptionKind F = svkFlag;
constexpr TSVNOptionKind A = svkArgument;

} // namespace

// Row n belongs to the TSVNOption with ordinal n, from --autoprops at 0 to --xml at 39. A row too
// many does not compile, but a row too few leaves a zero-filled last row with a null Text, and two
// swapped rows go unnoticed. The fourth column is the property name, which may differ from the
// switch: --message is Comment, --file is ArgsFile, --non-recursive is NoRecurse. The last column
// marks arguments that name a file, such as --targets; --config-dir names a folder and carries
// svfNone.
const TSVNOptionProperties svnOptions[kSVNOptionCount] = {
    {"--autoprops", F, "Enables automatic properties, overriding the enable-auto-props directive in the config file",
     "AutoProperties", svfNone},
    {"--config-dir", A, "Folder for user configuration files", "ConfigDir", svfNone},
    {"--diff-cmd", A, "Specifies an external program to use to diff files", "DiffCommand", svfIsFileName},
    {"--diff3-cmd", A, "Specifies an external program to use to merge files", "Diff3Command", svfIsFileName},
    {"--dry-run", F,
     "Go through all the motions of running a command, but makes no actual changes\u2014either on disk or in the "
     "repository",
     "DryRun", svfNone},
    {"--editor-cmd", A, "Specifies an external editor program", "EditorCommand", svfIsFileName},
    {"--encoding", A,
     "Tells Subversion that your commit message is encoded in the charset provided. The default is your operating "
     "system's native locale, encoding should be specified if your commit message is in any other encoding.",
     "Encoding", svfNone},
    {"--extensions", A, "Pass argument as bundled options to GNU diff", "Extensions", svfNone},
    {"--file", A,
     "Name of file containing the list of additional arguments to be used for the repository operation", "ArgsFile",
     svfIsFileName},
    {"--force", F, "Force repository operation to run", "Force", svfNone},
    {"--force-log", F, "Force validity of log message source", "ForceLog", svfNone},
    {"--ignore-ancestry", F, "Ignore ancestry when calculating merges", "IgnoreAncestry", svfNone},
    {"--ignore-externals", F, "Ignore external definitions", "IgnoreExternals", svfNone},
    {"--incremental", F, "Generate output sutiable for concatenation", "Incremental", svfNone},
    {"--limit", A, "Maximum number of log entries", "Limit", svfNone},
    {"--message", A, "Log message relating to the repository operation", "Comment", svfNone},
    {"--native-eol", A, "Use built-in support for normalizing line endings", "NativeEOL", svfNone},
    {"--new", A, "Use argument as the newer target", "New", svfNone},
    {"--no-auth-cache", F, "Do not cache authentication tokens", "NoAuthCache", svfNone},
    {"--no-autoprops", F, "Disables automatic properties, overriding the enable-auto-props directive in the config file",
     "NoAutoProperties", svfNone},
    {"--no-diff-deleted", F, "Don't print differences for deleted files", "NoDiffDeleted", svfNone},
    {"--no-ignore", F, "Disregard default ignore and svn:ignore property directives", "NoIgnore", svfNone},
    {"--no-unlock", F, "Don't unlock the targets", "NoUnlock", svfNone},
    {"--non-interactive", F, "No interactive prompting", "NonInteractive", svfNone},
    {"--non-recursive", F, "Operate in work folder only (not in sub-folders)", "NoRecurse", svfNone},
    {"--notice-ancestry", F, "Notice ancestry when calculating differences", "NoticeAncestry", svfNone},
    {"--old", A, "Use argument as the older target", "Old", svfNone},
    {"--password", A, "Password for repository operation", "Password", svfNone},
    {"--quiet", F, "Print as little as possible", "Quiet", svfNone},
    {"--recursive", F, "Operate in work folder and any sub-folders", "Recurse", svfNone},
    {"--revision", A, "Repository revision identifier for the repository operation", "Revision", svfNone},
    {"--revprop", F, "Operate on a revision property (used with Revision)", "RevProp", svfNone},
    {"--show-updates", F, "Output update information", "ShowUpdates", svfNone},
    {"--stop-on-copy", F, "Do not cross copis while traversing history", "StopOnCopy", svfNone},
    {"--strict", F, "Use strict semantics", "Strict", svfNone},
    {"--targets", A,
     "Name of file containing the list of files that you wish to operate on (instead of listing all the files on the "
     "command line)",
     "Targets", svfIsFileName},
    {"--username", A, "User name for repository operation", "UserName", svfNone},
    {"--verbose", F, "Output extra information", "Verbose", svfNone},
    {"--version", F, "Output svn client version information", "Version", svfNone},
    {"--xml", F, "Format output as XML", "XML", svfNone},
};

// Row n belongs to the TSVNCommand with ordinal n, from add at 0 to update at 29, under the same
// ordering rule as svnOptions. The sets hold bare ordinals, so an enumerator inserted in the
// middle of TSVNOption changes the meaning of the larger numbers here. For example, cleanup has
// {1, 3}, which is --config-dir and --diff3-cmd. An empty help file name goes together with topic
// 0 in all rows. The header's extern declarations give both tables external linkage, which a const
// at namespace scope lacks by itself, so the include must stay.
const TSVNCommandProperties svnCommands[kSVNCommandCount] = {
    {"add", "Plugins\\Subversion\\SVNAdd.html", 3660, Set({0, 1, 9, 19, 24, 28, 35})},
    {"blame", "", 0, Set({1, 18, 23, 27, 30, 36, 37})},
    {"cat", "", 0, Set({1, 18, 23, 27, 30, 36})},
    {"checkout", "Plugins\\Subversion\\SVNCheckout.html", 3670, Set({1, 9, 12, 18, 23, 24, 27, 28, 30, 36})},
    {"cleanup", "Plugins\\Subversion\\SVNCleanup.html", 3680, Set({1, 3})},
    {"commit", "Plugins\\Subversion\\SVNCommit.html", 3690, Set({1, 5, 6, 8, 10, 15, 18, 22, 23, 24, 27, 28, 35, 36})},
    {"copy", "Plugins\\Subversion\\SVNCopy.html", 3700, Set({1, 5, 6, 8, 10, 15, 18, 23, 27, 28, 30, 36})},
    {"delete", "Plugins\\Subversion\\SVNDelete.html", 7670, Set({1, 5, 6, 8, 9, 10, 15, 18, 23, 27, 28, 35, 36})},
    {"diff", "", 0, Set({1, 2, 7, 9, 17, 18, 20, 23, 24, 25, 26, 27, 30, 36})},
    {"export", "Plugins\\Subversion\\SVNExport.html", 3710, Set({1, 9, 12, 16, 18, 23, 24, 27, 28, 30, 36})},
    {"help", "", 0, Set({1, 28, 38})},
    {"import", "Plugins\\Subversion\\SVNImport.html", 3720, Set({0, 1, 5, 6, 8, 10, 15, 18, 19, 23, 24, 27, 28, 36})},
    {"info", "Plugins\\Subversion\\SVNInfo.html", 7680, Set({1, 18, 23, 27, 29, 30, 35, 36})},
    {"list", "", 0, Set({1, 13, 18, 19, 23, 27, 29, 36, 37, 39})},
    {"lock", "", 0, Set({1, 6, 8, 9, 10, 15, 18, 23, 27, 35, 36})},
    {"log", "", 0, Set({1, 12, 13, 18, 23, 27, 28, 30, 33, 35, 36, 37, 39})},
    {"merge", "", 0, Set({1, 3, 4, 9, 11, 18, 23, 24, 27, 28, 30, 36})},
    {"mkdir", "Plugins\\Subversion\\SVNMkDir.html", 3730, Set({1, 5, 6, 8, 10, 15, 18, 23, 27, 28, 36})},
    {"move", "", 0, Set({1, 5, 6, 8, 9, 10, 15, 18, 23, 27, 28, 30, 36})},
    {"propdel", "", 0, Set({1, 18, 23, 27, 28, 29, 30, 31, 36})},
    {"propedit", "", 0, Set({1, 5, 6, 9, 18, 23, 27, 30, 31, 36})},
    {"propget", "", 0, Set({1, 18, 23, 27, 29, 30, 31, 34, 36})},
    {"proplist", "", 0, Set({1, 18, 23, 27, 28, 29, 30, 31, 36, 37})},
    {"propset", "", 0, Set({1, 6, 8, 9, 18, 23, 27, 28, 29, 30, 31, 35, 36})},
    {"resolved", "", 0, Set({1, 28, 29, 35})},
    {"revert", "Plugins\\Subversion\\SVNRevert.html", 7690, Set({1, 28, 29, 35})},
    {"status", "Plugins\\Subversion\\SVNStatus.html", 3990, Set({1, 12, 18, 21, 23, 24, 27, 28, 32, 36, 37})},
    {"switch", "Plugins\\Subversion\\SVNSwitch.html", 7700, Set({1, 3, 18, 23, 24, 27, 28, 30, 36})},
    {"unlock", "", 0, Set({1, 9, 18, 23, 27, 35, 36})},
    {"update", "Plugins\\Subversion\\SVNUpdate.html", 3740, Set({1, 3, 9, 11, 18, 23, 24, 27, 28, 30, 36})},
};

} // namespace Orvel::KWSubversion
