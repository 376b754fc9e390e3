// The one way files for the user are written: the new contents go to a
// temporary file in the same folder, are flushed to disk, and the temporary is
// renamed over the old file. A reader therefore sees either the old file or the
// complete new one, and a failed write (disk full, read-only folder, write or
// close error) leaves the old file exactly as it was.
//
// An existing file keeps its permission bits; a symbolic link is followed and
// its target replaced (the link stays a link). A path naming a folder, a device
// or another non-regular file is refused. On any failure the temporary file is
// removed and false is returned with a one-line English reason in `error`
// (when `error` is not null); on success `error` is left alone.
//
// Temporary files are named ".NAME.tmp-PID-N" (NAME the target's name, PID
// the writing process, N a counter). A writer killed before its rename leaves
// one behind; every successful save removes, in its own folder, those of
// processes that no longer exist (see RemoveStaleTemporaries).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace cv {

// Writes `bytes` as the whole new contents of `path`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

// Streaming form: `produce` writes the contents into the stream it is given (a
// file stream on the temporary file). Returning false, leaving the stream in a
// failed state, or throwing aborts the write: the old file stays, the
// temporary is removed, and false is returned ("the contents could not be
// produced" unless the stream failed first).
bool WriteFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& produce,
                         std::string* error);

// For writers that must create the file by name themselves (the PDF printer
// opens its output file on its own): Begin reserves an empty temporary beside
// `path` (refusing a target that is not a regular file, copying an existing
// file's permissions), the writer fills TemporaryPath(), and Commit flushes
// it, lets `check` judge the finished bytes (false with a reason: the file is
// damaged) and renames it over the target. Whatever fails, and a PendingFile
// destroyed without a Commit, removes the temporary and keeps the old file.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool Begin(const std::string& path, std::string* error);
  const std::string& TemporaryPath() const { return tempPath_; }
  bool Commit(const std::function<bool(const std::string& tempPath, std::string& why)>& check, std::string* error);

 private:
  std::string target_;
  std::string tempPath_;
};

// True when `name` (a bare file name) has the temporary form above; `pid` is
// the writer's process id then.
bool IsTemporaryName(std::string_view name, long& pid);

// Removes from `folder` the temporaries of the form above whose writer is no
// longer running (its process id names no process), that are regular files
// and belong to this user. Those of this process and of live processes stay.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace cv
