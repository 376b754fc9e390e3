// Pictures of objects shown by an external viewer program: finding the image
// file of an object and the viewer's argument list. Starting the program is
// the Qt layer's (src/objinfo/ui/image_viewer.h); it passes the path as one
// argument, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace cv {

// Image extensions in the order they are tried: the classic upper-case ones,
// their lower-case forms, then .png and .jpg (either case).
const std::vector<std::string>& ImageExtensions();

// imageDir + name + extension for the first extension whose file can be
// opened for reading; empty when none can, or when name is empty. The
// directory text is a plain prefix: without a trailing separator the names
// run on and nothing is found.
std::optional<std::string> FindImageFile(std::string_view imageDir, std::string_view name);

// Whether the viewer named by imageViewer can be run: a regular file that is
// executable, or, for a bare program name, one found on PATH.
bool ImageViewerAvailable(std::string_view imageViewer);

// The viewer's default on this platform.
inline constexpr std::string_view kDefaultImageViewer = "xdg-open";
// The image folder's default: images/ in the data folder (the program runs
// in its data folder), where the data builder puts its pictures.
inline constexpr std::string_view kDefaultImageDir = "images/";

// The settings' stored defaults name a viewer and a folder of the system's
// first platform (".\WINGIF.EXE", ".\GIFS\", in any case): they mean the
// desktop's viewer and the data folder's pictures. Any other text is taken
// as it is.
std::string EffectiveImageViewer(std::string_view storedViewer);
std::string EffectiveImageDir(std::string_view storedDir);

// Whether Identify's Image button can show pictures with these settings: the
// effective viewer can be run. The one rule for the start and for the setup
// dialog.
bool ImageViewerReady(const Settings& settings);

// The message of a viewer that could not be started (lines joined by CR LF),
// captioned "CVA Error" with the warning icon.
inline constexpr std::string_view kViewerFailedText =
    "Error Running WinGIF.\r\nGIF Image Display Now Disabled.";

// The program and arguments that show `path`: the viewer, then the path as
// one argument.
struct ViewerCommand {
  std::string program;
  std::vector<std::string> arguments;
};
ViewerCommand ImageViewerCommand(std::string_view imageViewer, std::string_view path);

}  // namespace cv
