#pragma once
// The process-wide diagnostic logger: a logger that does nothing unless the host installs one.
#include <initializer_list>
#include <memory>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// Four levels; each takes a message, or a Format pattern and its arguments.
struct ILogger : virtual IInterface {
  ORVEL_INTERFACE(ILogger);
  ~ILogger() override;
  virtual void Debug(std::string_view message) = 0;
  virtual void Debug(std::string_view format, std::initializer_list<TFormatArg> args) = 0;
  virtual void Info(std::string_view message) = 0;
  virtual void Info(std::string_view format, std::initializer_list<TFormatArg> args) = 0;
  virtual void Warn(std::string_view message) = 0;
  virtual void Warn(std::string_view format, std::initializer_list<TFormatArg> args) = 0;
  virtual void Error(std::string_view message) = 0;
  virtual void Error(std::string_view format, std::initializer_list<TFormatArg> args) = 0;
};

class TNullLogger : public ILogger {
public:
  ~TNullLogger() override;
  void Debug(std::string_view) override {}
  void Debug(std::string_view, std::initializer_list<TFormatArg>) override {}
  void Info(std::string_view) override {}
  void Info(std::string_view, std::initializer_list<TFormatArg>) override {}
  void Warn(std::string_view) override {}
  void Warn(std::string_view, std::initializer_list<TFormatArg>) override {}
  void Error(std::string_view) override {}
  void Error(std::string_view, std::initializer_list<TFormatArg>) override {}
};

// Holds the logger that diagnostics go to; any thread may read it while the host replaces it.
class TDiagnostics {
public:
  TDiagnostics() = delete;
  static std::shared_ptr<ILogger> Log();
  // Installs a logger; none puts the null logger back.
  static void SetLog(std::shared_ptr<ILogger> logger);
};

} // namespace Orvel
