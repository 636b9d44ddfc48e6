/*
 * Turns a numeric return code into its fixed upper-case name through a single switch, without
 * state or failure: an unlisted number still yields a text.
 */
#include "Core/Orvel.Core.ReturnCodes.h"

namespace Orvel {

// Takes a plain int, so a number from outside the enumeration can be passed without a cast.
std::string ReturnCodeToText(int code) {
  switch (code) {
    case rcOK: return "OK";
    case rcRunFailed: return "RUNFAILED";
    case rcInvalidArgs: return "INVALIDARGS";
    case rcFileNotFound: return "FILENOTFOUND";
    case rcExpectedLogFile: return "EXPECTEDLOGFILE";
    case rcLogFileProblem: return "LOGFILEPROBLEM";
    case rcInvalidProject: return "INVALIDPROJECT";
    case rcProjThreadException: return "PROJTHREADEXCEPTION";
    case rcRunAborted: return "RUNABORTED";
    case rcProjectLoadError: return "PROJECTLOADERROR";
    case rcInitError: return "INITERROR";
    case rcValidationError: return "VALIDATIONERROR";
    case rcPackageError: return "PACKAGEERROR";
    case rcRequiredPackageNotLoaded: return "REQUIREDPACKAGENOTLOADED";
    case rcErrorSettingVariable: return "ERRORSETTINGVARIABLE";
    case rcUnhandledException: return "UNHANDLEDEXCEPTION";
    case rcParamFileMissing: return "PARAMFILEMISSING";
    case rcParamFileError: return "PARAMFILEERROR";
    case rcProjectInfoReadOnly: return "PROJECTINFOREADONLY";
    case rcEmptyMainActionList: return "EMPTYMAINACTIONLIST";
    case rcNoMSXML: return "NOMSXML";
    case rcTerminated: return "TERMINATED";
    // The numbering has gaps, and codes in them end here too: 21 gives PROJECTINFOREADONLY, while
    // 20 and 22 give this text.
    default: return "Unknown Error Code";
  }
}

} // namespace Orvel
