#include "tools/package_zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>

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

Failure zipFailure(const std::string& output, zip_t* archive) {
  std::string reason = zip_strerror(archive);
  zip_discard(archive);
  return {kWriteFault, cannotMessage("write the archive", output, reason)};
}

// Marks the entry as made on Unix with `attributes`.
bool setAttributes(zip_t* archive, zip_int64_t index, zip_uint32_t attributes) {
  return zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                          ZIP_OPSYS_UNIX, attributes) == 0;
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
      return zipFailure(output, archive);
    }
  }
  for (const PackageFile& file : tree.files) {
    // The tree outlives zip_close, which reads the buffers: no copy is made.
    zip_source_t* source = zip_source_buffer(archive, file.bytes.data(), file.bytes.size(), 0);
    if (source == nullptr) return zipFailure(output, archive);
    const zip_int64_t index = zip_file_add(archive, file.path.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return zipFailure(output, archive);
    }
    const unsigned mode = file.executable ? kProgramMode : kFileMode;
    if (!setAttributes(archive, index, unixAttributes(S_IFREG, mode))) {
      return zipFailure(output, archive);
    }
  }
  if (zip_close(archive) != 0) return zipFailure(output, archive);
  return folder.commitFileWithin(kInnerName);
}

}  // namespace segcheck
