// The one QApplication the window tests need (widgets want the full one).
#pragma once

#include <QApplication>

namespace cv::objinfo_test {

inline QApplication* WidgetsApp() {
  static int argc = 1;
  static char name[] = "test_objinfo_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

}  // namespace cv::objinfo_test
