/*
 * Reads and replaces small files through POSIX descriptors. Both functions report failure through
 * the return value and put the reason in *error when the caller passed one. Reading checks the
 * opened descriptor, then collects chunks up to a limit. Replacing fills a temporary file and
 * renames it only after write, sync and close have succeeded.
 */
#include "MissionsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace score {

namespace {

// Call this before close or unlink, since either may overwrite the errno it reports. It returns
// false so that a caller can return its result directly.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, otherwise the loop could spin without progress.
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes,
                                         std::string* error) {
  // O_NONBLOCK keeps open from hanging on a FIFO that has no writer; the regular-file check then
  // turns it away.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Fail(error, "cannot open " + path);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error) *error = path + " is not a regular file";
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char chunk[16 * 1024];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Fail(error, "cannot read " + path);
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<size_t>(got));
    // Checked per chunk, so a file that grows during the read is stopped too; exactly maxBytes
    // still passes.
    if (text.size() > maxBytes) {
      if (error) *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      close(fd);
      return std::nullopt;
    }
  }
  close(fd);
  return text;
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // It must be in the target's folder, because rename cannot cross file systems.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Fail(error, "cannot create a file in " + folder.string());
  struct stat old {};
  mode_t mode = 0;
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);  // a new file gets what the process's mask allows
    umask(mask);
    // With mask 022 this gives 0644; mkstemp alone would leave 0600.
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, text) || fsync(fd) != 0) {
    Fail(error, "cannot write " + temp);
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  if (close(fd) != 0) {
    Fail(error, "cannot write " + temp);
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    Fail(error, "cannot rename " + temp + " to " + path);
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace score
