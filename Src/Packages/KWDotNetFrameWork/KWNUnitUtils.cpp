/*
 * Turns NUnit result files into unit-test results through one shared reader, Read, which is
 * steered by a TReaderForm for each format. The path overloads load the XML first and the document
 * overloads go straight to Read. The caller names the version, or the root element decides it.
 * Test times are not taken from the file one by one but built up from a base time and the
 * durations.
 */
#include "Packages/KWDotNetFrameWork/KWNUnitUtils.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

namespace {

// What differs between the two formats: the attribute names and the tests for "executed" and
// "passed". Read holds everything they share.
struct TReaderForm {
  const char* BaseDate;  // root attribute with the date (and time for 2.6)
  const char* BaseTime;  // root attribute with the time, or none
  bool (*Executed)(const std::shared_ptr<IXMLDOMElement>&);
  bool (*Passed)(const std::shared_ptr<IXMLDOMElement>&);
  const char* Duration;
};

std::string Attr(const std::shared_ptr<IXMLDOMElement>& e, const std::string& name) {
  const Variant v = e->getAttribute(name);
  return v.IsEmptyOrNull() ? std::string() : v.AsString();
}

// "True"/"False" in any case, or a number; anything else raises.
bool BoolAttr(const std::shared_ptr<IXMLDOMElement>& e, const std::string& name) { return StrToBool(Attr(e, name)); }

// "yyyy/mm/dd hh:nn:ss" after every "-" became "/"; the current time when it does not parse.
TDateTime ParseBase(std::string text) {
  // Both separators are accepted by reducing them to one, so "2012-03-04 10:20:30" is parsed as
  // "2012/03/04 10:20:30".
  for (char& c : text)
    if (c == '-') c = '/';
  int y, mo, d, h, mi, s;
  char tail;
  TDateTime date, time;
  // Exactly six fields must match. The extra %c catches trailing text, which would make the count
  // seven and refuse the value; out-of-range dates and times are refused by the encoders.
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) == 6 &&
      TryEncodeDate(y, mo, d, date) && TryEncodeTime(h, mi, s, 0, time))
    return date + time;
  return Now();
}

std::string ChildText(const std::shared_ptr<IXMLDOMElement>& e, const char* path) {
  auto node = e->selectSingleNode(path);
  return node ? Trim(node->text()) : std::string();
}

bool HasChild(const std::shared_ptr<IXMLDOMElement>& e, const char* path) { return e->selectSingleNode(path) != nullptr; }

// The document must not be null, as it is used at once. A start of 0 means "not given"; any other
// value wins over the date in the file.
TKWArrayOfNUnitTestResult Read(const std::shared_ptr<IXMLDOMDocument2>& doc, TDateTime start, const TReaderForm& form) {
  TKWArrayOfNUnitTestResult results;
  auto root = doc->documentElement();
  TDateTime base = start;
  if (base == 0) {
    const std::string date = root ? Attr(root, form.BaseDate) : std::string();
    if (root && !root->getAttribute(form.BaseDate).IsEmptyOrNull())
      base = ParseBase(form.BaseTime ? date + " " + Attr(root, form.BaseTime) : date);
    else base = Now();
  }
  // The path matches test cases at any depth, so nested suites come out as one flat list.
  auto cases = doc->selectNodes("//test-case");
  for (int i = 0; cases && i < cases->length(); ++i) {
    auto e = std::dynamic_pointer_cast<IXMLDOMElement>(cases->item(i));
    TKWUnitTestResult r;
    r.Name = Attr(e, "name");
    r.Executed = form.Executed(e);
    // A test that didn't run is still listed, but with its name only, and it doesn't move the
    // clock. Passed is evaluated inside this branch, so a 2.6 case that wasn't executed may lack
    // "success" without raising.
    if (r.Executed) {
      r.Result = form.Passed(e);
      r.Time = TNUnitUtils::SecondsToMilliseconds(Attr(e, form.Duration));
      r.StartTime = base;
      // TDateTime counts in days, hence the division. From 10:00:00, tests of 1.5 s and 0.5 s run
      // to 10:00:01.5 and 10:00:02, each starting where the one before ended.
      base += static_cast<double>(r.Time) / MSecsPerDay;
      r.EndTime = base;
      if (!r.Result) {
        if (HasChild(e, "failure/message")) r.Message = ChildText(e, "failure/message");
        if (HasChild(e, "failure/stack-trace")) r.StackTrace = ChildText(e, "failure/stack-trace");
      }
    }
    results.push_back(std::move(r));
  }
  return results;
}

const TReaderForm k26 = {"date", "time", [](const std::shared_ptr<IXMLDOMElement>& e) { return BoolAttr(e, "executed"); },
                         [](const std::shared_ptr<IXMLDOMElement>& e) { return BoolAttr(e, "success"); }, "time"};
// Both comparisons are exact and case-sensitive: a runnable test with a result other than "Passed"
// counts as not passed.
const TReaderForm k30 = {"start-time", nullptr,
                         [](const std::shared_ptr<IXMLDOMElement>& e) { return Attr(e, "runstate") == "Runnable"; },
                         [](const std::shared_ptr<IXMLDOMElement>& e) { return Attr(e, "result") == "Passed"; }, "duration"};

// The loaded document, or none for a missing or ill-formed file.
std::shared_ptr<IXMLDOMDocument2> Load(const std::string& path) {
  if (!KWDotNetUtils::FileExists(path)) return nullptr;
  auto doc = NewXMLDocument(false);
  return doc && doc->load(path) ? doc : nullptr;
}

} // namespace

// The product is rounded, not cut: "0.0625" is 62.5 ms and gives 62, while "0.1875" is 187.5 ms
// and gives 188.
int64_t TNUnitUtils::SecondsToMilliseconds(const std::string& seconds) {
  // NUnit writes a point whatever the locale.
  std::istringstream in(seconds);
  // A new stream takes the global locale; with a decimal comma there, "1.5" would stop at the
  // point and give 0.
  in.imbue(std::locale::classic());
  double value = 0;
  // The whole text must be used up, so "1.5s" gives 0 and not 1500.
  if (!(in >> value) || !in.eof()) return 0;
  return static_cast<int64_t>(std::nearbyint(value * 1000));
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version26(const std::shared_ptr<IXMLDOMDocument2>& doc,
                                                                     TDateTime start) {
  return Read(doc, start, k26);
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version30(const std::shared_ptr<IXMLDOMDocument2>& doc,
                                                                     TDateTime start) {
  return Read(doc, start, k30);
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version26(const std::string& path, TDateTime start) {
  auto doc = Load(path);
  return doc ? Read(doc, start, k26) : TKWArrayOfNUnitTestResult{};
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version30(const std::string& path, TDateTime start) {
  auto doc = Load(path);
  return doc ? Read(doc, start, k30) : TKWArrayOfNUnitTestResult{};
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion version, const std::string& path,
                                                            TDateTime start) {
  switch (version) {
    case Version26: return LoadNUnitResultFile_Version26(path, start);
    case Version30: return LoadNUnitResultFile_Version30(path, start);
  }
  // Reached only by a value outside the enum, for instance one cast from an integer.
  throw Exception("Invalid NUnit version was passed to LoadNUnitResultsFile.");
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultsFile(const std::string& path) {
  auto doc = Load(path);
  if (!doc) return {};
  auto root = doc->documentElement();
  const std::string name = root ? root->nodeName() : std::string();
  // A document without a root element takes the 2.6 path and doesn't raise. The start of 0 makes
  // Read use the date in the file.
  if (name.empty() || name == "test-results") return Read(doc, 0, k26);
  if (name == "test-run") return Read(doc, 0, k30);
  throw Exception("The root node in the NUnit file is not either \"test-result\" or \"test-run\" for NUnit version 2.6 "
                  "or 3.0 respectively.");
}

} // namespace Orvel
