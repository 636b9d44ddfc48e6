/*
 * Loads and saves the svn options as named values, while the default password takes its own way
 * through the credential store. Loading and saving both hold the object's lock. A password found
 * in the option file wins over the store and marks the object as modified. Saving must use the
 * same value names that loading reads.
 */
#include "KWSubversionOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"

namespace Orvel::KWSubversion {

namespace {

// The credential blob holds UTF-16 little-endian characters; the password is ASCII or UTF-8
// text, kept byte by byte in the low half.
std::string ToBlob(const std::string& text) {
  // "ab" becomes the four bytes 'a', 0, 'b', 0. A UTF-8 character of two bytes fills two units
  // instead of one real UTF-16 character, so the text has to be read back with FromBlob.
  std::string blob;
  for (char c : text) {
    blob += c;
    blob += '\0';
  }
  return blob;
}
// Keeps the first byte of each pair and ignores the second. An odd byte at the end is dropped, and
// an empty blob gives an empty password.
std::string FromBlob(const std::string& blob) {
  std::string text;
  for (size_t i = 0; i + 1 < blob.size(); i += 2) text += blob[i];
  return text;
}

// A missing entry and a store that throws both end as an empty password, so the other options
// still load.
std::string ReadStoredPassword() {
  TCredentialRecord record;
  try {
    if (GetCredentialStore()->Read(TSubversionOptions::kPasswordTarget, CRED_TYPE_GENERIC, record))
      return FromBlob(record.CredentialBlob);
  } catch (const std::exception&) {
  }
  return {};
}

// An empty password removes the entry instead of storing an empty one. A failed removal is
// ignored, but an exception from Write goes on to SaveOptions.
void StorePassword(const std::string& password) {
  auto store = GetCredentialStore();
  if (password.empty()) {
    try {
      store->Delete(TSubversionOptions::kPasswordTarget, CRED_TYPE_GENERIC);
    } catch (const std::exception&) {
      // Nothing stored.
    }
    return;
  }
  TCredentialRecord record;
  record.TargetName = TSubversionOptions::kPasswordTarget;
  record.CredentialBlob = ToBlob(password);
  store->Write(record);
}

} // namespace

void TSubversionOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  FSubversionLocation = reader->ReadString("SubversionPath", "");
  FDefaultWorkFolder = reader->ReadString("DefaultWorkFolder", "");
  FDefaultUser = reader->ReadString("DefaultUser", "");
  // An older file holds the password encrypted in the shared file: it is still read, and the
  // next save moves it to the credential store.
  if (reader->ValueExists("DefaultPwd")) {
    FDefaultPassword = DecryptString(reader->ReadString("DefaultPwd", ""));
    FModfied = true;
  } else {
    FDefaultPassword = ReadStoredPassword();
  }
  FSubversionDebugLogging = reader->ReadBool("SubversionDebugLogging", false);
  int level = reader->ReadInteger("NetworkCompression", 0);
  // The range check comes before the cast, so the enum never holds a value outside 0 to 9: 6 is
  // kept, while 12 or -1 becomes cl0.
  FNetworkCompression = level >= 0 && level <= 9 ? static_cast<TSVNCompressionLevel>(level) : cl0;
  FMakeFilesReadOnly = reader->ReadBool("MakeFilesReadOnly", false);
  FDontChangeFiles = reader->ReadBool("DontChangeFiles", false);
  FConfigDir = reader->ReadString("ConfigDir", "");
  FDiff3Command = reader->ReadString("Diff3Command", "");
  FEditorCommand = reader->ReadString("EditorCommand", "");
  FDefaultRepository = reader->ReadString("DefaultRepository", "");
  int method = reader->ReadInteger("AccessMethod", 0);
  FAccessMethod = method >= 0 && method <= 3 ? static_cast<TSVNAccessMethod>(method) : amFile;
  FCustomTunnel = reader->ReadString("CustomTunnel", "");
  FUseSSHTunnel = reader->ReadBool("UseSSHTunnel", false);
  FHost = reader->ReadString("Host", "");
  FPort = reader->ReadInteger("Port", 0);
  FPath = reader->ReadString("Path", "");
  FEncoding = reader->ReadString("Encoding", "");
}

void TSubversionOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  // Runs before anything is written: if the store throws, the writer receives nothing. DefaultPwd
  // is deliberately absent from the values below, since its presence would make the next load
  // bypass the store.
  StorePassword(FDefaultPassword);
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("SubversionPath", FSubversionLocation);
  writer->WriteString("DefaultWorkFolder", FDefaultWorkFolder);
  writer->WriteString("DefaultUser", FDefaultUser);
  writer->WriteBool("SubversionDebugLogging", FSubversionDebugLogging);
  // Stored as a number, like AccessMethod below, so renumbering either enum would change the
  // meaning of saved files.
  writer->WriteInteger("NetworkCompression", static_cast<int>(FNetworkCompression));
  writer->WriteBool("MakeFilesReadOnly", FMakeFilesReadOnly);
  writer->WriteBool("DontChangeFiles", FDontChangeFiles);
  writer->WriteString("ConfigDir", FConfigDir);
  writer->WriteString("Diff3Command", FDiff3Command);
  writer->WriteString("EditorCommand", FEditorCommand);
  writer->WriteString("DefaultRepository", FDefaultRepository);
  writer->WriteInteger("AccessMethod", static_cast<int>(FAccessMethod));
  writer->WriteString("CustomTunnel", FCustomTunnel);
  writer->WriteBool("UseSSHTunnel", FUseSSHTunnel);
  writer->WriteString("Host", FHost);
  writer->WriteInteger("Port", FPort);
  writer->WriteString("Path", FPath);
  writer->WriteString("Encoding", FEncoding);
}

// The cast also gives null for an object of another type, so callers test the pointer before use.
std::shared_ptr<IKWSubversionOptions> SubversionOptions() {
  auto o = OptionsService()->GetOptionsObject(TSubversionOptions::GetCategory(), TSubversionOptions::GetName());
  return std::dynamic_pointer_cast<TSubversionOptions>(o);
}

// The qualifier is needed: an unqualified name would find this function and not the framework's
// template.
void RegisterOptions() { Orvel::RegisterOptions<TSubversionOptions>("Subversion"); }

} // namespace Orvel::KWSubversion
