#pragma once
// The package's action images: 16 by 16 PNG files embedded at build time under their resource
// names ("HCOPYFILES"), handed to the action image resources before the actions register.
#include <vector>

#include "Core/Utils/Orvel.Core.Resources.h"

namespace Orvel::KWFileImages {

// Every embedded image, sorted by name (generated from Images/).
const std::vector<TEmbeddedResource>& Images();

// Decodes each image and adds it as a PNG resource of the process.
void AddActionImages();

} // namespace Orvel::KWFileImages
