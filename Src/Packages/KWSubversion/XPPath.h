#pragma once
// Relative and absolute path arithmetic against a base folder, for the path and folder dialogs.
// Both "\" (drive-letter paths, compared without regard to case) and "/" (Linux paths, compared
// exactly) separate segments and mark a root.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::KWSubversion {

ORVEL_DECLARE_EXCEPTION(EXPPath, Exception);

struct IXPPath {
  virtual ~IXPPath() = default;
  // Active when not empty; returns whether it is.
  virtual bool SetMetaCharacter(const std::string& text) = 0;
  virtual std::string GetMetaCharacter() const = 0;
  virtual void SetBasePath(const std::string& path) = 0;
  // The base followed by its separator.
  virtual std::string GetBasePath() const = 0;
  virtual bool RelativePath(const std::string& path, std::string& result) = 0;
  virtual bool AbsolutePath(const std::string& path, std::string& result) = 0;
};

std::shared_ptr<IXPPath> CreateXPPath();

} // namespace Orvel::KWSubversion
