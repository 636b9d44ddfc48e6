#pragma once
// The images the editor shows beside actions, option pages and log nodes: the built-in ones, the
// shared 16 by 16 image list and the image resources packages add by name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvel {

// The built-in images; each value's ordinal is its index in the shared image list.
enum class TKWImageType {
  aiBuild, aiActionList, aiStatusRunning, aiStatusCompleted, aiStatusError, aiStatusErrorIgnored,
  aiStatusSkipped, aiTextNode, aiBreakPoint, aiDisabledBreakPoint, aiCurrentBreakPoint, aiWarning,
  aiProgramOutput, aiOtherMessages, aiExecuteCondition
};
inline constexpr int KWBuiltInImageCount = 15;
// The resource names of the built-in images, in TKWImageType order.
const std::vector<std::string>& KWBuiltInImageResourceNames();

// A bitmap as the image list keeps it: 32-bit pixels, row by row.
struct TKWBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  static TKWBitmap Blank(int width, int height) { return {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)}; }
};

// The shared list of 16 by 16 action images. Images are never deleted, so an index stays valid.
class TKWImageList {
public:
  static constexpr int ImageSize = 16;
  int Add(const TKWBitmap& bitmap);             // the new index
  void Replace(int index, const TKWBitmap& bitmap);
  int Count() const { return int(FImages.size()); }
  const TKWBitmap* Get(int index) const;

private:
  std::vector<TKWBitmap> FImages;
};

// The image resources of the process: packages (and tests) add their images here by name, and
// action registrations made in the interactive editor load theirs from here. PNG and bitmap
// resources are kept apart; a lookup tries PNG first.
namespace ActionImageResources {
void AddPng(const std::string& name, const TKWBitmap& bitmap);
void AddBitmap(const std::string& name, const TKWBitmap& bitmap);
// The image of that name (PNG first, then bitmap), or none.
std::optional<TKWBitmap> Find(const std::string& name);
void Clear();
} // namespace ActionImageResources

} // namespace Orvel
