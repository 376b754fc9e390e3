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

}  // namespace cv
