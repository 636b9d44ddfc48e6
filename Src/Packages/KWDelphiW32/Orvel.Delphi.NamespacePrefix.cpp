/*
 * Builds the list of default unit scopes by joining a common part, a platform part and a framework
 * part.
 */
#include "Packages/KWDelphiW32/Orvel.Delphi.NamespacePrefix.h"

namespace Orvel {

std::string TNamespacePrefix::GetNamespacePrefixes(TCompilerVersion version, TPlatform platform,
                                                   TFrameWorkType framework) {
  // Relies on the enum being in release order; a version above Delphi13 gets an empty list until
  // this bound is raised.
  if (version < DelphiXE2 || version > Delphi13) return {};
  // Each part ends with a semicolon so that the next can simply be appended; the result ends with
  // one too.
  std::string result = "System;Xml;Data;Datasnap;Web;Soap;";
  switch (platform) {
  case Win32: result += "Winapi;System.Win;Data.Win;Web.Win;Soap.Win;Bde;"; break;
  case Win64: result += "Winapi;System.Win;Data.Win;Web.Win;Soap.Win;"; break;
  case OSX32:
  case OSX64:
  case OSXARM64: result += "System.Mac;Macapi;Posix;"; break;
  default: break;
  }
  if (framework == TFrameWorkType::VCL) result += "Vcl;Vcl.Imaging;Vcl.Touch;Vcl.Samples;Vcl.Shell;";
  else if (framework == TFrameWorkType::FMX) result += "FMX;";
  return result;
}

} // namespace Orvel
