#pragma once
// Reads NUnit's XML result files (2.6 "test-results", 3.0 "test-run") into the core's unit-test
// results: executed tests are laid end to end in file order from a base time.
#include <memory>
#include <string>

#include "Core/Logging/Orvel.Core.UnitTestXML.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

struct IXMLDOMDocument2;

ORVEL_ENUM(TNUnitVersion, Version26, Version30)

class TNUnitUtils {
public:
  TNUnitUtils() = delete;
  // A missing or ill-formed file gives no results; start 0 takes the base time from the file.
  static TKWArrayOfNUnitTestResult LoadNUnitResultsFile(TNUnitVersion version, const std::string& path, TDateTime start);
  // The reader chosen by the root element; another root raises.
  static TKWArrayOfNUnitTestResult LoadNUnitResultsFile(const std::string& path);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version26(const std::string& path, TDateTime start);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version26(const std::shared_ptr<IXMLDOMDocument2>& doc,
                                                                 TDateTime start);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version30(const std::string& path, TDateTime start);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version30(const std::shared_ptr<IXMLDOMDocument2>& doc,
                                                                 TDateTime start);
  // Seconds as whole milliseconds, a half going to the even neighbour; 0 for a text that is no number.
  static int64_t SecondsToMilliseconds(const std::string& seconds);
};

} // namespace Orvel
