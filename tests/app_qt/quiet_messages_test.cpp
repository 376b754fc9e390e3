// Qt's note about a missing XDG_RUNTIME_DIR is kept from the user; every
// other message still reaches the handler installed before.
#include "platform/quiet_messages.h"

#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace cv {
namespace {

std::vector<std::string> g_seen;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) { g_seen.push_back(message.toStdString()); }

TEST(QuietQtMessages, DropsOnlyTheRuntimeFolderNote) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  const QtMessageHandler before = qInstallMessageHandler(Record);

  // Qt's own wording, as Qt prints it without a desktop session.
  g_seen.clear();
  QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_NE(g_seen[0].find("XDG_RUNTIME_DIR not set"), std::string::npos) << g_seen[0];

  InstallQuietQtMessageHandler();
  g_seen.clear();
  QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  qWarning("Something else went wrong");
  qWarning("QStandardPaths: wrong permissions on runtime directory /x");
  qCritical("XDG_RUNTIME_DIR not set");
  EXPECT_EQ(g_seen, (std::vector<std::string>{"Something else went wrong",
                                              "QStandardPaths: wrong permissions on runtime directory /x",
                                              "XDG_RUNTIME_DIR not set"}));

  qInstallMessageHandler(before);
  if (saved) ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

}  // namespace
}  // namespace cv
