#pragma once
// Images kept in text: the file form of a bitmap as upper-case hexadecimal, two digits a byte.
// Any image class that saves itself to and loads itself from a stream can be used.
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Streams.h"

namespace Orvel {

struct IStreamPersist {
  virtual ~IStreamPersist();
  virtual void SaveToStream(TStream& stream) const = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
};

class TBitmapUtils {
public:
  TBitmapUtils() = delete;
  static std::string GetBitmapAsString(const IStreamPersist& bitmap);
  // Length(Text) div 2 digit pairs become bytes; EConvertError for a pair that is not hexadecimal.
  static void SetBitmapFromString(std::string_view text, IStreamPersist& bitmap);
};

} // namespace Orvel
