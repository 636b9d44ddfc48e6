#pragma once
// TAboutDisk: the facts of a drive letter. A letter stands for the folder the package settings
// map it to (C is "/"); the sizes come from statvfs of that folder, the file system, the label
// (the mounted device) and the type from the mount table entry that holds the folder.
#include <cstdint>
#include <string>

namespace Orvel {

enum TDriveType { dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM };

class TAboutDisk {
public:
  TAboutDisk() { SetDisk('C'); }
  char GetDisk() const { return FDisk; }
  // A lower-case letter is raised; anything outside A to Z changes nothing.
  void SetDisk(char letter);
  std::string GetSerialNumberStr() const;
  uint32_t GetSerialNumber() const { return FSerialNumber; }
  const std::string& GetVolumeLabel() const { return FVolumeLabel; }
  const std::string& GetFileSystem() const { return FFileSystem; }
  TDriveType GetDriveType() const { return FDriveType; }
  int64_t GetDiskSize() const { return FDiskSize; }
  // Free bytes available to the user; -1 when the drive cannot be read.
  int64_t GetDiskFree() const { return FDiskFree; }

private:
  char FDisk = 0;
  uint32_t FSerialNumber = 0;
  std::string FVolumeLabel;
  std::string FFileSystem;
  TDriveType FDriveType = dtUnknown;
  int64_t FDiskSize = -1;
  int64_t FDiskFree = -1;
};

} // namespace Orvel
