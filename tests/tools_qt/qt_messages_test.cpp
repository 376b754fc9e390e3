// Qt's warnings about a missing desktop session stay out of a tool's output;
// every other message still reaches stderr.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>

#include "tool_qt_messages.h"

namespace {

TEST(ToolQtMessages, SessionWarningsAreDroppedOthersKept) {
  cv::tool::QuietQtSessionWarnings();
  testing::internal::CaptureStderr();
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-user'");
  qWarning("QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0755 instead of 0700");
  qWarning("a real problem");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("QStandardPaths"), std::string::npos) << err;
  EXPECT_NE(err.find("a real problem"), std::string::npos) << err;
}

}  // namespace
