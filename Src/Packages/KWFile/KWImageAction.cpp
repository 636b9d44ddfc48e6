#include "KWImageAction.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWFileUtils.h"
#include "KWImaging.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWImages {

bool RunImages(TKWAction& action, TImageRun& run, const std::string& outputDir, const std::string& outputFilename,
               bool announce, const std::function<bool(const std::string&, const std::string&)>& process) {
  if (run.Location == ToNewDir && !action.TryExpandExpression("Output Directory", outputDir, run.OutputDir, true))
    return false;
  if (run.Location == ToNewFilename &&
      !action.TryExpandExpression("Output Filename", outputFilename, run.OutputFilename, true))
    return false;
  if (run.Input == SingleImage) {
    std::string path;
    if (!action.TryExpandExpression("Input Image", run.InputFilename, path, true)) return false;
    return process(path, KWFileUtils::DirectoryPart(path));
  }
  if (run.Location == ToNewFilename) {
    action.SendMessage("Cannot output multiple files to same filename", TStatusTag::Error);
    return false;
  }
  std::vector<std::string> files;
  std::string base;
  if (!KWFileUtils::FileSetFiles(action, run.InputFileset, true, files, &base)) {
    action.SendMessage("File set \"" + run.InputFileset + "\" not found.", TStatusTag::Error);
    return false;
  }
  const size_t count = files.size();
  if (announce)
    action.SendMessage("Processing FileSet \"" + run.InputFileset + "\".  Total images in FileSet: " + std::to_string(count),
                       TStatusTag::Information);
  if (count == 0) return false;
  for (size_t i = 1; i <= count; ++i) {
    if (action.GetStopSignalled()) {
      action.SendMessage("Stop signalled... aborting", TStatusTag::Error);
      return false;
    }
    const std::string& path = files[i - 1];
    action.SendProgress("Processing image " + std::to_string(i) + " of " + std::to_string(count) + " : " + path,
                        static_cast<int>(i * 100 / count));
    if (!process(path, base)) return false;
  }
  return true;
}

std::string OutputName(TKWAction& action, const TImageRun& run, const std::string& path, const std::string& base) {
  if (run.Location == EditInputImages) return path;
  if (run.Location == ToNewFilename) return run.OutputFilename;
  std::string dir = KWFileUtils::WithTrailingDelimiter(run.OutputDir);
  if (run.PreserveDirs) {
    std::string sub = KWFileUtils::DirectoryPart(path);
    const std::string b = base.empty() ? std::string() : KWFileUtils::WithTrailingDelimiter(base);
    const std::string lowSub = LowerCase(sub), lowBase = LowerCase(b);
    if (!b.empty()) {
      const size_t at = lowSub.find(lowBase);
      if (at != std::string::npos) sub.erase(at, b.size());
    }
    // What remains of the input's folder is relative, unless the base was not a part of it.
    if (!sub.empty() && (sub[0] == '/' || sub[0] == '\\')) sub = sub.substr(1);
    dir += sub;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!KWFileUtils::DirectoryExists(dir)) {
    action.SendMessage("Unable to create output directory: " + dir, TStatusTag::Error);
    return {};
  }
  return KWFileUtils::WithTrailingDelimiter(dir) + KWFileUtils::NamePart(path);
}

int ExifOrientation(const std::string& path) { return KWImaging::Api().ExifOrientation(path); }

bool ResetExifOrientation(const std::string& path) { return KWImaging::Api().ResetExifOrientation(path); }

} // namespace KWImages

ORVEL_DEFINE_CLASS(TKWImagesAction, b) {
  using T = TKWImagesAction;
  KWActionInfo(b, "Image Manipulation", "JPG JPEG BMP TIF PNG GIF Rotate flip mirror resize");
  b.ClassAttr<SerializeAsAttribute>("action.image.manipulate");
  b.Prop("InputImage", &T::FInputImage);
  b.Prop("InputFilename", &T::FInputFilename);
  b.Prop("InputFileset", &T::FInputFileset);
  b.Prop("OutputLocation", &T::FOutputLocation).Default(static_cast<int>(ToNewDir));
  b.Prop("OutputDir", &T::FOutputDir);
  b.Prop("OutputFilename", &T::FOutputFilename);
  b.Prop("OutputPreserveDirs", &T::FOutputPreserveDirs).Default(true);
  b.Prop("OutputFormat", &T::FOutputFormat);
  b.Prop("ResizeImage", &T::FResizeImage);
  b.Prop("ResizeWhen", &T::FResizeWhen);
  b.Prop("ResizePixelWidth", &T::FResizePixelWidth).Default(640);
  b.Prop("ResizePixelHeight", &T::FResizePixelHeight).Default(480);
  b.Prop("ResizePercent", &T::FResizePercent).Default(100);
  b.Prop("ResizeAlgorithm", &T::FResizeAlgorithm).Default(static_cast<int>(rfBilinear));
  b.Prop("MaintainAspectRatio", &T::FMaintainAspectRatio).Default(true);
  b.Prop("RotateImage", &T::FRotateImage);
  b.Prop("CustomRotate", &T::FCustomRotate);
  b.Prop("MirrorImage", &T::FMirrorImage);
  b.Prop("FlipImage", &T::FFlipImage);
  b.Prop("DetailedOutput", &T::FDetailedOutput);
  b.Prop("FailIfFileExistsInDir", &T::FFailIfFileExistsInDir).Default(true);
}

TKWImagesAction::~TKWImagesAction() = default;

double TKWImagesAction::FreeRotateDegrees(int customRotate) {
  const int kit = ((-customRotate) % 360 + 360) % 360;
  return kit > 180 ? 360 - kit : -kit;
}

std::string TKWImagesAction::GetFormattedDescription() const {
  std::vector<std::string> steps;
  if (FMirrorImage) steps.push_back("mirror");
  if (FFlipImage) steps.push_back("flip");
  switch (FRotateImage) {
    case Rotate90: steps.push_back("rotate 90 deg"); break;
    case Rotate180: steps.push_back("rotate 180 deg"); break;
    case Rotate270: steps.push_back("rotate 270 deg"); break;
    case FreeRotate: {
      const int n = 360 - FCustomRotate > 360 ? FCustomRotate : 360 - FCustomRotate;
      steps.push_back("rotate " + std::to_string(n) + " deg");
      break;
    }
    case AutoRotate: steps.push_back("auto rotate"); break;
    case NoRotate: break;
  }
  if (FResizeImage == PixelResize)
    steps.push_back("resize to " + std::to_string(FResizePixelWidth) + "x" + std::to_string(FResizePixelHeight));
  else if (FResizeImage == PercentageResize)
    steps.push_back("resize to " + std::to_string(FResizePercent) + "%");
  std::string joined;
  for (const auto& s : steps) joined += (joined.empty() ? "" : ", ") + s;
  if (!joined.empty()) joined += " :";
  std::string format = KWImages::ExtensionOf(FOutputFormat);
  if (!format.empty()) format = " -> " + format.substr(1);
  return GetActionName() + " [ " + joined + " " + (FInputImage == SingleImage ? FInputFilename : FInputFileset) +
         format + " ]";
}

bool TKWImagesAction::Execute() {
  FRun = {FInputImage, FInputFilename, FInputFileset, FOutputLocation, {}, {}, FOutputPreserveDirs};
  return KWImages::RunImages(*this, FRun, FOutputDir, FOutputFilename, FDetailedOutput,
                             [this](const std::string& p, const std::string& d) { return ProcessImage(p, d); });
}

bool TKWImagesAction::ProcessImage(const std::string& path, const std::string& base) {
  if (!KWFileUtils::FileExists(path)) {
    SendMessage("File missing: " + path, TStatusTag::Error);
    return false;
  }
  SendMessage("Processing image: " + path, TStatusTag::Information);
  KWImaging::TImageEdit edit;
  edit.Mirror = FMirrorImage;
  edit.Flip = FFlipImage;
  edit.Rotate = FRotateImage;
  edit.CustomRotate = FCustomRotate;
  edit.FreeRotateDegrees = FreeRotateDegrees(FCustomRotate);
  edit.Resize = FResizeImage;
  edit.When = FResizeWhen;
  edit.Width = FResizePixelWidth;
  edit.Height = FResizePixelHeight;
  edit.Percent = FResizePercent;
  edit.Filter = FResizeAlgorithm;
  edit.MaintainAspectRatio = FMaintainAspectRatio;
  edit.Format = FOutputFormat;
  edit.FailIfExists = FOutputLocation == ToNewDir && FFailIfFileExistsInDir;
  edit.Detailed = FDetailedOutput;
  return KWImaging::Api().EditImage(
      path, edit, [this](const std::string& text, TStatusTag tag) { SendMessage(text, tag); },
      [&] { return KWImages::OutputName(*this, FRun, path, base); });
}

} // namespace Orvel
