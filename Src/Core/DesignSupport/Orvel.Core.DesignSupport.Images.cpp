#include "Core/DesignSupport/Orvel.Core.DesignSupport.Images.h"

#include <mutex>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Resources.h"

namespace Orvel {

const std::vector<std::string>& KWBuiltInImageResourceNames() {
  static const std::vector<std::string> names = {
      "BUILD",      "ACTIONLIST",         "STATUSRUNNING",     "STATUSCOMPLETE", "STATUSERROR",
      "STATUSERRORIGNORED", "STATUSSKIPPED", "TEXTNODE",        "BREAKPOINT",     "DISABLEDBREAKPOINT",
      "CURRENTBREAKPOINT",  "WARNING",       "ProgramOutput",   "OtherMessages",  "ExecuteCondition"};
  return names;
}

// ---- image list and image resources ----

int TKWImageList::Add(const TKWBitmap& bitmap) {
  FImages.push_back(bitmap);
  return int(FImages.size()) - 1;
}

void TKWImageList::Replace(int index, const TKWBitmap& bitmap) {
  if (index >= 0 && index < Count()) FImages[std::size_t(index)] = bitmap;
}

const TKWBitmap* TKWImageList::Get(int index) const {
  return index >= 0 && index < Count() ? &FImages[std::size_t(index)] : nullptr;
}

namespace {

struct TImageResources {
  std::mutex Lock;
  std::unordered_map<std::string, TKWBitmap> Png, Bitmap;
};

TImageResources& ImageResources() {
  static TImageResources resources;
  return resources;
}

// PNG first, then a bitmap of the same name; none when neither exists.
std::optional<TKWBitmap> LoadImageResource(const std::string& name) {
  auto& res = ImageResources();
  std::lock_guard guard(res.Lock);
  if (auto it = res.Png.find(name); it != res.Png.end()) return it->second;
  if (auto it = res.Bitmap.find(name); it != res.Bitmap.end()) return it->second;
  // The images the core library carries.
  if (auto bytes = FindEmbeddedResource("Images/" + name + ".png"))
    if (auto image = DecodePng(*bytes)) return TKWBitmap{image->Width, image->Height, std::move(image->Pixels)};
  return std::nullopt;
}

} // namespace

namespace ActionImageResources {
std::optional<TKWBitmap> Find(const std::string& name) { return LoadImageResource(name); }
void AddPng(const std::string& name, const TKWBitmap& bitmap) {
  auto& res = ImageResources();
  std::lock_guard guard(res.Lock);
  res.Png[name] = bitmap;
}
void AddBitmap(const std::string& name, const TKWBitmap& bitmap) {
  auto& res = ImageResources();
  std::lock_guard guard(res.Lock);
  res.Bitmap[name] = bitmap;
}
void Clear() {
  auto& res = ImageResources();
  std::lock_guard guard(res.Lock);
  res.Png.clear();
  res.Bitmap.clear();
}
} // namespace ActionImageResources

} // namespace Orvel
