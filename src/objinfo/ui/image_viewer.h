// Starting the external image viewer: the program and the image path as one
// argument through QProcess, never a shell.
#pragma once

#include <string>

class QWidget;

namespace cv {

// Starts `viewer` on `path`, detached. False when it cannot be started.
bool StartImageViewer(const std::string& viewer, const std::string& path);

// ShowImage: starts the viewer; on failure shows the "Error Running WinGIF."
// message (caption "CVA Error", warning icon, owned by `owner`) and returns
// false, after which the caller disables image display.
bool ShowImage(const std::string& viewer, const std::string& path, QWidget* owner);

}  // namespace cv
