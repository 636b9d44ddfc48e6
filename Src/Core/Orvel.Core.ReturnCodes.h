#pragma once
// The return codes with which a host ends a run, and their names.
#include <string>

namespace Orvel {

enum TKWReturnCode : int {
  rcOK = 0, rcRunFailed = 1, rcInvalidArgs = 2, rcFileNotFound = 3, rcExpectedLogFile = 4, rcLogFileProblem = 5,
  rcInvalidProject = 6, rcProjThreadException = 7, rcRunAborted = 8, rcProjectLoadError = 9, rcInitError = 10,
  rcValidationError = 11, rcPackageError = 12, rcRequiredPackageNotLoaded = 13, rcErrorSettingVariable = 14,
  rcUnhandledException = 15, rcParamFileMissing = 16, rcParamFileError = 17, rcProjectInfoReadOnly = 21,
  rcEmptyMainActionList = 23, rcNoMSXML = 25, rcTerminated = 9999
};

// "OK", "RUNFAILED", …; "Unknown Error Code" for a code without a name.
std::string ReturnCodeToText(int code);

} // namespace Orvel
