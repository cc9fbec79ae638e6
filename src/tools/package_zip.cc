#include "tools/package_zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <ctime>

#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "tools/atomic_output.h"
#include "tools/out_of_memory.h"

namespace segcheck {

namespace {

constexpr const char* kInnerName = "package.zip";

// The external attributes of an entry made on Unix: the mode in the high
// 16 bits.
zip_uint32_t unixAttributes(unsigned type, unsigned mode) {
  return static_cast<zip_uint32_t>(type | mode) << 16;
}

// The first of the setter's files that is no longer the one checked.
Failure changedSource(const PackageTree& tree) {
  for (const PackageFile& file : tree.files) {
    if (!file.content.fromFile()) continue;
    if (Failure error = checkSourceUnchanged(file.content.source)) return error;
  }
  return {};
}

// libzip's failure; a setter's file that changed is the better reason (a
// file cut short fails in libzip already).
Failure zipFailure(const PackageTree& tree, const std::string& output, zip_t* archive) {
  std::string reason = zip_strerror(archive);
  zip_discard(archive);
  if (Failure changed = changedSource(tree)) return changed;
  return {kWriteFault, cannotMessage("write the archive", output, reason)};
}

// Marks the entry as made on Unix with `attributes`.
bool setAttributes(zip_t* archive, zip_int64_t index, zip_uint32_t attributes) {
  return zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                          ZIP_OPSYS_UNIX, attributes) == 0;
}

// The entry's source: the bytes in the tree, which outlives zip_close (no
// copy is made), or the setter's file, which libzip reads in blocks while it
// writes the archive.
zip_source_t* sourceOf(zip_t* archive, const FileContent& content) {
  if (!content.fromFile()) {
    return zip_source_buffer(archive, content.bytes.data(), content.bytes.size(), 0);
  }
  return zip_source_file(archive, content.source.path.c_str(), 0,
                         static_cast<zip_int64_t>(content.source.identity.size));
}

}  // namespace

Failure writePackageZip(const PackageTree& tree, const std::string& output) {
  // libzip writes the archive in a folder of our own beside OUTPUT; the
  // complete archive is then linked to OUTPUT, which fails if anything
  // stands there by then.
  const ToolActivity activity("writing the package '" + output + "'");
  PendingFolder folder;
  if (Failure error = folder.begin(output, "package")) return error;
  const std::string inner = folder.path() + "/" + kInnerName;
  int openError = 0;
  zip_t* archive = zip_open(inner.c_str(), ZIP_CREATE | ZIP_EXCL, &openError);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, openError);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return {kWriteFault, cannotMessage("create the archive", output, reason)};
  }
  for (const std::string& folder : tree.folders()) {
    const zip_int64_t index = zip_dir_add(archive, folder.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0 || !setAttributes(archive, index, unixAttributes(S_IFDIR, kFolderMode))) {
      return zipFailure(tree, output, archive);
    }
  }
  // Every entry carries the time the archive is made, a setter's file too.
  const time_t now = std::time(nullptr);
  for (const PackageFile& file : tree.files) {
    zip_source_t* source = sourceOf(archive, file.content);
    if (source == nullptr) return zipFailure(tree, output, archive);
    const zip_int64_t index = zip_file_add(archive, file.path.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return zipFailure(tree, output, archive);
    }
    const unsigned mode = file.executable ? kProgramMode : kFileMode;
    if (!setAttributes(archive, index, unixAttributes(S_IFREG, mode)) ||
        (file.content.fromFile() &&
         zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0) != 0)) {
      return zipFailure(tree, output, archive);
    }
  }
  if (zip_close(archive) != 0) return zipFailure(tree, output, archive);
  // libzip has read the setter's files by name: each must still be the file
  // that was checked (a write, a rename or a replacement since shows in its
  // identity), else the archive is dropped with its folder.
  if (Failure error = changedSource(tree)) return error;
  return folder.commitFileWithin(kInnerName);
}

}  // namespace segcheck
