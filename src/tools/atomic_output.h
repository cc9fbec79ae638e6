// Outputs that appear at their name whole or not at all: segmake's instance,
// segsolve's answer and segpack's package (a folder, or a zip archive).
//
// Everything is written under a temporary name beside the target (in the
// same folder, so on the same file system), flushed to the disk with fsync,
// and only then moved to the target's name in one step that cannot replace
// what another process put there meanwhile:
//
// - A target that did not exist when the output was begun is taken with
//   link(2) of the complete file to the target's name, which fails with
//   EEXIST when anything stands there by then; the temporary name is then
//   removed. (Where the file system has no hard links, renameat2 with
//   RENAME_NOREPLACE does the same.)
// - A file that stood at the target when the output was begun (segmake -o
//   over an old instance) is replaced with renameat2 RENAME_EXCHANGE: the two
//   names are swapped in one step and the file that comes out is compared
//   (device and inode) with the one seen at the start. When it is another
//   one, the swap is undone and the output fails: nothing written by someone
//   else is lost.
// - A folder is renamed onto the target with renameat2 RENAME_NOREPLACE.
//   Where the file system lacks that flag, plain rename(2) is used: it cannot
//   replace a file or a folder that holds anything (ENOTDIR, ENOTEMPTY), so
//   at worst an empty folder made meanwhile is taken, and nothing is lost.
//
// While an output is pending its temporary name is registered, and SIGTERM,
// SIGINT and SIGHUP remove it (a folder with all it holds, using only
// async-signal-safe calls) before the process ends by the same signal.
// Registration and removal run with those signals blocked, so that no
// temporary is ever left unregistered. SIGKILL cannot be caught: what it
// leaves is named ".NAME.partial-XXXXXX" beside NAME.
//
// A target that exists and is no regular file (a terminal, /dev/null, a
// pipe) is no file that can appear whole: PendingFile then writes to it
// directly.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "textio/failure.h"

namespace segcheck {

// Whether a pending file may replace a regular file that stands at the
// target when it is begun.
enum class ExistingTarget { kRefuse, kReplace };

// One output file written under a temporary name and moved into place by
// commit(). Destroyed uncommitted, it removes the temporary.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary beside `target`. `what` names the output in
  // messages ("instance file"). Fails with kAccessDenied when `target`
  // exists and may not be replaced.
  Failure begin(const std::string& target, std::string_view what, ExistingTarget existing);
  // Appends bytes; the first failure is kept and reported by commit().
  Failure write(std::string_view bytes);
  // fsync, close and move into place (see above). Failure: the temporary is
  // removed and the target is as it was.
  Failure commit();
  // Removes the temporary, if any.
  void discard();

  const std::string& temporaryPath() const { return temporary_; }

 private:
  std::string target_;
  std::string what_;
  std::string temporary_;
  int handle_ = -1;
  bool direct_ = false;  // writing straight to a device or pipe
  bool replacing_ = false;
  dev_t oldDevice_ = 0;
  ino_t oldInode_ = 0;
};

// A folder built under a temporary name beside the target, which must not
// exist; commitAsFolder() renames it onto the target, commitFileWithin()
// instead links one file written inside it to the target (the zip archive)
// and removes the folder. Destroyed uncommitted, it removes the folder.
class PendingFolder {
 public:
  PendingFolder() = default;
  ~PendingFolder();
  PendingFolder(const PendingFolder&) = delete;
  PendingFolder& operator=(const PendingFolder&) = delete;

  // Fails with kAccessDenied when `target` exists.
  Failure begin(const std::string& target, std::string_view what);
  const std::string& path() const { return temporary_; }
  Failure commitAsFolder();
  Failure commitFileWithin(const std::string& name);
  void discard();

 private:
  std::string target_;
  std::string what_;
  std::string temporary_;
};

// Writes a regular file of the output whole: created exclusively with
// `mode`, written, fsync'ed and closed. For the files of a pending folder.
Failure writeDurableFile(const std::string& path, std::string_view bytes, unsigned mode);

// Fails with kAccessDenied, naming both, when `output` is the same file
// (device and inode) as one of `inputs`. A missing output is never one.
Failure refuseOutputAmongInputs(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace segcheck
