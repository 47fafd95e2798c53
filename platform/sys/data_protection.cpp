#include "platform/sys/data_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/sys/atomic_file.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/xdg_paths.h"

namespace sys {
namespace {

constexpr char kMagic[4] = {'V', 'Q', 'D', 'P'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeader = sizeof kMagic + 1 + crypto_secretbox_NONCEBYTES;
constexpr int kKeyringTimeoutMs = 3000;
constexpr char kKeyringService[] = "vqClient";
constexpr char kKeyringEntry[] = "data-protection-key";

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

enum class KeyringAnswer { kFound, kNotFound, kNoAnswer };

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A session bus exists when its address is given or the per-user socket is there; without one the
// bus library would try to start a bus of its own, which can hang a headless run.
void Note(const std::string& text) { OutputDebugStringA((text + "\n").c_str()); }

bool SessionBusPresent() {
  if (!Env("DBUS_SESSION_BUS_ADDRESS").empty()) return true;
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  struct stat st {};
  return !runtime.empty() && stat((runtime + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool KeyringAllowed() {
  const std::string setting = Env("VQ_KEYRING");
  if (setting == "off" || setting == "0" || setting == "no") return false;
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread() && SessionBusPresent();
}

// Runs one keyring job to its end or the time-out. The job deletes itself when it ends; after a
// time-out its answer is simply not listened to any more.
template <class Job, class Setup>
KeyringAnswer RunKeyringJob(Setup setup, QByteArray* data) {
  auto* job = new Job(QString::fromLatin1(kKeyringService));
  job->setAutoDelete(true);
  job->setKey(QString::fromLatin1(kKeyringEntry));
  setup(*job);
  QEventLoop loop;
  QObject listener;
  std::optional<KeyringAnswer> answer;
  QObject::connect(job, &QKeychain::Job::finished, &listener, [&](QKeychain::Job* done) {
    if (done->error() == QKeychain::NoError) {
      answer = KeyringAnswer::kFound;
      if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
        if (data) *data = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData();
      }
    } else if (done->error() == QKeychain::EntryNotFound) {
      answer = KeyringAnswer::kNotFound;
    } else {
      Note("data protection: keyring: " + done->errorString().toStdString());
      answer = KeyringAnswer::kNoAnswer;
    }
    loop.quit();
  });
  QTimer::singleShot(kKeyringTimeoutMs, &listener, [&] { loop.quit(); });
  job->start();
  if (!answer) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!answer) Note("data protection: the keyring did not answer in time");
  return answer.value_or(KeyringAnswer::kNoAnswer);
}

KeyringAnswer ReadKeyring(Key& key) {
  QByteArray data;
  const KeyringAnswer answer = RunKeyringJob<QKeychain::ReadPasswordJob>([](auto&) {}, &data);
  if (answer != KeyringAnswer::kFound) return answer;
  if (static_cast<std::size_t>(data.size()) != key.size()) {
    Note("data protection: the keyring's key has the wrong size");
    return KeyringAnswer::kNoAnswer;
  }
  std::memcpy(key.data(), data.constData(), key.size());
  sodium_memzero(data.data(), static_cast<std::size_t>(data.size()));
  return answer;
}

bool WriteKeyring(const Key& key) {
  const QByteArray data(reinterpret_cast<const char*>(key.data()), static_cast<int>(key.size()));
  return RunKeyringJob<QKeychain::WritePasswordJob>([&](auto& job) { job.setBinaryData(data); }, nullptr) ==
         KeyringAnswer::kFound;
}

// Only a regular file of ours with exactly a key in it counts; a wider mode is narrowed.
bool ReadKeyFile(const std::string& path, Key& key) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            static_cast<std::size_t>(st.st_size) == key.size();
  if (ok && (st.st_mode & 077) != 0) fchmod(fd, 0600);
  if (ok) ok = read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  close(fd);
  return ok;
}

bool MakeFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = path.substr(0, slash);
  if (!MakeFolder(folder)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes a new key file. Two processes starting at once must end with one key: the file is made
// beside its place and linked in only when none is there yet; the loser takes the winner's key.
bool CreateKeyFile(const std::string& path, Key& key) {
  if (!MakeFolder(path)) return false;
  std::string temp;
  const int fd = CreateTempBeside(path, temp, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
  close(fd);
  bool ok = false;
  if (written) {
    if (link(temp.c_str(), path.c_str()) == 0) {
      ok = true;
    } else if (errno == EEXIST) {
      Key theirs{};
      if (ReadKeyFile(path, theirs)) {
        key = theirs;
        ok = true;
      } else {
        // A damaged key file protects nothing any more; a fresh one lets new secrets be kept.
        ok = rename(temp.c_str(), path.c_str()) == 0;
      }
    }
  }
  unlink(temp.c_str());
  return ok;
}

struct KeyStore {
  std::mutex mutex;
  bool loaded = false;
  std::string filePath;  // the key file the keys were loaded for
  std::optional<Key> keyring;
  std::optional<Key> file;
  DataKeySource primary = DataKeySource::kNone;

  const Key* Primary() const {
    if (primary == DataKeySource::kKeyring && keyring) return &*keyring;
    if (primary == DataKeySource::kKeyFile && file) return &*file;
    return nullptr;
  }

  void Forget() {
    if (keyring) sodium_memzero(keyring->data(), keyring->size());
    if (file) sodium_memzero(file->data(), file->size());
    keyring.reset();
    file.reset();
    loaded = false;
    primary = DataKeySource::kNone;
  }

  // Both keys that may have made a stored blob: the keyring's and the key file's (a run that found
  // no keyring in time used the file). The keyring's is the one new blobs are made with.
  void Load() {
    const std::string path = DataProtectionKeyFile();
    if (loaded && path == filePath) return;
    Forget();
    filePath = path;

    KeyringAnswer answer = KeyringAnswer::kNoAnswer;
    if (KeyringAllowed()) {
      Key k{};
      answer = ReadKeyring(k);
      if (answer == KeyringAnswer::kFound) keyring = k;
    }
    Key k{};
    if (ReadKeyFile(path, k)) file = k;

    if (keyring) {
      primary = DataKeySource::kKeyring;
    } else if (file) {
      primary = DataKeySource::kKeyFile;
    } else {
      randombytes_buf(k.data(), k.size());
      if (answer == KeyringAnswer::kNotFound && WriteKeyring(k)) {
        keyring = k;
        primary = DataKeySource::kKeyring;
      } else if (CreateKeyFile(path, k)) {
        file = k;
        primary = DataKeySource::kKeyFile;
      } else {
        Note("data protection: no key can be kept (" + path + ")");
      }
    }
    sodium_memzero(k.data(), k.size());
    // Without any key the next call looks again (the folder may have become writable).
    loaded = primary != DataKeySource::kNone;
  }
};

KeyStore& Store() {
  static KeyStore store;
  return store;
}

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::string DataProtectionKeyFile() { return DataHome() + "/vqClient/data-protection.key"; }

bool ProtectData(std::string_view plain, std::vector<std::uint8_t>& blob) {
  blob.clear();
  if (!SodiumReady()) return false;
  KeyStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.Load();
  const Key* key = store.Primary();
  if (!key) return false;
  blob.resize(kHeader + crypto_secretbox_MACBYTES + plain.size());
  std::memcpy(blob.data(), kMagic, sizeof kMagic);
  blob[sizeof kMagic] = kVersion;
  unsigned char* nonce = blob.data() + sizeof kMagic + 1;
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(blob.data() + kHeader, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                        nonce, key->data());
  return true;
}

bool UnprotectData(const std::uint8_t* blob, std::size_t size, std::string& plain) {
  plain.clear();
  if (!blob || size < kHeader + crypto_secretbox_MACBYTES || std::memcmp(blob, kMagic, sizeof kMagic) != 0 ||
      blob[sizeof kMagic] != kVersion || !SodiumReady()) {
    return false;
  }
  KeyStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.Load();
  const unsigned char* nonce = blob + sizeof kMagic + 1;
  const std::size_t cipherSize = size - kHeader;
  std::string out(cipherSize - crypto_secretbox_MACBYTES, '\0');
  for (const std::optional<Key>* key : {&store.keyring, &store.file}) {
    if (!*key) continue;
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), blob + kHeader, cipherSize, nonce,
                                   (*key)->data()) == 0) {
      plain = std::move(out);
      return true;
    }
  }
  sodium_memzero(out.data(), out.size());
  return false;
}

DataKeySource CurrentDataKeySource() {
  KeyStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.Load();
  return store.Primary() ? store.primary : DataKeySource::kNone;
}

void ForgetDataProtectionKey() {
  KeyStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.Forget();
}

}  // namespace sys
