#pragma once
// The persisted package lists: the known packages (machine option file, "KnownPackages": path =
// description), the disabled ones (user file, "DisabledPackages": file names) and the action-
// definition packages the user removed (machine file, "RemovedActionDefPackages": file names).
//
// Paths in the known list are always full: a path that does not start with "/" is taken below the
// program's folder, and is written back relative to it. Action-definition packages are files
// ending in ".kwap", ".kwapx" or ".pkg" (any letter case); the custom-action services load them.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IKWPackagesList : virtual IInterface {
  ORVEL_INTERFACE(IKWPackagesList);
  ~IKWPackagesList() override;
  virtual void LoadPackageLists() = 0;
  virtual void SavePackageLists() = 0;
  virtual std::string GetDescription(int index) = 0;
  virtual std::string GetPackageFile(int index) = 0;
  virtual int GetPackageCount() = 0;
  virtual void AddPackage(const std::string& file, const std::string& description, bool enabled) = 0;
  virtual void DeletePackage(int index) = 0;
  virtual void EnablePackage(const std::string& file) = 0;
  virtual void DisablePackage(const std::string& file) = 0;
  virtual void ClearPackages() = 0;
  virtual bool GetEnabled(int index) = 0;
  virtual bool IsPackageEnabled(const std::string& file) = 0;
  virtual bool IsKnownPackage(const std::string& file) = 0;
  virtual int KnownPackageIndex(const std::string& file) = 0;
  virtual bool IsRemovedActionDefPackage(const std::string& file) = 0;
  virtual void AddRemovedActionDefPAckage(const std::string& file) = 0;
};

// A new, empty list.
std::shared_ptr<IKWPackagesList> GetPackagesList();

// Helpers the loader shares.
std::string PackageFileName(const std::string& path);   // the part after the last "/"
std::string NormalizePackagePath(const std::string& path); // full, below the program folder
bool IsActionDefPackage(const std::string& path);

} // namespace Orvel
