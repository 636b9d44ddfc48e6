#pragma once
// Stored values that the file and extras packages' actions cannot take: each must be a load
// warning naming the action, its list, the property and the value, and must leave the default.
#include <string>
#include <vector>

namespace KWTest {

struct TUntakenValue {
  const char* Type;   // the action's stored type
  const char* Stored; // the property as stored
  const char* Prop;
  const char* Value;
  bool Extras = false; // of the extras package, not the file package
};

inline const TUntakenValue kUntakenValues[] = {
    {"action.datetime.get", "manipulationunit", "ManipulationUnit", "muDays"},
    {"action.inifile.iterator", "iteratormode", "IteratorMode", "bogusMode"},
    {"action.registry.read", "regroot", "RegRoot", "HKEY_CURRENT_USER"},
    {"action.datetime.get", "thedate", "TheDate", "2024-01-05"},
    {"action.process.execute", "timeoutlength", "TimeoutLength", "0.02"},
    {"action.process.execute", "waitforcompletion", "WaitForCompletion", "perhaps"},
    {"action.files.touch", "datetime", "DateTime", "garbage"},
    {"TFileDependencyAction", "staticdate", "StaticDate", "garbage", true},
};

// The parts a warning about the value holds.
inline std::vector<std::string> UntakenValueWarningParts(const TUntakenValue& c, const std::string& list) {
  return {"Action \"Under test\" in list \"" + list + "\": ", " property " + std::string(c.Prop) + " ",
          "\"" + std::string(c.Value) + "\"", "; it keeps \""};
}

} // namespace KWTest
