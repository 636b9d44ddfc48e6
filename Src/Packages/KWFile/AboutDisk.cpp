/*
 * Finds the size, free space, file system and type of the folder a drive letter stands for.
 * SetDisk does the work and stores the answers, so they describe the disk as it was at that call.
 * It takes the sizes from statvfs first, then asks FindMount for the mount entry, whose type name
 * TypeOf turns into a drive type.
 */
#include "AboutDisk.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <set>

#include "KWFileOptions.h"

namespace Orvel {

namespace {

// The mount-table entry whose mount point holds `folder` most closely.
bool FindMount(const std::string& folder, std::string& device, std::string& type) {
  FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (!table) return false;
  size_t best = 0;
  bool found = false;
  mntent entry {};
  char buffer[4096];
  while (::getmntent_r(table, &entry, buffer, sizeof buffer)) {
    std::string dir = entry.mnt_dir;
    // The slash test stops "/home" from claiming "/homes", while "/home/src" is held by it.
    const bool holds = folder == dir || dir == "/" ||
                       (folder.compare(0, dir.size(), dir) == 0 && folder.size() > dir.size() && folder[dir.size()] == '/');
    // The longest mount point wins, so "/home" beats "/"; at equal length the later entry replaces
    // the earlier.
    if (!holds || (found && dir.size() < best)) continue;
    best = dir.size();
    device = entry.mnt_fsname;
    type = entry.mnt_type;
    found = true;
  }
  ::endmntent(table);
  return found;
}

TDriveType TypeOf(const std::string& fs) {
  static const std::set<std::string> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p"};
  static const std::set<std::string> ram = {"tmpfs", "ramfs"};
  if (network.count(fs)) return dtNetwork;
  if (ram.count(fs)) return dtRAM;
  if (fs == "iso9660" || fs == "udf") return dtCDROM;
  if (fs == "vfat" || fs == "msdos") return dtFloppy;
  return dtFixed;
}

} // namespace

void TAboutDisk::SetDisk(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return;
  FDisk = letter;
  // Cleared before the lookup, so a drive that cannot be read keeps nothing of the previous one.
  FSerialNumber = 0;
  FVolumeLabel.clear();
  FFileSystem.clear();
  FDiskSize = FDiskFree = -1;
  const std::string folder = KWFileOptions()->DriveFolder(letter);
  struct statvfs st {};
  if (folder.empty() || ::statvfs(folder.c_str(), &st) != 0) {
    FDriveType = folder.empty() ? dtNoDrive : dtUnknown;
    return;
  }
  FDiskSize = static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
  FDiskFree = static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
  FSerialNumber = static_cast<uint32_t>(st.f_fsid);
  std::string device, type;
  FDriveType = dtUnknown;
  if (FindMount(folder, device, type)) {
    FVolumeLabel = device;
    FFileSystem = type;
    FDriveType = TypeOf(type);
  }
}

std::string TAboutDisk::GetSerialNumberStr() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", FSerialNumber >> 16, FSerialNumber & 0xFFFF);
  return text;
}

} // namespace Orvel
