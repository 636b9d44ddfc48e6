#pragma once
// The parsed Content-Disposition header of a response.
#include "Core/Platform/Orvel.HttpClient.h"

namespace Orvel {

class TContentDisposition : public virtual IContentDisposition {
public:
  // Items split at ";" and white space (a double-quoted stretch keeps its blanks and loses its
  // quotes); the first is the type, the item named filename gives the file name.
  explicit TContentDisposition(std::string_view headerValue);
  ~TContentDisposition() override;
  const std::string& GetDispositionType() const override { return FDisposition; }
  const std::string& GetFileName() const override { return FFileName; }

private:
  std::string FDisposition;
  std::string FFileName;
};

} // namespace Orvel
