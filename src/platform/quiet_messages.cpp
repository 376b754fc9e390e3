#include "platform/quiet_messages.h"

namespace cv {
namespace {

QtMessageHandler g_previous = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsQuietQtMessage(type, message)) return;
  if (g_previous != nullptr) g_previous(type, context, message);
}

}  // namespace

bool IsQuietQtMessage(QtMsgType type, const QString& message) {
  return type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void InstallQuietQtMessageHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_previous = qInstallMessageHandler(QuietHandler);
}

}  // namespace cv
