#pragma once
// A record of the start-up and shut-down routines the core has run, in order. Routines that
// later work fills in record themselves here too, so hosts and tests can see what ran.
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class TStartupTrace {
public:
  // Records that a routine ran (its qualified unit name, "Orvel.Core.Project.RegisterTypes").
  static void Record(std::string_view routine);
  static std::vector<std::string> Calls();
  static void Clear();
  // Makes the named routine raise Exception("<routine> failed") when it runs; empty clears it.
  // Lets a host check how it deals with a failing start-up.
  static void FailAt(std::string_view routine);
};

} // namespace Orvel
