/*
 * Replaces, sets aside, cleans up and reads files through system calls, reporting their failures
 * as an Error with the path and the system's message. A replacement depends on its order: write a
 * temporary file, flush it, close it, rename it over the target, flush the folder.
 * WriteTemporary() does all but the last step, and ReplaceFileAtomically() deletes the temporary
 * file if it fails. RemoveStaleTemporaries() recognises leftovers by the name pattern built there,
 * so the two must change together.
 */
#include "nrbf/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

namespace nrbf {
namespace {

// Reads errno, so nothing that may change it can come between the failing call and this one.
Error SystemError(const std::filesystem::path& path, std::string_view action) {
  return Error{path.string() + ": " + std::string(action) + ": " + std::strerror(errno)};
}

// Closes on every path out of a function, so an early error return leaks nothing.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  /// Closes now, so that a failing close can be reported.
  bool Close() {
    const int fd = fd_;
    // Given up before closing, so the destructor cannot close the same number again after it has
    // been reused for another file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A write may take only part of the data: if 60 of 100 bytes go out, the next round offers the
// other 40. An interrupting signal is not a failure, and the same bytes are offered again.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

Status WriteTemporary(const std::filesystem::path& path, std::string& temporary, std::span<const std::uint8_t> bytes) {
  // Replaces the X's in the caller's string, which is how the caller knows the real name to delete
  // on failure.
  const int raw = ::mkstemp(temporary.data());
  if (raw < 0) return SystemError(temporary, "cannot create a temporary file");
  FileDescriptor fd(raw);
  if (!WriteAll(fd.get(), bytes)) return SystemError(temporary, "cannot write");
  // The data must be on disk before the rename makes it the file's content.
  if (::fsync(fd.get()) != 0) return SystemError(temporary, "cannot flush");
  if (!fd.Close()) return SystemError(temporary, "cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return SystemError(path, "cannot replace");
  return {};
}

}  // namespace

Status ReplaceFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  struct stat info {};
  // A path that cannot be inspected, such as one with no file yet, is let through.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return Error{path.string() + ": not a regular file; it is not replaced"};
  }
  // A bare file name has no parent, so the current folder stands in. The temporary file must share
  // the target's folder because a rename does not work across file systems.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  if (Status status = WriteTemporary(path, temporary, bytes); !status) {
    ::unlink(temporary.c_str());
    return status;
  }
  // Without this the rename may be lost in a power cut even though the data was flushed.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new content is already in place here, so an error from this point on concerns only whether
  // the rename outlasts a power cut.
  if (directory.get() < 0) return SystemError(folder, "cannot open folder to flush it");
  if (::fsync(directory.get()) != 0) return SystemError(folder, "cannot flush folder");
  return {};
}

Result<std::filesystem::path> SetAside(const std::filesystem::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path.string() + ".broken-" + stamp;
  std::filesystem::path aside = base;
  // Two in one second keep both.
  for (int n = 2; std::filesystem::symlink_status(aside).type() != std::filesystem::file_type::not_found; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) return SystemError(path, "cannot set aside");
  return aside;
}

std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                          const std::function<bool(std::string_view target)>& ours) {
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // ".<name>.XXXXXX", as ReplaceFileAtomically names them.
    const std::string name = entry.path().filename().string();
    const auto dot = name.rfind('.');
    // The last dot must stand just before six final characters: ".game.data.a1B2c3" has 17
    // characters and its last dot at 10, which leaves "game.data" as the target. Nine characters
    // is the least, for a target name of one.
    const bool temporary = name.size() > 8 && name[0] == '.' && dot != 0 && dot == name.size() - 7;
    if (!temporary || !ours(std::string_view(name).substr(1, dot - 1)) || !entry.is_regular_file(ec)) continue;
    if (std::filesystem::remove(entry.path(), ec)) removed.push_back(entry.path());
  }
  return removed;
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return SystemError(path, "cannot open");
  struct stat info {};
  // Inspects the open file, not the path, so type and size belong to what is read even if the path
  // is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) return SystemError(path, "cannot inspect");
  if (!S_ISREG(info.st_mode)) return Error{path.string() + ": not a regular file"};
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return Error{path.string() + ": " + std::to_string(info.st_size) + " bytes is more than a save file can be (" +
                 std::to_string(maxBytes) + ")"};
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SystemError(path, "cannot read");
    if (got == 0) break;  // the file shrank under us: keep what is there
    filled += static_cast<std::size_t>(got);
  }
  // Cuts the zero-filled tail if the file ended early. Bytes added after the size was taken are
  // not read.
  bytes.resize(filled);
  return bytes;
}

}  // namespace nrbf
