// The one QGuiApplication a Qt test program needs (fonts and images want it).
#pragma once

#include <QGuiApplication>

namespace cv::qttest {

inline QGuiApplication* App() {
  static int argc = 1;
  static char name[] = "test_chart_qt";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app;
}

}  // namespace cv::qttest
