/*
 * Decodes the embedded PNG images and registers the pixels of each under its resource name,
 * passing over an image that does not decode.
 */
#include "KWFileImages.h"

#include <string_view>

#include "Core/Actions/Orvel.Core.Actions.Service.h"

namespace Orvel::KWFileImages {

void AddActionImages() {
  for (const auto& image : Images()) {
    auto decoded = DecodePng(std::string_view(reinterpret_cast<const char*>(image.Data), image.Size));
    if (decoded)
      ActionImageResources::AddPng(image.Name, TKWBitmap{decoded->Width, decoded->Height, std::move(decoded->Pixels)});
  }
}

} // namespace Orvel::KWFileImages
