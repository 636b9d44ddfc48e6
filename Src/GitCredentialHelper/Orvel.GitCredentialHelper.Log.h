#pragma once
// Trace lines of the helper. Git reads standard output as the answer, so the only logger
// discards them; secrets reach it masked all the same.
#include <memory>
#include <string>

namespace Orvel::GitCredentialHelper {

struct ILogger {
  virtual ~ILogger() = default;
  virtual void WriteLine(const std::string& value) = 0;
};

class TDefaultLogger : public ILogger {
public:
  void WriteLine(const std::string& value) override;
};

// As many asterisks as the text has bytes, so a trace shows that a value was there.
std::string Masked(const std::string& secret);

} // namespace Orvel::GitCredentialHelper
