/*
 * Keeps credential records in one file encrypted with AES-256-GCM, with the key in a second file
 * in the same folder. Every operation on an existing folder takes a lock on a third file, loads
 * and decrypts all the records and works on them in memory; a change then writes the whole store
 * again. The functions at the end choose the store a caller gets: one installed for the process,
 * or a new file store over the folder currently in effect. A mutex guards those process-wide
 * settings.
 */
#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

ICredentialStore::~ICredentialStore() = default;

namespace {

// Starts the file and is also fed to the cipher as authenticated data, so changing any byte here
// makes existing stores unreadable.
constexpr char kMagic[] = {'K', 'W', 'C', 'S', 1};
constexpr size_t kMagicSize = sizeof kMagic;
// With the 5-byte magic these fix the file layout: nonce at 5, tag at 17, ciphertext from 33.
constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

// ---- files -------------------------------------------------------------------------------------

class TFd {
public:
  explicit TFd(int fd = -1) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) close(FFd);
  }
  // A copy would close the same descriptor twice.
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

// Call it straight after the failing call, before anything else can change errno.
[[noreturn]] void RaiseErrno() { RaiseLastOSError(errno); }

// Creates each missing level in turn: for "/a/b" it tries "/a", then "/a/b". The search starts one
// past the last slash, so the leading one is not taken for a level. Levels made here are open to
// the owner only; existing ones keep their mode.
void EnsureFolder(const std::string& folder) {
  if (folder.empty()) RaiseLastOSError(ENOENT);
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    partial = folder.substr(0, pos);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) RaiseErrno();
  }
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0) RaiseErrno();
  // EEXIST was accepted above, and it is also what mkdir reports when a plain file has the name,
  // so the type is checked here.
  if (!S_ISDIR(st.st_mode)) RaiseLastOSError(ENOTDIR);
}

bool ReadWhole(const std::string& path, std::string& data, int& error) {
  // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link.
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) {
    // The code is handed back instead of raised because callers treat ENOENT as a normal case.
    error = errno;
    return false;
  }
  data.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd.Get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take only part of the data, so the loop goes on from what was accepted.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno();
    }
    done += static_cast<size_t>(n);
  }
}

// Through a temporary file in the same folder and a rename, so a crash leaves the old or the new;
// a link in the store's place is replaced, never written through.
void SaveFile(const std::string& path, const std::string& data) {
  // The first step that gives a nonzero code skips the rest, and that code is raised.
  TFileReplacement file(path, false);
  int err = file.Open();
  if (!err) err = file.Write(data);
  if (!err) err = file.Commit(0600, false);
  if (err) RaiseLastOSError(err);
}

// An exclusive (or shared) lock on the store for the life of the object, across threads and processes.
class TStoreLock {
public:
  // The lock has its own file because saving replaces the store file: a lock on the store itself
  // would stay with the replaced one. flock belongs to the open file description, and each object
  // opens its own, so two threads of one process exclude each other too.
  TStoreLock(const std::string& folder, bool exclusive)
      : FFd(open((folder + "/credentials.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (FFd.Get() < 0) RaiseErrno();
    while (flock(FFd.Get(), exclusive ? LOCK_EX : LOCK_SH) != 0)
      if (errno != EINTR) RaiseErrno();
  }

private:
  // Closing the descriptor releases the lock.
  TFd FFd;
};

// ---- the key -----------------------------------------------------------------------------------

// The store's key; made on first use when `create` is set. False when it is missing and may not be made.
bool LoadKey(const std::string& keyFile, bool create, std::string& key) {
  int error = 0;
  if (ReadWhole(keyFile, key, error)) {
    if (key.size() != kKeySize) throw Exception("The credential store key [" + keyFile + "] is damaged");
    return true;
  }
  // Only a missing key may lead to a new one. A key that exists but cannot be read raises, since
  // replacing it would make the current store undecryptable.
  if (error != ENOENT) RaiseLastOSError(error);
  if (!create) return false;
  key.assign(kKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(kKeySize)) != 1)
    throw Exception("No random bytes for the credential store key");
  // O_EXCL refuses a file that has appeared meanwhile, so an existing key is not overwritten.
  TFd fd(open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.Get() < 0) RaiseErrno();
  WriteAll(fd.Get(), key);
  // The key must reach the disk before any store encrypted with it is written.
  if (fsync(fd.Get()) != 0) RaiseErrno();
  return true;
}

// ---- AES-256-GCM -------------------------------------------------------------------------------

struct TCipherCtx {
  // Null when the allocation fails; the users test it first in their call chains, and freeing null
  // does nothing.
  EVP_CIPHER_CTX* Ctx = EVP_CIPHER_CTX_new();
  ~TCipherCtx() { EVP_CIPHER_CTX_free(Ctx); }
};

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* U(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Returns magic, nonce, tag and ciphertext in that order; 100 plain bytes give 5 + 12 + 16 + 100 =
// 133. The nonce is drawn anew on each call, because GCM must not use one twice with the same key.
std::string Encrypt(const std::string& key, const std::string& plain) {
  std::string nonce(kNonceSize, '\0');
  if (RAND_bytes(U(nonce), static_cast<int>(kNonceSize)) != 1) throw Exception("No random bytes for the credential store");
  TCipherCtx c;
  std::string cipher(plain.size() + 16, '\0'), tag(kTagSize, '\0');
  int len = 0, total = 0;
  // The order matters: cipher first, then the nonce length, then key and nonce. The update without
  // an output buffer feeds the magic as authenticated data and must precede the plaintext.
  bool ok = c.Ctx && EVP_EncryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_EncryptInit_ex(c.Ctx, nullptr, nullptr, U(key), U(nonce)) == 1 &&
            EVP_EncryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), kMagicSize) == 1 &&
            EVP_EncryptUpdate(c.Ctx, U(cipher), &len, U(plain), static_cast<int>(plain.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(c.Ctx, U(cipher) + total, &len) == 1;
  total += len;
  // The tag exists only after the final step.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), U(tag)) == 1;
  if (!ok) throw Exception("Encrypting the credential store failed");
  // The buffer was made 16 bytes larger than the text; this cuts it to what was written.
  cipher.resize(static_cast<size_t>(total));
  return std::string(kMagic, kMagicSize) + nonce + tag + cipher;
}

bool Decrypt(const std::string& key, const std::string& data, std::string& plain) {
  // Anything under 33 bytes cannot hold magic, nonce and tag.
  if (data.size() < kMagicSize + kNonceSize + kTagSize || data.compare(0, kMagicSize, kMagic, kMagicSize) != 0) return false;
  std::string nonce = data.substr(kMagicSize, kNonceSize);
  std::string tag = data.substr(kMagicSize + kNonceSize, kTagSize);
  std::string cipher = data.substr(kMagicSize + kNonceSize + kTagSize);
  TCipherCtx c;
  plain.assign(cipher.size() + 16, '\0');
  int len = 0, total = 0;
  bool ok = c.Ctx && EVP_DecryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_DecryptInit_ex(c.Ctx, nullptr, nullptr, U(key), U(nonce)) == 1 &&
            EVP_DecryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), kMagicSize) == 1 &&
            EVP_DecryptUpdate(c.Ctx, U(plain), &len, U(cipher), static_cast<int>(cipher.size())) == 1;
  total = len;
  // The tag must be set before the final step, which compares it and fails if the key is wrong or
  // any byte of the file was changed.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), U(tag)) == 1 &&
       EVP_DecryptFinal_ex(c.Ctx, U(plain) + total, &len) == 1;
  if (!ok) {
    // Text deciphered before the tag check is unauthenticated, so it is wiped and not handed out.
    OPENSSL_cleanse(plain.data(), plain.size());
    plain.clear();
    return false;
  }
  total += len;
  plain.resize(static_cast<size_t>(total));
  return true;
}

// ---- records -----------------------------------------------------------------------------------

void PutU32(std::string& out, uint32_t v) {
  // Lowest byte first, whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutStr(std::string& out, const std::string& s) {
  // The length goes in front, so strings may hold any byte, zero included: "abc" becomes 03 00 00
  // 00 61 62 63.
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

// Reads back what the Put functions wrote, checking the remaining length before each value. It
// keeps a reference, so the data must outlive it. After a failed read the position may already be
// past a string's length field; give up the whole parse then.
class TReader {
public:
  explicit TReader(const std::string& data) : FData(data) {}
  bool U32(uint32_t& v) {
    if (FPos + 4 > FData.size()) return false;
    v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil
    // the higher bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(FData[FPos + i])) << (8 * i);
    FPos += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (FPos + 8 > FData.size()) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(FData[FPos + i])) << (8 * i);
    FPos += 8;
    return true;
  }
  bool Str(std::string& s) {
    uint32_t n = 0;
    if (!U32(n) || FPos + n > FData.size()) return false;
    s.assign(FData, FPos, n);
    FPos += n;
    return true;
  }
  bool AtEnd() const { return FPos == FData.size(); }

private:
  const std::string& FData;
  size_t FPos = 0;
};

// The order and width of the fields are the file format; Deserialize must read them in exactly the
// same order.
std::string Serialize(const std::vector<TCredentialRecord>& records) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(records.size()));
  for (const auto& r : records) {
    PutU32(out, r.Flags);
    PutU32(out, r.Type);
    PutU32(out, r.Persist);
    PutU64(out, static_cast<uint64_t>(r.LastWritten));
    PutU32(out, r.HasComment ? 1 : 0);
    PutStr(out, r.TargetName);
    PutStr(out, r.Comment);
    PutStr(out, r.UserName);
    PutStr(out, r.CredentialBlob);
  }
  return out;
}

bool Deserialize(const std::string& data, std::vector<TCredentialRecord>& records) {
  TReader in(data);
  uint32_t count = 0;
  if (!in.U32(count)) return false;
  records.clear();
  // The count is not used to reserve memory. A record takes at least 40 bytes, so a count too
  // large for the data ends in a failed read.
  for (uint32_t i = 0; i < count; ++i) {
    TCredentialRecord r;
    uint32_t hasComment = 0;
    uint64_t written = 0;
    if (!in.U32(r.Flags) || !in.U32(r.Type) || !in.U32(r.Persist) || !in.U64(written) || !in.U32(hasComment) ||
        !in.Str(r.TargetName) || !in.Str(r.Comment) || !in.Str(r.UserName) || !in.Str(r.CredentialBlob))
      return false;
    r.LastWritten = static_cast<int64_t>(written);
    r.HasComment = hasComment != 0;
    records.push_back(std::move(r));
  }
  // Left-over bytes mean the data does not match the format, so they count as failure.
  return in.AtEnd();
}

void Cleanse(std::string& s) {
  // Unlike a plain memset, OPENSSL_cleanse is not optimized away when the string is not used
  // again.
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
}

// Loads every record. False when the file cannot be decrypted; a missing file is an empty store.
bool LoadRecords(const TFileCredentialStore& store, bool createKey, std::vector<TCredentialRecord>& records) {
  records.clear();
  std::string data;
  int error = 0;
  if (!ReadWhole(store.StoreFileName(), data, error)) {
    if (error == ENOENT) return true;
    RaiseLastOSError(error);
  }
  std::string key;
  // A store with content never gets a fresh key, which could not open it; if its key is missing,
  // the result is false.
  if (!LoadKey(store.KeyFileName(), createKey && data.empty(), key)) return false;
  std::string plain;
  bool ok = Decrypt(key, data, plain) && Deserialize(plain, records);
  Cleanse(plain);
  Cleanse(key);
  return ok;
}

// Replaces the whole store, so the caller must hold the exclusive lock from before its load until
// this returns; otherwise another writer's change would be lost.
void SaveRecords(const TFileCredentialStore& store, const std::vector<TCredentialRecord>& records) {
  std::string key;
  // Makes the key when the first record is saved.
  LoadKey(store.KeyFileName(), true, key);
  std::string plain = Serialize(records);
  std::string data;
  // Caught only to wipe the plain text and the key before the error goes on.
  try {
    data = Encrypt(key, plain);
  } catch (...) {
    Cleanse(plain);
    Cleanse(key);
    throw;
  }
  Cleanse(plain);
  Cleanse(key);
  SaveFile(store.StoreFileName(), data);
}

// Name and type together identify a record, so one target name can be stored once for each type.
bool SameCredential(const TCredentialRecord& r, std::string_view targetName, uint32_t type) {
  return r.Type == type && SameText(r.TargetName, targetName);
}

std::mutex& SettingLock() {
  // Made on first use, so it is ready even for calls during the start-up of other static objects.
  static std::mutex lock;
  return lock;
}
std::string& FolderSetting() {
  static std::string folder;
  return folder;
}
std::shared_ptr<ICredentialStore>& StoreSetting() {
  static std::shared_ptr<ICredentialStore> store;
  return store;
}

} // namespace

// Drops trailing slashes, so "/data/creds//" becomes "/data/creds", but a lone "/" stays.
TFileCredentialStore::TFileCredentialStore(std::string folder) : FFolder(std::move(folder)) {
  while (FFolder.size() > 1 && FFolder.back() == '/') FFolder.pop_back();
}

TFileCredentialStore::~TFileCredentialStore() = default;

std::string TFileCredentialStore::StoreFileName() const { return FFolder + "/credentials.kwcred"; }
std::string TFileCredentialStore::KeyFileName() const { return FFolder + "/credentials.key"; }

// Adds the record or replaces the one with the same name and type. Raises when an existing store
// cannot be decrypted, so unreadable data is not overwritten.
void TFileCredentialStore::Write(const TCredentialRecord& record) {
  EnsureFolder(FFolder);
  // The lock file lies in the folder, so the folder must exist first.
  TStoreLock lock(FFolder, true);
  std::vector<TCredentialRecord> records;
  if (!LoadRecords(*this, true, records))
    throw EOSError("The credential store [" + StoreFileName() + "] cannot be decrypted");
  TCredentialRecord stored = record;
  // The caller's time is ignored; the stored one is the moment of writing, in UTC.
  stored.LastWritten = DateTimeToUnix(NowUTC());
  bool replaced = false;
  for (auto& r : records)
    if (SameCredential(r, record.TargetName, record.Type)) {
      // Wiped before the assignment, which may free or reuse the old secret's buffer.
      Cleanse(r.CredentialBlob);
      r = stored;
      replaced = true;
    }
  if (!replaced) records.push_back(stored);
  SaveRecords(*this, records);
  for (auto& r : records) Cleanse(r.CredentialBlob);
  Cleanse(stored.CredentialBlob);
}

// Reports a missing folder, an undecryptable store and any raised Exception alike as false. The
// record is assigned only on a match.
bool TFileCredentialStore::Read(std::string_view targetName, uint32_t type, TCredentialRecord& record) {
  try {
    struct stat st{};
    // Reading does not create the folder, and without it the lock file could not be opened.
    if (stat(FFolder.c_str(), &st) != 0) return false;
    TStoreLock lock(FFolder, false);
    std::vector<TCredentialRecord> records;
    if (!LoadRecords(*this, false, records)) return false;
    bool found = false;
    // Runs on after the match so that every loaded secret is wiped.
    for (auto& r : records) {
      if (!found && SameCredential(r, targetName, type)) {
        record = r;
        found = true;
      }
      Cleanse(r.CredentialBlob);
    }
    return found;
  } catch (const Exception&) {
    return false;
  }
}

// Unlike Read, it raises: ENOENT when the folder or the record is missing, and an error when the
// store cannot be decrypted.
void TFileCredentialStore::Delete(std::string_view targetName, uint32_t type) {
  struct stat st{};
  if (stat(FFolder.c_str(), &st) != 0) RaiseLastOSError(ENOENT);
  TStoreLock lock(FFolder, true);
  std::vector<TCredentialRecord> records;
  if (!LoadRecords(*this, false, records))
    throw EOSError("The credential store [" + StoreFileName() + "] cannot be decrypted");
  size_t before = records.size();
  std::erase_if(records, [&](TCredentialRecord& r) {
    if (!SameCredential(r, targetName, type)) return false;
    Cleanse(r.CredentialBlob);
    return true;
  });
  // An unchanged count means nothing matched, so the file is not rewritten.
  if (records.size() == before) RaiseLastOSError(ENOENT);
  SaveRecords(*this, records);
  for (auto& r : records) Cleanse(r.CredentialBlob);
}

// An empty folder brings back the lookup through the environment.
void SetCredentialStoreFolder(std::string_view folder) {
  std::lock_guard guard(SettingLock());
  FolderSetting() = folder;
}

// The first non-empty source wins: the folder set by the program, the store's own variable,
// XDG_DATA_HOME, then HOME, with "/tmp" in place of a missing HOME. A variable set to nothing
// counts as unset.
std::string CredentialStoreFolder() {
  {
    std::lock_guard guard(SettingLock());
    if (!FolderSetting().empty()) return FolderSetting();
  }
  if (const char* env = std::getenv("KW_CREDENTIAL_STORE_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Kilnworth8/Credentials";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/Kilnworth8/Credentials";
}

std::shared_ptr<ICredentialStore> GetCredentialStore() {
  {
    std::lock_guard guard(SettingLock());
    if (StoreSetting()) return StoreSetting();
  }
  // Called after the guard is gone, because CredentialStoreFolder takes the same non-recursive
  // mutex and would deadlock. A new object each time lets a changed folder take effect on the next
  // call; the objects keep no records, so they agree through the files.
  return std::make_shared<TFileCredentialStore>(CredentialStoreFolder());
}

// Null brings back the file store. Callers still holding the former store keep it alive through
// their shared pointers.
void SetCredentialStore(std::shared_ptr<ICredentialStore> store) {
  std::lock_guard guard(SettingLock());
  StoreSetting() = std::move(store);
}

} // namespace Orvel
