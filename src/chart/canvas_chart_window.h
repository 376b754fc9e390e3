// A picture as the main window: the whole canvas of `width` x `height` pixels
// is the chart area, drawn directly. There is nothing to copy, no cursor, no
// mouse drag, no Identify window and no marker; the status panel the paint
// sequence fills in last is kept in `status`.
#pragma once

#include "chart/render_chart.h"

namespace cv {

class CanvasChartWindow final : public ChartWindow {
 public:
  CanvasChartWindow(Canvas& canvas, int width, int height);

  PixelRect ChartRect() override;
  DateTime SystemClockUtc() override;
  bool IdentifyWindowOpen() override { return false; }
  void CloseIdentifyWindow() override {}
  void SetWaitCursor(bool) override {}
  void ComputingPositions(bool) override {}
  Canvas& BeginDrawing(bool) override { return canvas_; }
  void EndDrawing(bool, const PixelRect&) override {}
  void CancelMouseDrags() override {}
  void ShowStatus(const ChartStatus& shown) override { status = shown; }
  void DrawTargetMarker(bool) override {}
  void ForgetOverlays() override {}

  // The last status panel shown.
  ChartStatus status;

 private:
  Canvas& canvas_;
  int width_;
  int height_;
};

}  // namespace cv
