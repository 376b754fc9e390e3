// For the tools that link Qt: a tool prints only what it means to say. Qt
// warns on stderr about the desktop session it runs without ("QStandardPaths:
// XDG_RUNTIME_DIR not set, defaulting to ...") on every run of a tool started
// from a script or over ssh; those lines are not the tool's. Call
// QuietQtSessionWarnings() first thing in main, before QGuiApplication; every
// other message still goes to Qt's handler. Header only, so the shared tool
// library itself needs no Qt.
#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

namespace cv::tool {

namespace detail {
inline QtMessageHandler& PreviousQtHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}
}  // namespace detail

inline void QuietQtSessionWarnings() {
  detail::PreviousQtHandler() =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
        if (QtMessageHandler previous = detail::PreviousQtHandler()) previous(type, context, message);
        else qt_message_output(type, context, message);
      });
}

}  // namespace cv::tool
